// User account maintenance.
#include "kiv6500f1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new kiv::accounts::KIV6500F1; });
}
