/*
 * Runs batch work on collections from four tabs: generate, delete, move to a new date and collect
 * again. Each confirm takes the same path: a check stores the dates, group_of() turns the list
 * choice into an id, check_collection() and guard() decide whether to go on, and the operation
 * reports through progress_of(). Most combos are filled together with an array of ids or dates in
 * which their positions are looked up, so combo and array have to be filled and cleared together.
 * running_ keeps a second operation out, so each way out after set_running(true) has to pass
 * set_running(false).
 */
#include "KIV2200F1.h"

#include "app/clock.h"
#include "app/sql_messages.h"
#include "app/value_faults.h"
#include "dialogs/message_box.h"
#include "dialogs/open_write_check.h"
#include "dialogs/process.h"
#include "frame/compact.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/first_show.h"
#include "ui/form_keys.h"
#include "ui/refill_combo.h"
#include "ui/roc_date_box.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <optional>

namespace kiv::p2200 {

using namespace kiv::ui;

namespace {

const QString kDateFirst = QStringLiteral("收 款 日 期 必 須 大 於 或 等 於 今 日");
const QString kGroupMissing = QStringLiteral("繳 費 群 組 必 須 選 取");
const QString kDateMissing = QStringLiteral("收 款 日 期 必 須 輸 入");
const QString kNewDateLater = QStringLiteral("新 收 款 日 期 必 須 大 於 原 收 款 日 期");
// The two running texts differ only in their spacing: kRunningDelete is for the delete tab,
// kRunning for the other three.
const QString kRunning = QStringLiteral("執 行 中, 請 稍 後");
const QString kRunningDelete = QStringLiteral("執行中,請稍後");
const QString kOverwrite = QStringLiteral("此 筆 資 料 已 存 在,\r\r是 否 要 覆 蓋 之 前 所 有 的 資 料");
const QString kAdded = QStringLiteral("新 增 成 功");
const QString kDeleted = QStringLiteral("刪 除 成 功");
const QString kDeadlineNotice1 = QStringLiteral("首次設定者，請向Velmora公司儲匯處申請新增特戶存款資料條碼檢核方式");
const QString kDeadlineNotice2 = QStringLiteral("ATM繳費無法控管繳費期限");

// A template, so that the caller gets back the exact type: set_filler() is called on the
// RefillComboBox pointers.
template <typename Combo>
Combo* list_combo(QWidget* parent, const char* name, int left, int top, int width) {
    auto* c = control<Combo>(parent, name, left, top, width, 360);
    make_list_combo(c);
    return c;
}

// Makes a RocCalendar but hands it out as its Qt base, which is enough for setting and reading the
// selected date.
QCalendarWidget* calendar(QWidget* parent, const char* name, int left, int top) {
    return control<RocCalendar>(parent, name, left, top, 4500, 3300);
}

// Starts empty and hidden; set_running() and the confirms give it its text and show it.
QLabel* running_label(QWidget* parent, const char* name, int left, int top) {
    auto* l = label(parent, QString(), left, top, 4800, 450, {}, name);
    l->setStyleSheet(QStringLiteral("color: #800000;"));
    l->hide();
    return l;
}

// The group id of a list position as a number; nullopt when no entry is chosen.
std::optional<qint64> group_of(const QComboBox* combo, const GroupIdArray& ids) {
    // toLongLong() gives 0 on failure, so ok has to be tested: otherwise a text that names no
    // entry would pass as group 0.
    bool ok = false;
    const qint64 id = chosen_id(combo, ids).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// A list filler's failure as an outcome, for its reason in the suite's words.
}  // namespace

// This and the reference form both delegate to the pointer constructor; a null pointer makes
// insert_CBO() use a connection of its own.
KIV2200F1::KIV2200F1(QWidget* parent) : KIV2200F1(nullptr, parent) {}

KIV2200F1::KIV2200F1(db::Connection& first, QWidget* parent) : KIV2200F1(&first, parent) {}

KIV2200F1::KIV2200F1(db::Connection* first, QWidget* parent)
    : ProgramWindow(parent, {"KIV2200F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV2200"),
                                                           QStringLiteral("轉帳\\臨櫃資料整批作業"),
                                                           {120, 60, 11400, 780},
                                                           {.caption = {240, 330, 1200, 330},
                                                            .name = {1560, 330, 4800, 330},
                                                            .caption_object = "lbl_00",
                                                            .name_object = "lbl_01"}}}) {
    fra_00 = frame_box();
    std::tie(lbl_00, lbl_01) = frame_labels(fra_00);
    SSTab1 = control<QTabWidget>(this, "SSTab1", 120, 960, 11400, 6600);
    // Each call appends one page, so the order of the calls fixes the tab indexes: 2 is the redate
    // page and 3 the recollect page, the two numbers tested below.
    build_tab0();
    build_tab1();
    build_tab2();
    build_tab3();
    // A tab chosen while the window is hidden gets its calendar too.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        // Both functions return the calendar that is already there, so coming back to a tab makes
        // no second one and keeps the day chosen in it.
        if (tab == 2) new_day3();
        if (tab == 3) new_day4();
    });

    connect(cmd_confirm, &QPushButton::clicked, this, [this] { confirm_generate(); });
    connect(Cmd_confirm2, &QPushButton::clicked, this, [this] { confirm_delete(); });
    connect(cmd_confirm3, &QPushButton::clicked, this, [this] { confirm_redate(); });
    connect(cmd_confirm4, &QPushButton::clicked, this, [this] { confirm_recollect(); });
    for (QPushButton* b : {Cmd_exit, Cmd_exit2, Cmd_exit3, Cmd_exit4})
        connect(b, &QPushButton::clicked, this, [this] { exit(); });

    // Needs the pages built above, since it writes to their widgets. On failure the close is
    // queued with a zero timer, because the window is still inside its constructor; it runs when
    // the event loop does.
    if (!Form_Load(first)) {
        // The list filler has said why; the program ends.
        QTimer::singleShot(0, this, [this] { close(); });
        dialogs::exit_process(0);
    }
}

