/*
 * Runs a six-tab window for cash payments: a search on the first tab fills the grid of one of
 * three posting tabs, whose ticked rows are then posted, cancelled or written off; the fifth tab
 * prints receipts and the sixth edits their note. search_mode_ names the grid that holds the
 * current search, and confirm refuses any other page. last_search_ keeps the selection, so the
 * same query can refill the grid after posting. school_ is read again for each receipt run and
 * shared with the note tab. The pages must be built before Form_Load, which fills widgets on all
 * of them.
 */
#include "KIV4100F1.h"

#include "app/clock.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "report/forms/cash_receipts.h"
#include "report/forms/slip_print.h"
#include "report/window/output.h"
#include "report/window/printing.h"
#include "ui/build.h"
#include "ui/cash_receipt_tab.h"
#include "ui/code_grid.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/item_checklist.h"
#include "ui/listed_grid.h"
#include "ui/print_buttons.h"
#include "ui/print_window.h"
#include "ui/refill_combo.h"
#include "ui/school_notes.h"
#include "ui/serial_frame.h"
#include "ui/slip_selection.h"
#include "ui/tab_order.h"
#include "ui/text_limit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace kiv::p4100 {

using namespace kiv::ui;

namespace {

GridSetup page_grid(Page page) {
    GridSetup s;
    s.double_click_edits = page == Page::Abnormal;
    s.columns = listed_grid_columns(grid_table(page));
    // Everything starts read-only and unstored. The fee and adjustment cells of the abnormal page
    // are opened for typing further down, but they stay unstored too: their values leave the grid
    // through ticked_rows.
    for (GridColumn& g : s.columns) {
        g.editable = false;
        g.stored = false;
    }
    // The numbers of these grids are amounts and fees.
    const auto amounts = [&s](std::initializer_list<int> columns) {
        for (int c : columns) {
            s.columns[c].numeric = true;
            s.columns[c].amount = true;
        }
    };
    if (page != Page::Abnormal) {
        amounts({kPayAmount});
        return s;
    }
    amounts({kAbnReal, kAbnAmount, kAbnFee, kAbnAdjust});
    for (int c : {kAbnFee, kAbnAdjust}) {
        GridColumn& g = s.columns[c];
        g.editable = true;
        g.full_at = 6;
    }
    // The fee takes digits only; the adjustment leaves digits_only unset and gets the signed
    // filter instead.
    s.columns[kAbnFee].digits_only = true;
    s.columns[kAbnFee].takes = digit_key_passes;
    s.columns[kAbnAdjust].takes = signed_amount_key_passes;
    return s;
}

PrintWindowSetup frame_setup() {
    PrintWindowSetup setup{"KIV4100F1", QStringLiteral("程式代號 KIV 4100"), QStringLiteral("現金繳費作業")};
    setup.labels.caption_object = "lbl_00";
    setup.labels.name_object = "lbl_01";
    // The order matters: build_grid_page turns tab indexes 1 to 3 into Page values, and a search
    // opens its tab with int(page). Moving a title without the enum would put a grid under the
    // wrong heading.
    setup.pages = QStringList{QStringLiteral("查詢條件輸入"), QStringLiteral("現金繳費"),     QStringLiteral("取消現金繳費"),
                              QStringLiteral("異常銷帳作業"), QStringLiteral("現金收據列印"), QStringLiteral("備註設定")};
    setup.timer = "Timer15";
    return setup;
}

}  // namespace

KIV4100F1::KIV4100F1(QWidget* parent) : ProgramWindow(parent, program_setup(frame_setup())) {
    const TabbedFrame f = tabbed_frame(this, frame_box(), frame_setup());
    SSTab1 = f.tabs;
    Timer15 = f.timer;
    build_page0(SSTab1->widget(0));
    for (int i = 1; i <= 3; ++i) build_grid_page(SSTab1->widget(i), i);
    build_page4(SSTab1->widget(4));
    build_page5(SSTab1->widget(5));
    connect(Timer15, &QTimer::timeout, this, &KIV4100F1::Timer15_Timer);
    Form_Load();
}

// Defined in this file because items_ is a unique_ptr, which needs the complete ItemCheckList type
// to destroy it.
KIV4100F1::~KIV4100F1() = default;

