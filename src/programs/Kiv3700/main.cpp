/*
 * Starts the program; run_program gets a factory that creates the window.
 */
#include "KIV3700F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p3700::KIV3700F1; });
}
