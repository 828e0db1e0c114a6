#include "KIV1200F1.h"

#include "app/paths.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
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
#include <QTimer>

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
    Frame1 = frame_box();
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

    Timer1 = ui::named(new QTimer(this), "Timer1");  // ticks without work, as it always did
    Timer1->setInterval(1000);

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
    form_load();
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
    }
}

void KIV1200F1::form_load() {
    clear_Text();
    if (st_.status_list.isEmpty())
        dialogs::inform(QStringLiteral("無 身 分 別 資 料 ,\n請 到 1.5 各 項 身 分 別 減 免 設 定 增 加 身 分 別"), this);
    insert_CBO();
    st_.cell_edit_flag = false;
    st_.query_done = false;
    query_tab->Txt_path->setText(QDir(app::exchange_dir()).filePath(QStringLiteral("std.xlsx")));
    SST_Single->setCurrentIndex(0);
    single_tab->CBO_Grade->setFocus(Qt::OtherFocusReason);
    Timer1->start();
}

void KIV1200F1::insert_CBO() {
    const QScopedValueRollback<bool> filling(st_.loading, true);
    // This program lists the kindergarten years first.
    QStringList grades = {QStringLiteral("幼小"), QStringLiteral("幼中"), QStringLiteral("幼大")};
    for (int g = 1; g <= 12; ++g) grades << QString::number(g);
    for (QComboBox* c : {static_cast<QComboBox*>(single_tab->CBO_Grade), static_cast<QComboBox*>(batch_tab->CBO_Grade2),
                         static_cast<QComboBox*>(query_tab->CBO_Grade3)}) {
        c->clear();
        c->addItems(grades);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    QComboBox* sex = single_tab->CBO_StdSex;
    sex->clear();
    sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    sex->setCurrentIndex(-1);
    sex->setEditText(QString());
    if (!school_exists())
        dialogs::inform(
            QStringLiteral("查 無 學 校 基 本 資 料 不 能 新 增 資 料 存 檔,\n請 到 Kiv1100 學 校 基 本 設 定 去 新 增 資 料"),
            this);
}

void KIV1200F1::clear_Text1() {
    single_tab->reset();
    st_.loaded_grid = LoadedGrid::None;
    st_.edit_state = EditState::None;
    st_.loaded_rows = 0;
    st_.cur_stdid.clear();
}

void KIV1200F1::clear_Text() {
    clear_Text1();
    single_tab->Txt_Grade_name->clear();
    single_tab->Txt_Clsid_name->clear();
    query_tab->clear();
    duplicate_tab->clear();
    batch_tab->clear();
    st_.seat_list.clear();
    st_.cur_row_pos = 0;
    st_.acct_id_changed = false;
    // Loading the identity list lets pending events run after each entry.
    single_tab->load_statuses(true);
    st_.loaded_grid = LoadedGrid::None;
    st_.edit_state = EditState::None;
    st_.loaded_rows = 0;
    st_.cur_stdid.clear();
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
