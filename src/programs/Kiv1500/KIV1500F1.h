#pragma once
// Program 1500: the identity categories of students and, per category, the
// fee adjustments of the items whose amount changes for that identity.

#include <QStringList>
#include <QWidget>
#include "ui/forward.h"
#include "ui/program_window.h"

namespace kiv::ui {
class TwoLists;
}  // namespace kiv::ui

namespace kiv::p1500 {

class KIV1500F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV1500F1(QWidget* parent = nullptr);
    ~KIV1500F1() override;
    QTabWidget* SSTab1 = nullptr;
    // Tab "身分設定"
    kiv::ui::CodeGrid* Dgrd_Status = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_del_status = nullptr;
    QPushButton* Cmd_exit = nullptr;
    // Tab "身分之調整費用設定"
    kiv::ui::RefillComboBox* CBO_StsID = nullptr;
    QGroupBox* Frame1 = nullptr;
    kiv::ui::CodeGrid* Dgrd_item = nullptr;
    QGroupBox* Frame2 = nullptr;
    kiv::ui::CodeGrid* Dgrd_Stsitem = nullptr;
    QPushButton* Cmd_insert = nullptr;
    QPushButton* Cmd_insert_all = nullptr;
    QPushButton* Cmd_delete = nullptr;
    QPushButton* Cmd_delete_all = nullptr;
    QPushButton* Cmd_confirm2 = nullptr;
    QPushButton* Cmd_exit2 = nullptr;
    QPushButton* Cmd_Clear = nullptr;
    QTimer* Timer1 = nullptr;  // follows the identity chosen
    QTimer* Timer2 = nullptr;  // input method of the category grid

    bool status_changed() const { return status_changed_; }
    bool adjustments_changed() const { return adjustments_changed_; }
    bool loaded() const;
    // Timer1's step: loads the chosen identity's lists when the choice changed.
    void follow_choice();
    // Timer2's tick: the category grid's input method follows its current column.
    void Timer2_Timer();

private:
    // Tab "身分設定"
    void load_status();
    void save_status();
    void delete_status();
    // Tab "身分之調整費用設定"
    void insert_CBO_StsID();
    void cell_rule(int row, int column);
    void normalise_rows();
    void double_click(int row, int column);
    void enter_in_adjustments();
    void save_adjustments();
    void clear_adjustments();
    void exit();

    QStringList status_codes_;  // codes of the identity box's entries, by position
    QString shown_;             // code of the identity whose rows are shown; empty: none
    bool read_failed_ = false;  // the shown choice's lists could not be read
    bool status_changed_ = false;
    bool adjustments_changed_ = false;
    kiv::ui::TwoLists* lists_ = nullptr;
};

}  // namespace kiv::p1500
