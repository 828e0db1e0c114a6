#pragma once
// Program 6700: students moved into a new class one class at a time, staged in
// the work table, and written into the student table when all are staged.

#include <QWidget>
#include "ui/forward.h"
#include "ui/program_window.h"

namespace kiv::ui {
class TwoLists;
}  // namespace kiv::ui

namespace kiv::p6700 {

class KIV6700F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV6700F1(QWidget* parent = nullptr);
    ~KIV6700F1() override;

    QGroupBox* fra_00 = nullptr;
    QLabel* Label3 = nullptr;  // the notice
    QGroupBox* Frame1 = nullptr;
    QComboBox* CBO_Grade3 = nullptr;
    kiv::ui::RefillComboBox* CBO_ClsID3 = nullptr;
    kiv::ui::CodeGrid* Dgrd_item = nullptr;
    QPushButton* Cmd_insert = nullptr;
    QPushButton* Cmd_delete = nullptr;
    QPushButton* Cmd_insert_all = nullptr;
    QPushButton* Cmd_delete_all = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* CBO_Grade4 = nullptr;
    kiv::ui::RefillComboBox* CBO_ClsID4 = nullptr;
    kiv::ui::CodeGrid* Dgrd_Stsitem = nullptr;
    QPushButton* Cmd_select2 = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_Clear = nullptr;
    QPushButton* Cmd_confirm2 = nullptr;
    QPushButton* Cmd_exit = nullptr;

    void Cmd_select2_Click();
    void Cmd_confirm_Click();
    void Cmd_confirm2_Click();
    void Clear_text();
    void Cmd_exit_Click();

    int seat_counter() const { return seat_counter_; }
    bool queried() const { return query_flag_ == 1; }

private:
    void insert_CBO_ClsID3();
    void insert_CBO_ClsID4();
    void seat_enter();
    int new_grade() const;
    int new_class() const;
    bool load_lists(bool grade_texts);
    void note_taken_seats();

    kiv::ui::TwoLists* lists_ = nullptr;
    int query_flag_ = 0;
    int seat_counter_ = 0;
    QList<int> proposed_;  // the seats proposed by the move under way
};

}  // namespace kiv::p6700
