/*
 * Hands the frame a factory, so the frame decides when the window is built.
 */
#include "KIV2710F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p2710::KIV2710F1; });
}
