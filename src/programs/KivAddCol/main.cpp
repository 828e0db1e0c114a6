#include "KIV_AddColF1.h"

#include "frame/hand_sign_in.h"

int main(int argc, char** argv) {
    return kiv::frame::run_hand_program(
        argc, argv, [] { return new kiv::paddcol::KIV_AddColF1; }, true);
}
