// The takeover of the predecessor system's students.
#include "KIV6600F1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::p6600::KIV6600F1; });
}
