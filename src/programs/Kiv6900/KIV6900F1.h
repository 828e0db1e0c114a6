#pragma once
// The deletion window: a range of collection dates from two lists and the
// deletion of everything the collections of that range hold.

#include "ui/forward.h"
#include "ui/lists.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p6900 {

class KIV6900F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV6900F1(QWidget* parent = nullptr);
    ~KIV6900F1() override;

    QGroupBox* fra_00 = nullptr;
    QComboBox* CBO_TranDay = nullptr;
    QComboBox* CBO_TranDay2 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_clear = nullptr;
    QPushButton* Cmd_exit = nullptr;

    void insert_CBO_TranDay();
    void Clear_Text();
    void Cmd_confirm_Click();
    void Cmd_exit_Click();

private:
    bool Check_Text();
    void first_list_left();

    ui::DateValueArray date_value_array_;
    QDate from_date_value_;
    QDate to_date_value_;
};

}  // namespace kiv::p6900
