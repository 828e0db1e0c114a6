/*
 * Hands the frame a factory that creates this program's window.
 */
#include "KIV1800F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p1800::KIV1800F1; });
}