void KIV4100F1::build_page0(QWidget* page) {
    SlipSelectionOptions o;
    o.dates_sql = kAllDatesSql;
    o.deadlines = false;
    o.groups = false;
    o.on_error = [this](const QString& d) { dialogs::inform(app::lead_with(kDbError, d), this); };
    selection = new SlipSelection(page, 600, 360, o);
    // A seat change empties the name before the seat is checked.
    for (QComboBox* seat : {static_cast<QComboBox*>(selection->CBO_SeatNo1), static_cast<QComboBox*>(selection->CBO_SeatNo2)})
        connect(seat, &QComboBox::editTextChanged, this, [this] { selection->CBO_StdName->setEditText(QString()); });
    auto* options = control<QGroupBox>(page, "Frame1", 6600, 360, 3000, 1700);
    Opt_cash = control<QRadioButton>(options, "Opt_cash", 240, 240, 2400, 330, QStringLiteral("現金繳費"));
    Opt_cancel_cash = control<QRadioButton>(options, "Opt_cancel_cash", 240, 720, 2400, 330, QStringLiteral("取消現金繳費"));
    // Not kept in a member: Cmd_search_Click takes this choice when neither of the other two is
    // checked.
    control<QRadioButton>(options, "Opt_nocash", 240, 1200, 2400, 330, QStringLiteral("異常銷帳作業"));
    Cmd_search = button(page, "Cmd_search", QStringLiteral("查詢 Q"), 600, 8700, 1500, 500);
    Cmd_clear = button(page, "Cmd_clear", QStringLiteral("清除 X"), 2260, 8700, 1500, 500);
    Cmd_exit = button(page, "Cmd_exit", QStringLiteral("離開 E"), 3920, 8700, 1500, 500);
    connect(Cmd_search, &QPushButton::clicked, this, [this] { Cmd_search_Click(); });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { exit_selection(); });
}

void KIV4100F1::build_grid_page(QWidget* page, int index) {
    const Page p = Page(index);
    // The first grid page has no suffix and the others carry their index: DGRD_student,
    // DGRD_student2, DGRD_student3. The leave button runs one ahead, Cmd_exit2 to Cmd_exit4, since
    // the selection page already holds Cmd_exit.
    const QString suffix = index == 1 ? QString() : QString::number(index);
    label(page, QStringLiteral("收款日期"), 240, 300, 1100);
    auto* day = control<QLineEdit>(page, (QStringLiteral("T_TranDay") + suffix).toLatin1().constData(), 1400, 270, 1500, 330);
    day->setEnabled(false);
    auto* g = control<CodeGrid>(page, (QStringLiteral("DGRD_student") + suffix).toLatin1().constData(), 240, 1200, 14200, 7300);
    g->set_setup(page_grid(p));
    // The date (and group id) columns are there but 15 twips wide: not seen.
    g->horizontalHeader()->setMinimumSectionSize(1);
    // Qt clamps a resize made by code to the header's minimum section size, so the minimum of 1
    // has to be set before this loop.
    for (int c = 0; c < g->grid()->columnCount(); ++c)
        if (g->grid()->column(c).width == 15) g->horizontalHeader()->resizeSection(c, 1);
    auto* ok = button(page, (QStringLiteral("Cmd_confirm") + suffix).toLatin1().constData(), QStringLiteral("確認 S"), 240, 8700,
                      1500, 500);
    auto* leave = button(page, (QStringLiteral("Cmd_exit") + QString::number(index + 1)).toLatin1().constData(),
                         QStringLiteral("離開 E"), 1900, 8700, 1500, 500);
    connect(ok, &QPushButton::clicked, this, [this, p] { confirm(p); });
    connect(leave, &QPushButton::clicked, this, [this] { exit_selection(); });
    connect(g, &CodeGrid::double_clicked, this, [this, g](int, int) { toggle_tick(g); });
    space_double_clicks(g);
    if (p == Page::Abnormal) {
        label(page, QStringLiteral("繳費金額 + 手續費"), 3400, 300, 2200);
        label(page, QStringLiteral("="), 5650, 300, 300);
        label(page, QStringLiteral("實扣金額 + 差額調整"), 6000, 300, 2400);
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& now, const QModelIndex&) { grid3_cell_moved(now.row(), now.column()); });
        g->on_enter = [this] { grid3_enter(); };
        T_TranDay3 = day;
        DGRD_student3 = g;
        // The abnormal page ends here without a select-all button, so select_all serves the cash
        // and cancel pages only.
        return;
    }
    auto* all = button(page, index == 1 ? "Command1" : "Command2", QStringLiteral("全選"), 3400, 240, 1200, 400);
    connect(all, &QPushButton::clicked, this, [this, p] { select_all(p); });
    // A click marks the data as changed even when no tick moved; exit_selection passes the flag to
    // the exit handler.
    connect(g, &CodeGrid::clicked_grid, this, [this] { data_changed_ = true; });
    if (p == Page::Cash) {
        T_TranDay = day;
        DGRD_student = g;
        Cmd_confirm = ok;
        Cmd_exit2 = leave;
    } else {
        T_TranDay2 = day;
        DGRD_student2 = g;
        Cmd_confirm2 = ok;
    }
}

