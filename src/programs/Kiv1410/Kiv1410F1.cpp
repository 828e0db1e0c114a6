/*
 * Sets the convenience-store fees: whether the service is in use, the store's name, and for three
 * amount tiers an item code and the payer's fee. The constructor builds and connects the fields,
 * then loads the stored values through those same connections, so derived bounds and the clean-up
 * of unused tiers also run during a load. store() takes one snapshot of the boxes, which confirm
 * checks and then saves against record_, the state as last loaded. If another program's value was
 * kept, the form is loaded again. When that reload fails, confirming is switched off.
 */
#include "Kiv1410F1.h"

#include "kiv1410_core.h"

#include "app/school.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/key_set.h"
#include "ui/tab_order.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p1410 {

using ui::control;
using ui::label;

namespace {

// Shown when a load returns -2.
const QString kNoUnit =
    QStringLiteral(" 單 位 代 號(ATM) 為 0000 者") + QStringLiteral("\r\r") + QStringLiteral(" 無 法 委 託 超 商 ");

QLineEdit* field(QWidget* parent, const char* name, const QString& initial, int max_chars, int left, int top, int width,
                 bool right = true) {
    auto* f = control<QLineEdit>(parent, name, left, top, width, 330, initial);
    f->setMaxLength(max_chars);
    if (right) f->setAlignment(Qt::AlignRight);
    return f;
}

// Text of spaces alone counts as blank, so such an item code leaves its tier unused.
bool blank(const QLineEdit* f) { return f->text().trimmed().isEmpty(); }

}  // namespace