void KIV2200F1::build_tab0() {
    auto* page = new QWidget;
    Label5 = label(page, QStringLiteral("請選擇收款日期及繳費群組後按[確認]"), 360, 240, 5400, 300, {}, "Label5");
    CC_TranDay = calendar(page, "CC_TranDay", 360, 600);
    Label8 = label(page, QStringLiteral("繳費群組"), 5400, 640, 1200, 300, {}, "Label8");
    // Gets no filler, unlike the combos of the other tabs: insert_CBO() reads its list at
    // start-up.
    CBO_GrpID = list_combo<QComboBox>(page, "CBO_GrpID", 6600, 600, 3600);
    combo_listonly_keypress(CBO_GrpID, ListOnly::NoBackspace);
    Chk_DL = control<QCheckBox>(page, "Chk_DL", 360, 4080, 10200, 660,
                                QStringLiteral(" 需設定郵局臨櫃繳費截止日期\n(繳費期限請於3.6臨櫃存款單列印 或 "
                                               "3.5臨櫃存款單列印(套印) 設定)"));
    cmd_confirm = button(page, "cmd_confirm", QStringLiteral("確認 S"), 360, 5040, 1300, 450);
    Cmd_exit = button(page, "Cmd_exit", QStringLiteral("離開 E"), 2040, 5040, 1300, 450);
    Label4 = running_label(page, "Label4", 3720, 5040);
    SSTab1->addTab(page, QStringLiteral("產生"));
    tab_order({CC_TranDay, CBO_GrpID, cmd_confirm, Cmd_exit, Chk_DL});
}

