/*
 * Hands the frame a factory, so the window is built inside run_program.
 */
#include "KIV3500F1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p3500::KIV3500F1; });
}
