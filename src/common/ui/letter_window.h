#pragma once
// The window of a program that only opens a form letter in the word processor:
// the program frame, the notice that the word processor is needed, the print
// button and the exit button in a frame of its own.

#include "ui/program_window.h"

#include <QString>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kiv::ui {

struct LetterCaptions {
    QString code;   // "2100": the frame reads "程式代號 KIV2100"
    QString title;  // the program's name
    QString print;  // the print button
    QString exit;   // the exit button
};

class LetterWindow : public ProgramWindow {
    Q_OBJECT
public:
    // The print button calls `open`, which opens the letter and returns why it
    // could not (empty when it did); a reason is shown, then that the word
    // processor must be installed. Exit returns to the menu.
    LetterWindow(QWidget* parent, const char* form_name, const LetterCaptions& captions, std::function<QString()> open);
    ~LetterWindow() override;

    QGroupBox* fra_00;
    QLabel* Label2;
    QPushButton* cmd_print;
    QGroupBox* fra_04;
    QPushButton* cmd_exit;

private:
    void cmd_print_Click();

    std::function<QString()> open_;
};

}  // namespace kiv::ui
