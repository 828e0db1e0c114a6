/*
 * Hands the shared frame a factory that creates the restore window.
 */
#include "KIV6300F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_restore_program(argc, argv, [] { return new kiv::p6300::KIV6300F1; });
}