// The window-wide character filter is None because the store name and the item codes take more
// than digits; the digit fields get their own rule further down.
Kiv1410F1::Kiv1410F1(QWidget* parent)
    : ProgramWindow(
          parent, {"Kiv1410F1",
                   ui::ProgramFrame{
                       "fra_main", QStringLiteral("程式代號 KIV1410"), QStringLiteral("設定超商手續費"), {240, 120, 10320, 6360}},
                   ui::FormKeys{.uppercase = false,
                                .enter_tab = true,
                                .filter = ui::CharFilter::None,
                                .arrows_move = true,
                                .enter_tab_enabled = {}}}) {
    fra_main = frame_box();

    IsUseCVSY = control<QRadioButton>(fra_main, "IsUseCVSY", 360, 900, 1200, 330, QStringLiteral("委託"));
    IsUseCVSN = control<QRadioButton>(fra_main, "IsUseCVSN", 1680, 900, 1500, 330, QStringLiteral("終止委託"));
    for (QRadioButton* o : {IsUseCVSY, IsUseCVSN}) o->setStyleSheet(QStringLiteral("color: #ff0000;"));
    // Set before the toggled signal is connected, so nothing reacts to it yet; the explicit
    // SetControls call further down brings Frame1 into line.
    IsUseCVSN->setChecked(true);

    Frame1 = control<QGroupBox>(fra_main, "Frame1", 240, 1440, 9840, 3360, QStringLiteral("超商手續費"));

    // Columns of the tier rows.
    const int c_label = 240, c_item = 1680, c_low = 2580, c_to = 3540, c_high = 4500, c_text = 5520, c_fee = 7500, c_unit = 8160,
              c_giro_text = 8520;
    const ui::LabelStyle right{.align = Qt::AlignRight | Qt::AlignVCenter};
    label(Frame1, QStringLiteral("代收超商名稱"), c_label, 420, 1440, 330);
    txtCVSName = control<ui::CaretStartEdit>(Frame1, "txtCVSName", c_item, 420, 3300, 330, QStringLiteral("全家"));

    const int rows[3] = {1140, 1860, 2580};
    // Addresses of the member pointers, so that the loops below can create the fields row by row
    // and still assign the named members.
    QLineEdit** items[3] = {&txtCVSItem1, &txtCVSItem2, &txtCVSItem3};
    const char* item_names[3] = {"txtCVSItem1", "txtCVSItem2", "txtCVSItem3"};
    QLineEdit** payer[3] = {&txtCVSSmallUserFee, &txtCVSBtwnUserFee, &txtCVSExcdUserFee};
    const char* payer_names[3] = {"txtCVSSmallUserFee", "txtCVSBtwnUserFee", "txtCVSExcdUserFee"};
    QLineEdit** giro[3] = {&txtCVSSmallGiroFee, &txtCVSBtwnGiroFee, &txtCVSExcdGiroFee};
    const char* giro_names[3] = {"txtCVSSmallGiroFee", "txtCVSBtwnGiroFee", "txtCVSExcdGiroFee"};
    for (int i = 0; i < 3; ++i) {
        label(Frame1, QStringLiteral("代收項目代號"), c_label, rows[i], 1440, 330);
        *items[i] = field(Frame1, item_names[i], QString(), 3, c_item, rows[i], 720, false);
    }

    label(Frame1, QStringLiteral("未滿"), c_to, rows[0], 900, 330, right);
    // The initial bounds give three tiers without gap or overlap: below 20001, 20001 to 40000, and
    // 40001 to 60000. The 20001 and the step from 40000 to 40001 each stand in two boxes, which
    // the connections below keep in line.
    txtCVSSmallamt2 = field(Frame1, "txtCVSSmallamt2", QStringLiteral("20001"), 5, c_high, rows[0], 900);
    txtCVSSmallamt = field(Frame1, "txtCVSSmallamt", QStringLiteral("20001"), 5, c_low, rows[1], 900);
    label(Frame1, QStringLiteral("元     至"), c_to, rows[1], 960, 330);
    txtCVSBtwnAmt = field(Frame1, "txtCVSBtwnAmt", QStringLiteral("40000"), 5, c_high, rows[1], 900);
    txtCVSBtwnAmt2 = field(Frame1, "txtCVSBtwnAmt2", QStringLiteral("40001"), 5, c_low, rows[2], 900);
    label(Frame1, QStringLiteral("元     至"), c_to, rows[2], 960, 330);
    Text1 = field(Frame1, "Text1", QStringLiteral("60000"), 5, c_high, rows[2], 900);
    // The bounds cannot be typed, but setText still changes them on a load, and store() reads two
    // of them for the save.
    for (QLineEdit* amount : {txtCVSSmallamt, txtCVSSmallamt2, txtCVSBtwnAmt, txtCVSBtwnAmt2, Text1}) amount->setEnabled(false);

    for (int i = 0; i < 3; ++i) {
        label(Frame1, QStringLiteral("由繳款人負擔手續費"), c_text, rows[i], 1920, 330);
        *payer[i] = field(Frame1, payer_names[i], QStringLiteral("0"), 3, c_fee, rows[i], 600);
        label(Frame1, QStringLiteral("元"), c_unit, rows[i], 300, 330);
        // The school's share is kept as it stands and never shown.
        label(Frame1, QStringLiteral("由帳戶負擔手續費"), c_giro_text, rows[i], 1500, 330)->hide();
        *giro[i] = field(Frame1, giro_names[i], QStringLiteral("10"), 3, c_giro_text, rows[i], 600);
        (*giro[i])->hide();
        label(Frame1, QStringLiteral("元"), c_giro_text + 660, rows[i], 300, 330)->hide();
    }

    Cmd_confirm = ui::button(fra_main, "Cmd_confirm", QStringLiteral("確認 S"), 240, 5400, 1500, 495);
    Cmd_exit = ui::button(fra_main, "Cmd_exit", QStringLiteral("離開 E"), 8580, 5400, 1500, 495);
    connect(Cmd_confirm, &QPushButton::clicked, this, &Kiv1410F1::confirm_click);
    connect(Cmd_exit, &QPushButton::clicked, this, &Kiv1410F1::exit_click);

    // Field rules.
    auto set_modified = [this] { modified_ = true; };
    ui::hold_to_bytes(txtCVSName, 30, set_modified);
    // A changed code can empty later tiers, so it runs the clean-up as well as raising the flag.
    for (QLineEdit* item : {txtCVSItem1, txtCVSItem2, txtCVSItem3})
        ui::hold_to_bytes(item, 3, [this] {
            modified_ = true;
            clear_CVS_tiers();
        });
    for (QLineEdit* f : {txtCVSSmallamt, txtCVSSmallamt2, txtCVSBtwnAmt, txtCVSBtwnAmt2, Text1, txtCVSSmallUserFee,
                         txtCVSBtwnUserFee, txtCVSExcdUserFee, txtCVSSmallGiroFee, txtCVSBtwnGiroFee, txtCVSExcdGiroFee})
        connect(f, &QLineEdit::textChanged, this, set_modified);
    // One way only: the first row's limit follows the second row's lower bound.
    connect(txtCVSSmallamt, &QLineEdit::textChanged, txtCVSSmallamt2, &QLineEdit::setText);
    // The third tier starts one above the second tier's upper bound: "40000" gives 40001. Text
    // that is no number counts as 0 and gives 1.
    connect(txtCVSBtwnAmt, &QLineEdit::textChanged, this, [this](const QString& t) {
        bool ok = false;
        const qint64 v = t.trimmed().toLongLong(&ok);
        txtCVSBtwnAmt2->setText(QString::number((ok ? v : 0) + 1));
    });
    for (QRadioButton* o : {IsUseCVSY, IsUseCVSN}) {
        // toggled also fires when the load calls setChecked, so the frame follows the stored
        // choice; clicked fires for the user alone and so is the one that marks a change.
        connect(o, &QRadioButton::toggled, this, &Kiv1410F1::SetControls);
        connect(o, &QRadioButton::clicked, this, set_modified);
    }

    ui::field_ime(txtCVSName, ui::Ime::On);
    for (QLineEdit* f : {txtCVSItem1, txtCVSItem2, txtCVSItem3, txtCVSSmallUserFee, txtCVSBtwnUserFee, txtCVSExcdUserFee,
                         txtCVSSmallGiroFee, txtCVSBtwnGiroFee, txtCVSExcdGiroFee, txtCVSSmallamt, txtCVSBtwnAmt}) {
        ui::field_ime(f, ui::Ime::Off);
    }
    // Digits and Enter pass; Backspace does not (Delete, a key, still deletes).
    for (QLineEdit* f : {txtCVSSmallUserFee, txtCVSBtwnUserFee, txtCVSExcdUserFee, txtCVSSmallGiroFee, txtCVSBtwnGiroFee,
                         txtCVSExcdGiroFee, txtCVSSmallamt, txtCVSBtwnAmt})
        ui::take_only(f, ui::digits_enter);
    // Item codes hold letters as well ("6PA"); the clean-up turns them into capitals.
    for (QLineEdit* item : {txtCVSItem1, txtCVSItem2, txtCVSItem3})
        ui::take_only(item, [](QChar c) { return ui::digits_enter(c) || (c.unicode() < 128 && c.isLetter()); });

    // The disabled bounds and the hidden fees are left out of the tab ring.
    const QList<QWidget*> order = {Cmd_confirm,       txtCVSItem1, txtCVSSmallUserFee, txtCVSItem2,
                                   txtCVSBtwnUserFee, txtCVSItem3, txtCVSExcdUserFee,  Cmd_exit,
                                   IsUseCVSY,         IsUseCVSN,   txtCVSName};
    ui::tab_order(order, ui::TabOrder::Closed);
    SetControls();

    // Loading.
    const db::Read<int> loaded = Kiv1400select_sql();
    // 0 means loaded; -1 and -2 are good reads that found no school or no unit, and a failed read
    // carries no number at all. Loading raised modified_ through the text signals, so it is
    // cleared here.
    if (loaded && *loaded == 0) {
        modified_ = false;
    } else {
        // A row that could not be read is told as such; the form is not left open
        // with its initial texts, which a confirm would write over the row.
        if (!loaded)
            frame::show_ending(app::Ending::failure(loaded.outcome()), this);
        else
            dialogs::inform(*loaded == -2 ? kNoUnit : kiv::app::no_school_text(), this);
        frame::call_exe(this, QStringLiteral("Kiv0000P1"));
    }
    Cmd_confirm->setFocus();
}