void KIV2200F1::build_tab1() {
    auto* page = new QWidget;
    Label1 = label(page, QStringLiteral("請選擇收款日期及繳費群組後按[確認]"), 360, 240, 5400, 300, {}, "Label1");
    Label3 = label(page, QStringLiteral("收款日期"), 360, 880, 1200, 300, {}, "Label3");
    CBO_TranDay = list_combo<RefillComboBox>(page, "CBO_TranDay", 1560, 840, 2400);
    combo_listonly_keypress(CBO_TranDay, ListOnly::NoBackspace);
    Label2 = label(page, QStringLiteral("繳費群組"), 360, 1480, 1200, 300, {}, "Label2");
    CBO_GrpID2 = list_combo<RefillComboBox>(page, "CBO_GrpID2", 1560, 1440, 3600);
    combo_listonly_keypress(CBO_GrpID2, ListOnly::NoBackspace);
    Cmd_confirm2 = button(page, "Cmd_confirm2", QStringLiteral("確認 S"), 360, 2400, 1300, 450);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 2040, 2400, 1300, 450);
    Label6 = running_label(page, "Label6", 3720, 2400);
    SSTab1->addTab(page, QStringLiteral("刪除"));
    // The groups offered here depend on the date, because insert_CBO2() reads CBO_TranDay. On the
    // redate and recollect tabs it is the other way round: the dates depend on the group.
    CBO_TranDay->set_filler([this](QComboBox*) { insert_CBO_TranDay(); });
    CBO_GrpID2->set_filler([this](QComboBox*) { insert_CBO2(); });
    tab_order({CBO_TranDay, CBO_GrpID2, Cmd_confirm2, Cmd_exit2});
}

void KIV2200F1::build_tab2() {
    auto* page = new QWidget;
    Frame2 = control<QGroupBox>(page, "Frame2", 360, 240, 5040, 1800, QStringLiteral("請選擇舊收款日期及繳費群組"));
    Label7 = label(Frame2, QStringLiteral("繳費群組"), 240, 520, 1200, 300, {}, "Label7");
    CBO_GrpID3 = list_combo<RefillComboBox>(Frame2, "CBO_GrpID3", 1440, 480, 3360);
    Label9 = label(Frame2, QStringLiteral("收款日期"), 240, 1120, 1200, 300, {}, "Label9");
    CBO_TranDay3 = list_combo<RefillComboBox>(Frame2, "CBO_TranDay3", 1440, 1080, 2400);
    Frame3 = control<QGroupBox>(page, "Frame3", 5640, 240, 5040, 3960, QStringLiteral("新收款日期"));
    cmd_confirm3 = button(page, "cmd_confirm3", QStringLiteral("確認 S"), 360, 5040, 1300, 450);
    Cmd_exit3 = button(page, "Cmd_exit3", QStringLiteral("離開 E"), 2040, 5040, 1300, 450);
    Label10 = running_label(page, "Label10", 3720, 5040);
    SSTab1->addTab(page, QStringLiteral("套用"));
    CBO_GrpID3->set_filler([this](QComboBox*) { insert_CBO3(); });
    CBO_TranDay3->set_filler([this](QComboBox*) { insert_CBO_TranDay3(); });
    // The calendar does not take part yet; new_day3() sets the order again with it in place.
    tab_order({CBO_GrpID3, CBO_TranDay3, cmd_confirm3, Cmd_exit3});
    // Made while the page is shown, before the tab moves the focus onto it.
    on_first_show(page, [this] { new_day3(); });
}

QCalendarWidget* KIV2200F1::late_calendar(QGroupBox* frame, const char* name) {
    QCalendarWidget* c = calendar(frame, name, 240, 420);
    c->setSelectedDate(first_day_);
    // A page being shown has shown its children already.
    if (frame->isVisible()) c->show();
    return c;
}

// Makes the calendar on the first call and returns the same one later. The tab change, the first
// show of the page and Check_Text3() all go through here, so whichever comes first makes it.
QCalendarWidget* KIV2200F1::new_day3() {
    if (!CC_TranDay3) {
        CC_TranDay3 = late_calendar(Frame3, "CC_TranDay3");
        tab_order({CBO_GrpID3, CBO_TranDay3, CC_TranDay3, cmd_confirm3, Cmd_exit3});
    }
    return CC_TranDay3;
}

