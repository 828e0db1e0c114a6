/*
 * Runs the transfer result import window through the shared program start.
 */
#include "KIV2700F1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p2700::KIV2700F1; });
}
