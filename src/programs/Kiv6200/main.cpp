/*
 * Starts the backup program by handing its window to the frame.
 */
#include "KIV6200F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p6200::KIV6200F1; });
}
