#include "KIV1300F1.h"

#include "app/frame.h"

int main(int argc, char** argv) {
    return kiv::app::run_program(argc, argv, [] { return new KIV1300F1; });
}
