#pragma once
// The unlock window: a collection date with open locked rows, a fee group and
// a way of paying; the refusals, the warning and the unlock.

#include "ui/forward.h"
#include "ui/lists.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p6800 {

class KIV6800F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV6800F1(QWidget* parent = nullptr);
    ~KIV6800F1() override;

    QGroupBox* fra_00 = nullptr;
    QComboBox* CBO_TranDay = nullptr;
    ui::RefillComboBox* CBO_GrpID = nullptr;
    QRadioButton* OPT_1 = nullptr;
    QRadioButton* OPT_2 = nullptr;
    QGroupBox* fra_04 = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmd_exit = nullptr;

    void insert_CBO_TranDay();
    void insert_CBO();
    void Cmd_confirm_Click();
    void cmd_exit_Click();

private:
    bool check_Text();

    ui::DateValueArray date_value_array_;
    ui::GroupIdArray group_id_array_;
    QDate picked_date_value_;
    QString picked_preway_;
};

}  // namespace kiv::p6800