void Kiv1410F1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Just the first show clears the flag; a later one, such as after a restore, must not hide
    // edits.
    if (!shown_once_) {
        shown_once_ = true;
        modified_ = false;
    }
}

// Runs twice per switch, as both buttons toggle; it only reads the state, so the repeat changes
// nothing. The fields in a disabled frame keep their texts, and store() still collects them.
void Kiv1410F1::SetControls() { Frame1->setEnabled(IsUseCVSY->isChecked()); }

db::Read<int> Kiv1410F1::Kiv1400select_sql() {
    db::Connection c;
    const db::Read<Loaded> read = load(c);
    if (!read) return db::Read<int>::failed(read);
    const Loaded& l = *read;
    // The checks for a missing school or unit return before any box or record_ is touched.
    if (l.result == Loaded::NoSchool) return -1;
    if (l.result == Loaded::NoUnit) return -2;
    (l.use ? IsUseCVSY : IsUseCVSN)->setChecked(true);
    SetControls();
    // An empty stored name leaves the box as it is, which on the first load is the initial text.
    if (!l.name.isEmpty()) txtCVSName->setText(l.name);
    // Each tier in use: its code, then its fees and bounds.
    if (l.item1) {
        txtCVSItem1->setText(*l.item1);
        txtCVSSmallUserFee->setText(l.small_user_fee);
        txtCVSSmallGiroFee->setText(l.small_giro_fee);
    }
    if (l.item2) {
        txtCVSItem2->setText(*l.item2);
        txtCVSBtwnUserFee->setText(l.btwn_user_fee);
        txtCVSBtwnGiroFee->setText(l.btwn_giro_fee);
        // These two also refill the repeated bounds of the first and third rows through their
        // connections.
        txtCVSSmallamt->setText(l.small_amt);
        txtCVSBtwnAmt->setText(l.btwn_amt);
    }
    if (l.item3) {
        txtCVSItem3->setText(*l.item3);
        txtCVSExcdUserFee->setText(l.excd_user_fee);
        txtCVSExcdGiroFee->setText(l.excd_giro_fee);
    }
    // Taken last, because store() reads the boxes and they must already show the loaded values.
    record_ = loaded_record(l);
    record_.shown = columns_of(store());  // what the boxes show for a Null is the window's, not the clerk's
    return 0;
}

