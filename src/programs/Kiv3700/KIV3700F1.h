#pragma once
// The counter write-off import window: the file chosen in a dialog, the run
// with its five results, and the way back to the menu.

#include "kiv3700_core.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p3700 {

class KIV3700F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV3700F1(QWidget* parent = nullptr);
    ~KIV3700F1() override;

    QGroupBox* fra_00 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Opt1 = nullptr;
    QLineEdit* txt_path = nullptr;
    QPushButton* Cmd_showfile = nullptr;
    QLabel* L_cnt = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label10 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_exit = nullptr;

    void Cmd_showfile_Click();
    void Cmd_confirm_Click();
    void Cmd_exit_Click();
    void clear_all();

private:
    QString dialog_dir_;
    bool running_ = false;
};

}  // namespace kiv::p3700