void KIV4100F1::build_page4(QWidget* page) {
    SlipSelectionOptions o;
    o.dates_sql = kPaidDatesSql;
    o.groups_sql = paid_groups_sql(true);
    o.deadlines = false;
    o.on_error = [this](const QString& d) { dialogs::inform(app::lead_with(kDbError, d), this); };
    selection5 = new SlipSelection(page, 240, 240, o);
    // This page's members carry the page's number.
    for (QWidget* w : std::initializer_list<QWidget*>{selection5->CBO_TranDay, selection5->CBO_GrpID, selection5->CBO_Grade,
                                                      selection5->CBO_StdName})
        w->setObjectName(w->objectName() + QLatin1Char('5'));
    selection5->CBO_ClsID->setObjectName(QStringLiteral("CBO_ClsID15"));
    selection5->CBO_ClsID2->setObjectName(QStringLiteral("CBO_ClsID25"));
    selection5->CBO_SeatNo1->setObjectName(QStringLiteral("CBO_SeatNo15"));
    selection5->CBO_SeatNo2->setObjectName(QStringLiteral("CBO_SeatNo25"));
    selection5->Txt_StdNo1->setObjectName(QStringLiteral("Txt_StdNo15"));
    selection5->Txt_StdNo2->setObjectName(QStringLiteral("Txt_StdNo25"));

    const int x2 = 5000;
    label(page, QStringLiteral("欲列印之繳費項目"), x2, 240, 3600);
    Lst_item5 = control<QListWidget>(page, "Lst_item5", x2, 570, 3800, 3600);
    // The checklist is owned by this window through items_, while the list widget it works on
    // belongs to the page.
    items_ = std::make_unique<ItemCheckList>(Lst_item5, ItemListOptions{.tick_all = true, .capacity = 51});
    Chk_zero5 = control<QCheckBox>(page, "Chk_zero5", x2, 4300, 3600, 330, QStringLiteral("列印金額為零"));

    Frame9 = new SerialFrame(page, 9400, 240, {.warn_above = 0, .boxes_per_mode = true});
    Frame9->setObjectName(QStringLiteral("Frame9"));
    Frame9->T_abc->setObjectName(QStringLiteral("T_abc5"));
    Frame9->T_NUMBER->setObjectName(QStringLiteral("T_NUMBER5"));
    Frame9->Option1->setObjectName(QStringLiteral("Option15"));
    Frame9->Option2->setObjectName(QStringLiteral("Option25"));
    Frame9->Option3->setObjectName(QStringLiteral("Option35"));
    Frame9->Opt_computer->setObjectName(QStringLiteral("Opt_computer5"));
    Frame9->T_abc->setText(QStringLiteral("A"));

    Frame7 = control<QGroupBox>(page, "Frame7", 9400, 2400, 3000, 1500, QStringLiteral("選印報表聯數"));
    Option75 = control<QRadioButton>(Frame7, "Option75", 200, 330, 2400, 300, QStringLiteral("一聯"));
    Option85 = control<QRadioButton>(Frame7, "Option85", 200, 690, 2400, 300, QStringLiteral("二聯"));
    control<QRadioButton>(Frame7, "Option95", 200, 1050, 2400, 300, QStringLiteral("三聯"));
    Option75->setChecked(true);
    Frame8 = control<QGroupBox>(page, "Frame8", 9400, 4080, 3000, 1500, QStringLiteral("列印報表"));
    Option45 = control<QRadioButton>(Frame8, "Option45", 200, 330, 2400, 300, QStringLiteral("不套印"));
    Option55 = control<QRadioButton>(Frame8, "Option55", 200, 690, 2400, 300, QStringLiteral("套印空白單"));
    Option65 = control<QRadioButton>(Frame8, "Option65", 200, 1050, 2400, 300, QStringLiteral("套印"));
    Option45->setChecked(true);

    Frame5 = control<QGroupBox>(page, "Frame5", 240, 8400, 7200, 900);
    // The callbacks are, in order, print, clear, store the serial prefix and leave. One print
    // callback serves both the print and the preview button; print_->preview() tells it which was
    // pressed.
    const PrintButtonRow row = print_buttons(Frame5,
                                             {.names = {"Cmd_print5", "Cmd_preprint5", "Cmd_clear5", "Cmd_exit5"},
                                              .lefts = {120, 1860, 3600, 5340},
                                              .top = 240,
                                              .width = 1600},
                                             {[this] { select_data5(); }, [this] { Clear_Text5(); }, [this] { save_Flow_abc(); },
                                              [this] { frame::call_exe(this, QStringLiteral("Kiv0000P1")); }});
    print_ = row.buttons;
}

