/*
 * Works the window of program 3900 as a clerk would, by clicks, keys and typed text, with message
 * boxes, printer and started programs replaced by scripts that record what they were given. A test
 * seeds the database, opens the window, picks a date and a group, presses preview or print, and
 * then compares the recorded messages, the widgets and the stored rows. The school row and the
 * payments must be seeded before open, because the window reads them while it opens. Recorded
 * messages pile up, so a test clears them before it checks the next step.
 */
#include "KIV3900F1.h"
#include "fixture.h"

#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "report/window/printing.h"
#include "support/program_fixture.h"
#include "support/widgets.h"
#include "ui/refill_combo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p3900;
using namespace kiv::p3900::testing;
using namespace kiv::test;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Adds the seeding and the selection that these tests share; opening the window, widget lookup and
// queries come from the common program fixture and helpers.
class Kiv3900Window : public ProgramTest<KIV3900F1> {
protected:
    // Takes the values by copy so the note can be added. The note replaces any GiroNote the caller
    // passes, while other columns go through unchanged.
    void school(QVariantMap values = {}) {
        values.insert(QStringLiteral("GiroNote"), u("請妥善保存"));
        seed_school(values);
        for (int i = 1; i <= 9; ++i) seed_item(i, QStringLiteral("費%1").arg(i));
        seed_group(kGroup, u("註冊費"));
    }
    // Picks the first date and then the first group. The group box is refilled by hand after the
    // date is set, as nobody drops its list down here. The timers are run last so that the item
    // list has caught up before a test reads it.
    void choose(KIV3900F1* w) {
        find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->setCurrentIndex(0);
        auto* group = find<ui::RefillComboBox>(w, QStringLiteral("CBO_GrpID"));
        group->refill();
        group->setCurrentIndex(0);
        run_timers();
    }
    // The texts since the last clear, in the order they appeared, so one comparison covers both
    // what was said and that nothing else was.
    QStringList shown() {
        QStringList t;
        for (const auto& s : dialogs::script::shown()) t << s.text;
        return t;
    }
    int locked() { return rows(QStringLiteral("select * from KIV8_Payment where lock_data = '1'")).size(); }
};

}  // namespace

