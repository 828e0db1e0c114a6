/*
 * Hands the shared program runner a factory that makes the window.
 */
#include "KIV5100F1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p5100::KIV5100F1; });
}
