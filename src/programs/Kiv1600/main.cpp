/*
 * Starts the program by giving run_program a factory for KIV1600F1.
 */
#include "KIV1600F1.h"
#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p1600::KIV1600F1; });
}
