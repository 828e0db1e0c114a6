// Student data exchange: import and export of students as text or workbook files.
#include "KIV6100F1.h"

#include "frame/frame.h"

int main(int argc, char** argv) {
    return kiv::frame::run_program(argc, argv, [] { return new kiv::p6100::KIV6100F1; });
}
