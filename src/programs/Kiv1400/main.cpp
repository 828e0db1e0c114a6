#include "app/frame.h"
#include "kiv1400f1.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new KIV1400F1; });
}
