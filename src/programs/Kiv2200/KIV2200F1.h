#pragma once
// Program 2200: makes a collection (a collection date with a fee group), deletes
// an open one, applies an old one to a later date, and collects the failed
// transfers of an old one again under a later date; one tab each.

#include "kiv2200_core.h"
#include "ui/forward.h"
#include "ui/lists.h"
#include "ui/program_window.h"

#include <QWidget>

class QCalendarWidget;

namespace kiv::ui {
class RefillComboBox;
}

namespace kiv::p2200 {

class KIV2200F1 : public ui::ProgramWindow {
    Q_OBJECT
    KIV2200F1(db::Connection* first, QWidget* parent);

public:
    explicit KIV2200F1(QWidget* parent = nullptr);
    // The group list read on a connection already open (the start check's).
    explicit KIV2200F1(db::Connection& first, QWidget* parent = nullptr);

    QGroupBox* fra_00;
    QLabel* lbl_00;
    QLabel* lbl_01;
    QTabWidget* SSTab1;
    // 產生
    QLabel* Label5;
    QCalendarWidget* CC_TranDay;
    QLabel* Label8;
    QComboBox* CBO_GrpID;
    QCheckBox* Chk_DL;
    QPushButton* cmd_confirm;
    QPushButton* Cmd_exit;
    QLabel* Label4;
    // 刪除
    QLabel* Label1;
    QLabel* Label3;
    ui::RefillComboBox* CBO_TranDay;
    QLabel* Label2;
    ui::RefillComboBox* CBO_GrpID2;
    QPushButton* Cmd_confirm2;
    QPushButton* Cmd_exit2;
    QLabel* Label6;
    // 套用
    QGroupBox* Frame2;
    QLabel* Label7;
    ui::RefillComboBox* CBO_GrpID3;
    QLabel* Label9;
    ui::RefillComboBox* CBO_TranDay3;
    QGroupBox* Frame3;
    // The calendars of the apply and re-collect tabs are made when their tab is first
    // shown (null until then): a calendar is the costliest control of the start.
    QCalendarWidget* CC_TranDay3 = nullptr;
    QPushButton* cmd_confirm3;
    QPushButton* Cmd_exit3;
    QLabel* Label10;
    // 補收轉帳不成功
    QGroupBox* Frame5;
    QCalendarWidget* CC_TranDay4 = nullptr;
    QGroupBox* Frame6;
    QLabel* Label11;
    ui::RefillComboBox* CBO_TranDay4;
    QLabel* Label12;
    ui::RefillComboBox* CBO_GrpID4;
    QPushButton* cmd_confirm4;
    QPushButton* Cmd_exit4;
    QLabel* Label13;

    // Whether an operation runs (every confirm and exit then waits).
    bool running() const { return running_; }

private:
    void build_tab0();
    void build_tab1();
    void build_tab2();
    void build_tab3();
    // The calendar of the apply (re-collect) tab, made on first use.
    QCalendarWidget* new_day3();
    QCalendarWidget* new_day4();
    // A tab's calendar made late: the day the window opened, shown with its page.
    QCalendarWidget* late_calendar(QGroupBox* frame, const char* name);
    bool Form_Load(db::Connection* first);
    void clear_Text();

    // Fillers of the lists (true when the list was filled).
    bool insert_CBO(db::Connection* first = nullptr);
    bool insert_CBO2();
    bool insert_CBO3();
    bool insert_CBO4();
    bool insert_CBO_TranDay();
    bool insert_CBO_TranDay3();
    bool insert_CBO_TranDay4();
    bool fill_group_dates(ui::DateValueArray& days, QComboBox* combo, const QComboBox* group_combo, const ui::GroupIdArray& ids);
    // A filler's result, its failure told once in the error box.
    bool told(const db::Outcome& filled);
    // A date list's: false too when it could not hold every date.
    bool told(const db::Read<bool>& filled);

    bool check_Text();
    bool Check_Text2();
    bool Check_Text3();
    bool Check_Text4();
    bool check_new_date(QCalendarWidget* calendar, const QDate& old_day);

    void confirm_generate();
    void confirm_delete();
    void confirm_redate();
    void confirm_recollect();

    // The guard's verdict turned into its messages; true when the flow goes on.
    bool guard(const GuardResult& g, bool delete_tab);
    // Shows the outcome of a run; true when the collection was written.
    bool report(const RunResult& r);
    void finish_write();

    void set_running(bool on, QLabel* label, const QString& caption);
    Progress progress_of(QLabel* label);
    void exit();

    ui::GroupIdArray group_id_array_;
    ui::GroupIdArray group_id_array2_;
    ui::GroupIdArray group_id_array3_;
    ui::GroupIdArray group_id_array4_;
    ui::DateValueArray date_value_array_;
    ui::DateValueArray date_value_array3_;
    ui::DateValueArray date_value_array4_;
    QDate first_day_;  // the day the calendars show first
    QDate tranday_;
    QDate new_tranday3_;
    QDate new_tranday4_;
    QString step_code_;
    bool running_ = false;
};

}  // namespace kiv::p2200
