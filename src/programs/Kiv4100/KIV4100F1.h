#pragma once
// Program 4100: payments taken in cash at the school office. A search on the
// selection page loads the cash, cancellation or abnormal write-off grid; each
// grid's confirm posts its ticked rows. The receipt page prints cash receipts,
// the note page keeps the note printed on them.

#include "kiv4100_core.h"
#include "ui/forward.h"
#include "ui/item_checklist.h"
#include "ui/program_window.h"

#include <QWidget>
#include <memory>

namespace kiv::ui {
class PrintButtons;
class SerialFrame;
}  // namespace kiv::ui

namespace kiv::report {
class Report;
}

namespace kiv::p4100 {

class KIV4100F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV4100F1(QWidget* parent = nullptr);
    ~KIV4100F1() override;

    QTabWidget* SSTab1;
    QTimer* Timer15;
    // 查詢條件輸入
    ui::SlipSelection* selection;  // CBO_TranDay, CBO_Grade, CBO_ClsID ... Txt_StdNo2
    QRadioButton* Opt_cash;
    QRadioButton* Opt_cancel_cash;
    QPushButton* Cmd_search;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;
    // 現金繳費, 取消現金繳費, 異常銷帳作業
    QLineEdit* T_TranDay;
    QLineEdit* T_TranDay2;
    QLineEdit* T_TranDay3;
    ui::CodeGrid* DGRD_student;
    ui::CodeGrid* DGRD_student2;
    ui::CodeGrid* DGRD_student3;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_confirm2;
    QPushButton* Cmd_exit2;
    // 現金收據列印
    ui::SlipSelection* selection5;  // CBO_TranDay5, CBO_GrpID5 ... Txt_StdNo25
    QListWidget* Lst_item5;
    QCheckBox* Chk_zero5;
    ui::SerialFrame* Frame9;
    QGroupBox* Frame7;
    QRadioButton* Option75;
    QRadioButton* Option85;
    QGroupBox* Frame8;
    QRadioButton* Option45;
    QRadioButton* Option55;
    QRadioButton* Option65;
    QGroupBox* Frame5;
    // 備註設定
    QPlainTextEdit* Txt_CashNote6;
    QGroupBox* Frame6;
    QPushButton* Cmd_confirm6;
    QPushButton* Cmd_exit6;

    Page search_mode() const { return search_mode_; }
    bool data_changed() const { return data_changed_; }
    bool note_changed() const { return note_changed_; }

    // Timer15's step: the item list follows the chosen paid collection.
    void Timer15_Timer();

private:
    void build_page0(QWidget* page);
    void build_grid_page(QWidget* page, int index);
    void build_page4(QWidget* page);
    void build_page5(QWidget* page);
    void Form_Load();

    void Clear_Text();
    bool Check_Text();
    Selection typed_selection(const ui::SlipSelection* s) const;
    void Cmd_search_Click();
    void select_all(Page page);
    void toggle_tick(ui::CodeGrid* grid);
    void reset_ticks(ui::CodeGrid* grid);
    void confirm(Page page);
    QList<PostRow> ticked_rows(Page page, QList<int>* positions) const;
    void grid3_cell_moved(int row, int column);
    bool grid3_enter();
    void exit_selection();

    void Clear_Text5();
    bool Check_Text5();
    void select_data5();
    void print_data5(const db::RowTable& rows);
    void show_document(const report::Report& report, const db::RowTable& rows);
    void show_print_failure(const app::Ending& e);
    void show_opening_failure(const db::Outcome& o);
    void save_Flow_abc();
    void save_text5();
    void insert_Text6();

    ui::CodeGrid* grid(Page page) const;
    QLineEdit* date_box(Page page) const;

    std::unique_ptr<ui::ItemCheckList> items_;
    ui::CollectionWatch watch_;
    SchoolRow school_;
    Selection last_search_;
    Page search_mode_ = Page::None;
    bool data_changed_ = false;
    bool note_changed_ = false;
    ui::PrintButtons* print_ = nullptr;
    bool moving_ = false;
};

}  // namespace kiv::p4100