void KIV2200F1::build_tab3() {
    auto* page = new QWidget;
    Frame5 = control<QGroupBox>(page, "Frame5", 360, 240, 5040, 3960, QStringLiteral("新收款日期"));
    Frame6 = control<QGroupBox>(page, "Frame6", 5640, 240, 5040, 1800, QStringLiteral("請選擇舊收款日期及繳費群組"));
    Label11 = label(Frame6, QStringLiteral("收款日期"), 240, 1120, 1200, 300, {}, "Label11");
    CBO_TranDay4 = list_combo<RefillComboBox>(Frame6, "CBO_TranDay4", 1440, 1080, 2400);
    Label12 = label(Frame6, QStringLiteral("繳費群組"), 240, 520, 1200, 300, {}, "Label12");
    CBO_GrpID4 = list_combo<RefillComboBox>(Frame6, "CBO_GrpID4", 1440, 480, 3360);
    cmd_confirm4 = button(page, "cmd_confirm4", QStringLiteral("確認 S"), 360, 5040, 1300, 450);
    Cmd_exit4 = button(page, "Cmd_exit4", QStringLiteral("離開 E"), 2040, 5040, 1300, 450);
    Label13 = running_label(page, "Label13", 3720, 5040);
    SSTab1->addTab(page, QStringLiteral("補收轉帳不成功"));
    CBO_GrpID4->set_filler([this](QComboBox*) { insert_CBO4(); });
    CBO_TranDay4->set_filler([this](QComboBox*) { insert_CBO_TranDay4(); });
    tab_order({CBO_TranDay4, CBO_GrpID4, Cmd_exit4, cmd_confirm4});
    on_first_show(page, [this] { new_day4(); });
}

// Follows the same rule as new_day3(), in Frame5; the calendar comes first in the tab order,
// matching its frame on the left of the page.
QCalendarWidget* KIV2200F1::new_day4() {
    if (!CC_TranDay4) {
        CC_TranDay4 = late_calendar(Frame5, "CC_TranDay4");
        tab_order({CC_TranDay4, CBO_TranDay4, CBO_GrpID4, Cmd_exit4, cmd_confirm4});
    }
    return CC_TranDay4;
}

// step_code_ is set ahead of each step, so that a failure can name the step it stopped at.
// insert_CBO() goes on with codes of its own, and its result alone decides the return value.
bool KIV2200F1::Form_Load(db::Connection* first) {
    // D001 (command line and root) is the frame's, before the window is made.
    step_code_ = QStringLiteral("B001");
    clear_Text();
    step_code_ = QStringLiteral("B002");
    SSTab1->setCurrentIndex(0);
    return insert_CBO(first);
}

void KIV2200F1::clear_Text() {
    for (QComboBox* c :
         {CBO_GrpID, static_cast<QComboBox*>(CBO_GrpID2), static_cast<QComboBox*>(CBO_GrpID3),
          static_cast<QComboBox*>(CBO_TranDay3), static_cast<QComboBox*>(CBO_GrpID4), static_cast<QComboBox*>(CBO_TranDay4)})
        c->setEditText(QString());
    // Kept in a member because a calendar that does not exist yet is skipped below;
    // late_calendar() gives it this same day when it is made, even if the date has changed since.
    first_day_ = app::today();
    for (QCalendarWidget* c : {CC_TranDay, CC_TranDay3, CC_TranDay4})
        if (c) c->setSelectedDate(first_day_);
}

// ---- lists -------------------------------------------------------------------

bool KIV2200F1::insert_CBO(db::Connection* first) {
    step_code_ = QStringLiteral("AS001");
    // The list and its check read on the connection that was opened to see the file opens.
    std::optional<db::Connection> own;
    // emplace() runs only when the caller gave no connection. own lives to the end of the
    // function, so the reference holds in both cases.
    db::Connection& c = first ? *first : own.emplace();
    // The reason in the suite's words, the step code after it.
    QString why;
    if (!c.is_open()) {
        why = app::outcome_words(db::open_failure(c));
    } else {
        step_code_ = QStringLiteral("AS003");
        // Each failure leaves its reason in why and its code in step_code_, and the box at the end
        // joins them: a list that cannot be read ends in AS003, a list that does not pass its
        // check in AS004.
        if (const db::Outcome filled = fill_group_list(c, group_id_array_, {CBO_GrpID}, kGroupsSql); !filled) {
            why = app::outcome_words(filled);
        } else {
            step_code_ = QStringLiteral("AS004");
            const db::Outcome usable = check_group_list(c);
            if (usable) {
                step_code_ = QStringLiteral("AS005");
                return true;
            }
            why = usable.description;
        }
    }
    frame::show_ending(app::Ending::refusal(why + step_code_), this);
    return false;
}

