#pragma once
// Fee amounts: the items each fee group offers (tab 0), the item amounts per
// grade (tab 1) and per class range (tab 2), and clearing a grade's amounts (tab 3).

#include "kiv1600_core.h"
#include "ui/forward.h"
#include "ui/lists.h"
#include "ui/program_window.h"

namespace kiv::ui {
enum class MinusSign;
}

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

namespace kiv::ui {
class AmountGrid;
class TwoLists;
}  // namespace kiv::ui

namespace kiv::p1600 {

class KIV1600F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV1600F1(QWidget* parent = nullptr);
    ~KIV1600F1() override;

    // The loading timers' work, one tick each (the timers call them every 1.5 s).
    void Timer1_Timer();
    void Timer2_Timer();

    bool modified_tab0 = false;
    bool modified_tab1 = false;
    bool modified_tab2 = false;

    // Frame
    QGroupBox* fra_00 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTimer *Timer1 = nullptr, *Timer2 = nullptr;

    // Tab 0: fee items of a group
    QComboBox* CBO_GrpID4 = nullptr;
    QGroupBox *Frame3 = nullptr, *Frame2_3 = nullptr;
    kiv::ui::CodeGrid *Dgrd_item = nullptr, *Dgrd_Stsitem = nullptr;
    QPushButton *Cmd_insert = nullptr, *Cmd_delete = nullptr, *Cmd_insert_all = nullptr, *Cmd_delete_all = nullptr;
    QPushButton *Cmd_conform1 = nullptr, *Cmd_exit4 = nullptr, *Cmd_clear4 = nullptr;

    // Tab 1: amounts per grade
    kiv::ui::RefillComboBox* CBO_GrpID = nullptr;
    QGroupBox* Frame1 = nullptr;
    kiv::ui::AmountGrid* Dgrd_item_group = nullptr;
    QPushButton *Cmd_confirm = nullptr, *Cmd_exit = nullptr, *Cmd_search = nullptr, *Cmd_clear = nullptr;

    // Tab 2: amounts of special classes
    kiv::ui::RefillComboBox *CBO_Grade = nullptr, *CBO_ClsID = nullptr, *CBO_GrpID2 = nullptr;
    QComboBox* CBO_ClsID_End = nullptr;
    QGroupBox* Frame4 = nullptr;
    kiv::ui::AmountGrid* DGRD_ClsGrpItm2 = nullptr;
    QPushButton *Cmd_select = nullptr, *Cmd_conform2 = nullptr, *Cmd_clear2 = nullptr, *Cmd_exit2 = nullptr;

    // Tab 3: clearing amounts
    QComboBox *CBO_Grade2 = nullptr, *CBO_GrpID3 = nullptr;
    QPushButton *Cmd_clear3 = nullptr, *Cmd_exit3 = nullptr;

private:
    // A button of a tab's bottom row.
    struct BottomButton {
        QPushButton* KIV1600F1::*member = nullptr;
        const char* name = nullptr;
        QString caption;
        int left = 0;
        void (KIV1600F1::*click)() = nullptr;
        bool visible = true;
    };

    void build_frame();
    void build_tab0(QWidget* page);
    void build_tab1(QWidget* page);
    void build_tab2(QWidget* page);
    void build_tab3(QWidget* page);
    void bottom_buttons(QWidget* page, std::initializer_list<BottomButton> buttons);
    kiv::ui::AmountGrid* amount_grid(QGroupBox* frame, const char* name, kiv::ui::MinusSign minus, void (KIV1600F1::*on_enter)());
    void amount_cell_clicked(kiv::ui::AmountGrid* grid, bool& modified, int row, int column);
    void Form_Load();

    // Frame
    void SSTab1_Click(int previous);
    void show_tab(int tab);  // without the guard
    void Cmd_exit_Click();
    void Cmd_clear_Click();
    void Clear_Text();

    // List fillers
    // Each answers whether its list was read (a failure told).
    bool insert_CBO();
    bool insert_CBO_GrpID2();
    bool insert_CBO_GrpID4();
    void insert_CBO_ClsID3();

    // Tab 0
    void load_item_lists(const QString& group_id);
    void Cmd_conform1_Click();
    bool Kiv1500exe_update();
    void Cmd_clear4_Click();

    // Tab 1
    void unbind_grade_grid();
    void bind_grade_grid(const QList<QVariantList>& rows);
    QList<QStringList> grade_amounts() const;  // the amount texts of each grade row
    void Cmd_confirm_Click();
    void grade_grid_enter();

    // Tab 2
    std::array<QComboBox*, 4> tab2_selection() const;  // grade, from and to class, group
    void unbind_class_grid();
    void Cmd_select_Click();
    void Cmd_conform2_Click();
    kiv::db::Guarded Kiv1600exe_insert_ClsGrpItem2();
    void class_grid_enter();

    // Tab 3
    void Cmd_clear3_Click();
    bool Kiv1600exe_delete();

    // Group lists: tab 1 and tab 3 share one id array.
    kiv::ui::GroupIdArray group_id_array;
    kiv::ui::GroupIdArray group_id_array2;
    kiv::ui::GroupIdArray group_id_array4;

    // Tab 0 state
    QString shown_group_text_;                 // "" at start, "-1" after a clear
    kiv::ui::TwoLists* item_lists_ = nullptr;  // knows the group it was loaded for; the save writes that one

    // Tab 1 state
    std::vector<Item> item_list;  // (code, name) of the loaded group's items
    GradeGrid grade_listing_;     // the grid as loaded: the save writes over it
    QString last_grp_text;
    QString grid_group_id_;  // the group whose amounts the grid shows; empty while unbound
    bool grid_bound_ = false;

    // Tab 2 state
    bool query_done = false;
    ClassListing class_listing_;  // the classes and amounts the last query listed: the save writes to and over them

    bool guarding_tabs_ = false;
    int shown_tab_ = 0;
};

}  // namespace kiv::p1600
