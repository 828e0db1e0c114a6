/*
 * Hands the shared runner a factory that creates program 2800's window.
 */
#include "KIV2800F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p2800::KIV2800F1; });
}
