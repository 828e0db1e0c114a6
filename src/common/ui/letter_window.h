#pragma once
// The window of a program that only opens a form letter in the word processor:
// the program frame, the notice that the word processor is needed, the print
// button and the exit button in a frame of its own.

#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace kiv::ui {

struct LetterCaptions {
    QString code;   // "2100": the frame reads "程式代號 KIV2100"
    QString title;  // the program's name
    QString print;  // the print button
    QString exit;   // the exit button
};

struct LetterWindow {
    QGroupBox* frame = nullptr;  // fra_00
    QLabel* notice = nullptr;    // Label2
    QPushButton* print = nullptr;
    QGroupBox* exit_frame = nullptr;  // fra_04
    QPushButton* exit = nullptr;
};

// Builds the window's controls and keys. The print button calls `open`, which
// opens the letter and returns why it could not (empty when it did); a reason is
// shown, then that the word processor must be installed. Exit returns to the menu.
LetterWindow letter_window(QWidget* window, const char* form_name, const LetterCaptions& captions,
                           std::function<QString()> open);

}  // namespace kiv::ui