bool KIV2200F1::told(const db::Outcome& filled) {
    // A list that could not be read says so; the list stays empty.
    return frame::list_filled(filled, this);
}

// The outcome is told first, and value() is asked only after that came back true. False therefore
// means either a failure already told or a value of false.
bool KIV2200F1::told(const db::Read<bool>& filled) { return told(filled.outcome()) && filled.value(); }

bool KIV2200F1::insert_CBO2() {
    // Without a date text there is no day to filter by. The array is emptied with the combo, so
    // that no position can pick an id from an earlier filling.
    if (CBO_TranDay->currentText().isEmpty()) {
        group_id_array2_.clear();
        CBO_GrpID2->clear();
        return false;
    }
    // The same isValid() chooses the SQL and its parameters; the two have to agree, or the query
    // would have a placeholder without a value or a value without a placeholder.
    const QDate day = chosen_date(CBO_TranDay, date_value_array_);
    return told(fill_group_list(group_id_array2_, {CBO_GrpID2}, open_groups_sql(day.isValid()),
                                day.isValid() ? QVariantList{day} : QVariantList{}));
}

// The redate and recollect tabs use the same query but separate arrays, because each combo's
// position is looked up in the array it was filled with.
bool KIV2200F1::insert_CBO3() { return told(fill_group_list(group_id_array3_, {CBO_GrpID3}, kCollectedGroupsSql)); }

bool KIV2200F1::insert_CBO4() { return told(fill_group_list(group_id_array4_, {CBO_GrpID4}, kCollectedGroupsSql)); }

bool KIV2200F1::insert_CBO_TranDay() {
    // The qualified name is needed: inside the class the plain name would find this method and not
    // the shared filler.
    return told(ui::insert_CBO_TranDay(date_value_array_, CBO_TranDay, kOpenCollectionDatesSql));
}

bool KIV2200F1::fill_group_dates(DateValueArray& days, QComboBox* combo, const QComboBox* group_combo, const GroupIdArray& ids) {
    // The dates of the chosen group: nothing at all while its text is empty; an
    // empty list when its text names no entry.
    if (group_combo->currentText().isEmpty()) return false;
    // An unknown group is handled here without a message, before any query; a failed query is told
    // further down.
    const auto group = group_of(group_combo, ids);
    if (!group) {
        days.clear();
        combo->clear();
        combo->setEditText(QString());
        return false;
    }
    return told(ui::insert_CBO_TranDay(days, combo, kGroupDatesSql, {*group}));
}

// The combos and arrays of one tab belong together. They have the same types as those of the other
// tab, so a mix-up would compile and look up a position in the wrong list.
bool KIV2200F1::insert_CBO_TranDay3() { return fill_group_dates(date_value_array3_, CBO_TranDay3, CBO_GrpID3, group_id_array3_); }
bool KIV2200F1::insert_CBO_TranDay4() { return fill_group_dates(date_value_array4_, CBO_TranDay4, CBO_GrpID4, group_id_array4_); }

// ---- input checks ------------------------------------------------------------

namespace {
// The result is false in every case, so a check can show its message, move the focus to the field
// concerned and fail in one return statement.
bool refuse(QWidget* window, const QString& message, QWidget* focus) {
    dialogs::inform(message, window);
    focus->setFocus(Qt::OtherFocusReason);
    return false;
}
}  // namespace

