/*
 * Starts the program by handing the frame a factory for its form.
 */
#include "KIV2500F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p2500::KIV2500F1; });
}
