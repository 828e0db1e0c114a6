/*
 * Passes the frame a factory for the program's window.
 */
#include "KIV2600F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p2600::KIV2600F1; });
}
