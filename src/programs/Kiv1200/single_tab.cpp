/*
 * Builds the entry tab for one student, wires its fields and buttons, and checks, inserts,
 * corrects or deletes the student through the database. build() must run before wire(), which uses
 * the widgets it creates. A grid row enters through show_student(), which fills the fields and
 * keeps the stored record in loaded_. confirm() then runs check_Text(), collects the values with
 * student_values() and companions(), and hands them to the insert or the update. The WorkState
 * ties the steps together: loading marks text the program puts in, edit_state tells whether there
 * is anything to save, and cur_stdid and loaded_grid decide between a new student and a
 * correction.
 */
#include "single_tab.h"

#include "KIV1200F1.h"
#include "query_tab.h"
#include "tab_common.h"

#include "collection/student_record.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "text/check_digits.h"
#include "text/grades.h"
#include "text/idno.h"
#include "ui/build.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"
#include "ui/code_grid.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/key_set.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"
#include "ui/seat_no.h"
#include "ui/tab_keys.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace kiv::p1200 {

using namespace tabs;
using ui::Ime;

namespace {

// Up and Down move between the fields of the single-entry tab.
class Arrows : public QObject {
public:
    using QObject::QObject;
    // Asked before the ordinary focus move; when it is unset, or returns false, Up and Down go to
    // the previous or next field.
    std::function<bool(QWidget*, int)> special;  // true: the key was taken

protected:
    // Up and Down are swallowed after the move, so the widget does not act on them a second time.
    // Other keys pass untouched, and so do the arrows while moving_in_list() says that a list is
    // being moved.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || ui::moving_in_list()) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        const int k = key->key();
        if (k != Qt::Key_Up && k != Qt::Key_Down) return false;
        // The cast holds because wire() installs this filter on widgets only.
        auto* w = static_cast<QWidget*>(o);
        ui::move_in_list(w, key);  // a list moves as well: the sex is chosen with the arrows
        if (special && special(w, k)) return true;
        if (k == Qt::Key_Up)
            ui::focus_previous(w);
        else
            ui::focus_next(w);
        return true;
    }
};

// Letters and digits only (the identity number box), after the window's upper-casing.
class IdKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true drops the event. Input method events are refused whole, so composed text does
    // not get in around the key test. Keys that type no character, such as Home, pass. Codes 8, 9
    // and 13 are Backspace, Tab and Enter: "A" (65) goes through, "-" (45) is dropped.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::InputMethod) return true;
        if (e->type() != QEvent::KeyPress) return false;
        const QChar c = ui::typed_char(static_cast<QKeyEvent*>(e), true);
        if (c.isNull()) return false;
        const ushort u = c.unicode();
        return !(u == 8 || u == 9 || u == 13 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'));
    }
};

// The caption starts 30 units lower than the field of the same row: for a row at 240 it is placed
// at 270.
QLabel* field_label(QWidget* tab, const QString& text, int top, const char* name) {
    return ui::label(tab, text, 240, top + 30, 2200, 300, {}, name);
}

// The sex list takes "1" and "2" as the hint beside it says: 1 男, 2 女.
class SexKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // The digit picks the entry and is then swallowed, so it is not typed into the box as well. If
    // the list lacks the text, findText() gives -1 and the choice is emptied.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const QChar c = ui::typed_char(static_cast<QKeyEvent*>(e));
        if (c != QLatin1Char('1') && c != QLatin1Char('2')) return false;
        auto* combo = static_cast<QComboBox*>(o);
        combo->setCurrentIndex(combo->findText(sex_text(QString(c))));
        return true;
    }
};

}  // namespace

// Only takes the window and the work state. The widget pointers are set in build(), so no other
// method may run before it.
SingleTab::SingleTab(KIV1200F1& window, WorkState& st) : w_(window), st_(st) {}

