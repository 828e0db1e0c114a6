/*
 * Starts the export window, giving it the program's argument text to choose the chunk.
 */
#include "KIV6110F1.h"

#include "app/session.h"
#include "frame/hand_sign_in.h"

#include <QApplication>

int main(int argc, char** argv) {
    return kiv::frame::run_hand_program(
        argc, argv, [] { return new kiv::p6110::KIV6110F1(kiv::app::argument_text(QApplication::arguments())); }, false);
}
