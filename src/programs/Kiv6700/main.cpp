/*
 * Runs program 6700, handing the frame a function that creates its window.
 */
#include "KIV6700F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p6700::KIV6700F1; });
}
