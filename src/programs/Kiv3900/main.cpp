/*
 * Starts the frame's program runner with a factory for KIV3900F1.
 */
#include "KIV3900F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p3900::KIV3900F1; });
}