void SingleTab::build() {
    QWidget* tab = this;
    const int field = 2520;
    const int step = 450;
    int y = 240;
    // Hands out the top of the current row and moves on by one step: 240, 690, 1140 and so on.
    // Controls are 360 high, which leaves 90 between rows. A field inserted here pushes the later
    // rows down, while the list and the buttons have fixed places.
    auto next = [&] {
        const int t = y;
        y += step;
        return t;
    };
    int t = next();
    lbl_Grade = field_label(tab, QStringLiteral("年級"), t, "lbl_Grade");
    CBO_Grade = ui::control<ui::RefillComboBox>(tab, "CBO_Grade", field, t, 1200, 360);
    Txt_Grade_name = ui::control<ui::CaretStartEdit>(tab, "Txt_Grade_name", field + 1320, t, 2400, 360);
    t = next();
    lbl_ClsID = field_label(tab, QStringLiteral("班別"), t, "lbl_ClsID");
    CBO_ClsID = ui::control<ui::RefillComboBox>(tab, "CBO_ClsID", field, t, 1200, 360);
    Txt_Clsid_name = ui::control<ui::CaretStartEdit>(tab, "Txt_Clsid_name", field + 1320, t, 2400, 360);
    t = next();
    lbl_SeatNo = field_label(tab, QStringLiteral("座號"), t, "lbl_SeatNo");
    Txt_SeatNo = ui::control<ui::CaretStartEdit>(tab, "Txt_SeatNo", field, t, 1200, 360);
    t = next();
    lbl_StdName = field_label(tab, QStringLiteral("學生姓名"), t, "lbl_StdName");
    Txt_StdName = ui::control<ui::CaretStartEdit>(tab, "Txt_StdName", field, t, 2400, 360);
    t = next();
    lbl_StdSex = field_label(tab, QStringLiteral("性別"), t, "lbl_StdSex");
    CBO_StdSex = ui::control<ui::RefillComboBox>(tab, "CBO_StdSex", field, t, 1200, 360);
    ui::label(tab, QStringLiteral("1男 2女"), field + 1320, t + 30, 1200);
    t = next();
    lbl_StdNo = field_label(tab, QStringLiteral("學號"), t, "lbl_StdNo");
    Txt_StdNo = ui::control<ui::CaretStartEdit>(tab, "Txt_StdNo", field, t, 2400, 360);
    t = next();
    Chk_Giro = ui::control<QCheckBox>(tab, "Chk_Giro", field, t, 1200, 360, QStringLiteral("純臨櫃"));
    t = next();
    lbl_AcctName = field_label(tab, QStringLiteral("轉帳戶名"), t, "lbl_AcctName");
    Txt_AcctName = ui::control<ui::CaretStartEdit>(tab, "Txt_AcctName", field, t, 2400, 360);
    t = next();
    lbl_AcctID = field_label(tab, QStringLiteral("轉帳戶身分證編號"), t, "lbl_AcctID");
    MSK_AcctID = ui::control<ui::CaretStartEdit>(tab, "MSK_AcctID", field, t, 2400, 360);
    t = next();
    lbl_Deposit = field_label(tab, QStringLiteral("存款別"), t, "lbl_Deposit");
    OPT_Deposit_P = ui::control<QRadioButton>(tab, "OPT_Deposit_P", field, t, 1200, 360, QStringLiteral("存簿"));
    OPT_Deposit_G = ui::control<QRadioButton>(tab, "OPT_Deposit_G", field + 1320, t, 1200, 360, QStringLiteral("劃撥"));
    t = next();
    lbl_OffNo = field_label(tab, QStringLiteral("立帳局號"), t, "lbl_OffNo");
    Msk_OffNo = ui::control<ui::CaretStartEdit>(tab, "Msk_OffNo", field, t, 1800, 360);
    t = next();
    lbl_AcctNo = field_label(tab, QStringLiteral("存簿帳號"), t, "lbl_AcctNo");
    Msk_AcctNo = ui::control<ui::CaretStartEdit>(tab, "Msk_AcctNo", field, t, 1800, 360);
    t = next();
    lbl_GiroNo = field_label(tab, QStringLiteral("劃撥帳號"), t, "lbl_GiroNo");
    Msk_GiroNo = ui::control<ui::CaretStartEdit>(tab, "Msk_GiroNo", field, t, 1800, 360);
    t = next();
    lbl_StdTel = field_label(tab, QStringLiteral("電話號碼"), t, "lbl_StdTel");
    Txt_StdTel = ui::control<ui::CaretStartEdit>(tab, "Txt_StdTel", field, t, 3600, 360);
    t = next();
    lbl_StdAddr = field_label(tab, QStringLiteral("地址"), t, "lbl_StdAddr");
    // The fifteenth row, at 6540. The field reaches to 11520 and so runs beneath the identity
    // list, which starts at 9480 but ends at 6000.
    Txt_StdAddr = ui::control<ui::CaretStartEdit>(tab, "Txt_StdAddr", field, t, 9000, 360);

    Label_status = ui::label(tab, QStringLiteral(" 所  有  身  分  別"), 9480, 240, 4800, 330, {}, "Label_status");
    Lst_status = ui::control<QListWidget>(tab, "Lst_status", 9480, 600, 4800, 5400);

    // Fixed, not taken from next(). The address row ends at 6900, so two more rows would fit above
    // the buttons; a third, from 7890 to 8250, would run into them.
    const int by = 8160;
    Cmd_confirm = ui::button(tab, "Cmd_confirm", QStringLiteral("確認 S"), 2520, by, 1300, 450);
    Cmd_delete = ui::button(tab, "Cmd_delete", QStringLiteral("刪除 D"), 4200, by, 1300, 450);
    Cmd_clear = ui::button(tab, "Cmd_clear", QStringLiteral("清除 X"), 5880, by, 1300, 450);
    Cmd_exit = ui::button(tab, "Cmd_exit", QStringLiteral("離開 E"), 7560, by, 1300, 450);

    // The order must begin with the grade and end with the exit button, because wire() closes the
    // ring between these two. Fields that the payment rules disable stay in the order; Qt passes
    // over them.
    ui::tab_order({CBO_Grade,  Txt_Grade_name, CBO_ClsID,  Txt_Clsid_name, Txt_SeatNo,    Txt_StdName, CBO_StdSex, Txt_StdNo,
                   Chk_Giro,   Txt_AcctName,   MSK_AcctID, OPT_Deposit_P,  OPT_Deposit_G, Msk_OffNo,   Msk_AcctNo, Msk_GiroNo,
                   Txt_StdTel, Txt_StdAddr,    Lst_status, Cmd_confirm,    Cmd_delete,    Cmd_clear,   Cmd_exit});
}

// The list is refilled before a failure is reported, so entries of an earlier read do not stay on
// show. False means that the failure has already been told to the clerk.
bool SingleTab::load_statuses(bool let_events_run) {
    db::Connection c;
    const auto list = statuses(c);
    fill_statuses(list.shown_or({}), let_events_run);
    if (!list) frame::show_ending(app::Ending::plain_failure(list.outcome()), &w_);
    return list.ok();
}

// Row i of Lst_status and entry i of st_.status_list belong together: companions() and
// show_student() go from one to the other by index. They are therefore emptied and filled side by
// side and must not be sorted or changed alone.
void SingleTab::fill_statuses(const QList<Status>& list, bool let_events_run) {
    Lst_status->clear();
    st_.status_list.clear();
    for (const Status& s : list) {
        {
            const QScopedValueRollback<bool> filling(st_.loading, true);  // an entry put in is no tick of the clerk's
            auto* item = new QListWidgetItem(s.name, Lst_status);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The state has to be set even though it is unticked: Qt draws a check box only for an
            // item that has a check state.
            item->setCheckState(Qt::Unchecked);
        }
        st_.status_list << s.id;
        // Events run only after the id has been added and st_.loading has its former value back,
        // so a tick made meanwhile finds both lists equally long and counts as the clerk's.
        if (let_events_run) QApplication::processEvents();
    }
}

