#pragma once
// Program 1200's first tab: one student typed, loaded from the query, saved or deleted.

#include "collection/student_record.h"
#include "kiv1200_core.h"
#include "ui/forward.h"
#include "work_state.h"

#include <QWidget>
#include <optional>

namespace kiv::ui {
class GridModel;
}  // namespace kiv::ui

namespace kiv::p1200 {

class KIV1200F1;

class SingleTab : public QWidget {
public:
    SingleTab(KIV1200F1& window, WorkState& st);

    ui::RefillComboBox* CBO_Grade;
    QLineEdit* Txt_Grade_name;
    ui::RefillComboBox* CBO_ClsID;
    QLineEdit* Txt_Clsid_name;
    QLineEdit* Txt_SeatNo;
    QLineEdit* Txt_StdName;
    ui::RefillComboBox* CBO_StdSex;
    QLineEdit* Txt_StdNo;
    QCheckBox* Chk_Giro;
    QLineEdit* Txt_AcctName;
    QLineEdit* MSK_AcctID;
    QRadioButton* OPT_Deposit_P;
    QRadioButton* OPT_Deposit_G;
    QLineEdit* Msk_OffNo;
    QLineEdit* Msk_AcctNo;
    QLineEdit* Msk_GiroNo;
    QLineEdit* Txt_StdTel;
    QLineEdit* Txt_StdAddr;
    QLabel* Label_status;
    QListWidget* Lst_status;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_delete;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;
    // Labels whose colour tells what a field needs.
    QLabel *lbl_Grade, *lbl_ClsID, *lbl_SeatNo, *lbl_StdName, *lbl_StdSex, *lbl_StdNo, *lbl_AcctName, *lbl_AcctID, *lbl_Deposit,
        *lbl_OffNo, *lbl_AcctNo, *lbl_GiroNo, *lbl_StdTel, *lbl_StdAddr;

    void build();
    void wire();
    bool load_statuses(bool let_events_run);  // false: the read failed and was told
    // Every field empty, the grade, class and seat open again, the identities unticked.
    bool reset();  // false: the identity list could not be read (told)
    void empty_single_fields();
    // The query grid's row in the fields, its identities ticked. When its identities or
    // names cannot be read the fault is shown and nothing is loaded (false), so a save
    // cannot rewrite them from a half-read student.
    bool show_student(const ui::GridModel* g, int row);
    // A loaded student keeps its grade, class and seat; the name takes the focus.
    void lock_student();
    // The grid never keeps the focus while this tab is shown: it goes to the first open field.
    void take_focus();

private:
    void track();  // nothing unsaved becomes the fields' change
    void grade_lost_focus();
    void class_lost_focus();
    void show_name(QLineEdit* field, const QString& name);
    void giro_click();
    void giro_validate();
    void deposit_rule();
    void account_lost_focus(QLineEdit* field, collection::student::Account account, const QString& message);
    void acct_id_lost_focus();
    void fill_statuses(const QList<Status>& list, bool let_events_run);
    void insert_Text2(const ui::GridModel* g, int row, const QString& grade_name, const QString& class_name);
    bool check_Text(db::Connection& c);
    void Cmd_confirm_Click();
    void confirm();
    void Cmd_delete_Click();
    Student student_values() const;
    // What a confirm stores of the fields as they stand, the clerk changing nothing.
    Student shown_student() const;
    // The holder filled from the name, as the window's value.
    void fill_acct_name();
    Companions companions() const;
    // The loaded student when she is the one the fields hold, else none.
    const LoadedStudent* loaded_student() const;
    void names_saved(const Student& s, const Companions& with, bool class_row_added);

    KIV1200F1& w_;
    WorkState& st_;
    bool refocusing_ = false;  // the focus is being put back into a refused field
    // The student loaded from the query grid, as stored: what a correction is written over.
    std::optional<LoadedStudent> loaded_;
    // The grade's and class's names as last read for the fields.
    std::optional<LoadedName> grade_read_, class_read_;
};

}  // namespace kiv::p1200
