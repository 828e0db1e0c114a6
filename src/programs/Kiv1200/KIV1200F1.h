#pragma once
// Program 1200: the students of the school. One student at a time on the
// first tab, a query with corrections in a grid on the third; the class batch
// and the duplicate search have their tabs beside them.

#include "kiv1200_core.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace kiv::ui {
class CodeGrid;
class RefillComboBox;
}  // namespace kiv::ui

namespace kiv::p1200 {

// The window's working state, shared by its tabs.
struct WorkState {
    QString cur_stdid;
    QString cur_stdyr1;
    QString loaded_grid = QStringLiteral("0");  // "0" none, "1" batch grid, "2" query grid, "3" duplicate grid
    int edit_state = 0;                         // 0 nothing unsaved, 1 a grid, 2 the single-entry fields
    int loaded_rows = 0;
    int cur_row_pos = 0;
    QList<int> seat_list;
    int seat_count = 0;
    int cell_edit_flag = 0;
    int query_done = 0;
    bool acct_id_changed = false;
    QString acct_id_value, off_no_value, acct_no_value, giro_no_value;
    QStringList status_list;  // identity code of each entry of Lst_status
    QString lookup_value;
};

class KIV1200F1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV1200F1(QWidget* parent = nullptr);
    ~KIV1200F1() override;

    QGroupBox* Frame1;
    QLabel* Label7;
    QTabWidget* SST_Single;
    // Tab 0 "單筆資料登錄"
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
    // Labels of tab 0 whose colour tells what a field needs.
    QLabel *lbl_Grade, *lbl_ClsID, *lbl_SeatNo, *lbl_StdName, *lbl_StdSex, *lbl_StdNo, *lbl_AcctName, *lbl_AcctID, *lbl_Deposit,
        *lbl_OffNo, *lbl_AcctNo, *lbl_GiroNo, *lbl_StdTel, *lbl_StdAddr;
    // Tab 1 "多筆資料登錄"
    ui::RefillComboBox* CBO_Grade2;
    QLineEdit* Txt_Grade_name2;
    ui::RefillComboBox* CBO_ClsID2;
    QLineEdit* Txt_Clsid_name2;
    QPushButton* Cmd_search;
    ui::CodeGrid* DGrd_Student;
    QPushButton* Cmd_confirm2;
    QPushButton* Cmd_delete2;
    QPushButton* Cmd_Clear2;  // not shown; Alt+X on this tab
    QPushButton* Cmd_exit2;
    // Tab 2 "資料查詢及修改"
    QGroupBox* Frame4;
    ui::RefillComboBox* CBO_Grade3;
    ui::RefillComboBox* CBO_ClsID3;
    ui::RefillComboBox* CBO_SeatNo3;
    ui::RefillComboBox* CBO_SeatNo4;
    ui::RefillComboBox* CBO_StdName3;
    QLineEdit* Txt_StdNo3;
    QLineEdit* Txt_StdNo4;
    QLineEdit* Txt_Acctid3;
    QLineEdit* Txt_StdID1;
    QLineEdit* Txt_StdID2;
    QPushButton* Cmd_select;
    ui::CodeGrid* DGRD_student2;
    QLabel* Label3;
    QPushButton* Cmd_confirm3;
    QPushButton* Cmd_delete3;
    QPushButton* Cmd_delete4;
    QPushButton* Cmd_clear3;
    QPushButton* Cmd_exit3;
    QPushButton* Cmd_print;
    QGroupBox* Frame7;  // the export
    QLineEdit* Txt_path;
    QPushButton* Cmd_showfile;
    QPushButton* Cmd_export;
    // Tab 3 "異常資料查詢"
    QGroupBox* Frame5;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QLabel* Label8;
    ui::CodeGrid* DGRD_student3;
    QPushButton* Cmd_selectsame;
    QPushButton* Cmd_clear4;
    QPushButton* Cmd_print2;
    QPushButton* Command6;
    QTimer* Timer1;

    const WorkState& state() const { return st_; }

    // Window methods other tabs call.
    void clear_Text();
    void clear_Text1();

private:
    void build_single(QWidget* tab);
    void build_query(QWidget* tab);
    void wire_single();
    void wire_query();
    void form_load();
    void insert_CBO();
    void load_statuses(bool let_events_run);

    // Tab 0
    void track();  // edit_state 0 becomes 2
    void grade_lost_focus();
    void class_lost_focus();
    void giro_click();
    void giro_validate();
    void deposit_rule();
    void account_lost_focus(QLineEdit* field, int length, const QString& message);
    void acct_id_lost_focus();
    void insert_Text2(int row);
    bool check_Text();
    void Cmd_confirm_Click();
    void confirm();
    void Cmd_delete_Click();
    void empty_single_fields();
    Student student_values() const;
    Companions companions() const;

    // Tab 1
    void build_batch(QWidget* tab);
    void wire_batch();
    void header_reset();
    void batch_name_lookup(bool grade);
    void Cmd_search_Click();
    void Cmd_confirm2_Click();
    void Cmd_delete2_Click();
    void show_class(const QList<QVariantList>& rows);
    int add_batch_row();
    void batch_enter();
    bool batch_key(QKeyEvent* key);
    bool batch_before_col_edit(int row, int column);
    bool batch_before_col_update(int row, int column, QString& text);
    void batch_after_col_edit(int row, int column);
    void batch_cell_change(int row, int column);
    void batch_double_click(int row, int column);
    bool counter_only(int row) const;
    bool register_seat(int pos, int seat);
    int get_seat() const;
    bool check_reseat(int pos, int seat) const;
    void sel_reseat();
    bool sel_reseat2(int row);
    int Check_grid(int row);
    void del_seatno(int pos);
    void back_into(int row, int column);

    // Tab 2
    Criteria criteria() const;
    void Cmd_select_Click();
    void show_rows(const QList<QVariantList>& rows);
    void grid_double_click(int row, int column);
    void Cmd_confirm3_Click();
    void delete_query_rows(bool all);
    bool before_col_edit(int row, int column);
    bool before_col_update(int row, int column, QString& text);
    bool keep_acct_id(QString& text, const QString& kind, const QString& std_id);
    bool keep_account_number(QString& text, const QString& wrong_message);
    void after_col_edit(int row, int column);
    void cell_change(int row, int column);
    bool transfer_row(int row) const;
    QList<QVariantList> query_rows() const;
    void unbind_query_grid();
    void print_date();
    void Cmd_showfile_Click();
    void Cmd_export_Click();
    bool save_xls(const QString& path);
    void check_exchange_dir();

    // Tab 3
    void build_duplicates(QWidget* tab);
    DuplicateKind duplicate_kind() const;
    void Cmd_selectsame_Click();
    void print_date2();

    // Frame
    void tab_changed(int index);
    void exit_click();

    WorkState st_;
    int shown_tab_ = 0;
    bool refocusing_ = false;  // the focus is being put back into a refused field
    bool loading_ = false;     // fields are being set by the program
    Criteria last_criteria_;
    // The rows of the last query once its grid was emptied (by a clearing or a
    // duplicate search): the roster and the export still read them.
    QList<QVariantList> kept_query_;
    DuplicateKind searched_kind_ = DuplicateKind::AcctID;
    bool pending_enter_ = false;  // an accepted account number moves on as Enter once
};

}  // namespace kiv::p1200

using kiv::p1200::KIV1200F1;
