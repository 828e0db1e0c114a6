/*
 * Builds the fee item statistics window, checks what was entered and turns it into a report file
 * that is printed or previewed. The constructor lays out the controls, wires their signals and
 * ends with the form load, which fills the lists and starts a one-second timer. That timer keeps
 * the payment groups in step with the two collection dates, while focus and text changes do the
 * same for the debit date boxes. A run goes through the checks, a snapshot of the choices, the
 * query, the writer and the print call, with a busy flag holding off the other handlers.
 */
#include "KIV5200F1.h"

#include "app/clock.h"
#include "app/medium.h"
#include "collection/range_lists.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "print/print_module.h"
#include "text/roc_date.h"
#include "ui/build.h"
#include "ui/choice_list.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/lists.h"
#include "ui/payment_filter.h"
#include "ui/refill_combo.h"
#include "ui/roc_date_box.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace kiv::p5200 {

using namespace kiv::ui;

namespace {

const QString kDateNeeded = QStringLiteral("至 少 一 收 款 日 期 要 輸 入");
const QString kBadDate = QStringLiteral("收 款 日 期 錯 誤");
const QString kBadRange = QStringLiteral("收 款 日 期 區 間 錯 誤");
const QString kBadPayday = QStringLiteral("實 ( 扣 ) 繳 日 期 錯 誤");
const QString kBadPaydayRange = QStringLiteral("實 ( 扣 ) 繳 日 期 區 間 錯 誤");
const QString kGroupNeeded = QStringLiteral("群 組 須 選 擇");
const QString kItemNeeded = QStringLiteral("項 目 須 選 擇");
const QString kStatusNeeded = QStringLiteral("身 分 須 選 擇");
const QString kGradeNeeded = QStringLiteral("年級須輸入");
const QString kNothing = QStringLiteral("此 收 款 區 間 無 資 料 可 列 印");
const QString kNothingOpen = QStringLiteral("此 收 款 區 間 無 未 銷 帳 之 繳 費 記 錄");
const QString kPrinted = QStringLiteral("列 印 完 成");

// Uses the same reader as statistics_query, so a text accepted here can also be bound there.
// Callers test for an empty text first, because empty means no bound.
bool valid_date(const QString& text) { return text::read_roc_slashed(text).has_value(); }

// An editable combo whose typed text never joins its list.
QComboBox* combo(QWidget* parent, const char* name, int left, int top, int width) {
    auto* c = control<QComboBox>(parent, name, left, top, width, 330);
    make_list_combo(c);
    return c;
}

}  // namespace

// Opens a connection just for the first lists and passes them on. The read comes before any
// control exists, so a failure is carried in the lists and told in Form_Load.
KIV5200F1::KIV5200F1(QWidget* parent)
    : KIV5200F1(
          [] {
              db::Connection c;
              return read_first_lists(c);
          }(),
          parent) {}

