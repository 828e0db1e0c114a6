#pragma once
// The window of the student export: one press writes the chunk of the command line.

#include <QWidget>
#include "ui/forward.h"

namespace kiv::p6110 {

class KIV6110F1 : public QWidget {
    Q_OBJECT
public:
    // `command_line`: the program's argument text; only its leading number is read.
    explicit KIV6110F1(const QString& command_line = QString(), QWidget* parent = nullptr);

    QGroupBox* fra_00 = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* L_cnt = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_exit = nullptr;

    void Cmd_confirm_Click();
    void Cmd_exit_Click();
    // Starts the outside program of the settings with its argument; the window stays.
    void Command1_Click();

private:
    void end_program();

    QString command_line_;
    bool running_ = false;
    bool ended_ = false;
};

}  // namespace kiv::p6110
