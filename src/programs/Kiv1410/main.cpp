/*
 * Passes the command line and a factory for Kiv1410F1 to run_program, whose result becomes the
 * exit code.
 */
#include "app/frame.h"
#include "kiv1410f1.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new Kiv1410F1; });
}