void Kiv1410F1::clear_CVS_tiers() {
    // The changes made below raise the same signal that led here; the flag makes those nested
    // calls return at once. No path between here and the reset returns early, which would leave
    // the clean-up switched off for good.
    if (cleaning_) return;
    cleaning_ = true;
    const QString zero = QStringLiteral("0");
    // A tier counts only if the one before it has a code. Blanking the second of three codes
    // clears the third and sets the second and third payer fees to 0, while the first tier stays.
    // The hidden fees are not touched.
    if (blank(txtCVSItem1)) {
        txtCVSItem2->clear();
        txtCVSItem3->clear();
        for (QLineEdit* fee : {txtCVSSmallUserFee, txtCVSBtwnUserFee, txtCVSExcdUserFee}) fee->setText(zero);
    } else if (blank(txtCVSItem2)) {
        txtCVSItem3->clear();
        for (QLineEdit* fee : {txtCVSBtwnUserFee, txtCVSExcdUserFee}) fee->setText(zero);
    } else if (blank(txtCVSItem3)) {
        txtCVSExcdUserFee->setText(zero);
    }
    for (QLineEdit* item : {txtCVSItem1, txtCVSItem2, txtCVSItem3}) {
        // "6pa" becomes "6PA". The text is set only if it differs, because setText moves the
        // cursor to the end, which would disturb typing in the middle of a code.
        const QString tidy = item->text().trimmed().toUpper();
        if (tidy != item->text()) item->setText(tidy);
    }
    cleaning_ = false;
}

Store Kiv1410F1::store() const {
    // Filled by position, and not in screen order: the two bounds stand between the first and
    // second tiers' fees. A swap of two texts would still compile.
    return Store{IsUseCVSY->isChecked(),   txtCVSName->text(),         txtCVSItem1->text(),        txtCVSItem2->text(),
                 txtCVSItem3->text(),      txtCVSSmallUserFee->text(), txtCVSSmallGiroFee->text(), txtCVSSmallamt->text(),
                 txtCVSBtwnAmt->text(),    txtCVSBtwnUserFee->text(),  txtCVSBtwnGiroFee->text(),  txtCVSExcdUserFee->text(),
                 txtCVSExcdGiroFee->text()};
}

void Kiv1410F1::confirm_click() {
    if (!Cmd_confirm->isEnabled()) return;  // the boxes may not show what is stored
    // One snapshot serves the check, the save and the comparison afterwards, so all three see the
    // same values.
    const Store s = store();
    db::Connection c;
    const Refusal r = check(c, s);
    if (r.refused()) {
        // Shows all messages before moving the focus; a refusal that names neither of these two
        // fields leaves the focus where it was.
        for (const QString& m : r.messages) dialogs::inform(m, this);
        if (r.focus == Refusal::Item1) txtCVSItem1->setFocus();
        if (r.focus == Refusal::Item2) txtCVSItem2->setFocus();
        return;
    }
    const db::Guarded saved = save(c, record_, s);
    // A failed write and a refusal over changed values end differently, but both return with
    // modified_ untouched, so the entries still count as unsaved.
    if (saved.failed()) return frame::show_ending(app::Ending::write_failure(app::Statement::Update, saved.outcome), this);
    if (saved.refused()) return frame::show_ending(app::Ending::changed_since_read(saved.changed), this);
    // Another program's value kept over one the window only showed: the boxes show what is stored.
    const db::Read<int> again = db::keep_stored(record_, columns_of(s), saved) ? Kiv1400select_sql() : db::Read<int>(0);
    // After the reload, not before it, because refilling the boxes raises the flag again.
    modified_ = false;
    dialogs::inform(QStringLiteral("修 改 成 功"), this);
    // From here on the save itself has succeeded; only the reload went wrong, and the messages
    // below tell which way.
    if (again && *again == 0) return;
    // The boxes may not show what is stored: nothing more is saved from them.
    if (!again)
        frame::show_ending(app::Ending::failure(again.outcome()), this);
    else
        dialogs::inform(*again == -2 ? kNoUnit : kiv::app::no_school_text(), this);
    // Nothing in this window enables the button again, so the user has to leave and reopen it to
    // save once more.
    Cmd_confirm->setEnabled(false);
}

void Kiv1410F1::exit_click() { frame::exit_button_handler(this, modified_, QStringLiteral("資 料 已 修 改 , 你 要 離 開 嗎 ?")); }

}  // namespace kiv::p1410