bool KIV2200F1::check_Text() {
    // Today itself is allowed: if today is 10 May, 9 May is refused and 10 May passes.
    if (CC_TranDay->selectedDate() < app::today()) return refuse(this, kDateFirst, CC_TranDay);
    // Stored before the group is tested, so a refused check may leave a new day here; the confirms
    // read it only after a check that returned true.
    tranday_ = CC_TranDay->selectedDate();
    if (CBO_GrpID->currentText().isEmpty()) return refuse(this, kGroupMissing, CBO_GrpID);
    return true;
}

bool KIV2200F1::Check_Text2() {
    const QDate day = chosen_date(CBO_TranDay, date_value_array_);
    // The day is not compared with today, so a listed date in the past can be chosen for deletion.
    // isValid() also stops a text that has no date behind it.
    if (CBO_TranDay->currentText().isEmpty() || !day.isValid()) return refuse(this, kDateMissing, CBO_TranDay);
    tranday_ = day;
    if (CBO_GrpID2->currentText().isEmpty()) return refuse(this, kGroupMissing, CBO_GrpID2);
    return true;
}

// Two lower bounds apply, and the later one counts. With today 10 May and an old day of 20 May, 15
// May passes the first test and fails the second, 20 May fails too, and 21 May passes. With an old
// day of 1 May, 10 May is the first day allowed.
bool KIV2200F1::check_new_date(QCalendarWidget* calendar, const QDate& old_day) {
    if (calendar->selectedDate() < app::today()) return refuse(this, kDateFirst, calendar);
    if (calendar->selectedDate() <= old_day) return refuse(this, kNewDateLater, calendar);
    return true;
}

bool KIV2200F1::Check_Text3() {
    // A typed date is no entry of the list: it is refused like an empty one.
    const QDate old_day = chosen_date(CBO_TranDay3, date_value_array3_);
    if (CBO_TranDay3->currentText().isEmpty() || !old_day.isValid()) return refuse(this, kDateMissing, CBO_TranDay3);
    tranday_ = old_day;
    if (CBO_GrpID3->currentText().isEmpty()) return refuse(this, kGroupMissing, CBO_GrpID3);
    // Going through new_day3() makes sure that the calendar exists, so CC_TranDay3 can be read
    // directly afterwards.
    if (!check_new_date(new_day3(), old_day)) return false;
    new_tranday3_ = CC_TranDay3->selectedDate();
    return true;
}

// Works like Check_Text3() on the widgets of the recollect tab; it leaves the old day in tranday_
// and the new one in new_tranday4_, the two dates recollect() takes.
bool KIV2200F1::Check_Text4() {
    const QDate old_day = chosen_date(CBO_TranDay4, date_value_array4_);
    if (CBO_TranDay4->currentText().isEmpty() || !old_day.isValid()) return refuse(this, kDateMissing, CBO_TranDay4);
    tranday_ = old_day;
    if (CBO_GrpID4->currentText().isEmpty()) return refuse(this, kGroupMissing, CBO_GrpID4);
    if (!check_new_date(new_day4(), old_day)) return false;
    new_tranday4_ = CC_TranDay4->selectedDate();
    return true;
}

// ---- running -----------------------------------------------------------------

void KIV2200F1::set_running(bool on, QLabel* label, const QString& caption) {
    running_ = on;
    // One operation at a time: no confirm, exit or accelerator acts while one runs.
    for (QPushButton* b : {cmd_confirm, Cmd_confirm2, cmd_confirm3, cmd_confirm4, Cmd_exit, Cmd_exit2, Cmd_exit3, Cmd_exit4})
        b->setEnabled(!on);
    // Qt keeps override cursors on a stack, so each call with on needs exactly one call with off;
    // a missing one would leave the wait cursor standing.
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        label->setText(caption);
        label->show();
        // The work is called directly from the click, so without this the label might not be
        // painted until the work is over.
        dialogs::let_paint();
    } else {
        QApplication::restoreOverrideCursor();
        label->hide();
        // Only the delete tab's label is emptied as well; the others keep their text while hidden
        // and get it afresh in the next run.
        if (label == Label6) label->clear();
    }
}

Progress KIV2200F1::progress_of(QLabel* label) {
    // The pointer is captured by value, so the callback may outlive this call, but not the label
    // it writes to.
    return [label](const QString& caption) {
        label->setText(caption);
        dialogs::let_paint();
    };
}

