/*
 * Starts the program by handing run_program a factory for its window.
 */
#include "KIV2100F1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p2100::KIV2100F1; });
}