// A year of the Republic is the common year less 1911, so 2010 is 99 and 2013 is 102. The two lie
// on either side of 100 on purpose: sorted as text in falling order, 99 would come first, but the
// list must start with the newest date.
TEST_F(Kiv3900Window, DatesOfPaidCollectionsInRocYears) {
    school();
    for (const QDate& d : {QDate(2010, 9, 1), QDate(2013, 5, 25)}) {
        test::CollectionSeed c;
        c.day = d;
        c.group = kGroup;
        // The last digit of the year makes number and seat, 30100 and 30103, so the two
        // collections do not share a student.
        test::seed_student({QStringLiteral("3010") + QString::number(d.year() % 10), 3, 1, d.year() % 10});
        test::PaymentSeed p;
        p.id = QStringLiteral("3010") + QString::number(d.year() % 10);
        p.items = {{1, 100}};
        p.paid = true;
        p.more = {{QStringLiteral("PayWay"), QStringLiteral("2")}};
        c.payments = {p};
        test::seed_collection(c);
    }
    paid_collection({{QStringLiteral("30201"), 2, 1, {{1, 100}}, QStringLiteral("2"), false, 20, {}}});  // unpaid: not offered
    auto* w = open();
    auto* dates = find<QComboBox>(w, QStringLiteral("CBO_TranDay"));
    // Two and not three: the unpaid collection of 2024 adds no date.
    ASSERT_EQ(dates->count(), 2);
    EXPECT_EQ(dates->itemText(0), QStringLiteral("102/05/25"));
    EXPECT_EQ(dates->itemText(1), QStringLiteral("99/09/01"));
    // The state a fresh window offers before anyone touches it.
    EXPECT_TRUE(find<QCheckBox>(w, QStringLiteral("Chk_Status"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(w, QStringLiteral("Chk_memo"))->isChecked());
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_userin_1"))->text(), u("學生註冊核定代收代付款項"));
}

// Both boxes shorten what does not fit. The class box silently keeps two characters, while the
// seat box says why and takes off the last digit, so 300 becomes 30.
TEST_F(Kiv3900Window, ClassAndSeatBoxes) {
    school();
    auto* w = open();
    auto* cls = find<QComboBox>(w, QStringLiteral("CBO_ClsID"));
    type(cls, QStringLiteral("123"));
    EXPECT_EQ(cls->currentText(), QStringLiteral("12"));
    auto* seat = find<QComboBox>(w, QStringLiteral("CBO_SeatNo2"));
    seat->setEditText(QStringLiteral("300"));
    EXPECT_EQ(seat->currentText(), QStringLiteral("30"));
    EXPECT_EQ(shown().value(0), u("座號必須小於255"));
}

// One window goes through refusal, preview, a declined print and a real print. Each stage relies
// on what the one before it left in the boxes.
TEST_F(Kiv3900Window, WholeSchoolIsAskedOnPrintNotOnPreview) {
    school();
    paid_collection({{QStringLiteral("30101"), 1, 1, {{1, 100}, {2, 50}}, QStringLiteral("2"), true, 20, {}}});
    auto* w = open();
    // Without a date this is the only message; the question about the whole school does not come
    // up.
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("收 款 日 期 必 須 輸 入")});
    // A date text that names no entry of the list is no date.
    dialogs::script::clear_shown();
    // The text has the form of a date, but the list only holds 113/03/01.
    find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->setEditText(QStringLiteral("113/03/02"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("收 款 日 期 必 須 輸 入")});
    dialogs::script::clear_shown();
    choose(w);
    EXPECT_EQ(find<QListWidget>(w, QStringLiteral("Lst_item"))->count(), 2);
    // No grade or class is chosen, so this covers the whole school, yet a preview opens without
    // asking. It still locks the payment, as the count below shows.
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews().value(0).pages.size(), 1u);
    EXPECT_TRUE(report::print_script::previews_modal().value(0));
    EXPECT_EQ(locked(), 1);
    // The preview kept the selection.
    EXPECT_FALSE(find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->currentText().isEmpty());

    // A print asks; No prints nothing, and the selection is emptied all the same.
    find<QCheckBox>(w, QStringLiteral("Chk_memo"))->setChecked(true);
    // This option, the memo tick and the heading are changed from their defaults, so that the end
    // of the test can tell kept settings from reset ones.
    find<QRadioButton>(w, QStringLiteral("Option2"))->click();
    find<QLineEdit>(w, QStringLiteral("Txt_userin_2"))->setText(u("其他"));
    // The answer must be queued before the click, because the question is asked and answered
    // within it.
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("你 要 顯 示 全 校 名 冊 嗎?")});
    EXPECT_TRUE(report::print_script::jobs().isEmpty());
    // Emptied although nothing was printed, which is why the selection has to be made again below.
    EXPECT_TRUE(find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->currentText().isEmpty());

    choose(w);
    // A grade is enough to narrow the selection, so no question follows. The blanks around the 3
    // must not stop the payer of grade 3 from being found.
    find<QComboBox>(w, QStringLiteral("CBO_Grade"))->setEditText(QStringLiteral(" 3 "));
    find<QComboBox>(w, QStringLiteral("CBO_SeatNo2"))->setEditText(QStringLiteral("40"));
    dialogs::script::clear_shown();
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    // The job goes straight to the printer without a printer dialog.
    EXPECT_FALSE(report::print_script::jobs()[0].dialog);
    // Emptied selection; options and headings kept.
    EXPECT_TRUE(find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->currentText().isEmpty());
    EXPECT_TRUE(find<QComboBox>(w, QStringLiteral("CBO_Grade"))->currentText().isEmpty());
    EXPECT_TRUE(find<QComboBox>(w, QStringLiteral("CBO_SeatNo2"))->currentText().isEmpty());
    EXPECT_TRUE(find<QCheckBox>(w, QStringLiteral("Chk_memo"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Option2"))->isChecked());
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_userin_2"))->text(), u("其他"));
    // The item list follows the emptied selection only after the timers have run.
    run_timers();
    EXPECT_EQ(find<QListWidget>(w, QStringLiteral("Lst_item"))->count(), 0);
}

TEST_F(Kiv3900Window, ComputerSerialShowsTheRunAndThePrefixIsStored) {
    school({{QStringLiteral("Flow_abc"), QStringLiteral("B")}, {QStringLiteral("Flow_number"), 99998}});
    paid_collection({
        {QStringLiteral("30101"), 1, 1, {{1, 100}}, QStringLiteral("2"), true, 20, {}},
        {QStringLiteral("30102"), 1, 2, {{1, 100}}, QStringLiteral("2"), true, 20, {}},
    });
    auto* w = open();
    auto* number = find<QLineEdit>(w, QStringLiteral("T_NUMBER"));
    // The boundary is tried from both sides: 80000 is accepted without a word, 80001 brings up the
    // message.
    number->setText(QStringLiteral("80000"));
    EXPECT_TRUE(shown().isEmpty());
    number->setText(QStringLiteral("80001"));
    EXPECT_EQ(shown(), QStringList{u("流水號須小於80000號")});
    find<QRadioButton>(w, QStringLiteral("Opt_computer"))->click();
    // The computer counts from the school row, so the start number is closed to the clerk.
    EXPECT_FALSE(number->isEnabled());
    choose(w);
    click(w, QStringLiteral("Cmd_preprint"));
    // Starting from 99998 the first payer gets B 99999 and the second C 00001. The box follows the
    // run, so it shows C and not the B it was opened with.
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("T_abc"))->text(), QStringLiteral("C"));
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0),
              (QVariantList{QStringLiteral("C"), 1}));
    EXPECT_EQ(rows(QStringLiteral("select flow_number from KIV8_Payment order by StdID")),
              (QList<QVariantList>{{QStringLiteral("B 99999")}, {QStringLiteral("C 00001")}}));

    // Another option's prefix is remembered after the run.
    find<QRadioButton>(w, QStringLiteral("Option2"))->click();
    // Here the clerk changed the box himself, and no one else has touched the stored prefix since,
    // so S replaces C.
    find<QLineEdit>(w, QStringLiteral("T_abc"))->setText(QStringLiteral("S"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc from KIV2_School")).value(0).value(0).toString(), QStringLiteral("S"));
}

TEST_F(Kiv3900Window, NotesAreHeldToTheirBytesAndStored) {
    // The stored term decides which term button is on when the window opens.
    school({{QStringLiteral("Term"), u("二")}});
    auto* w = open();
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Opt_Term2"))->isChecked());
    auto* annual = find<QLineEdit>(w, QStringLiteral("Txt_Annual"));
    // Eight characters are set and four remain; the longer note is likewise cut from 120 to 100.
    // The cut happens as the text is set, not on saving.
    annual->setText(u("一二三四五六七八"));
    EXPECT_EQ(annual->text(), u("一二三四"));
    auto* note = find<QPlainTextEdit>(w, QStringLiteral("Txt_GiroNote"));
    note->setPlainText(QString(120, QChar(0x5B57)));
    EXPECT_EQ(note->toPlainText(), QString(100, QChar(0x5B57)));
    find<QLineEdit>(w, QStringLiteral("Txt_PayBasis"))->setText(u("依規定"));

    // The school's texts are saved from the second tab, so it is brought to the front before the
    // keys are pressed.
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    dialogs::script::clear_shown();
    // Answering No must keep the window's program from being left. Leaving shows as a started
    // process, and none may be recorded yet.
    dialogs::script::queue(dialogs::Answer::No);
    key(w, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(shown(), QStringList{u("修 改 未 存 檔,你 要 離 開 嗎?")});
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    dialogs::script::clear_shown();
    key(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(shown(), QStringList{u("存 檔 成 功")});
    // Reads back what was stored: the shortened texts, and the note by its length of 100
    // characters.
    EXPECT_EQ(rows(QStringLiteral("select Annual, Term, PayBasis, length(GiroNote) from KIV2_School")).value(0),
              (QVariantList{u("一二三四"), u("二"), u("依規定"), 100}));
    EXPECT_FALSE(w->modified_flag());
    // Nothing changed: the exit asks nothing.
    key(w, Qt::Key_E, Qt::AltModifier);
    // This one process is the exit itself, reached without a question because saving cleared the
    // modified flag.
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
}

// The only test here that opens without calling school(). The window still opens, says where to
// enter the data, and leaves the fields empty.
TEST_F(Kiv3900Window, WithoutASchoolRow) {
    auto* w = open();
    EXPECT_EQ(shown(), QStringList{u("查 無 學 校 基 本 資 料,\r\r請 到 1.1 學 校 基 本 資 料 設 定 去 新 增 資 料")});
    EXPECT_TRUE(find<QLineEdit>(w, QStringLiteral("Txt_Annual"))->text().isEmpty());
    dialogs::script::clear_shown();
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    // Saving has no row to write to, so it ends with a shorter message of its own.
    click(w, QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(shown(), QStringList{u("查 無 學 校 基 本 資 料")});
}

TEST_F(Kiv3900Window, KeysMoveFromTheDateToTheGroup) {
    school();
    paid_collection({{QStringLiteral("30101"), 1, 1, {{1, 100}}, QStringLiteral("2"), true, 20, {}}});
    auto* w = open();
    auto* date = find<QComboBox>(w, QStringLiteral("CBO_TranDay"));
    focus(date);
    // Nothing is chosen at first, so Down takes the first entry of the list.
    key(date, Qt::Key_Down);
    EXPECT_EQ(date->currentText(), QStringLiteral("113/03/01"));
    // Sent to whatever has the focus, as a key from the keyboard would be. On failure the name of
    // the focused widget is printed.
    key(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), find<QWidget>(w, QStringLiteral("CBO_GrpID")))
        << (focused() ? focused()->objectName().toStdString() : "none");
    // Enter moves on as well, keeping the date.
    focus(date);
    key(focused(), Qt::Key_Return);
    QApplication::processEvents();  // the move follows the key
    EXPECT_EQ(date->currentText(), QStringLiteral("113/03/01"));
    EXPECT_EQ(focused(), find<QWidget>(w, QStringLiteral("CBO_GrpID")))
        << (focused() ? focused()->objectName().toStdString() : "none");
}

// The prefix box after a press is stored only where the clerk changed it, and
// only over the prefix the window read: another program's prefix stays.
TEST_F(Kiv3900Window, APrefixAnotherProgramMovedOnIsNeitherSetBackNorOverwritten) {
    // B is what the window will read on opening and later compare against.
    school({{QStringLiteral("Flow_abc"), QStringLiteral("B")}, {QStringLiteral("Flow_number"), 5}});
    paid_collection({{QStringLiteral("30101"), 1, 1, {{1, 100}}, QStringLiteral("2"), true, 20, {}}});
    auto* w = open();
    find<QRadioButton>(w, QStringLiteral("Option2"))->click();
    choose(w);
    // Stands for another program: the row changes while the window is open, and the box still
    // shows B.
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'D'"));
    // The box was not edited, so the run neither writes the old B back nor complains about the
    // change.
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc from KIV2_School")).value(0).value(0).toString(), QStringLiteral("D"));

    // Now the box was edited, but the row no longer holds the prefix the window read. The edit is
    // refused with a message and D stays.
    find<QLineEdit>(w, QStringLiteral("T_abc"))->setText(QStringLiteral("S"));
    click(w, QStringLiteral("Cmd_preprint"));
    // The expected text is built by the same function the program's endings come from, so a change
    // of wording needs no change here.
    EXPECT_EQ(shown(), QStringList{app::Ending::changed_since_listed({slips::kPrefixName}).text});
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc from KIV2_School")).value(0).value(0).toString(), QStringLiteral("D"));
}

namespace {

// Tab from 備註欄身分別不顯示 walks the serial frame to the chosen serial, the start
// number where it takes one, and the prefix; Shift+Tab walks the same stops back,
// whichever serial is chosen.
TEST_F(Kiv3900Window, TheSerialFrameIsWalkedTheSameBothWays) {
    school();
    auto* w = open();
    // The focus widget of the application belongs to the active window, and the steps below depend
    // on it.
    w->activateWindow();
    // Presses Tab or Shift+Tab on the widget that has the focus, lets the move take effect and
    // returns the name of the widget it led to.
    const auto step = [](bool forward) {
        test::key(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::processEvents();
        return QApplication::focusWidget()->objectName();
    };
    // The three counted or typed choices have three stops. With the computer's serial the start
    // number is disabled, and the prefix is no stop either, leaving the button alone.
    const struct Case {
        const char* serial;
        QStringList forward;  // from Chk_Status, the first three stops
    } cases[] = {
        {"Option1", {"Option1", "T_NUMBER", "T_abc"}},
        {"Option2", {"Option2", "T_NUMBER", "T_abc"}},
        {"Option3", {"Option3", "T_NUMBER", "T_abc"}},
        {"Opt_computer", {"Opt_computer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        test::click(w, QLatin1String(c.serial));
        test::focus(find(w, QStringLiteral("Chk_Status")));
        QStringList forward;
        for (qsizetype i = 0; i < c.forward.size(); ++i) forward << step(true);
        EXPECT_EQ(forward, c.forward);
        // One step further must leave the frame, or the list of stops above would be incomplete.
        // It also sets the starting point for the way back.
        const QString after = step(true);
        EXPECT_FALSE(c.forward.contains(after)) << after.toStdString();
        QStringList back;
        // One step more than there are stops, since the walk starts outside the frame and ends on
        // Chk_Status. For Option1 that is four steps: T_abc, T_NUMBER, Option1, Chk_Status.
        for (qsizetype i = 0; i <= c.forward.size(); ++i) back << step(false);
        QStringList expected(c.forward.rbegin(), c.forward.rend());
        EXPECT_EQ(back, expected << QStringLiteral("Chk_Status"));
    }
}

}  // namespace
