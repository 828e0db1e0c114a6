// The takeover of the predecessor system's students.
#include "KIV6600F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p6600::KIV6600F1; });
}
