/*
 * Declares the window whose private steps share their state through members: the lists fill dates_
 * and groups_, Check_Text derives day_ and group_ from them, and the sheet is written from those.
 */
#pragma once
// Program 2500: prints the transfer totals cover sheet of a collection.

#include "kiv2500_core.h"
#include "ui/forward.h"
#include "ui/lists.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::ui {
class RefillComboBox;
}

namespace kiv::p2500 {

class KIV2500F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV2500F1(QWidget* parent = nullptr);
    ~KIV2500F1() override;

    QGroupBox* fra_00;
    QLabel* Label11;
    ui::RefillComboBox* CBO_TranDay;
    ui::RefillComboBox* CBO_GrpID;
    QPushButton* Cmd_print;
    QPushButton* Cmd_Preprint;
    QPushButton* CMD_clear;
    QPushButton* cmd_exit;

private:
    void insert_CBO_TranDay();
    void insert_CBO();
    bool Check_Text();
    void select_data();
    void write_and_output();
    void clear_text();

    ui::DateValueArray dates_;
    ui::GroupIdArray groups_;
    bool preview_ = false;
    QDate day_;
    // Unset means all groups, which load_figures looks up under the group number -1.
    std::optional<qint64> group_;
};

}  // namespace kiv::p2500
