#pragma once
// The transfer result import window: the result file from drive A: or a chosen
// file, the run with its counters, and the way back to the menu.

#include "kiv2700_core.h"
#include "ui/drive_choice.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p2700 {

class KIV2700F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV2700F1(QWidget* parent = nullptr);
    ~KIV2700F1() override;

    QGroupBox* fra_00 = nullptr;
    ui::DriveChoice drive;  // Frame1, Opt1, Opt2, txt_path, Cmd_showpath
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* L_cnt = nullptr;
    QLabel* lbl_msg = nullptr;
    QPushButton* cmd_confirm = nullptr;
    QPushButton* cmd_exit = nullptr;

    void Cmd_showpath_Click();
    void cmd_confirm_Click();
    void cmd_exit_Click();
    void clear_all();

private:
    bool copy_file();
    void read_data();
    void clear_counters();

    QString dialog_dir_;
    bool running_ = false;
};

}  // namespace kiv::p2700