// Loading is on throughout, so that the emptying is no edit. Whether grade, class and seat are
// open, the student's id and the edit state are left to the caller.
void SingleTab::empty_single_fields() {
    const QScopedValueRollback<bool> emptying(st_.loading, true);
    for (QComboBox* c :
         {static_cast<QComboBox*>(CBO_Grade), static_cast<QComboBox*>(CBO_ClsID), static_cast<QComboBox*>(CBO_StdSex)}) {
        // Both index and text are reset, since these boxes can hold typed text that is no entry of
        // their list.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QLineEdit* e : {Txt_SeatNo, Txt_StdName, Txt_StdNo, Txt_AcctName, MSK_AcctID, Txt_StdTel, Txt_StdAddr}) e->clear();
    Chk_Giro->setChecked(false);
    OPT_Deposit_P->setChecked(true);
    // Called by hand because toggled does not fire when the box was already unticked. It also runs
    // deposit_rule(), which setChecked() on the radio button does not start: wire() listens to
    // clicked.
    giro_click();
    // The passbook layout just applied empties the giro number alone, so the three numbers are
    // cleared here explicitly.
    Msk_OffNo->setText(QString());
    Msk_AcctNo->setText(QString());
    Msk_GiroNo->setText(QString());
}

// Moves the state from None to Fields and leaves a state already set as it is. confirm() skips the
// update while the state is None, so a new input field must reach this method or its change would
// not be saved.
void SingleTab::track() {
    if (st_.loading) return;  // the program fills the lists; the caller sets the state after
    if (st_.edit_state == EditState::None) st_.edit_state = EditState::Fields;
}

// To be run once: a second call would connect the lambdas again and every click and edit would be
// handled twice.
void SingleTab::wire() {
    ui::make_list_combo(CBO_Grade);
    ui::make_list_combo(CBO_ClsID);
    ui::make_list_combo(CBO_StdSex);
    // Opening the grade or class list counts as a change; the class list is read afresh.
    CBO_Grade->set_filler([this](QComboBox*) { st_.edit_state = EditState::Fields; });
    CBO_ClsID->set_checked_filler([this](QComboBox* c) {
        const db::Outcome filled =
            ui::fill_class_list({c}, text::grade_num(CBO_Grade->currentText()), ui::ClassSource::LiveStudents);
        // Set whether or not the read worked; what came of the read is the filler's return value.
        // The list belongs to the grade in the box at the moment of opening.
        st_.edit_state = EditState::Fields;
        return frame::list_filled(filled, c->window());
    });
    // Unlike the two lists above, this one goes through track(), so opening it while the program
    // fills the fields changes nothing.
    CBO_StdSex->set_filler([this](QComboBox*) { track(); });
    ui::combo_digits_keypress(CBO_Grade, ui::open_digits());
    ui::combo_digits_keypress(CBO_ClsID, ui::open_digits());
    ui::combo_digits_keypress(Txt_SeatNo, ui::open_digits());
    ui::combo_listonly_keypress(CBO_StdSex, ui::ListOnly::StaysBackspace);
    // Qt asks the filter installed last first, so this one sees "1" and "2" before filters put on
    // the box earlier.
    CBO_StdSex->installEventFilter(new SexKeys(CBO_StdSex));
    MSK_AcctID->installEventFilter(new IdKeys(MSK_AcctID));

    // These limits count characters, while hold_to_bytes() below counts bytes, and both apply. The
    // account holder, for example, takes at most 10 characters and at most 12 bytes.
    Txt_SeatNo->setMaxLength(3);
    Txt_StdName->setMaxLength(12);
    Txt_StdNo->setMaxLength(10);
    Txt_AcctName->setMaxLength(10);
    MSK_AcctID->setMaxLength(10);
    Txt_Grade_name->setMaxLength(10);
    Txt_Clsid_name->setMaxLength(10);
    Txt_StdTel->setMaxLength(20);
    Txt_StdAddr->setMaxLength(80);
    // The masks take digits with a fixed dash before the last one: seven digits for office and
    // passbook account, eight for giro. Even an empty box returns the dash from text(), so
    // isEmpty() tells nothing here and the numbers are read through digits_of().
    Msk_OffNo->setInputMask(QStringLiteral("999999-9;_"));
    Msk_AcctNo->setInputMask(QStringLiteral("999999-9;_"));
    Msk_GiroNo->setInputMask(QStringLiteral("9999999-9;_"));

    const auto tracked = [this] { track(); };
    // These fields hand their change handler to hold_to_bytes() instead of connecting textChanged
    // here.
    for (const auto& [f, bytes] : {std::pair{Txt_Grade_name, 10},
                                   {Txt_Clsid_name, 10},
                                   {Txt_StdName, 12},
                                   {Txt_AcctName, 12},
                                   {Txt_StdTel, 20},
                                   {Txt_StdAddr, 80}})
        ui::hold_to_bytes(f, bytes, tracked);
    for (QLineEdit* f : {Txt_StdNo, Msk_OffNo, Msk_AcctNo, Msk_GiroNo}) connect(f, &QLineEdit::textChanged, this, tracked);
    connect(CBO_Grade, &QComboBox::editTextChanged, this, tracked);
    connect(CBO_StdSex, &QComboBox::editTextChanged, this, tracked);
    // Setting the shortened text fires this signal again from inside the handler. "123" becomes
    // "12", the inner run finds two characters and only tracks, and the recursion ends there.
    connect(CBO_ClsID, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (t.size() > 2) CBO_ClsID->setEditText(t.left(2));
        track();
    });
    ui::seat_no_change(Txt_SeatNo, QStringLiteral("不能超過%1號").arg(collection::student::kMaxSeat), tracked);
    connect(MSK_AcctID, &QLineEdit::textChanged, this, [this] {
        track();
        // Set even while the program loads, because only track() looks at st_.loading.
        // insert_Text2() therefore resets it after filling the box.
        st_.acct_id_changed = true;
    });
    ui::advance_when_full(Txt_StdNo, 10);

    for (QWidget* f : {static_cast<QWidget*>(CBO_Grade), static_cast<QWidget*>(CBO_ClsID), static_cast<QWidget*>(Txt_SeatNo),
                       static_cast<QWidget*>(Txt_StdNo), static_cast<QWidget*>(MSK_AcctID), static_cast<QWidget*>(Msk_OffNo),
                       static_cast<QWidget*>(Msk_AcctNo), static_cast<QWidget*>(Msk_GiroNo), static_cast<QWidget*>(Txt_StdTel)})
        ui::field_ime(f, Ime::Off);
    for (QWidget* f :
         {static_cast<QWidget*>(Txt_Grade_name), static_cast<QWidget*>(Txt_Clsid_name), static_cast<QWidget*>(Txt_StdName),
          static_cast<QWidget*>(CBO_StdSex), static_cast<QWidget*>(Txt_AcctName), static_cast<QWidget*>(Txt_StdAddr)})
        ui::field_ime(f, Ime::On);

    on_leave(CBO_Grade, [this] { grade_lost_focus(); });
    on_leave(CBO_ClsID, [this] { class_lost_focus(); });
    // Leaving the name proposes the student as the account holder, but a holder already entered
    // stays.
    on_leave(Txt_StdName, [this] {
        if (Txt_AcctName->text().isEmpty()) fill_acct_name();
    });
    on_leave(Msk_OffNo, [this] { account_lost_focus(Msk_OffNo, Account::Office, QStringLiteral("局 號 錯 誤")); });
    on_leave(Msk_AcctNo, [this] { account_lost_focus(Msk_AcctNo, Account::Passbook, QStringLiteral("帳 號 錯 誤")); });
    on_leave(Msk_GiroNo, [this] { account_lost_focus(Msk_GiroNo, Account::Giro, QStringLiteral("帳 號 錯 誤")); });
    on_leave(MSK_AcctID, [this] { acct_id_lost_focus(); });
    // Entering the box starts a new watch, so that leaving it judges only a number changed since
    // then. When acct_id_lost_focus() itself puts the focus back, that is not a new entry and the
    // flag stays as it is.
    on_enter(MSK_AcctID, [this] {
        if (!refocusing_) st_.acct_id_changed = false;
    });

    // toggled also fires when the program changes the tick. The layout then follows as well, while
    // track() is held back by st_.loading.
    connect(Chk_Giro, &QCheckBox::toggled, this, [this] {
        track();
        giro_click();
    });
    // clicked does not fire on setChecked(), so this covers the clerk's choice only. Code that
    // sets the deposit kind has to call deposit_rule() itself.
    for (QRadioButton* o : {OPT_Deposit_P, OPT_Deposit_G})
        connect(o, &QRadioButton::clicked, this, [this] {
            track();
            deposit_rule();
        });
    // Qt reports any change of an item here, also its text and flags, so code that fills or ticks
    // the list must set st_.loading first.
    connect(Lst_status, &QListWidget::itemChanged, this, [this] {
        if (!st_.loading) st_.edit_state = EditState::Fields;
    });
    // The leave checks run as the focus leaves a control, but not toward the exit button,
    // so the window can always be left. A tick of the identity list is tracked as it is
    // made: leaving the list changes nothing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // A null on either side means that the focus comes from or goes outside the program, and
        // another window is for instance a message box. In these cases the field has not really
        // been left and nothing is applied.
        if (!old || now == Cmd_exit || !now || now->window() != &w_) return;
        if (old == Chk_Giro) giro_validate();
        if (old == OPT_Deposit_P || old == OPT_Deposit_G) deposit_rule();
    });

    auto* arrows = new Arrows(this);
    // Makes the arrows a ring like Tab: Up on the grade goes to the exit button and Down on the
    // exit button to the grade. Elsewhere false leaves the step to the filter.
    arrows->special = [this](QWidget* w, int k) {
        if (w == CBO_Grade && k == Qt::Key_Up) {
            Cmd_exit->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (w == Cmd_exit && k == Qt::Key_Down) {
            CBO_Grade->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    };
    // The identity list is left out on purpose of this filter: there Up and Down walk through its
    // entries.
    for (QWidget* w :
         {static_cast<QWidget*>(CBO_Grade),      static_cast<QWidget*>(Txt_Grade_name), static_cast<QWidget*>(CBO_ClsID),
          static_cast<QWidget*>(Txt_Clsid_name), static_cast<QWidget*>(Txt_SeatNo),     static_cast<QWidget*>(Txt_StdName),
          static_cast<QWidget*>(CBO_StdSex),     static_cast<QWidget*>(Txt_StdNo),      static_cast<QWidget*>(Chk_Giro),
          static_cast<QWidget*>(Txt_AcctName),   static_cast<QWidget*>(MSK_AcctID),     static_cast<QWidget*>(OPT_Deposit_P),
          static_cast<QWidget*>(OPT_Deposit_G),  static_cast<QWidget*>(Msk_OffNo),      static_cast<QWidget*>(Msk_AcctNo),
          static_cast<QWidget*>(Msk_GiroNo),     static_cast<QWidget*>(Txt_StdTel),     static_cast<QWidget*>(Txt_StdAddr),
          static_cast<QWidget*>(Cmd_confirm),    static_cast<QWidget*>(Cmd_delete),     static_cast<QWidget*>(Cmd_clear),
          static_cast<QWidget*>(Cmd_exit)})
        w->installEventFilter(arrows);
    // The tab's fields are a ring without the tab bar: Tab on the exit button wraps
    // around to the grade, and Shift+Tab on the grade back to the exit button.
    ui::close_ring(CBO_Grade, Cmd_exit);

    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { Cmd_confirm_Click(); });
    connect(Cmd_delete, &QPushButton::clicked, this, [this] { Cmd_delete_Click(); });

    // The captions of the account fields are missing here because their colours follow the payment
    // kind; giro_click() and deposit_rule() paint them.
    for (QLabel* l : {lbl_Grade, lbl_ClsID, lbl_SeatNo, lbl_StdName}) paint(l, kRequired);
    for (QLabel* l : {lbl_StdSex, lbl_StdNo, lbl_StdTel, lbl_StdAddr}) paint(l, kOptional);
}

