#pragma once
// Program 6400: the year-end promotion on its first tab, the class and seat
// assignment of the students it left in place on the second, and the list of
// those still waiting on the third. The promotion-pending flag decides which
// tabs can be used.

#include "ui/forward.h"
#include "ui/program_window.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace kiv::db {
class Connection;
}

namespace kiv::p6400 {

// The success message of the promotion run, naming the archive of the database as it was.
QString promoted_text();

class KIV6400F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV6400F1(QWidget* parent = nullptr);
    ~KIV6400F1() override;

    QGroupBox* fra_00 = nullptr;
    QLabel* Label4 = nullptr;  // the notice in red
    QTabWidget* SSTab1 = nullptr;
    // Tab 0 "升級作業"
    QComboBox* Cmb_grade1 = nullptr;
    QLineEdit* txt_path1 = nullptr;
    QPushButton* Cmd_showfile1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check[16] = {};  // 1 to 11 and 13 to 15
    QLabel* L_cnt1 = nullptr;
    QLabel* lbl_msg = nullptr;
    QPushButton* Cmd_confirm1 = nullptr;
    QPushButton* Cmd_exit1 = nullptr;
    // Tab 1 "升級/編班作業"
    QRadioButton* Opt1 = nullptr;
    QLineEdit* txt_path2 = nullptr;
    QPushButton* Cmd_showfile2 = nullptr;
    QRadioButton* Opt2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QComboBox* Cmb_grade2 = nullptr;
    QComboBox* Cmb_clsid = nullptr;
    QPushButton* Cmd_query = nullptr;
    kiv::ui::CodeGrid* DGrd_Student = nullptr;
    QLabel* L_cnt = nullptr;
    QPushButton* Cmd_upgrade = nullptr;
    QPushButton* Cmd_confirm2 = nullptr;
    QPushButton* Cmd_exit2 = nullptr;
    // Tab 2 "查詢作業"
    QGroupBox* Frame4 = nullptr;
    QComboBox* CBO_Grade3 = nullptr;
    kiv::ui::RefillComboBox* CBO_ClsID3 = nullptr;
    QPushButton* Cmd_select = nullptr;
    kiv::ui::CodeGrid* Dgrd_item = nullptr;
    QPushButton* Cmd_exit3 = nullptr;

    // Tab 0
    void Cmb_grade1_Click();
    void Cmd_showfile1_Click();
    void Cmd_confirm1_Click();
    void clear_all1();
    // Tab 1
    void Opt1_Click();
    void Opt2_Click();
    void Cmb_grade2_Click();
    void Cmb_clsid_LostFocus();
    void show_data();
    void Cmd_showfile2_Click();
    void Cmd_confirm2_Click();
    void Cmd_upgrade_Click();
    void clear_all2();
    void clear_data();
    // Tab 2
    void Cmd_select_Click();
    // Exits
    void Cmd_exit1_Click();
    void Cmd_exit2_Click();

    bool modified() const { return modified_flag_ == 1; }
    int get_seat() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tab_rule();
    bool accelerator(int key);
    void grid_clicked();
    void grid_after_edit(int row, int column);
    bool grid_key(class QKeyEvent* key);
    void grid_enter();
    void seat_row(int row, int seat);
    bool loaded_row(int row) const;
    bool save_xls(db::Connection& c, int grade);
    bool secure_copy();
    bool archive_copy();
    void empty_grid();
    void read_file(bool workbook);

    int modified_flag_ = 0;
    int grid_row_count_ = 0;
    QList<int> seat_list_;
    int last_row_position_ = 0;
    int known_rows_ = 0;
    bool in_tab_rule_ = false;
    int new_grade_ = 0;  // the code chosen in Cmb_grade2; 0: none
};

}  // namespace kiv::p6400