KIV5200F1::KIV5200F1(FirstLists first, QWidget* parent)
    : ProgramWindow(
          parent, {"KIV5200F1",
                   ui::ProgramFrame{
                       "fra_00", QStringLiteral("程式代號 KIV 5200"), QStringLiteral("各項繳費項目統計"), {120, 60, 11880, 8745}},
                   ui::FormKeys{.uppercase = true, .enter_tab = true, .arrows_move = true, .lists_keep_arrows = true}}) {
    fra_00 = frame_box();
    const int lx = 360, bx = 1900, tx = 3850;
    int y = 900;
    label(fra_00, QStringLiteral("收款日期"), lx, y, 1400, 300, {true});
    cmb_tranday1 = combo(fra_00, "cmb_tranday1", bx, y, 1600);
    label(fra_00, QStringLiteral("至"), 3580, y, 300);
    cmb_tranday2 = combo(fra_00, "cmb_tranday2", tx, y, 1600);
    y += 480;
    label(fra_00, QStringLiteral("實(扣)繳日期"), lx, y, 1500);
    med_payday1 = named(new RocDateBox(fra_00), "med_payday1");
    place(med_payday1, bx, y, 1600, 330);
    label(fra_00, QStringLiteral("至"), 3580, y, 300);
    med_payday2 = named(new RocDateBox(fra_00), "med_payday2");
    place(med_payday2, tx, y, 1600, 330);
    y += 480;
    label(fra_00, QStringLiteral("統計單位"), lx, y, 1400);
    cmb_type = combo(fra_00, "cmb_type", bx, y, 1300);
    y += 480;
    label(fra_00, QStringLiteral("年級別"), lx, y, 1400);
    cmb_grade = combo(fra_00, "cmb_grade", bx, y, 1000);
    label(fra_00, QStringLiteral("至"), 3580, y, 300);
    cmb_grade2 = combo(fra_00, "cmb_grade2", tx, y, 1000);
    y += 480;
    label(fra_00, QStringLiteral("班別"), lx, y, 1400);
    // What a class combo offers depends on the grades entered, so insert_cmb_ClsID supplies its
    // list through set_filler below and Form_Load does not.
    cmb_clsid = control<RefillComboBox>(fra_00, "cmb_clsid", bx, y, 1000, 330);
    label(fra_00, QStringLiteral("至"), 3580, y, 300);
    cmb_clsid2 = control<RefillComboBox>(fra_00, "cmb_clsid2", tx, y, 1000, 330);
    for (QComboBox* c : {static_cast<QComboBox*>(cmb_clsid), static_cast<QComboBox*>(cmb_clsid2)}) make_list_combo(c);
    y += 480;
    label(fra_00, QStringLiteral("繳費方式"), lx, y, 1400);
    Chk_1 = control<QCheckBox>(fra_00, "Chk_1", bx, y, 900, 330, QStringLiteral("轉帳"));
    Chk_2 = control<QCheckBox>(fra_00, "Chk_2", bx + 950, y, 900, 330, QStringLiteral("臨櫃"));
    Chk_3 = control<QCheckBox>(fra_00, "Chk_3", bx + 1900, y, 900, 330, QStringLiteral("現金"));
    // When ticked this outranks the three boxes before it: ways_clause tests it first and then
    // ignores their state.
    Chk_4 = control<QCheckBox>(fra_00, "Chk_4", bx + 2850, y, 2500, 330, QStringLiteral("全部(包含前三項)"));
    y += 480;
    label(fra_00, QStringLiteral("統計未銷帳"), lx, y, 1400);
    chk_payed = control<QCheckBox>(fra_00, "chk_payed", bx, y, 330, 330);
    L_cnt = label(fra_00, QString(), bx + 450, y, 4000, 300, {}, "L_cnt");
    L_cnt->setStyleSheet(QStringLiteral("color: #0000ff;"));
    y += 480;
    label(fra_00, QStringLiteral("繳費狀況"), lx, y, 1400);
    CBO_paystaus = combo(fra_00, "CBO_paystaus", bx, y, 1400);
    y += 480;
    label(fra_00, QStringLiteral("預繳方式"), lx, y, 1400);
    CBO_preway = combo(fra_00, "CBO_preway", bx, y, 1400);
    y += 540;

    statuses = new ChoiceList(fra_00, "Opt1", "Opt2", "Lst_status", QStringLiteral("選擇部分身分"), 1000);
    place(statuses->all, lx, y, 1100, 330);
    place(statuses->some, lx + 1200, y, 2200, 330);
    label(fra_00, QStringLiteral(" 所  有  身  分  別"), lx, y + 360, 3735);
    place(statuses->list, lx, y + 660, 3735, 1200);

    auto* group_frame = control<QGroupBox>(fra_00, "Frame1", 7200, 360, 4300, 3000);
    groups = new ChoiceList(group_frame, "Opt_group1", "Opt_group2", "Lst_group", QStringLiteral("選擇部分群組"), 501);
    place(groups->all, 240, 300, 1100, 330);
    place(groups->some, 1440, 300, 2400, 330);
    label(group_frame, QStringLiteral("繳 費 群 組"), 240, 660, 3800);
    place(groups->list, 240, 960, 3800, 1900);
    auto* item_frame = control<QGroupBox>(fra_00, "Frame3", 7200, 3480, 4300, 3900);
    items = new ChoiceList(item_frame, "Opt_item1", "Opt_item2", "Lst_item", QStringLiteral("選擇部分項目"), 101);
    place(items->all, 240, 300, 1100, 330);
    place(items->some, 1440, 300, 2400, 330);
    label(item_frame, QStringLiteral("繳 費 項 目"), 240, 660, 3800);
    place(items->list, 240, 960, 3800, 2800);

    auto* bar = control<QGroupBox>(fra_00, "Frame2", 120, 7560, 11600, 900);
    cmd_print = button(bar, "cmd_print", QStringLiteral("列印 P"), 480, 240, 1700, 500);
    cmd_preview = button(bar, "cmd_preview", QStringLiteral("預覽列印 Z"), 2760, 240, 1700, 500);
    Cmd_clear = button(bar, "Cmd_clear", QStringLiteral("清除 X"), 4680, 240, 1700, 500);
    cmd_exit = button(bar, "cmd_exit", QStringLiteral("離開 E"), 9120, 240, 1700, 500);

    // Started at the end of Form_Load, once the lists are in place; an error box shown while
    // loading could otherwise let ticks through.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // Tab, Enter and the down arrow follow this order; the up arrow runs it back.
    tab_order({cmb_tranday1, cmb_tranday2, med_payday1, med_payday2,    cmb_type,      cmb_grade,      cmb_clsid,  cmd_print,
               cmd_exit,     cmd_preview,  chk_payed,   cmb_grade2,     cmb_clsid2,    CBO_paystaus,   Chk_4,      Chk_3,
               Chk_2,        Chk_1,        Cmd_clear,   statuses->list, statuses->all, statuses->some, items->all, items->some,
               items->list,  groups->list, groups->all, groups->some,   CBO_preway});
    // The casts give the braced list one element type; mixed pointer types would not compile here.
    for (QWidget* w : {static_cast<QWidget*>(cmb_tranday1), static_cast<QWidget*>(cmb_tranday2),
                       static_cast<QWidget*>(med_payday1), static_cast<QWidget*>(med_payday2), static_cast<QWidget*>(cmb_grade),
                       static_cast<QWidget*>(cmb_grade2), static_cast<QWidget*>(cmb_clsid), static_cast<QWidget*>(cmb_clsid2)})
        field_ime(w, Ime::Off);
    // Kindergarten grades come only from the list.
    for (QComboBox* c : {cmb_grade, cmb_grade2, static_cast<QComboBox*>(cmb_clsid), static_cast<QComboBox*>(cmb_clsid2)})
        combo_digits_keypress(c, {true, QLatin1Char('0'), QLatin1Char('9'), 0});

    // activated fires on a user's pick and not on text set by code. Picking a start date copies it
    // to the end date, which makes a range of one day that can then be widened.
    connect(cmb_tranday1, &QComboBox::activated, this, [this](int) { cmb_tranday2->setEditText(cmb_tranday1->currentText()); });
    // currentTextChanged also fires for text set by code, so the copy above and clear_all pass
    // through here too.
    for (QComboBox* c : {cmb_tranday1, cmb_tranday2})
        connect(c, &QComboBox::currentTextChanged, this, [this] { follow_collection_dates(); });
    connect(cmb_type, &QComboBox::activated, this, [this](int) { cmb_type_Click(); });
    cmb_clsid->set_filler([this](QComboBox* c) { insert_cmb_ClsID(c); });
    cmb_clsid2->set_filler([this](QComboBox* c) { insert_cmb_ClsID(c); });
    for (QWidget* w : {static_cast<QWidget*>(cmb_tranday1), static_cast<QWidget*>(cmb_tranday2),
                       static_cast<QWidget*>(med_payday1), static_cast<QWidget*>(med_payday2)})
        w->installEventFilter(this);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { run(true); });
    connect(cmd_preview, &QPushButton::clicked, this, [this] { run(false); });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { clear_all(); });
    connect(cmd_exit, &QPushButton::clicked, this, [this] { frame::exit_button_handler(this, false); });
    Form_Load(first);
}