// The name a list's choice shows, put in by the program: no edit of the clerk's.
void SingleTab::show_name(QLineEdit* field, const QString& name) {
    // The former value comes back at the end, so a call during a longer load does not end that
    // load's protection.
    const QScopedValueRollback<bool> filling(st_.loading, true);
    field->setText(name);
}

void SingleTab::grade_lost_focus() {
    const QString g = CBO_Grade->currentText();
    // Emptied before the look-up, so that an empty grade or a failed read does not leave the name
    // of the grade before.
    show_name(Txt_Grade_name, QString());
    if (g.isEmpty()) return;
    db::Connection con;
    const auto name = read_grade_name(con, text::grade_num(g));
    if (!name) return frame::show_ending(app::Ending::plain_failure(name.outcome()), &w_);
    // Kept apart from the box, whose text the clerk may overtype. companions() passes both on, the
    // name as read and the name as shown.
    grade_read_ = *name;
    show_name(Txt_Grade_name, name->text());
    QApplication::processEvents();
}

void SingleTab::class_lost_focus() {
    const QString c = CBO_ClsID->currentText();
    const QString g = CBO_Grade->currentText();
    show_name(Txt_Clsid_name, QString());
    // A class is looked up within its grade, so both are needed; with one missing the name simply
    // stays empty.
    if (c.isEmpty() || g.isEmpty()) return;
    db::Connection con;
    const auto name = read_class_name(con, text::grade_num(g), leading(c));
    if (!name) return frame::show_ending(app::Ending::plain_failure(name.outcome()), &w_);
    class_read_ = *name;
    show_name(Txt_Clsid_name, name->text());
    QApplication::processEvents();
}

// Lays the fields out for the tick. With counter-only ticked, the account fields are closed and
// greyed but keep their text; giro_validate() empties holder and identity number when the box is
// left. A tick taken back before that loses neither.
void SingleTab::giro_click() {
    const bool counter = Chk_Giro->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Txt_AcctName), static_cast<QWidget*>(MSK_AcctID),
                       static_cast<QWidget*>(OPT_Deposit_P), static_cast<QWidget*>(OPT_Deposit_G)})
        w->setEnabled(!counter);
    if (counter) {
        for (QLineEdit* f : {Msk_OffNo, Msk_AcctNo, Msk_GiroNo}) f->setEnabled(false);
        for (QWidget* l :
             {static_cast<QWidget*>(lbl_AcctName), static_cast<QWidget*>(lbl_AcctID), static_cast<QWidget*>(lbl_Deposit),
              static_cast<QWidget*>(lbl_OffNo), static_cast<QWidget*>(lbl_AcctNo), static_cast<QWidget*>(lbl_GiroNo),
              static_cast<QWidget*>(OPT_Deposit_P), static_cast<QWidget*>(OPT_Deposit_G)})
            paint(l, kNotApplicable);
        for (QLineEdit* f : {Txt_AcctName, MSK_AcctID, Msk_OffNo, Msk_AcctNo, Msk_GiroNo}) paint(f, kClosedText, QPalette::Text);
        return;
    }
    // Taking the tick away goes back to passbook whatever was chosen before, and deposit_rule()
    // then empties the giro number. Code that loads a student must therefore set the deposit kind
    // and the numbers after this call.
    OPT_Deposit_P->setChecked(true);
    deposit_rule();
    // Not during a load: there the holder comes from the stored row, and an empty one must not be
    // replaced by the student's name.
    if (Txt_AcctName->text().isEmpty() && !st_.loading) fill_acct_name();
    for (QLabel* l : {lbl_AcctName, lbl_AcctID}) paint(l, kRequired);
    for (QWidget* l :
         {static_cast<QWidget*>(lbl_Deposit), static_cast<QWidget*>(OPT_Deposit_P), static_cast<QWidget*>(OPT_Deposit_G)})
        paint(l, kOptional);
    for (QLineEdit* f : {Txt_AcctName, MSK_AcctID}) paint(f, kOpenText, QPalette::Text);
}

