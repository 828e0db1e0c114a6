/*
 * Hands run_program a factory; the window is not built before that call.
 */
#include "KIV1400F1.h"
#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p1400::KIV1400F1; });
}