void KIV4100F1::build_page5(QWidget* page) {
    label(page, QStringLiteral("現金收據備註"), 240, 300, 2000);
    Txt_CashNote6 = control<QPlainTextEdit>(page, "Txt_CashNote6", 240, 660, 9000, 3000);
    field_ime(Txt_CashNote6, Ime::On);
    // The limit counts bytes, not characters, so Chinese text reaches it sooner than its length
    // suggests. The callback raises the flag that the leave button below checks, separate from
    // data_changed_ of the posting pages.
    hold_to_bytes(Txt_CashNote6, kCashNoteBytes, LimitUnit::Bytes, [this] { note_changed_ = true; });
    Frame6 = control<QGroupBox>(page, "Frame6", 240, 8400, 3700, 900);
    Cmd_confirm6 = button(Frame6, "Cmd_confirm6", QStringLiteral("確認 S"), 120, 240, 1600, 500);
    Cmd_exit6 = button(Frame6, "Cmd_exit6", QStringLiteral("離開 E"), 1860, 240, 1600, 500);
    connect(Cmd_confirm6, &QPushButton::clicked, this, [this] { insert_Text6(); });
    connect(Cmd_exit6, &QPushButton::clicked, this, [this] { frame::exit_button_handler(this, note_changed_, kNoteUnsaved); });
}

void KIV4100F1::Form_Load() {
    // The dates not read are told once: the second list and the school are not tried after it.
    const bool dates = selection->insert_CBO_TranDay();
    Clear_Text();
    selection->insert_CBO_grade();
    Clear_Text5();
    const bool listed = dates && selection5->insert_CBO_TranDay();
    selection5->insert_CBO_grade();
    if (listed) {
        const auto read = read_school();
        school_ = read.shown_or({});
        if (read)
            save_text5();
        else
            frame::show_ending(app::Ending::told(read.outcome(), kDbError), this);
    }
    // save_text5 fills the same box whose callback raises this flag, so it is lowered only after
    // the note has been shown. Lowered earlier, a window nobody has typed in could count as
    // edited.
    note_changed_ = false;
    SSTab1->setCurrentIndex(0);
    if (school_.found) {
        const QVariant abc = school_.row.value(QStringLiteral("Flow_abc"));
        Frame9->show_read_prefix(abc.isNull() ? QString() : abc.toString());
    }
    // Started last, so that no timeout follows the receipt selection while the page is still being
    // filled.
    Timer15->start();
}

// ---- selection and search ------------------------------------------------------

