#include "KIV_StatalF1.h"

#include "app/hand_sign_in.h"

int main(int argc, char** argv) {
    return kiv::app::run_hand_program(
        argc, argv, [] { return new kiv::pstatal::KIV_StatalF1; }, true);
}
