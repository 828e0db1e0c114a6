#include "KIV1200F1.h"

#include "app/paths.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "tab_common.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/form_keys.h"
#include "ui/refill_combo.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>

namespace kiv::p1200 {

KIV1200F1::KIV1200F1(QWidget* parent)
    : ProgramWindow(parent,
                    {"KIV1200F1",
                     ui::ProgramFrame{
                         "Frame1", QStringLiteral("程式代號 KIV1200"), QStringLiteral("學生基本資料設定"), {120, 60, 14880, 780}},
                     ui::FormKeys{.uppercase = true,
                                  .enter_tab = true,
                                  .filter = ui::CharFilter::None,
                                  .arrows_move = false,
                                  .enter_tab_enabled = [this] { return SST_Single->currentIndex() != 1; }}}) {
    Label7 = ui::label(this, QStringLiteral("請勿以修改姓名及座號的方式,將該學生改成另一學生, 以免發生<資料或帳款>的嚴重錯誤"),
                       5400, 390, 9500, 330, {.red = true}, "Label7");
    SST_Single = ui::control<QTabWidget>(this, "SST_Single", 120, 900, 14880, 9600);

    single_tab = new SingleTab(*this, st_);
    batch_tab = new BatchTab(*this, st_);
    query_tab = new QueryTab(*this, st_);
    duplicate_tab = new DuplicateTab(*this, st_);
    SST_Single->addTab(single_tab, QStringLiteral("單筆資料登錄"));
    SST_Single->addTab(batch_tab, QStringLiteral("多筆資料登錄"));
    SST_Single->addTab(query_tab, QStringLiteral("資料查詢及修改"));
    SST_Single->addTab(duplicate_tab, QStringLiteral("異常資料查詢"));
    // Built in the tabs' order once all are in place: the focus chain follows it.
    single_tab->build();
    batch_tab->build();
    query_tab->build();
    duplicate_tab->build();

    for (QPushButton* b : {single_tab->Cmd_clear, batch_tab->Cmd_Clear2, query_tab->Cmd_clear3, duplicate_tab->Cmd_clear4})
        connect(b, &QPushButton::clicked, this, [this] { clear_Text(); });
    for (QPushButton* b : {single_tab->Cmd_exit, batch_tab->Cmd_exit2, query_tab->Cmd_exit3, duplicate_tab->Command6})
        connect(b, &QPushButton::clicked, this, [this] { exit_click(); });
    connect(SST_Single, &QTabWidget::currentChanged, this, [this](int i) { tab_changed(i); });

    single_tab->wire();
    batch_tab->wire();
    query_tab->wire();
    // No grid keeps the focus while the single-entry tab is shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if ((now == batch_tab->DGrd_Student || now == query_tab->DGRD_student2) && SST_Single->currentIndex() == 0)
            single_tab->take_focus();
    });
    Form_Load();
}

KIV1200F1::~KIV1200F1() {
    // Controls that signal on their way out (a grid ending its edit, the focus moving)
    // must not reach handlers whose state is already gone.
    for (QWidget* tab : std::initializer_list<QWidget*>{single_tab, batch_tab, query_tab, duplicate_tab})
        ui::disconnect_controls(tab);
    ui::disconnect_controls(this);
    disconnect(qApp, nullptr, this, nullptr);
    for (ui::CodeGrid* g : {query_tab->DGRD_student2, batch_tab->DGrd_Student, duplicate_tab->DGRD_student3}) {
        g->before_col_edit = {};
        g->before_col_update = {};
        g->after_col_edit = {};
        g->on_cell_change = {};
        g->on_key = {};
        g->on_enter = {};
        g->key_rules_active = {};
        g->add_row = {};
    }
}

