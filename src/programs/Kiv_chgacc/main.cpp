/*
 * Starts the office number window through the shared launcher for hand-run programs.
 */
#include "KIV_chgaccF1.h"

#include "app/hand_sign_in.h"

int main(int argc, char** argv) {
    return kiv::app::run_hand_program(
        argc, argv, [] { return new kiv::pchgacc::KIV_chgaccF1; }, true);
}