CodeGrid* KIV4100F1::grid(Page page) const {
    switch (page) {
        case Page::Cash: return DGRD_student;
        case Page::Cancel: return DGRD_student2;
        case Page::Abnormal: return DGRD_student3;
        // None has no grid and falls through to nullptr. Callers use the result unchecked, so they
        // must pass one of the three real pages; date_box keeps the same rule.
        case Page::None: break;
    }
    return nullptr;
}

QLineEdit* KIV4100F1::date_box(Page page) const {
    switch (page) {
        case Page::Cash: return T_TranDay;
        case Page::Cancel: return T_TranDay2;
        case Page::Abnormal: return T_TranDay3;
        case Page::None: break;
    }
    return nullptr;
}

void KIV4100F1::Clear_Text() {
    selection->clear();
    data_changed_ = false;
    // With None set, confirm and select_all refuse every page until a new search finds rows.
    search_mode_ = Page::None;
    for (Page p : {Page::Cash, Page::Cancel, Page::Abnormal}) {
        date_box(p)->clear();
        grid(p)->grid()->clear();
    }
}

Selection KIV4100F1::typed_selection(const SlipSelection* s) const { return Selection::of(s->request()); }

// Returns false when the date is missing or the user declines the whole-school question, and the
// search then stops. The texts are trimmed before that question, so blanks alone are not weighed
// as a typed limit.
bool KIV4100F1::Check_Text() {
    if (!selection->check_date(kDateRequired, this)) return false;
    selection->trim_texts();
    // A search only shows, yet it asks too.
    return selection->confirm_whole_school(false, kWholeSchool, this);
}

void KIV4100F1::Cmd_search_Click() {
    // The old results go before the checks, so a refused, failed or empty search leaves blank
    // grids and not the rows of an earlier selection.
    for (Page p : {Page::Cash, Page::Cancel, Page::Abnormal}) {
        date_box(p)->clear();
        grid(p)->grid()->clear();
    }
    if (!Check_Text()) return;
    search_mode_ = Page::None;
    const Page page = Opt_cash->isChecked() ? Page::Cash : Opt_cancel_cash->isChecked() ? Page::Cancel : Page::Abnormal;
    const Selection sel = typed_selection(selection);
    // A copy of what was typed: confirm repeats this query after posting, even if the boxes have
    // been edited since. It is set before the search has succeeded, which does no harm because
    // search_mode_ stays None on failure.
    last_search_ = sel;
    db::Connection c;
    db::Outcome out = refresh_str_grade(c, sel);
    // The search runs only if the grade refresh worked. Otherwise the refresh's outcome is wrapped
    // as a failed read, so a single test below handles both failures.
    const auto found = out ? search(c, page, sel) : db::Read<QList<QVariantList>>::failed(out);
    if (!found) {
        frame::show_ending(app::Ending::told(found.outcome(), kDbError), this);
        return;
    }
    const QList<QVariantList>& rows = found.value();
    data_changed_ = false;
    if (rows.isEmpty()) {
        dialogs::inform(kNothingFound, this);
        return;
    }
    CodeGrid* g = grid(page);
    g->grid()->load(rows);
    reset_ticks(g);
    // Set only once the grid is filled: the failed and the empty search have returned above with
    // None still in place, so their pages cannot be confirmed.
    search_mode_ = page;
    SSTab1->setCurrentIndex(int(page));
    date_box(page)->setText(selection->CBO_TranDay->currentText());
}

// Runs after each load, from a search or from confirm. The blank ticks are written before
// accept_all, so they are accepted together with the loaded rows.
void KIV4100F1::reset_ticks(CodeGrid* g) {
    GridModel* m = g->grid();
    for (int r = 0; r < m->data_rows(); ++r) m->set_value(r, kTick, QStringLiteral(" "));
    m->accept_all();
    // The list reloaded after a posting may be empty, and then there is no row 0 to move to.
    if (m->data_rows() > 0) g->set_current(0, kTick);
}

void KIV4100F1::select_all(Page page) {
    if (search_mode_ != page) return;
    CodeGrid* g = grid(page);
    GridModel* m = g->grid();
    if (m->data_rows() < 1) return;
    for (int r = 0; r < m->data_rows(); ++r) m->set_value(r, kTick, QStringLiteral("V"));
    // Keeps the column the user was in; without a current cell the column is negative and becomes
    // 0.
    g->set_current(0, g->current_column() < 0 ? 0 : g->current_column());
}

