/*
 * Hands the frame a factory, so the window is built inside run_program.
 */
#include "KIV2900F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p2900::KIV2900F1; });
}
