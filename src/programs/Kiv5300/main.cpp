/*
 * Hands run_program a function that makes the program's window.
 */
#include "KIV5300F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p5300::KIV5300F1; });
}
