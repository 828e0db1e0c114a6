// User account maintenance.
#include "KIV6500F1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p6500::KIV6500F1; });
}
