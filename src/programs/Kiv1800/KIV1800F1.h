#pragma once
// Program 1800: students' identity categories. One window, five tabs: the
// survey print, the identity grid (students against identities, saved to the
// identity links), the statistics, the special-identity register and the note.

#include "kiv1800_core.h"
#include "kiv1800_survey.h"
#include "ui/forward.h"
#include "ui/lists.h"
#include "ui/program_window.h"

#include <QStringList>
#include <QWidget>
#include <memory>

namespace kiv::ui {
class StudentRange;
}  // namespace kiv::ui

namespace kiv::p1800 {

// The identity grid's state: the page shown and the students of the last search.
struct GridState {
    int page_no = 0;
    QList<qint64> page_start = QList<qint64>(kPages, 0);
    QList<Identity> page_identities;
    int page_size = 0;  // 0: no search on this tab (or forgotten by a clear)
    QStringList student_id_list;
    ListedPage listed;  // what the grid showed when it was listed
    int shown_columns = 0;
    int hidden_columns = 0;
    bool modified_flag = false;
};

class KIV1800F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV1800F1(QWidget* parent = nullptr);
    ~KIV1800F1() override;

    QGroupBox* Frame1;
    QTabWidget* SSTab1;
    // Tab 0 "身分別列印"
    QCheckBox* Chk_spec;
    QCheckBox* CheckClss;
    QRadioButton* Opt1;
    QRadioButton* Opt2;
    QListWidget* Lst_status;
    QLabel* Label5;
    QPushButton* Cmd_print;
    QPushButton* Cmd_preprint;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;
    // Tab 1 "身分別設定"
    ui::RefillComboBox* CBO_Grade2;
    ui::RefillComboBox* CBO_Clsid2;
    QPushButton* Cmd_search;
    QPushButton* cmd_delete;
    ui::CodeGrid* Dgrd_item_group;
    QPushButton* Cmd_confirm;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Cmd_left;
    QPushButton* Cmd_right;
    QPushButton* CommandUpload;
    QPushButton* CommandDown;
    QLabel* Label3;
    // Tab 2 "身分別統計"
    ui::RefillComboBox* CBO_grade3;
    ui::RefillComboBox* CBO_Clsid3;
    QRadioButton* Opt3;
    QRadioButton* Opt4;
    QListWidget* Lst_status2;
    QPushButton* Cmd_select;
    QPushButton* Cmd_exit3;
    // Tab 3 "特殊身分增減清冊"
    QComboBox* CBO_GrpID;
    QRadioButton* Opt_All;
    QRadioButton* Opt_Select;
    QListWidget* Lst_status3;
    QPushButton* CmdBookPrePrint;
    QPushButton* CmdBookPrint;
    QLabel* Label11;
    QPushButton* CmdBookClear;
    QPushButton* CmdBookExit;
    // Tab 4 "備註"
    QPlainTextEdit* Txt_SIDChgNote;
    QPushButton* Cmd_confirm2;
    QPushButton* Cmd_exit2;

    const GridState& grid_state() const { return g_; }
    const QStringList& status_id_array() const { return status_id_array_; }
    bool preview_flag() const { return preview_flag_; }

    // Window methods other tabs call.
    void Clear_Text();
    bool Check_Text();

private:
    void build_tab0(QWidget* page);
    void build_tab1(QWidget* page);
    void build_tab2(QWidget* page);
    void build_tab3(QWidget* page);
    void build_tab4(QWidget* page);
    void Form_Load();
    void insert_CBO_grade();
    bool insert_CBO_GrpID();  // false: not read, told

    // Identity grid
    void Cmd_search_Click();
    bool select_item_group();
    // The grid over the rows the page's build read back (none for an empty page).
    void show_page(int page_size, const QList<QVariantList>& rows);
    void set_scroll_buttons();
    void Cmd_left_Click();
    void Cmd_right_Click();
    void grid_double_click(int row, int column);
    void Cmd_confirm_Click();
    void page_step(int delta);
    void cmd_delete_Click();
    void Command2_Click();

    // Survey, statistics and note
    void select_data_999Status();
    void select_data2();
    QList<qint64> ticked(const QListWidget* list) const;
    bool preview_or_print(const print::ReportWriter& w, int pages, bool preview);
    void get_Note();
    void insert_Note();

    // Register
    void select_bookdata();

    // Frame
    void tab_changed(int index);
    void Cmd_exit_Click();

    std::unique_ptr<ui::StudentRange> survey_;    // the survey tab's students
    std::unique_ptr<ui::StudentRange> register_;  // the register tab's students
    GridState g_;
    QStringList status_id_array_;
    ui::GroupIdArray group_id_array_{10000};
    bool preview_flag_ = false;
    Note note_;
    int shown_tab_ = 0;
};

}  // namespace kiv::p1800

using kiv::p1800::KIV1800F1;
