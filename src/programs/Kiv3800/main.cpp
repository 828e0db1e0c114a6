/*
 * Starts the program; run_program gets a factory that creates the window.
 */
#include "KIV3800F1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p3800::KIV3800F1; });
}
