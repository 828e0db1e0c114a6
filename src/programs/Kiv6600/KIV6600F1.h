#pragma once
// The one-time takeover from the predecessor system: where grade, class, seat
// and student number stand in its customer numbers, its database file, the
// checks and questions, the wipe and the conversion, and the way back.

#include "kiv6600_core.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p6600 {

class KIV6600F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV6600F1(QWidget* parent = nullptr);
    ~KIV6600F1() override;

    QGroupBox* fra_00 = nullptr;
    QLabel* lbl_00 = nullptr;
    QLabel* lbl_01 = nullptr;
    QLabel* lbl_path = nullptr;
    QLineEdit* txt_path = nullptr;
    QPushButton* Cmd_showfile = nullptr;
    QGroupBox* fra_01 = nullptr;
    QLineEdit* txt_grade1 = nullptr;
    QLineEdit* txt_grade2 = nullptr;
    QLineEdit* txt_value = nullptr;
    QLineEdit* txt_clsid1 = nullptr;
    QLineEdit* txt_clsid2 = nullptr;
    QLineEdit* txt_seatno1 = nullptr;
    QLineEdit* txt_seatno2 = nullptr;
    QLineEdit* txt_stdno1 = nullptr;
    QLineEdit* txt_stdno2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Opt1 = nullptr;
    QRadioButton* Opt2 = nullptr;
    QLabel* L_cnt = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_exit = nullptr;

    void Cmd_showfile_Click();
    void Cmd_confirm_Click();
    void Cmd_exit_Click();
    void clear_all();

    std::optional<bool> import_mark() const { return import_mark_; }
    bool running() const { return running_; }

private:
    bool check_empty();
    bool check_value();
    bool check_datadbase();
    db::Read<std::optional<bool>> get_oldtran();
    void process_data();
    Layout layout() const;
    QString default_path() const;

    std::optional<bool> import_mark_;  // unset until a school row's mark was read
    bool running_ = false;
    int erroneous_ = 0;     // rows of the last file check whose grade lies outside 1 to 6
    FileCheck checked_;     // the rows of the last file check: the run takes over these
    bool leaving_ = false;  // the exit was pressed during a run: leave when it has ended
};

}  // namespace kiv::p6600