// Leaving the box: a counter-only student loses the holder and the identity number;
// a transfer student keeps the deposit kind shown and its numbers. Leaving alone
// changes nothing: a tick is tracked as it is made, an emptied box as it empties.
void SingleTab::giro_validate() {
    const bool counter = Chk_Giro->isChecked();
    if (counter) {
        // The tick has normally applied this layout already; running it again changes nothing
        // more.
        giro_click();
        Txt_AcctName->clear();
        MSK_AcctID->clear();
        return;
    }
    // giro_click() is not used on this side, because it would switch back to passbook and so empty
    // a giro number the clerk has entered.
    for (QWidget* w : {static_cast<QWidget*>(Txt_AcctName), static_cast<QWidget*>(MSK_AcctID),
                       static_cast<QWidget*>(OPT_Deposit_P), static_cast<QWidget*>(OPT_Deposit_G)})
        w->setEnabled(true);
    for (QLabel* l : {lbl_AcctName, lbl_AcctID}) paint(l, kRequired);
    for (QWidget* l :
         {static_cast<QWidget*>(lbl_Deposit), static_cast<QWidget*>(OPT_Deposit_P), static_cast<QWidget*>(OPT_Deposit_G)})
        paint(l, kOptional);
    for (QLineEdit* f : {Txt_AcctName, MSK_AcctID}) paint(f, kOpenText, QPalette::Text);
    deposit_rule();
}

// Opens the boxes of the chosen deposit kind and empties and closes those of the other, so only
// one kind's numbers remain. It may run repeatedly with the same result.
void SingleTab::deposit_rule() {
    if (Chk_Giro->isChecked()) return;  // the counter-only layout closes every account box
    const bool passbook = OPT_Deposit_P->isChecked();
    // Office and account number belong together and are handled as a pair; the name fits the
    // passbook branch, while in the other branch the same two are closed.
    QLineEdit* open[] = {Msk_OffNo, Msk_AcctNo};
    if (passbook) {
        Msk_GiroNo->setEnabled(false);
        // Emptying a box that held a number fires textChanged, and outside a load this counts as
        // an edit.
        Msk_GiroNo->setText(QString());
        paint(Msk_GiroNo, kClosedText, QPalette::Text);
        paint(lbl_GiroNo, kNotApplicable);
        for (QLineEdit* f : open) {
            f->setEnabled(true);
            paint(f, kOpenText, QPalette::Text);
        }
        paint(lbl_OffNo, kRequired);
        paint(lbl_AcctNo, kRequired);
    } else {
        Msk_GiroNo->setEnabled(true);
        paint(Msk_GiroNo, kOpenText, QPalette::Text);
        paint(lbl_GiroNo, kRequired);
        for (QLineEdit* f : open) {
            f->setEnabled(false);
            f->setText(QString());
            paint(f, kClosedText, QPalette::Text);
        }
        paint(lbl_OffNo, kNotApplicable);
        paint(lbl_AcctNo, kNotApplicable);
    }
}

// A blank number passes here, since check_Text() decides whether it is required. The value goes
// into the work state before it is judged, so a wrong number is held there until check_Text()
// reads the boxes anew.
void SingleTab::account_lost_focus(QLineEdit* field, Account account, const QString& message) {
    if (refocusing_ || st_.loading) return;
    const QString d = digits_of(field);
    if (d.isEmpty()) return;
    if (field == Msk_OffNo) st_.off_no_value = d;
    if (field == Msk_AcctNo) st_.acct_no_value = d;
    if (field == Msk_GiroNo) st_.giro_no_value = d;
    if (account_number_ok(&w_, d, account, message)) return;
    QApplication::processEvents();
    // The field losing the focus now is not checked, so two wrong fields do not trade it for ever.
    refocusing_ = true;
    field->setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
}

// Asks about the number once per change. check_Text() does not repeat the question: it only wants
// the number filled in for a transfer student.
void SingleTab::acct_id_lost_focus() {
    if (refocusing_ || st_.loading) return;
    if (MSK_AcctID->text().isEmpty() || !st_.acct_id_changed) return;
    st_.acct_id_changed = false;  // leaving it again unchanged passes without a word
    st_.acct_id_value = MSK_AcctID->text();
    if (!acct_id_kept(&w_, st_.acct_id_value)) {
        // The flag keeps the forced return from being handled as a leave or an entry by the other
        // handlers.
        refocusing_ = true;
        MSK_AcctID->setFocus(Qt::OtherFocusReason);
        refocusing_ = false;
        return;
    }
    tell_id_holders(&w_, QStringLiteral("1"), st_.acct_id_value);
}

// ---------------------------------------------------------------- tab 0: load, check, save, delete

void SingleTab::insert_Text2(const ui::GridModel* g, int row, const QString& grade_name, const QString& class_name) {
    const auto v = [&](int c) { return g->text(row, c); };
    // Stays on through the whole filling, also while processEvents() runs below, so none of the
    // changed texts counts as an edit.
    st_.loading = true;
    st_.cur_stdid = v(kStdID);
    CBO_Grade->setEditText(text::grade_text(int(db::number(g->value(row, kGrade)))));
    Txt_Grade_name->setText(grade_name);
    CBO_ClsID->setEditText(v(kClsID));
    Txt_Clsid_name->setText(class_name);
    QApplication::processEvents();
    Txt_SeatNo->setText(v(kSeatNo));
    Txt_StdName->setText(v(kStdName));
    CBO_StdSex->setEditText(v(kStdSex));
    Txt_StdNo->setText(v(kStdNo));
    Chk_Giro->setChecked(db::number(g->value(row, kGiro)) != 0);
    // Called by hand for the case that the tick did not change and toggled stayed silent. It must
    // come before holder, deposit kind and numbers, as it goes back to passbook and empties the
    // giro number.
    giro_click();
    Txt_AcctName->setText(v(kAcctName));
    MSK_AcctID->setText(v(kAcctID));
    // An empty kind is shown as passbook; anything other than "P" is shown as giro.
    const QString deposit = v(kDeposit);
    if (deposit.isEmpty() || deposit == QLatin1String("P"))
        OPT_Deposit_P->setChecked(true);
    else
        OPT_Deposit_G->setChecked(true);
    // setChecked() above does not fire clicked, so the layout has to be brought in line here.
    deposit_rule();
    // The stored numbers are shown whatever the layout rules emptied.
    Msk_OffNo->setText(v(kOffNo));
    Msk_AcctNo->setText(v(kAcctNo));
    Msk_GiroNo->setText(v(kGiroNo));
    Txt_StdTel->setText(v(kStdTel));
    Txt_StdAddr->setText(v(kStdAddr));
    // Switched off outright, not put back to a former value, so this method must not be called
    // inside a longer load. show_student() ends its own load before it calls.
    st_.loading = false;
    // Filling the identity number set this flag although loading was on; without the reset, a
    // number merely shown would be questioned on leaving the box.
    st_.acct_id_changed = false;
}

