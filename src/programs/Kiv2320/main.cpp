/*
 * Runs the program frame with a factory for its window.
 */
#include "KIV2320F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p2320::KIV2320F1; });
}