KIV5200F1::~KIV5200F1() = default;

// Puts the first state on screen. Faults of the four reads come in with the lists, and the first
// one found is shown.
void KIV5200F1::Form_Load(const FirstLists& first) {
    // A file that cannot be read fails every list: the fault is told once.
    const db::Outcome told{};
    // Read once before: the lists take what was read, their faults already told.
    using Told = db::Read<collection::IdNames>;
    for (const db::Outcome* read : {&first.grades_read, &first.dates_read, &first.items_read, &first.identities_read})
        if (!*read) {
            show_db_error(*read);
            break;
        }
    insert_CBO(first.grades, told);
    get_tranday(first.dates, told);
    med_payday1->show_date(QString());
    med_payday2->show_date(QString());
    cmb_type->clear();
    cmb_type->addItems({QStringLiteral("班級"), QStringLiteral("年級"), QStringLiteral("全校")});
    // Set by code, so activated stays quiet and cmb_type_Click does not run; grade and class stay
    // enabled as built, which is what 班級 needs.
    cmb_type->setCurrentIndex(0);
    fill_fixed_list(CBO_paystaus, {QString(), QStringLiteral("未繳"), QStringLiteral("已繳")});
    for (QCheckBox* c : {Chk_1, Chk_2, Chk_3, Chk_4}) c->setChecked(true);
    // Empty texts equal empty date boxes, so the timer leaves the group list alone until a
    // collection date appears.
    last_tranday1_.clear();
    last_tranday2_.clear();
    list_every(items, Told(first.items), this);
    list_every(statuses, Told(first.identities), this);
    groups->choose_none();  // filled by the first refresh
    Timer1->start();
    cmb_tranday1->setFocus();
}

