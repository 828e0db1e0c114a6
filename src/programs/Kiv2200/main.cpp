#include "KIV2200F1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p2200::KIV2200F1; });
}
