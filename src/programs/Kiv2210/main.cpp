/*
 * Hands the shared program runner a factory for the KIV2210F1 window.
 */
#include "KIV2210F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p2210::KIV2210F1; });
}