void KIV5200F1::show_db_error(const db::Outcome& o) { frame::show_ending(app::Ending::failure(o), this); }

// A failed read is told, yet the grade combos are still filled with the list that came along. The
// two PreWay choices are fixed and do not depend on the read.
void KIV5200F1::insert_CBO(const QStringList& grades, const db::Outcome& o) {
    if (!o) show_db_error(o);
    for (QComboBox* c : {cmb_grade, cmb_grade2}) {
        fill_fixed_list(c, grades);
    }
    fill_fixed_list(CBO_preway, {QStringLiteral("轉帳"), QStringLiteral("臨櫃")});
}

// Unlike the grades, a failed read leaves the date combos as they were.
void KIV5200F1::get_tranday(const QStringList& dates, const db::Outcome& o) {
    if (!o) return show_db_error(o);
    for (QComboBox* c : {cmb_tranday1, cmb_tranday2}) {
        fill_fixed_list(c, dates);
    }
}

// Fills a class combo when it asks for its list. With no grade entered the notice is shown and the
// read still goes on: class_texts then sets no grade condition and returns every class.
void KIV5200F1::insert_cmb_ClsID(QComboBox* list) {
    if (cmb_grade->currentText().isEmpty() && cmb_grade2->currentText().isEmpty()) dialogs::inform(kGradeNeeded, this);
    db::Connection c;
    const db::Read<QStringList> classes = class_texts(c, cmb_grade->currentText(), cmb_grade2->currentText());
    // List and text go before the outcome is looked at, so a failed read leaves an empty box and
    // not the classes of other grades.
    list->clear();
    list->setEditText(QString());
    if (!classes) return show_db_error(classes.outcome());
    list->addItems(*classes);
    // Adding to an empty combo makes its first item current; this takes that back, so no class is
    // chosen until the user picks one.
    list->setCurrentIndex(-1);
    list->setEditText(QString());
}

// Reloads the groups for the present collection dates. The result has three states: a failed read,
// a good read with no list because a date names no day, and a good read with a list. The first two
// empty the list, and the first is also told.
void KIV5200F1::insert_group() {
    const auto rows = groups_in_range(cmb_tranday1->currentText(), cmb_tranday2->currentText());
    // A date being typed names no day yet: the list stays empty without a word.
    if (!rows || !rows->has_value()) {
        groups->clear();
        if (!rows) show_db_error(rows.outcome());
        return;
    }
    if (!groups->fill(**rows, false)) {
        groups->clear();
        return;
    }
    // Each refill goes back to all groups, so ticks made for the former dates do not carry over.
    groups->choose_all();
}

