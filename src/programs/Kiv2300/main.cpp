/*
 * Hands the shared program runner a factory for the KIV2300F1 window.
 */
#include "KIV2300F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p2300::KIV2300F1; });
}
