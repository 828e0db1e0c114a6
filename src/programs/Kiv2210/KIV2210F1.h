#pragma once
// Program 2210: adds single students to a collection (a collection date with a
// fee group) or removes their unpaid payment data from one; one tab each.

#include "kiv2210_core.h"
#include "ui/forward.h"
#include "ui/listing_tab.h"
#include "ui/listing_window.h"
#include "ui/lists.h"

#include <QWidget>

class QDateEdit;

namespace kiv::p2210 {

class KIV2210F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV2210F1(QWidget* parent = nullptr);
    ~KIV2210F1() override;

    QTabWidget* SSTab1;
    // 新增
    QGroupBox* Frame1;
    QDateEdit* DTP_TranDay;
    ui::RefillComboBox* CBO_GrpID;
    QComboBox* CBO_Grade;
    ui::RefillComboBox* CBO_ClsID;
    ui::RefillComboBox* CBO_ClsID3;
    ui::RefillComboBox* CBO_SeatNo1;
    ui::RefillComboBox* CBO_SeatNo2;
    ui::RefillComboBox* CBO_StdName;
    QLineEdit* Txt_StdNo1;
    QLineEdit* Txt_StdNo2;
    QComboBox* CBO_stsid;
    QComboBox* CBO_deposit;
    QPushButton* Cmd_search;
    ui::CodeGrid* DGRD_student;
    QCheckBox* Chk_giro;
    QCheckBox* Chk_allselect;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_Clear;
    QPushButton* Cmd_exit;
    // 刪除
    QGroupBox* Frame2;
    ui::RefillComboBox* CBO_TranDay2;
    ui::RefillComboBox* CBO_GrpID2;
    QComboBox* CBO_Grade2;
    ui::RefillComboBox* CBO_ClsID2;
    ui::RefillComboBox* CBO_ClsID4;
    ui::RefillComboBox* CBO_SeatNo3;
    ui::RefillComboBox* CBO_SeatNo4;
    ui::RefillComboBox* CBO_StdName2;
    QLineEdit* Txt_StdNo3;
    QLineEdit* Txt_StdNo4;
    QComboBox* CBO_stsid2;
    QComboBox* CBO_deposit2;
    QPushButton* Cmd_search2;
    QLabel* Lbl_TranDay;
    QLabel* Lbl_GrpID;
    ui::CodeGrid* DGRD_student2;
    QCheckBox* Chk_allselect2;
    QPushButton* Cmd_delete;
    QPushButton* Cmd_clear2;
    QPushButton* Cmd_exit2;

    // 0 no list, 1 the add list, 2 the delete list.
    int list_state() const { return list_state_; }

private:
    void build_tab0();
    void build_tab1();
    void clear_Text();
    void insert_CBO_stsid();
    bool insert_CBO2();  // false: not read, told
    // A list filler's database failure, shown as the window's errors are.
    bool check_Text();
    bool Check_Text2();
    bool Check_Text3();
    void search_add();
    void confirm_add();
    void search_delete();
    void confirm_delete();
    void tick_all(ui::CodeGrid* grid, int state, bool on);
    void toggle(ui::CodeGrid* grid, int row, int column);
    void show_list(ui::CodeGrid* grid, const QList<Listed>& list, bool grade_text);
    QList<Listed> ticked(ui::CodeGrid* grid) const;
    void drop_add_list();
    Conditions conditions(int tab) const;
    void exit();

    ui::GroupIdArray grp_keys_;
    ui::ListReads reads_;  // the collection lists that could not be read
    ui::GroupIdArray grp2_keys_;
    ui::DateValueArray tranday2_keys_;
    QStringList stsid_keys_;
    QStringList stsid2_keys_;
    int list_state_ = 0;
    QDate chosen_TranDay_;
    // The collection of the add list and of the delete list.
    QDate add_TranDay_;
    qint64 add_GrpID_ = 0;
    QDate del_TranDay_;
    qint64 del_GrpID_ = 0;
    Conditions del_conditions_;
};

}  // namespace kiv::p2210