// Checks the fields from top to bottom and stops at the first fault. Besides the answer it leaves
// results behind: trimmed fields, identity and account numbers in the work state and, for a new
// student, id and year. student_values() reads these, so it has to be called after this method
// returned true.
bool SingleTab::check_Text(db::Connection& c) {
    // Returns false so that a check can tell the clerk and leave in one statement. A closed field,
    // such as the grade of a locked student, is not given the focus.
    const auto stop = [this](const QString& message, QWidget* focus) {
        dialogs::inform(message, &w_);
        if (focus && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
        return false;
    };
    trim(CBO_Grade);
    const QString grade = CBO_Grade->currentText();
    if (grade.isEmpty()) return stop(QStringLiteral("年 級 必 須 輸 入"), CBO_Grade);
    if (!grade_texts().contains(grade)) {
        // A number the suite knows no grade for is not stored; "13" to "15" are the kindergarten years.
        if (student::grade_fault(text::grade_num(grade)) != student::GradeFault::None)
            return stop(QStringLiteral("年 級 輸 入 錯 誤"), CBO_Grade);
        // A grade outside the list whose number grade_fault() accepts gets the message but does
        // not stop the save.
        dialogs::inform(QStringLiteral("年 級 輸 入 錯 誤"), &w_);
    }
    trim(Txt_Grade_name);
    trim(CBO_ClsID);
    if (CBO_ClsID->currentText().isEmpty()) return stop(QStringLiteral("班 別 必 須 輸 入"), CBO_ClsID);
    trim(Txt_Clsid_name);
    // Only a correction must name an existing class. For a new student the look-up is skipped, and
    // confirm() records the class row as added after the insert.
    if (st_.loaded_grid != LoadedGrid::None) {
        const db::Check known = class_exists(c, text::grade_num(grade), leading(CBO_ClsID->currentText()));
        if (!known) {
            frame::show_ending(app::Ending::plain_failure(known.outcome()), &w_);
            return false;
        }
        if (!*known) return stop(QStringLiteral("班 別 輸 入 錯 誤"), nullptr);
    }
    trim(Txt_SeatNo);
    if (Txt_SeatNo->text().isEmpty()) return stop(QStringLiteral("座 號 必 須 輸 入"), Txt_SeatNo);
    trim(Txt_StdName);
    if (Txt_StdName->text().isEmpty()) return stop(QStringLiteral("學 生 姓 名 必 須 輸 入"), Txt_StdName);
    trim(CBO_StdSex);
    trim(Txt_StdNo);
    const bool transfer = !Chk_Giro->isChecked();
    trim(Txt_AcctName);
    if (Txt_AcctName->text().isEmpty() && transfer) return stop(QStringLiteral("轉 帳 戶 名 必 須 輸 入"), Txt_AcctName);
    // A number that is present is taken over for a counter-only student too; a missing one stops a
    // transfer student only. Otherwise the stored value is cleared, so that the number of an
    // earlier student does not go along.
    if (!MSK_AcctID->text().isEmpty())
        st_.acct_id_value = MSK_AcctID->text();
    else if (transfer)
        return stop(QStringLiteral("身 分 證 編 號 必 須 輸 入"), MSK_AcctID);
    else
        st_.acct_id_value.clear();
    const bool passbook = OPT_Deposit_P->isChecked();
    // insert_Text2() shows stored numbers even in closed boxes, so the other kind's numbers are
    // emptied before they are read. A passbook student with an old giro number loses it here. A
    // counter-only student keeps the numbers shown.
    if (transfer) {
        if (passbook)
            Msk_GiroNo->setText(QString());
        else {
            Msk_OffNo->setText(QString());
            Msk_AcctNo->setText(QString());
        }
    }
    struct Field {
        QLineEdit* field;
        QString* value;
        Account account;
        bool needed;
        QString missing, wrong;
    };
    // With passbook transfer the first two rows are needed, with giro transfer the last, and for a
    // counter-only student none.
    const Field accounts[] = {
        {Msk_OffNo, &st_.off_no_value, Account::Office, passbook && transfer, QStringLiteral("局 號 必 須 輸 入"),
         QStringLiteral("局 號 錯 誤")},
        {Msk_AcctNo, &st_.acct_no_value, Account::Passbook, passbook && transfer, QStringLiteral("存 簿 帳 號 必 須 輸 入"),
         QStringLiteral("帳 號 錯 誤")},
        {Msk_GiroNo, &st_.giro_no_value, Account::Giro, !passbook && transfer, QStringLiteral("劃 撥 帳 號 必 須 輸 入"),
         QStringLiteral("帳 號 錯 誤")},
    };
    for (const Field& a : accounts) {
        *a.value = digits_of(a.field);
        // A blank number stops the save only where it is needed, a wrong one in all three rows,
        // also for a counter-only student. Each value is stored before it is judged.
        switch (student::account_fault(a.account, *a.value)) {
            case student::NumberFault::Blank:
                if (a.needed) return stop(a.missing, a.field);
                break;
            case student::NumberFault::Wrong: return stop(a.wrong, a.field);
            case student::NumberFault::None: break;
        }
    }
    trim(Txt_StdTel);
    trim(Txt_StdAddr);
    // The id is fetched last, after every field has passed. A student being corrected keeps the id
    // already set.
    if (st_.loaded_grid == LoadedGrid::None) {
        const auto id = select_number(c);
        if (!id) {
            frame::show_ending(app::Ending::plain_failure(id.outcome()), &w_);
            return false;
        }
        // Two different misses: above, the read itself failed; here it worked but gave no number.
        if (!id->has_value()) return stop(kNoSchool, CBO_Grade);
        st_.cur_stdid = (*id)->stdid;
        st_.cur_stdyr1 = (*id)->yr1;
    }
    return true;
}

// Takes the identity and account numbers from the work state, not from the boxes, and is therefore
// valid only after check_Text(). The deposit kind is "P" or "G" even for a counter-only student,
// depending on the button marked.
Student SingleTab::student_values() const {
    Student s;
    s.stdid = st_.cur_stdid;
    s.grade = text::grade_num(CBO_Grade->currentText());
    s.cls = leading(CBO_ClsID->currentText());
    s.seat = leading(Txt_SeatNo->text());
    s.name = Txt_StdName->text();
    s.sex = CBO_StdSex->currentText();
    s.std_no = Txt_StdNo->text();
    s.giro = Chk_Giro->isChecked();
    s.acct_name = Txt_AcctName->text();
    s.acct_id = st_.acct_id_value;
    s.deposit = OPT_Deposit_P->isChecked() ? QStringLiteral("P") : QStringLiteral("G");
    s.off_no = st_.off_no_value;
    s.acct_no = st_.acct_no_value;
    s.giro_no = st_.giro_no_value;
    s.tel = Txt_StdTel->text();
    s.addr = Txt_StdAddr->text();
    // Follows the tick; without it the value is one space, not an empty text.
    s.check_giro = s.giro ? QStringLiteral("V") : QStringLiteral(" ");
    return s;
}

// Gives the student as the boxes show her, without changing a box and without needing
// check_Text(). The record kept at loading is built with it, so its values must take the form a
// save without edits would give them.
Student SingleTab::shown_student() const {
    Student s = student_values();
    for (QString* t : {&s.name, &s.sex, &s.std_no, &s.acct_name, &s.tel, &s.addr}) *t = t->trimmed();
    const bool transfer = !s.giro;
    const bool passbook = OPT_Deposit_P->isChecked();
    s.acct_id = MSK_AcctID->text();
    // The same emptying as in check_Text(), done on the copy. For a passbook transfer student with
    // a stored giro number, giro_no comes out empty here, although the box still shows it.
    s.off_no = transfer && !passbook ? QString() : digits_of(Msk_OffNo);
    s.acct_no = transfer && !passbook ? QString() : digits_of(Msk_AcctNo);
    s.giro_no = transfer && passbook ? QString() : digits_of(Msk_GiroNo);
    return s;
}

// Overwrites whatever the holder box contains; both callers first make sure that it is empty.
void SingleTab::fill_acct_name() {
    Txt_AcctName->setText(Txt_StdName->text());
    // The window's own value: another program's holder set meanwhile is kept, and refuses nothing.
    if (loaded_student())
        loaded_->row.shown.insert(QStringLiteral("AcctName"), student_fields(shown_student()).value(QStringLiteral("AcctName")));
}

Companions SingleTab::companions() const {
    Companions c;
    c.grade_name = Txt_Grade_name->text();
    c.class_name = Txt_Clsid_name->text();
    c.grade_read = grade_read_;
    c.class_read = class_read_;
    // Index i serves the list and the ids alike, and the loop ends at the shorter of the two. The
    // names of unticked identities are passed along too.
    for (int i = 0; i < Lst_status->count() && i < st_.status_list.size(); ++i) {
        if (Lst_status->item(i)->checkState() == Qt::Checked) c.statuses << st_.status_list.at(i).toLongLong();
        c.status_names.insert(st_.status_list.at(i).toLongLong(), Lst_status->item(i)->text());
    }
    // An identity the list does not show cannot be unticked: it stays as loaded.
    if (loaded_)
        for (qint64 code : loaded_->statuses)
            if (!st_.status_list.contains(QString::number(code)) && !c.statuses.contains(code)) c.statuses << code;
    return c;
}

// Gives the loaded record only if it belongs to the current student, otherwise null. loaded_ can
// outlast her: Cmd_delete_Click() clears cur_stdid but not loaded_. The pointer leads into
// loaded_, so it shows the new content once loaded_ is assigned.
const LoadedStudent* SingleTab::loaded_student() const {
    if (!loaded_ || st_.cur_stdid.isEmpty() || db::text(loaded_->row.key.value(QStringLiteral("StdID"))) != st_.cur_stdid)
        return nullptr;
    return &*loaded_;
}

// The names as the save left them, for the next save of these fields.
void SingleTab::names_saved(const Student& s, const Companions& with, bool class_row_added) {
    grade_read_ = name_after_save(grade_read_, s.grade, 0, with.grade_name, false);
    class_read_ = name_after_save(class_read_, s.grade, s.cls, with.class_name, class_row_added);
}

void SingleTab::Cmd_confirm_Click() {
    // The message boxes inside confirm() keep events running, and a second click would start a
    // second save. The wrapper opens the button again whichever way confirm() returns.
    Cmd_confirm->setEnabled(false);
    confirm();
    Cmd_confirm->setEnabled(true);
}

void SingleTab::confirm() {
    db::Connection c;
    // New is what comes with no grid loaded or with the batch grid. An empty id with the grade
    // closed counts as new as well; Cmd_delete_Click() clears the id and puts the grade back as
    // open or closed as it was.
    const bool new_student = st_.loaded_grid == LoadedGrid::None || st_.loaded_grid == LoadedGrid::Batch ||
                             (st_.cur_stdid.isEmpty() && !CBO_Grade->isEnabled());
    if (new_student) {
        st_.cur_stdid.clear();
        // Must precede check_Text(), which fetches an id and skips the class look-up only in this
        // state; a batch grid would otherwise be treated as a correction.
        st_.loaded_grid = LoadedGrid::None;
        if (!check_Text(c)) {
            st_.cur_stdid.clear();
            return;
        }
        const Student s = student_values();
        const db::Check held = select_repeat(c, s.grade, s.cls, s.seat);
        // A failed look-up stops the insert just as an occupied seat does; only the message
        // differs.
        if (!held || *held) {
            if (!held)
                frame::show_ending(app::Ending::plain_failure(held.outcome()), &w_);
            else
                dialogs::inform(QStringLiteral("此 年 班 座 號 重 複, 不 能 新 增"), &w_);
            // The id was set by check_Text(). Every way out before the insert has succeeded clears
            // it, so that no id remains for a student who was not stored.
            st_.cur_stdid.clear();
            return;
        }
        const Companions with = companions();
        const db::Guarded saved = exe_insert(c, s, st_.cur_stdyr1, with);
        if (!saved) {
            frame::show_ending(
                saved.refused() ? app::Ending::changed_since_listed(saved.changed) : app::Ending::plain_failure(saved.outcome),
                &w_);
            st_.cur_stdid.clear();
            return;
        }
        names_saved(s, with, true);
        dialogs::inform(QStringLiteral("新 增 成 功"), &w_);
        w_.clear_Text();
        CBO_Grade->setFocus(Qt::OtherFocusReason);
        st_.edit_state = EditState::None;  // leaving the emptied fields is no change
        return;
    }
    const LoadedStudent* was = loaded_student();
    // A grid is loaded, but the fields hold no student read from it, so there is no stored record
    // the update could be compared with.
    if (!was) {
        dialogs::inform(QStringLiteral("現 為 修 改 狀 態,請 先 清 除 資 料 再 新 增"), &w_);
        return;
    }
    if (!check_Text(c)) return;
    // Read only after check_Text(), whose own changes can count as edits. If it empties a leftover
    // giro number of a passbook student, the state becomes Fields and the update is carried out.
    if (st_.edit_state == EditState::None) {
        dialogs::inform(QStringLiteral("修 改 成 功"), &w_);  // what is shown is stored
        Txt_StdName->setFocus(Qt::OtherFocusReason);
        st_.edit_state = EditState::None;
        return;
    }
    const Student now = student_values();
    const Companions with = companions();
    const db::Guarded saved = exe_update(c, *was, now, with);
    // A refusal, where the data changed since it was listed, is told apart from a plain failure.
    // In both cases the fields and the edit state stay, so the clerk's input is not lost.
    if (!saved) {
        frame::show_ending(
            saved.refused() ? app::Ending::changed_since_listed(saved.changed) : app::Ending::plain_failure(saved.outcome), &w_);
        return;
    }
    bool reshow = false;
    // A save can succeed without having written anything; then the names and the query grid need
    // no renewal, and only the loaded record is adjusted.
    if (saved.wrote()) {
        // Worked out before loaded_ is assigned, because was points into loaded_.
        LoadedStudent after = student_after_save(*was, now, with);
        reshow = db::keep_stored(after.row, student_fields(now), saved);
        loaded_ = after;
        names_saved(now, with, false);
        // Done before show_again() further down, which takes the student from the query grid.
        w_.query_tab->refresh();
    } else if (loaded_) {
        reshow = db::keep_stored(loaded_->row, student_fields(now), saved);
    }
    // Another program's value kept over one the window only showed: the fields show what is stored.
    if (reshow) w_.query_tab->show_again(st_.cur_stdid);
    dialogs::inform(QStringLiteral("修 改 成 功"), &w_);
    Txt_StdName->setFocus(Qt::OtherFocusReason);
    st_.edit_state = EditState::None;  // after the focus moved: leaving a field is no change once saved
}

void SingleTab::Cmd_delete_Click() {
    // Without a loaded student there is nothing to delete.
    if (st_.loaded_grid == LoadedGrid::None || st_.cur_stdid.isEmpty()) {
        dialogs::inform(QStringLiteral("請先查詢資料再刪除"), &w_);
        return;
    }
    db::Connection c;
    // Without a matching loaded record the deletion still goes ahead by id, and the id then stands
    // in for the name.
    const LoadedStudent* was = loaded_student();
    const db::Guarded deleted = exe_delete(c, st_.cur_stdid, was ? was->row.name : st_.cur_stdid);
    if (!deleted) {
        frame::show_ending(
            deleted.refused() ? app::Ending::changed_since_listed(deleted.changed) : app::Ending::plain_failure(deleted.outcome),
            &w_);
        return;
    }
    w_.query_tab->refresh();
    dialogs::inform(QStringLiteral("刪 除 成 功"), &w_);
    // The names and the open or closed state of the three place fields are carried across the
    // emptying, so the tab stays locked or open as it was.
    const bool grade = CBO_Grade->isEnabled(), cls = CBO_ClsID->isEnabled(), seat = Txt_SeatNo->isEnabled();
    const QString grade_name = Txt_Grade_name->text(), class_name = Txt_Clsid_name->text();
    empty_single_fields();
    Txt_Grade_name->setText(grade_name);
    Txt_Clsid_name->setText(class_name);
    CBO_Grade->setEnabled(grade);
    CBO_ClsID->setEnabled(cls);
    Txt_SeatNo->setEnabled(seat);
    st_.cur_stdid.clear();
    // Comes last, since putting the two names back runs outside a load and can count as an edit.
    st_.edit_state = EditState::None;
}

// Empties and reopens the tab. The identities are read anew, not just unticked, so false means
// that this read failed and has been reported. Current id, loaded record and edit state are not
// touched here.
bool SingleTab::reset() {
    empty_single_fields();
    for (QWidget* w : {static_cast<QWidget*>(CBO_Grade), static_cast<QWidget*>(CBO_ClsID), static_cast<QWidget*>(Txt_SeatNo)})
        w->setEnabled(true);
    return load_statuses(false);
}

// Puts a grid row on the tab and records what a later save is compared with. If any read fails, it
// returns false with the fields, the list and loaded_ still as they were.
bool SingleTab::show_student(const ui::GridModel* g, int row) {
    // Everything the save writes back is read before anything is shown, on one connection.
    db::Connection c;
    const auto failed = [this](const db::Outcome& o) {
        frame::show_ending(app::Ending::plain_failure(o), &w_);
        return false;
    };
    const auto mine = student_statuses(c, g->text(row, kStdID));
    if (!mine) return failed(mine.outcome());
    const auto list = statuses(c);
    if (!list) return failed(list.outcome());
    const int grade = int(db::number(g->value(row, kGrade)));
    const QString cls = g->text(row, kClsID);
    const auto gname = read_grade_name(c, grade);
    if (!gname) return failed(gname.outcome());
    // Stays empty for a row without a class; the name box is then blank and class_read_ holds
    // nothing.
    std::optional<LoadedName> cname;
    if (!cls.isEmpty()) {
        const auto read = read_class_name(c, grade, leading(cls));
        if (!read) return failed(read.outcome());
        cname = *read;
    }
    fill_statuses(*list, false);
    st_.loading = true;
    for (const QString& code : *mine) {
        const int i = int(st_.status_list.indexOf(code));
        // An identity the list does not contain has no row to tick. It is still put into loaded_
        // below, from where companions() adds it to the save.
        if (i >= 0) Lst_status->item(i)->setCheckState(Qt::Checked);
    }
    // Ended before insert_Text2(), which switches loading on and off by itself.
    st_.loading = false;
    insert_Text2(g, row, gname->text(), cname ? cname->text() : QString());
    // What a correction is written over: the row as the grid loaded it, her identities and the names as read.
    QVariantList stored;
    // original() gives the cell as loaded, while the fields were filled from its present text. A
    // cell corrected in the grid but not yet saved thus differs from the stored record. The
    // columns must stay in grid order for query_record().
    for (int column = 0; column < kQueryColumns; ++column) stored << g->original(row, column);
    LoadedStudent was{query_record(stored), {}};
    // Possible only after insert_Text2(), because it reads the boxes.
    was.row.shown = student_fields(shown_student());  // a Null shown in the window's form is no change of the clerk's
    for (const QString& code : *mine) was.statuses << code.toLongLong();
    loaded_ = was;
    grade_read_ = *gname;
    class_read_ = cname;
    st_.edit_state = EditState::None;
    return true;
}

// Closes the place of a stored student, so that only the remaining fields can be corrected. The
// three stay closed until reset() opens them, and confirm() reads the closed grade as a sign when
// the id is empty.
void SingleTab::lock_student() {
    CBO_Grade->setEnabled(false);
    CBO_ClsID->setEnabled(false);
    Txt_SeatNo->setEnabled(false);
    st_.edit_state = EditState::None;
    Txt_StdName->setFocus(Qt::OtherFocusReason);
}

// A disabled box cannot take the focus, so with a locked student it goes to the name, the first
// field she can be corrected in.
void SingleTab::take_focus() {
    if (CBO_Grade->isEnabled())
        CBO_Grade->setFocus(Qt::OtherFocusReason);
    else
        Txt_StdName->setFocus(Qt::OtherFocusReason);
}

}  // namespace kiv::p1200