void KIV4100F1::toggle_tick(CodeGrid* g) {
    const int r = g->current_row();
    if (r < 0 || g->current_column() != kTick) return;
    GridModel* m = g->grid();
    m->set_value(r, kTick, m->text(r, kTick).isEmpty() ? QStringLiteral("V") : QStringLiteral(" "));
}

// Keeps the cursor off the columns from the group name to the amount by sending it on to the fee
// of the same row. The row is negative when the grid has no current cell, for example after it was
// emptied.
void KIV4100F1::grid3_cell_moved(int row, int column) {
    if (moving_ || row < 0) return;
    if (column >= kAbnGroupName && column <= kAbnAmount) {
        // set_current raises currentChanged again before it returns; the flag makes that nested
        // call leave at once.
        moving_ = true;
        DGRD_student3->set_current(row, kAbnFee);
        moving_ = false;
    }
}

bool KIV4100F1::grid3_enter() {
    CodeGrid* g = DGRD_student3;
    // The typed text must be in the cell before the cursor leaves it.
    g->commit_edit();
    const int r = g->current_row();
    if (g->current_column() == kAbnAdjust) {
        // Enter in the adjustment goes on to the next row's fee. With 3 rows, row 1 leads to row
        // 2; in row 2 the test 2 + 1 < 3 fails and the cursor stays. From any other column Enter
        // acts as Tab.
        if (r >= 0 && r + 1 < g->grid()->data_rows()) g->set_current(r + 1, kAbnFee);
        return true;
    }
    g->press_tab();
    return true;
}

// Collects the rows whose tick is exactly "V", in grid order. positions, when given, receives the
// grid row of each collected row, so rows[i] came from grid row positions[i]. It is appended to
// and not cleared, so the caller must pass an empty list.
QList<PostRow> KIV4100F1::ticked_rows(Page page, QList<int>* positions) const {
    QList<PostRow> rows;
    const GridModel* m = grid(page)->grid();
    for (int r = 0; r < m->data_rows(); ++r) {
        if (m->text(r, kTick) != QLatin1String("V")) continue;
        PostRow p;
        p.stdid = m->text(r, QStringLiteral("StdID"));
        p.day = m->value(r, QStringLiteral("TranDay")).toDate();
        // If the cell's value does not convert to a date, its first ten characters are read as
        // yyyy-MM-dd, which drops a time part behind them. If that fails too, the day stays
        // invalid.
        if (!p.day.isValid()) p.day = QDate::fromString(m->text(r, QStringLiteral("TranDay")).left(10), Qt::ISODate);
        p.group = db::number(m->value(r, QStringLiteral("GrpID")));
        p.pre_way = m->text(r, QStringLiteral("PreWay"));
        p.pay_amt = m->value(r, QStringLiteral("PayAmt"));
        // One arg call with all four strings fills the places in a single pass, so a percent sign
        // inside a name is not taken for a placeholder.
        p.label = QStringLiteral("%1-%2-%3 %4")
                      .arg(m->text(r, QStringLiteral("Str_Grade")).trimmed(), m->text(r, QStringLiteral("ClsID")).trimmed(),
                           m->text(r, QStringLiteral("SeatNo")).trimmed(), m->text(r, QStringLiteral("StdName")).trimmed());
        // These column numbers belong to the abnormal grid. For the other pages the three fields
        // keep their defaults.
        if (page == Page::Abnormal) {
            p.real_amt = m->value(r, QStringLiteral("RealAmt"));
            p.fee_cell = m->value(r, kAbnFee).toString();
            p.adjustment_cell = m->value(r, kAbnAdjust).toString();
        }
        rows << p;
        if (positions) *positions << r;
    }
    return rows;
}