// Polls the two date texts and reads the groups when either has changed since the last refresh, so
// typing does not cost a read per key.
void KIV5200F1::Timer1_Timer() {
    if (busy_) return;
    const QString t1 = cmb_tranday1->currentText(), t2 = cmb_tranday2->currentText();
    if (t1 == last_tranday1_ && t2 == last_tranday2_) return;
    // Stored before the read, so a failing read is told once and not again on each tick.
    last_tranday1_ = t1;
    last_tranday2_ = t2;
    insert_group();
}

// Enables the boxes the unit uses, as statistics_query does: grade and class for 班級, grade for 年級,
// neither for 全校. A disabled box keeps its text, which the query then skips by level. Another
// typed text changes nothing here and makes run stop.
void KIV5200F1::cmb_type_Click() {
    const QString t = cmb_type->currentText();
    if (t == u"班級") {
        cmb_grade->setEnabled(true);
        cmb_clsid->setEnabled(true);
    } else if (t == u"年級") {
        cmb_grade->setEnabled(true);
        cmb_clsid->setEnabled(false);
    } else if (t == u"全校") {
        cmb_grade->setEnabled(false);
        cmb_clsid->setEnabled(false);
    }
}

// Turns focus moves of the four date boxes into their checks. The event itself is passed on, so
// the controls still handle it.
bool KIV5200F1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) {
        // Leaving is moving to another control; the box's own list or a message box taking the keyboard is not.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        const bool real = why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason;
        QObject* box = watched;
        if (real && event->type() == QEvent::FocusOut && !busy_) {
            QWidget* to = QApplication::focusWidget();
            // An editable combo's edit line is its child, so a move there still counts as being
            // inside the box.
            const bool inside = to && (to == box || static_cast<QWidget*>(box)->isAncestorOf(to));
            if (!inside) {
                // Put off to the event loop, because the check may set the focus or open a message
                // box and neither belongs in the middle of a focus change. With this as the
                // context the call is dropped if the window goes first.
                if (box == cmb_tranday1 || box == cmb_tranday2)
                    QTimer::singleShot(0, this, [this, box] { tranday_LostFocus(static_cast<QComboBox*>(box)); });
                if (box == med_payday1 || box == med_payday2)
                    QTimer::singleShot(0, this, [this, box] { payday_LostFocus(static_cast<RocDateBox*>(box)); });
            }
        }
        if (real && event->type() == QEvent::FocusIn && watched == med_payday1 && !busy_) med_payday1_GotFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// An empty box passes, since one collection date is enough and check_txt sees to that. A text that
// names no day gets the focus back.
void KIV5200F1::tranday_LostFocus(QComboBox* box) {
    const QString t = box->currentText().trimmed();
    if (t.isEmpty()) return;
    if (!valid_date(t)) {
        box->setFocus();
        dialogs::notify(kBadDate, this);
        return;
    }
    // The order is tested on leaving the second box, so the first can be changed while the second
    // still holds an old date.
    if (box == cmb_tranday2 && cmb_tranday1->currentText().trimmed() > t) {
        box->setFocus();
        dialogs::notify(kBadRange, this);
    }
}

// Gives the debit dates the same two checks as the collection dates; a blank box sets no bound on
// its side and passes.
void KIV5200F1::payday_LostFocus(RocDateBox* box) {
    if (box->blank()) return;
    if (!valid_date(box->shown())) {
        dialogs::notify(kBadPayday, this);
        box->setFocus();
        return;
    }
    if (box == med_payday2 && !med_payday1->blank() && med_payday1->shown() > box->shown()) {
        dialogs::notify(kBadPaydayRange, this);
        box->setFocus();
    }
}

void KIV5200F1::follow_collection_dates() {
    // Blank boxes report over every debit date and stay blank; a range shown is the
    // range of the collection dates as they now stand, however they were chosen, never
    // that of a collection looked at before.
    if (busy_ || (med_payday1->blank() && med_payday2->blank())) return;
    // Each keystroke lands here. A half-typed text such as 094/09 names no day and stops the
    // refresh; the keystroke that completes the date calls again.
    for (const QComboBox* c : {cmb_tranday1, cmb_tranday2}) {
        const QString t = c->currentText().trimmed();
        if (!t.isEmpty() && !valid_date(t)) return;  // a date being typed
    }
    med_payday1_GotFocus();
}

// Fetches the earliest and latest debit date for the collection dates. Both are empty when a date
// names no day or no debit date is found.
void KIV5200F1::get_max_min_payday() {
    const db::Read<PaydayBounds> b = payday_bounds(cmb_tranday1->currentText(), cmb_tranday2->currentText());
    if (!b) return show_db_error(b.outcome());
    max_payday_ = b->max;
    min_payday_ = b->min;
}

// Shared by the focus handler and follow_collection_dates. It overwrites both boxes, and empty
// bounds blank them, which sets no debit limit.
void KIV5200F1::med_payday1_GotFocus() {
    const QString t1 = cmb_tranday1->currentText().trimmed(), t2 = cmb_tranday2->currentText().trimmed();
    if (!t1.isEmpty() && !t2.isEmpty() && t1 > t2) return;
    get_max_min_payday();
    med_payday1->show_date(min_payday_);
    med_payday2->show_date(max_payday_);
}

// Gate for run: the first failed check is told and ends it, so one message appears at a time. One
// collection date is enough, and the empty side stays open. Debit dates are checked in run after
// this.
bool KIV5200F1::check_txt() {
    const QString t1 = cmb_tranday1->currentText().trimmed(), t2 = cmb_tranday2->currentText().trimmed();
    if (t1.isEmpty() && t2.isEmpty()) {
        dialogs::notify(kDateNeeded, this);
        cmb_tranday1->setFocus();
        return false;
    }
    if (!t1.isEmpty() && !valid_date(t1)) {
        dialogs::notify(kBadDate, this);
        cmb_tranday1->setFocus();
        return false;
    }
    if (!t2.isEmpty() && !valid_date(t2)) {
        dialogs::notify(kBadDate, this);
        cmb_tranday2->setFocus();
        return false;
    }
    // An empty list of groups is no restriction to statistics_query, so choosing some groups and
    // ticking none would count them all if it got that far. The same holds for items and
    // identities below.
    if (!groups->all_chosen() && groups->ticked_ids().isEmpty()) {
        dialogs::inform(kGroupNeeded, this);
        return false;
    }
    if (!items->all_chosen() && items->ticked_ids().isEmpty()) {
        dialogs::inform(kItemNeeded, this);
        return false;
    }
    if (!statuses->all_chosen() && statuses->ticked_ids().isEmpty()) {
        dialogs::inform(kStatusNeeded, this);
        return false;
    }
    return true;
}

// Serves the clear button and the print runs; a preview leaves the form as it is.
void KIV5200F1::clear_all() {
    for (QComboBox* c : {cmb_tranday1, cmb_tranday2, cmb_grade, static_cast<QComboBox*>(cmb_clsid)}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // Emptying the date combos calls follow_collection_dates, which may have put a new range here;
    // blanking afterwards leaves both boxes blank.
    med_payday1->show_date(QString());
    med_payday2->show_date(QString());
    chk_payed->setChecked(false);
    for (QCheckBox* c : {Chk_1, Chk_2, Chk_3, Chk_4}) c->setChecked(true);
    groups->choose_all();
    items->choose_all();
    statuses->choose_all();
}

// Copies the form into one value, so the query does not look at the controls again.
Selection KIV5200F1::selection() const {
    Selection s;
    // The fallback merely fills the field: run stops before the query when the unit is not one of
    // the three.
    s.level = level_of(cmb_type->currentText()).value_or(Level::Class);
    s.not_written_off = chk_payed->isChecked();
    s.tranday_from = cmb_tranday1->currentText().trimmed();
    s.tranday_to = cmb_tranday2->currentText().trimmed();
    // A blank box gives its mask ___/__/__, which the query and the heading take as no bound.
    s.payday_from = med_payday1->shown();
    s.payday_to = med_payday2->shown();
    s.grade = cmb_grade->currentText();
    s.cls_from = cmb_clsid->currentText();
    s.cls_to = cmb_clsid2->currentText();
    s.preway = CBO_preway->currentText();
    s.paystaus = CBO_paystaus->currentText();
    s.transfer = Chk_1->isChecked();
    s.counter = Chk_2->isChecked();
    s.cash = Chk_3->isChecked();
    s.every = Chk_4->isChecked();
    s.groups = groups->restriction();
    s.items = items->restriction();
    s.statuses = statuses->restriction();
    return s;
}

// Calls must come in pairs: override cursors stack in Qt, so each true needs exactly one false.
// run sees to this on each branch, before a message box opens.
void KIV5200F1::set_busy(bool busy) {
    // One run at a time: no second report, no list refill while the file is written.
    busy_ = busy;
    for (QPushButton* b : {cmd_print, cmd_preview, Cmd_clear, cmd_exit}) b->setEnabled(!busy);
    if (busy) {
        Timer1->stop();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        Timer1->start();
        QApplication::restoreOverrideCursor();
    }
}

// Runs the whole report, to the printer or to the preview. Nothing is queried until the entries,
// the unit and the debit dates have passed.
void KIV5200F1::run(bool print) {
    if (busy_) return;
    if (!check_txt()) return;
    const Selection s = selection();
    const auto level = level_of(cmb_type->currentText());
    // The unit can be typed in. A text that is none of the three ends the run without a word,
    // though a print run still clears the form.
    if (!level) {
        if (print) clear_all();
        return;
    }
    // A debit date typed and not left yet is read before anything runs.
    for (RocDateBox* box : {med_payday1, med_payday2}) {
        if (!box->blank() && !valid_date(box->shown())) {
            dialogs::notify(kBadPayday, this);
            box->setFocus();
            return;
        }
    }
    // The heading wants the collection dates in pieces; an empty side gives three empty pieces and
    // is left out of the date line.
    Heading h;
    date_pieces(s.tranday_from, &h.from_y, &h.from_m, &h.from_d);
    date_pieces(s.tranday_to, &h.to_y, &h.to_m, &h.to_d);
    h.payday_from = s.payday_from;
    h.payday_to = s.payday_to;
    h.paystaus = CBO_paystaus->currentText();
    h.preway = CBO_preway->currentText();
    h.today = app::today();

    // The query and the writing run in this thread, so the buttons are off and the timer is
    // stopped before they begin.
    set_busy(true);
    db::Connection c;
    const StatResult r = select_statistics(c, s);
    if (!r.outcome) {
        set_busy(false);
        show_db_error(r.outcome);
    } else if (r.rows.isEmpty()) {
        set_busy(false);
        // The open list has its own wording: an empty result there says that no open payment
        // matched, not that there were no payments.
        dialogs::notify(s.not_written_off ? kNothingOpen : kNothing, this);
    } else {
        // The statistics rows carry item numbers alone, so the names are read once there is
        // something to write.
        const db::Read<ItemNames> names = item_names(c);
        if (!names) {
            set_busy(false);
            show_db_error(names.outcome());
        } else {
            print::ReportWriter w(QStringLiteral("5200"));
            // The callback comes once per row. It uses repaint, because the event loop does not
            // turn during the run and an ordinary update would wait until the end.
            const int pages = write_statistics(w, *level, s.not_written_off, r.rows, h, *names, [this](qint64 n) {
                L_cnt->setText(QStringLiteral("目前執行第 ") + QString::number(n) + QStringLiteral(" 筆資料"));
                L_cnt->repaint();
            });
            const bool written = w.finish();  // says why when it cannot; nothing half written is shown
            // Set back before the preview and the message box, so they open with the normal
            // cursor.
            set_busy(false);
            if (written) {
                L_cnt->clear();
                const bool done =
                    print::print_or_preview(!print, QStringLiteral("rep_5200.txt"), qint16(pages), QStringLiteral("A4"), 1, 1);
                if (done) dialogs::inform(kPrinted, this);
            }
        }
    }
    // A print run clears the form whatever came of it, while a preview keeps the choices so that
    // the same report can be printed next.
    if (print) clear_all();
}

}  // namespace kiv::p5200
