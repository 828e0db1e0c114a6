#pragma once
// The column upgrade window: one button runs the upgrade, the other ends the tool.

#include <QWidget>
#include "ui/forward.h"
#include "ui/program_window.h"

namespace kiv::paddcol {

class KIV_AddColF1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV_AddColF1(QWidget* parent = nullptr);
    ~KIV_AddColF1() override;

    QGroupBox* fra_00 = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* Cmd_print = nullptr;
    QPushButton* Cmd_exit = nullptr;

    void Cmd_print_Click();
    void Cmd_exit_Click();
};

}  // namespace kiv::paddcol