// Posts the ticked rows of one page and lists the page again. The order is fixed: finish the open
// edit, collect the rows, check the abnormal ones, post, and only then replace the grid's
// contents.
void KIV4100F1::confirm(Page page) {
    if (search_mode_ != page) {
        dialogs::inform(page == Page::Abnormal ? kSearchFirst3 : kSearchFirst, this);
        return;
    }
    CodeGrid* g = grid(page);
    // A cell still being edited would otherwise give ticked_rows its old value.
    g->commit_edit();
    QList<int> positions;
    QList<PostRow> rows = ticked_rows(page, &positions);
    PostResult r;
    if (page == Page::Abnormal) {
        // The check may change the rows it is given, so their cells are written back before its
        // result is looked at. The grid then shows the values that were judged, even when a row is
        // refused.
        r = check_abnormal(rows);
        // Blank cells of the rows checked became 0.
        for (int i = 0; i < rows.size(); ++i) {
            g->grid()->set_value(positions[i], kAbnFee, rows[i].fee_cell);
            g->grid()->set_value(positions[i], kAbnAdjust, rows[i].adjustment_cell);
        }
        if (!r.ok()) {
            frame::show_ending(r.ending, this);
            // bad_row counts ticked rows, not grid rows: with grid rows 1 and 4 ticked, bad_row 1
            // puts the focus on grid row 4. A negative value means that no single row is to blame.
            if (r.bad_row >= 0) g->focus_cell(positions[r.bad_row], 0);
            return;
        }
    }
    // Made after the cell checks, which need no database; the same connection serves the posting
    // and the listing after it.
    db::Connection c;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (page == Page::Cash)
        r = post_cash(c, rows, app::today());
    else if (page == Page::Cancel)
        r = cancel_cash(c, rows);
    else
        r = write_off_abnormal(c, rows);
    // The override cursor covers the whole application, so it is taken back before a message box
    // can open.
    QApplication::restoreOverrideCursor();
    // On failure the grid, its ticks and search_mode_ stay as they are, so the user can confirm
    // the same rows again.
    if (!r.ok()) {
        frame::show_ending(r.ending, this);
        return;
    }
    // The last search's query again: the posted rows drop out.
    const auto again = search(c, page, last_search_);
    // If the query fails, an empty list is loaded, so rows already posted do not stay on screen to
    // be confirmed a second time.
    g->grid()->load(again.shown_or({}));
    reset_ticks(g);
    dialogs::inform(page == Page::Cash ? kCashDone : page == Page::Cancel ? kCancelDone : kAbnormalDone, this);
    // Stored; only the listing that follows could not be read: nothing is left to save from it.
    if (!again) {
        search_mode_ = Page::None;
        frame::show_ending(app::Ending::told(again.outcome(), kDbError), this);
    }
}

void KIV4100F1::exit_selection() { frame::exit_button_handler(this, data_changed_, kUnsaved); }

// ---- receipt page ----------------------------------------------------------------

void KIV4100F1::Timer15_Timer() {
    // A list that cannot be read without a reason says nothing.
    selection5->follow_items(watch_, *items_, [this](const db::Outcome& o) {
        if (!o.description.isEmpty()) frame::show_ending(app::Ending::told(o, kDbError), this);
    });
}

// The number of parts and the print-zero box are left as the user set them.
void KIV4100F1::Clear_Text5() {
    selection5->clear();
    Frame9->clear();
    Option45->setChecked(true);
}

// Unlike the search, a receipt run also needs a group. The whole-school question is told whether
// this is a preview, where Check_Text passes a fixed false.
bool KIV4100F1::Check_Text5() {
    auto* s = selection5;
    if (!s->check_date(kDateRequired, this) || !s->check_group(kGroupRequired, this)) return false;
    s->trim_texts();
    return s->confirm_whole_school(print_->preview(), kWholeSchoolPrint, this);
}

void KIV4100F1::show_document(const report::Report& r, const db::RowTable& rows) {
    // Built once before the branch, so preview and printer get the same document. The preview is
    // modeless and returns at once, without a printing result to report.
    const report::Document doc = r.run_table(rows);
    if (print_->preview()) {
        CursorAside aside;
        report::preview_modeless(doc, this);
        return;
    }
    frame::show_ending(report::forms::print_ending(report::forms::window_output(this).print, doc), this);
}