// Turns a verdict into go or stop and shows the box that belongs to it. delete_tab changes the
// meaning: an existing collection is what a deletion needs, so it goes on unasked, while the other
// tabs ask before overwriting.
bool KIV2200F1::guard(const GuardResult& g, bool delete_tab) {
    switch (g.verdict) {
        case Verdict::Go: return true;
        case Verdict::Exists: {
            if (delete_tab) return true;
            // The confirms call this with the wait cursor set. The arrow is put on top of it for
            // the question, and taking it off brings the wait cursor back.
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            const bool yes = dialogs::show({kOverwrite, QString(), dialogs::Icon::None, dialogs::Buttons::YesNo}, this) ==
                             dialogs::Answer::Yes;
            QApplication::restoreOverrideCursor();
            return yes;
        }
        case Verdict::Locked:
            if (delete_tab) Label6->clear();
            dialogs::inform(delete_tab ? kLockedDelete : kLockedGenerate, this);
            return false;
        case Verdict::WrittenOff: dialogs::inform(written_off_text(delete_tab), this); return false;
        case Verdict::Failed:
            // The other tabs end silently on a failed check, but not on a fault of the file.
            if (delete_tab)
                frame::show_ending(app::Ending::told(g.outcome), this);
            else if (g.outcome.stops_run())
                frame::show_ending(app::Ending::failure(g.outcome), this);
            return false;
    }
    // Refuses a verdict that none of the cases takes.
    return false;
}

// Shows the ending of good and failed runs alike, and reduces it to the flag that decides whether
// the confirm goes on to its success box.
bool KIV2200F1::report(const RunResult& r) {
    frame::show_ending(r.ending, this);
    return bool(r.ending);
}

void KIV2200F1::finish_write() {
    // Every connection of the operation is closed by now; the data is saved and
    // told, so a compaction that cannot be done only adds its own box after.
    frame::compress_mdb(QString::fromLatin1(db::compact_temp_6200), db::CompactReport::Batch, this);
}

// ---- the four confirms --------------------------------------------------------

void KIV2200F1::confirm_generate() {
    // Stops a call that does not come through a button, which set_running() could not hold back by
    // disabling it.
    if (running_) return;
    set_running(true, Label4, kRunning);
    // The buttons stay locked during the check, but the label is hidden, so that a refusal box
    // does not stand beside a text saying the run is under way. It is shown again once the check
    // has passed.
    Label4->hide();
    if (!check_Text()) return set_running(false, Label4, {});
    Label4->setText(kRunning);
    Label4->show();
    dialogs::let_paint();
    const auto group = group_of(CBO_GrpID, group_id_array_);
    // The order of the tests matters: *group is read only when it holds a value. A text that names
    // no entry ends here without a box.
    if (!group || !guard(check_collection(tranday_, *group, true), false)) return set_running(false, Label4, {});
    if (Chk_DL->isChecked()) {
        dialogs::inform(kDeadlineNotice1, this);
        dialogs::inform(kDeadlineNotice2, this);
    }
    const RunResult r = generate({tranday_, *group, Chk_DL->isChecked()}, progress_of(Label4));
    if (report(r)) {
        // Ends the running state before the success box, so that it opens with the normal cursor
        // and without the running label; the compaction follows only after that box.
        set_running(false, Label4, {});
        dialogs::inform(kAdded, this);
        finish_write();
        return;
    }
    set_running(false, Label4, {});
}

