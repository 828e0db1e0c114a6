/*
 * Starts the program by handing run_program a factory for its window.
 */
#include "KIV1A00F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p1a00::KIV1A00F1; });
}