void KIV4100F1::select_data5() {
    // Three parts is the case left when neither of the first two buttons is checked. print_data5
    // works the number out the same way, and the two must agree, since cash_input is told whether
    // it is 3.
    const int parts = Option75->isChecked() ? 1 : Option85->isChecked() ? 2 : 3;
    const auto read = read_school();
    // Read at each press, so a receipt carries the school's row as stored now and not as it was
    // when the window opened. After a failed read school_ is the default value, not the older row.
    school_ = read.shown_or({});
    if (!read) {
        show_print_failure(app::Ending::told(read.outcome(), kDbError));
        return;
    }
    if (Option55->isChecked()) {
        // Blank forms: the school row twice, nothing selected or checked.
        if (!school_.found) {
            dialogs::inform(kNoSchoolPrint, this);
            return;
        }
        const report::forms::OpenedReceipt opened =
            report::forms::open_cash_receipt(receipt_layout(parts, 1), school_.row, report::forms::CashHost::Payments);
        if (!opened.report) {
            show_opening_failure(opened.report.outcome());
            return;
        }
        // This text does not stop the run: the user is told and the form still comes out.
        if (!opened.inform.isEmpty()) dialogs::inform(opened.inform, this);
        show_document(*opened.report, db::RowTable::of({school_.row, school_.row}));
        return;
    }
    if (!Check_Text5()) return;
    const ReceiptInput in = cash_input(*selection5, *items_, *Frame9, Chk_zero5->isChecked(), parts == 3);
    const db::RowTable rows = compose_cash_run(in, school_, *Frame9,
                                               {.read_error = kDbError,
                                                .no_school = kNoSchoolPrint,
                                                .nothing_found = kNothingFound,
                                                .failed_on_file = [this] { print_->skip_store(); }},
                                               this);
    // compose_cash_run was handed the messages for a failed read, a missing school and an empty
    // result, so an empty table ends the press without another box.
    if (rows.isEmpty()) return;
    print_data5(rows);
}

void KIV4100F1::print_data5(const db::RowTable& rows) {
    const int parts = Option75->isChecked() ? 1 : Option85->isChecked() ? 2 : 3;
    // The second argument of receipt_layout follows the choice in Frame8: 0 for 不套印, 1 for 套印空白單
    // and 2 for 套印. The 1 does not occur here, as select_data5 has already dealt with blank forms
    // and returned.
    const report::forms::OpenedReceipt opened = report::forms::open_cash_receipt(
        receipt_layout(parts, Option65->isChecked() ? 2 : 0), school_.row, report::forms::CashHost::Payments);
    if (!opened.report) {
        show_opening_failure(opened.report.outcome());
        return;
    }
    if (!opened.inform.isEmpty()) dialogs::inform(opened.inform, this);
    show_document(*opened.report, rows);
}

// A press that failed on the database file stores no prefix after it: its one box says why.
void KIV4100F1::show_print_failure(const app::Ending& e) {
    if (e.on_file) print_->skip_store();
    frame::show_ending(e, this);
}

// The layout could not be set up: its description after the lead, as the print tells it.
void KIV4100F1::show_opening_failure(const db::Outcome& o) {
    app::Ending e = app::Ending::told(o, kDbError);
    // Only the text is replaced. The ending's on_file mark is kept, and show_print_failure needs
    // it to decide whether the prefix may still be stored.
    e.text = app::lead_with(kDbError, o.description);
    show_print_failure(e);
}

void KIV4100F1::save_Flow_abc() {
    // The store gets both the prefix once loaded and the one now in the box. A refusal is reported
    // as a change made since loading, a failure as a database error, and success says nothing.
    const db::Guarded g =
        Frame9->store_prefix([](const QString& loaded, const QString& box) { return store_flow_abc(loaded, box); });
    if (g.refused())
        frame::show_ending(app::Ending::changed_since_listed(g.changed), this);
    else if (g.failed())
        frame::show_ending(app::Ending::told(g.outcome, kDbError), this);
}

// ---- note page -------------------------------------------------------------------

void KIV4100F1::save_text5() { ui::show_cash_note(Txt_CashNote6, school_, kNoSchool, this); }

void KIV4100F1::insert_Text6() {
    // The flag drops only when the note was stored; after a failure it stays up, so the leave
    // button still treats the text as unsaved.
    if (ui::store_cash_note(Txt_CashNote6, school_, kNoSchool, this)) note_changed_ = false;
}

}  // namespace kiv::p4100
