// User account maintenance.
#include "KIV6500F1.h"

#include "frame/frame.h"

// The window is built in the lambda because a QWidget needs a QApplication first.
int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p6500::KIV6500F1; });
}
