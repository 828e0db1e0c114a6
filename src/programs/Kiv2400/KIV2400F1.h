#pragma once
// The transfer media file window: a collection date and group (or all groups
// of the date), media in drive A: or a file, and the run.

#include "kiv2400_core.h"
#include "ui/drive_choice.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace kiv::p2400 {

class KIV2400F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV2400F1(QWidget* parent = nullptr);
    ~KIV2400F1() override;

    QGroupBox* fra_00 = nullptr;
    QLabel* lbl_00 = nullptr;
    QLabel* lbl_01 = nullptr;
    QComboBox* Cmb_tranday = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* Cmb_group = nullptr;
    QLabel* Label1 = nullptr;
    ui::DriveChoice drive;  // Frame1, Opt1, Opt2, txt_path, Cmd_showpath
    QLabel* lbl_msg = nullptr;
    QPushButton* cmd_confirm = nullptr;
    QPushButton* CMD_clear = nullptr;
    QPushButton* cmd_exit = nullptr;

    // The ids of the group list: entry n (n >= 1) has its id at n - 1.
    const QList<int>& group_ids() const { return group_ids_; }

    void get_tranday();
    void get_groupdata();
    void clear_all();
    void cmd_confirm_Click();
    void Cmd_showpath_Click();
    void cmd_exit_Click();

private:
    bool copy_file();
    void finish_run();

    QList<int> group_ids_;
    Result last_;
    bool filling_ = false;
};

}  // namespace kiv::p2400
