#include "KIV1100F1.h"
#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p1100::KIV1100F1; });
}
