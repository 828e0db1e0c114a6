/*
 * Starts the program; run_program gets a factory that creates the window.
 */
#include "KIV3600F1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p3600::KIV3600F1; });
}
