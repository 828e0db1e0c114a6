/*
 * Runs the program through the frame, giving it a factory for the window.
 */
#include "KIV1200F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new KIV1200F1; });
}