void KIV2200F1::confirm_delete() {
    if (running_) return;
    Label6->setText(kRunningDelete);
    Label6->show();
    if (!Check_Text2()) {
        Label6->hide();
        Label6->clear();
        return;
    }
    // Starts only after the check has passed, unlike in the other confirms, so a refusal above has
    // just the label to undo and neither cursor nor buttons.
    set_running(true, Label6, kRunningDelete);
    const auto group = group_of(CBO_GrpID2, group_id_array2_);
    GuardResult g;
    // Both branches end in a GuardResult, so guard() shows the reason for an unknown group in the
    // same way as a failed check. The other tabs stay silent for such a group.
    if (group) {
        g = check_collection(tranday_, *group, true, progress_of(Label6));
    } else {
        g.verdict = Verdict::Failed;
        g.outcome.ok = false;
        // A group typed that names no entry of its list.
        g.outcome.description =
            app::value_fault_text(app::ValueFault::NotListed, app::ValueSource::Settings, QStringLiteral("GrpID"));
    }
    if (!guard(g, true)) return set_running(false, Label6, {});
    // group holds a value here: without one the verdict was Failed, and guard() has already ended
    // the click.
    const GuardResult d = delete_collection(tranday_, *group, progress_of(Label6));
    // Taken out before guard() gets the result, because a failed deletion is shown as a plain
    // failure and not in the form guard() uses for a failed check.
    if (d.verdict == Verdict::Failed) {
        // Rolled back: the collection is whole again.
        set_running(false, Label6, {});
        frame::show_ending(app::Ending::plain_failure(d.outcome), this);
        return;
    }
    if (d.verdict != Verdict::Go) {
        // Locked or written off since the check: refused with its text, nothing deleted.
        static_cast<void>(guard(d, true));
        return set_running(false, Label6, {});
    }
    set_running(false, Label6, {});
    dialogs::inform(kDeleted, this);
    // The lists may still offer the collection that is now gone. Entries, texts and both arrays
    // are emptied together, and the fillers read them anew.
    for (QComboBox* c : {static_cast<QComboBox*>(CBO_TranDay), static_cast<QComboBox*>(CBO_GrpID2)}) {
        c->clear();
        c->setEditText(QString());
    }
    date_value_array_.clear();
    group_id_array2_.clear();
}

void KIV2200F1::confirm_redate() {
    if (running_) return;
    set_running(true, Label10, kRunning);
    // Hidden during the check, as in confirm_generate(), and shown again once the dates are
    // accepted.
    Label10->hide();
    if (!Check_Text3()) return set_running(false, Label10, {});
    Label10->setText(kRunning);
    Label10->show();
    dialogs::let_paint();
    const auto group = group_of(CBO_GrpID3, group_id_array3_);
    // A typed group names no collection: the guard ends silently.
    if (!group || !guard(check_collection(new_tranday3_, *group, false), false)) return set_running(false, Label10, {});
    // The guard was asked about the new date, not the old one. Here the old date goes first; both
    // are QDate, so the compiler would not notice a swap.
    const RunResult r = redate(tranday_, new_tranday3_, *group, progress_of(Label10));
    if (report(r)) {
        set_running(false, Label10, {});
        dialogs::inform(kAdded, this);
        finish_write();
        return;
    }
    set_running(false, Label10, {});
}

// Takes the same steps as confirm_redate() with the fields of the fourth tab. CBO_GrpID4,
// group_id_array4_ and new_tranday4_ have to be used together, since their counterparts on the
// third tab have the same types.
void KIV2200F1::confirm_recollect() {
    if (running_) return;
    set_running(true, Label13, kRunning);
    Label13->hide();
    if (!Check_Text4()) return set_running(false, Label13, {});
    Label13->setText(kRunning);
    Label13->show();
    dialogs::let_paint();
    const auto group = group_of(CBO_GrpID4, group_id_array4_);
    if (!group || !guard(check_collection(new_tranday4_, *group, false), false)) return set_running(false, Label13, {});
    // tranday_ is shared by all four tabs; it holds this tab's old day because Check_Text4() has
    // just set it in the same click.
    const RunResult r = recollect(tranday_, new_tranday4_, *group, progress_of(Label13));
    if (report(r)) {
        set_running(false, Label13, {});
        dialogs::inform(kAdded, this);
        finish_write();
        return;
    }
    set_running(false, Label13, {});
}

void KIV2200F1::exit() {
    // Does nothing while an operation runs, so the change to Kiv0000P1 cannot begin in the middle
    // of one.
    if (running_) return;
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

}  // namespace kiv::p2200
