/*
 * Starts the item-amount window through the shared launcher for hand-run programs.
 */
#include "KIV_StatalF1.h"

#include "frame/hand_sign_in.h"

int main(int argc, char** argv) {
    return kiv::frame::run_hand_program(
        argc, argv, [] { return new kiv::pstatal::KIV_StatalF1; }, true);
}