void KIV1200F1::Form_Load() {
    // A list that could not be read is told once; it is no empty list, and the file's
    // fault is not told again by the next read.
    const bool read = clear_Text();
    if (read && st_.status_list.isEmpty())
        dialogs::inform(QStringLiteral("無 身 分 別 資 料 ,\n請 到 1.5 各 項 身 分 別 減 免 設 定 增 加 身 分 別"), this);
    insert_CBO(read);
    st_.cell_edit_flag = false;
    st_.query_done = false;
    query_tab->Txt_path->setText(QDir(app::exchange_dir()).filePath(QStringLiteral("std.xlsx")));
    SST_Single->setCurrentIndex(0);
    single_tab->CBO_Grade->setFocus(Qt::OtherFocusReason);
}

void KIV1200F1::insert_CBO(bool check_school) {
    const QScopedValueRollback<bool> filling(st_.loading, true);
    for (QComboBox* c : {static_cast<QComboBox*>(single_tab->CBO_Grade), static_cast<QComboBox*>(batch_tab->CBO_Grade2),
                         static_cast<QComboBox*>(query_tab->CBO_Grade3)}) {
        c->clear();
        c->addItems(tabs::grade_texts());
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    QComboBox* sex = single_tab->CBO_StdSex;
    sex->clear();
    sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    sex->setCurrentIndex(-1);
    sex->setEditText(QString());
    if (!check_school) return;
    db::Connection c;
    const db::Check school = school_exists(c);
    if (!school)
        frame::show_ending(app::Ending::plain_failure(school.outcome()), this);
    else if (!*school)
        dialogs::inform(tabs::kNoSchool, this);
}

bool KIV1200F1::clear_Text1() {
    const bool read = single_tab->reset();
    st_.loaded_grid = LoadedGrid::None;
    st_.edit_state = EditState::None;
    st_.loaded_rows = 0;
    st_.cur_stdid.clear();
    return read;
}

bool KIV1200F1::clear_Text() {
    bool read = false;
    {
        // What the program empties is no edit of the clerk's.
        const QScopedValueRollback<bool> clearing(st_.loading, true);
        read = clear_Text1();
        single_tab->Txt_Grade_name->clear();
        single_tab->Txt_Clsid_name->clear();
        query_tab->clear();
        duplicate_tab->clear();
        batch_tab->clear();
    }
    st_.seat_list.clear();
    st_.cur_row_pos = 0;
    st_.acct_id_changed = false;
    st_.loaded_grid = LoadedGrid::None;
    st_.edit_state = EditState::None;
    st_.loaded_rows = 0;
    st_.cur_stdid.clear();
    // Loading the identity list lets pending events run after each entry: a tab
    // change or a key pressed meanwhile finds the window cleared, and a key typed
    // meanwhile stays an edit. The file's fault is told once: a list that could not
    // be read is not read again.
    if (read) read = single_tab->load_statuses(true);
    return read;
}

void KIV1200F1::tab_changed(int index) {
    const int left = shown_tab_;
    QString refusal;
    if (st_.loaded_grid == LoadedGrid::Batch && left == 1 && st_.edit_state == EditState::Grid)
        refusal = QStringLiteral("資  料 已 修 改 , 必 須 確 認 才 能 換 頁 夾");
    else if (st_.loaded_grid == LoadedGrid::Query && left == 2 && st_.edit_state == EditState::Grid)
        refusal = QStringLiteral("資 料 已 修 改 , 必 須 確 認 才 能 換 頁 夾");
    else if (left == 0 && st_.edit_state == EditState::Fields)
        refusal = QStringLiteral("資 料 已 修 改 , 必 須 確 認 才 能 換 頁 夾, 或 按 清 除 取 消 修 改");
    if (refusal.isEmpty()) {
        shown_tab_ = index;
        return;
    }
    {
        const QSignalBlocker block(SST_Single);
        SST_Single->setCurrentIndex(left);
    }
    dialogs::inform(refusal, this);
}

void KIV1200F1::exit_click() {
    frame::exit_button_handler(this, st_.edit_state != EditState::None,
                               QStringLiteral("資 料 已 修 改 未 存 檔 , 你 要 離 開 嗎?"));
}

}  // namespace kiv::p1200
