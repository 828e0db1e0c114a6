/*
 * Drives the window of program 2310 as a clerk would: widgets are looked up by name, filled,
 * clicked or sent keys. Nothing reaches a real screen dialog, printer or program: scripts record
 * the message boxes, previews, print jobs and started programs, and the tests read these records.
 * An answer to a question must be queued before the action that raises it. The records pile up
 * within a test, so a test with several steps clears the shown messages in between. What a run
 * wrote is checked in the work table KIV3500_tmp.
 */
#include "KIV2310F1.h"
#include "fixture.h"

#include "dialogs/message_box.h"
#include "dialogs/print_dialog.h"
#include "dialogs/process.h"
#include "report/window/printing.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/widgets.h"
#include "ui/refill_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p2310;
using namespace kiv::p2310::testing;
using namespace kiv::test;

namespace {

// The print script is switched on for the whole of each test, so previews and jobs are recorded.
// It begins after the base set-up and ends before the base tear-down, the reverse order.
class Kiv2310Window : public ProgramTest<KIV2310F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        report::print_script::begin();
    }
    void TearDown() override {
        report::print_script::end();
        ProgramTest::TearDown();
    }
    QComboBox* combo(QWidget* w, const char* name) { return find<QComboBox>(w, QLatin1String(name)); }
    // The seeds give one collection day, so entry 0 is that day. The timers are run because the
    // window follows up a choice with a delay, and checks made before that would see the old
    // lists.
    void choose_date(KIV2310F1* w) {
        combo(w, "CBO_TranDay")->setCurrentIndex(0);
        run_timers();
    }
    // The group list is filled on demand, so it must be refilled before an index can be chosen.
    // With office() index 0 is group 3 and index 1 is group 4.
    void choose_group(KIV2310F1* w, int index) {
        auto* g = find<ui::RefillComboBox>(w, QStringLiteral("CBO_GrpID"));
        g->refill();
        g->setCurrentIndex(index);
        run_timers();
    }
    // The texts of the message boxes since the last clear, in the order they came up.
    QStringList shown() {
        QStringList t;
        for (const auto& s : dialogs::script::shown()) t << s.text;
        return t;
    }
    // Counts the whole work table, whichever run wrote the rows.
    int work_count() { return rows(QStringLiteral("select count(*) from KIV3500_tmp"))[0][0].toInt(); }
};

}  // namespace

TEST_F(Kiv2310Window, OpensWithItsDefaultsAndLeavesWithoutAsking) {
    // A term text that is not the first term's leads to the second radio button, checked below.
    school({{"Term", QStringLiteral("x")}});
    auto* w = open();
    EXPECT_EQ(find<QTabWidget>(w, QStringLiteral("SSTab1"))->currentIndex(), 0);
    for (const char* on : {"Chk_Status", "ChK_account", "Chk_id", "Chk_show", "CheckMast1"})
        EXPECT_TRUE(find<QCheckBox>(w, QLatin1String(on))->isChecked()) << on;
    for (const char* off : {"Chk_zero", "CheckAddFee"}) EXPECT_FALSE(find<QCheckBox>(w, QLatin1String(off))->isChecked()) << off;
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_userin_1"))->text(), u("學生註冊核定代收代付款項"));
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_userin_2"))->maxLength(), 40);
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_StdNo1"))->maxLength(), 8);
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("CBO_ClsID2")), nullptr);
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_Annual"))->text(), QStringLiteral("113"));
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Opt_Term2"))->isChecked());
    // The box shows the note with its outer spaces as stored; trimming happens when a notice is
    // written.
    EXPECT_EQ(find<QPlainTextEdit>(w, QStringLiteral("Txt_memo"))->toPlainText(), u(" 請於轉帳日前存入足額 "));
    // Filling the boxes on opening must not count as an edit, or leaving would ask about unsaved
    // changes.
    EXPECT_FALSE(w->modified_flag());
    click(w, QStringLiteral("Cmd_exit"));
    EXPECT_TRUE(shown().isEmpty());
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith(QStringLiteral("Kiv0000P1")));
}

TEST_F(Kiv2310Window, ItemListFollowsDateAndGroupAndDropsTicks) {
    office();
    // Item 9 was never seeded as an item, so it has an amount in group 4 but no name. The list
    // must still offer it, under its code.
    test::seed_row(
        QStringLiteral("KIV9_PayItem"),
        {{"StdID", QStringLiteral("20519")}, {"TranDay", kDay}, {"GrpID", kOtherGroup}, {"ItemID", 9}, {"ItemAmt", 5}});
    auto* w = open();
    auto* list = find<QListWidget>(w, QStringLiteral("Lst_item"));
    EXPECT_EQ(combo(w, "CBO_TranDay")->itemText(0), QStringLiteral("113/09/01"));
    choose_date(w);
    // A date alone does not fill the item list; it needs the group as well.
    EXPECT_EQ(list->count(), 0);
    choose_group(w, 0);
    // Items 1, 2 and 3 of group 3. Item 3 is listed although its one amount is 0.
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    // Gives any delayed refill its chance to run, so the next check shows that ticking does not
    // itself rebuild the list and lose the tick.
    run_timers();
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    choose_group(w, 1);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), u("代號:9已刪除"));
    list->item(0)->setCheckState(Qt::Checked);
    // Going back to the first group builds its list anew: the tick set on its second entry before
    // is not remembered.
    choose_group(w, 0);
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
    click(w, QStringLiteral("CMD_clear"));
    run_timers();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(combo(w, "CBO_GrpID")->count(), 0);
}

TEST_F(Kiv2310Window, SeatBoxesAndTheirLists) {
    office();
    auto* w = open();
    auto* seat = find<ui::RefillComboBox>(w, QStringLiteral("CBO_SeatNo1"));
    auto* name = find<ui::RefillComboBox>(w, QStringLiteral("CBO_StdName"));
    // The third digit would make 300, above the limit of 255, so it is refused with a message and
    // the box stays at 30.
    type(seat, QStringLiteral("300"));
    EXPECT_EQ(seat->currentText(), QStringLiteral("30"));
    EXPECT_EQ(shown(), QStringList{u("座號不能超過255")});
    seat->setEditText(QString());
    // A grade without a class is not enough to list seats or names, so both lists stay empty until
    // the class is given as well.
    combo(w, "CBO_Grade")->setEditText(QStringLiteral("3"));
    seat->refill();
    name->refill();
    EXPECT_EQ(seat->count(), 0);
    EXPECT_EQ(name->count(), 0);
    combo(w, "CBO_ClsID")->setEditText(QStringLiteral("2"));
    seat->refill();
    name->refill();
    EXPECT_EQ(seat->count(), 2);  // live students only
    EXPECT_EQ(name->count(), 2);
    // The grade box takes one digit 1 to 6 while empty.
    auto* grade = combo(w, "CBO_Grade");
    grade->setEditText(QString());
    type(grade, QStringLiteral("7"));
    EXPECT_EQ(grade->currentText(), QString());
    // The 6 is accepted into the empty box; the 5 is then refused because a digit is already
    // there.
    type(grade, QStringLiteral("65"));
    EXPECT_EQ(grade->currentText(), QStringLiteral("6"));
}

TEST_F(Kiv2310Window, NoteTabIsCheckedAndStored) {
    school();
    auto* w = open();
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    auto* memo = find<QPlainTextEdit>(w, QStringLiteral("Txt_memo"));
    // The box limits the note to 290 bytes, and a wide character takes two, so 200 of them are cut
    // to 145.
    memo->setPlainText(QString(200, QChar(0x6536)));
    EXPECT_EQ(memo->toPlainText(), QString(145, QChar(0x6536)));
    EXPECT_TRUE(w->modified_flag());
    // These 260 letters pass the box's limit of 290 bytes but not the 255 characters the school
    // row takes, so the cut comes with the save.
    memo->setPlainText(QString(260, u'a'));
    auto* year = find<QLineEdit>(w, QStringLiteral("Txt_Annual"));
    // A year of blanks counts as missing. The save stops there, and the stored note is unchanged
    // although the box already shows the shortened text.
    year->setText(QStringLiteral("  "));
    click(w, QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(shown(), (QStringList{u("輸入字數超出限制"), u("請輸入學年度資料")}));
    EXPECT_EQ(memo->toPlainText(), QString(255, u'a'));
    EXPECT_EQ(rows(QStringLiteral("select InfoNote from KIV2_School"))[0][0].toString(), u(" 請於轉帳日前存入足額 "));
    dialogs::script::clear_shown();
    year->setText(QStringLiteral("114"));
    // The seeded term is the first one, so this click makes the term change in the row as well as
    // the year and the note.
    find<QRadioButton>(w, QStringLiteral("Opt_Term2"))->click();
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(shown(), QStringList{u("存 檔 成 功")});
    EXPECT_FALSE(w->modified_flag());
    EXPECT_EQ(rows(QStringLiteral("select Annual, Term, InfoNote from KIV2_School"))[0],
              (QVariantList{QStringLiteral("114"), u("二"), QString(255, u'a')}));

    // An unsaved edit asks before leaving; No keeps the window.
    dialogs::script::clear_shown();
    year->setText(QStringLiteral("115"));
    dialogs::script::queue(dialogs::Answer::No);
    QTest::keyClick(w, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(shown(), QStringList{u("修改未存檔,你要離開嗎?")});
    // No program was started, which is how leaving shows: a completed exit starts the menu
    // program, as the first test checks.
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
}

// The window opens without a school row too, but there is then no row to save into, and the clerk
// is told so.
TEST_F(Kiv2310Window, NoSchoolRowSavesNothing) {
    auto* w = open();
    find<QLineEdit>(w, QStringLiteral("Txt_Annual"))->setText(QStringLiteral("114"));
    click(w, QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(shown(), QStringList{u("查 無 學 校 基 本 資 料")});
}

TEST_F(Kiv2310Window, ChecksBeforeSelecting) {
    office();
    auto* w = open();
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("收款日期必須輸入")});
    EXPECT_EQ(focused(), combo(w, "CBO_TranDay"));
    dialogs::script::clear_shown();

    // A date text shortened with Backspace names no entry.
    combo(w, "CBO_TranDay")->setEditText(QStringLiteral("113/09/0"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("收款日期必須輸入")});
    dialogs::script::clear_shown();

    // A from-seat without grade and class: silently back to the seat box.
    choose_date(w);
    auto* seat = combo(w, "CBO_SeatNo1");
    seat->setEditText(QStringLiteral("15"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty());
    // With no message to explain it, the focus is the clerk's only sign of what is missing, so it
    // is checked along with the empty list of boxes.
    EXPECT_EQ(focused(), seat);
    EXPECT_TRUE(report::print_script::previews().isEmpty());
    // With them, a to-seat nobody holds does the same.
    combo(w, "CBO_Grade")->setEditText(QStringLiteral("3"));
    combo(w, "CBO_ClsID")->setEditText(QStringLiteral("2"));
    // Seat 40 does not occur in the seeded class, so the from-seat of 15 passes this time and the
    // to-seat stops the preview.
    combo(w, "CBO_SeatNo2")->setEditText(QStringLiteral("40"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(focused(), combo(w, "CBO_SeatNo2"));
    EXPECT_TRUE(report::print_script::previews().isEmpty());

    // A partial name.
    combo(w, "CBO_SeatNo2")->setEditText(QString());
    // Names are matched whole. This one passes the window's checks and is turned down by the run
    // itself, which finds no such student.
    combo(w, "CBO_StdName")->setEditText(u("學生"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("查 無 資 料")});
}

TEST_F(Kiv2310Window, PreviewTakesEveryGroupAndPrintAsksFirst) {
    office();
    auto* w = open();
    choose_date(w);
    // Unlike printing, a preview of the whole school is not preceded by a question, so no answer
    // is queued.
    QTest::keyClick(w, Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
    ASSERT_EQ(report::print_script::previews().size(), 1);
    const report::Document& doc = report::print_script::previews()[0];
    EXPECT_EQ(doc.name, QStringLiteral("Kiv2310R1"));
    // An A4 page holds two whole notices.
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(work_count(), 3);
    const report::Page& page = doc.pages[0];
    // Gives a marker text for an item the page does not have, so a missing label fails the
    // comparison instead of dereferencing a null pointer.
    auto text = [&](const char* name) {
        const report::Item* i = page.find(QLatin1String(name));
        return i ? i->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(text("Label114"), u("轉帳通知單"));
    EXPECT_EQ(text("Label2"), u("請貴家長於轉帳日"));
    EXPECT_EQ(text("Text2"), QStringLiteral("2024/09/01"));
    EXPECT_EQ(text("Label1").trimmed(), u("之前存入金額,明細如下:"));
    EXPECT_EQ(text("Text42"), QStringLiteral("1,500"));
    // The words say 1500 and not 1515 because the box that adds the fee is off by default.
    EXPECT_EQ(text("Text4"), u("壹仟伍佰"));
    const report::Item* words = page.find(QStringLiteral("Text4"));
    const report::Item* end = page.find(QStringLiteral("Label10"));
    ASSERT_TRUE(words && end);
    EXPECT_EQ(end->text(), u("元整"));
    // The amount in words has to end where the unit label begins, with one unit of tolerance, so
    // that the two do not print over each other.
    EXPECT_LE(words->rect.right(), end->rect.left() + 1);
    EXPECT_NE(page.find(QStringLiteral("Label35")), nullptr);

    // Print asks for the whole school; No prints nothing.
    dialogs::script::queue(dialogs::Answer::No);
    QTest::keyClick(w, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(shown(), QStringList{u("你要印全校名冊嗎?")});
    EXPECT_TRUE(report::print_script::jobs().isEmpty());
    // One class, numbers shown, no signatory: on the default printer, no dialog.
    dialogs::script::clear_shown();
    // With a grade and class set the print no longer covers the whole school, so the question is
    // not asked and no answer is queued.
    combo(w, "CBO_Grade")->setEditText(QStringLiteral("3"));
    combo(w, "CBO_ClsID")->setEditText(QStringLiteral("2"));
    find<QCheckBox>(w, QStringLiteral("Chk_show"))->setChecked(false);
    find<QCheckBox>(w, QStringLiteral("CheckMast1"))->setChecked(false);
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_FALSE(report::print_script::jobs()[0].dialog);
    const report::Page& printed = report::print_script::jobs()[0].document.pages[0];
    EXPECT_EQ(printed.find(QStringLiteral("Label35")), nullptr);
    EXPECT_EQ(printed.find(QStringLiteral("Label12")), nullptr);
    // The account appears without stars now that the masking box is unticked.
    EXPECT_EQ(printed.find(QStringLiteral("Text15"))->text(), u(" 轉帳帳號： 004056-2/765432-1"));
}

TEST_F(Kiv2310Window, SplitNoticesCarryTheTypedTitles) {
    office();
    auto* w = open();
    choose_date(w);
    choose_group(w, 0);
    auto* list = find<QListWidget>(w, QStringLiteral("Lst_item"));
    ASSERT_EQ(list->count(), 3);
    // Ticks the second of the three listed items, 雜費, which is enough to turn the notice into the
    // split layout.
    list->item(1)->setCheckState(Qt::Checked);
    find<QLineEdit>(w, QStringLiteral("Txt_userin_1"))->setText(u("  第一聯  "));
    find<QLineEdit>(w, QStringLiteral("Txt_userin_2"))->setText(u(" 第二聯"));
    combo(w, "CBO_StdName")->setEditText(u("學生20518"));
    click(w, QStringLiteral("Cmd_preprint"));
    ASSERT_EQ(report::print_script::previews().size(), 1);
    const report::Document& doc = report::print_script::previews()[0];
    EXPECT_EQ(doc.name, QStringLiteral("Kiv2310R2"));
    ASSERT_EQ(doc.pages.size(), 1);
    // The titles are printed without the spaces typed around them.
    EXPECT_EQ(doc.pages[0].find(QStringLiteral("Label32"))->text(), u("第一聯"));
    EXPECT_EQ(doc.pages[0].find(QStringLiteral("Label33"))->text(), u("第二聯"));
    const auto work = rows(QStringLiteral("select itemname1, itemname15, Stotalamt1, Stotalamt2 from KIV3500_tmp"));
    ASSERT_EQ(work.size(), 1);
    // The unticked item is in slot 1 with a subtotal of 900, the ticked one in slot 15 with 600.
    EXPECT_EQ(work[0], (QVariantList{u("學費"), u("雜費"), 900, 600}));
}

TEST_F(Kiv2310Window, FailuresPrintNothing) {
    office();
    auto* w = open();
    choose_date(w);
    // A seal picture that is not there: the rows are written, nothing is shown.
    sql(QStringLiteral("update KIV2_School set mast_pic5 = '/nowhere/seal.bmp'"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("找不到小官章檔案路徑/nowhere/seal.bmp")});
    EXPECT_TRUE(report::print_script::previews().isEmpty());
    EXPECT_EQ(work_count(), 3);
    sql(QStringLiteral("update KIV2_School set mast_pic5 = null"));

    // A failing write: one message, the table as it was.
    dialogs::script::clear_shown();
    sql(QStringLiteral("create trigger refuse before insert on KIV3500_tmp begin select raise(abort, 'disk full'); end"));
    click(w, QStringLiteral("Cmd_preprint"));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].contains(QStringLiteral("disk full")));
    EXPECT_TRUE(report::print_script::previews().isEmpty());
    // The table still has the rows of the step before: the failed run was undone, not left half
    // written.
    EXPECT_EQ(work_count(), 3);
    sql(QStringLiteral("drop trigger refuse"));

    // A printer that will not start.
    dialogs::script::clear_shown();
    // Narrowing to a grade avoids the whole-school question, so the printer's message is the one
    // box to expect.
    combo(w, "CBO_Grade")->setEditText(QStringLiteral("3"));
    report::print_script::fail_next(QStringLiteral("no printer"));
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("印表機未安裝,無法列印")});
}

// A group text shortened with Backspace names no group: every group is taken.
TEST_F(Kiv2310Window, AGroupTextThatNamesNoEntryTakesEveryGroup) {
    office();
    auto* w = open();
    choose_date(w);
    choose_group(w, 0);
    auto* group = combo(w, "CBO_GrpID");
    focus(group);
    // The caret goes to the end without selecting, so Backspace takes off the last character and
    // turns 註冊費 into 註冊.
    group->lineEdit()->end(false);
    key(group, Qt::Key_Backspace);
    EXPECT_EQ(group->currentText(), u("註冊"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
    // Group 3 alone would give two notices; the third is student 20518's in group 4.
    EXPECT_EQ(work_count(), 3);
}

TEST_F(Kiv2310Window, WithoutAPrinterPrintOpensThePrintDialogWithAPdfInTheReportFolder) {
    office();
    auto* w = open();
    choose_date(w);
    combo(w, "CBO_Grade")->setEditText(QStringLiteral("3"));
    combo(w, "CBO_ClsID")->setEditText(QStringLiteral("2"));
    dialogs::printer_script::set_installed(false);
    // The dialog cancelled: nothing printed, and no word of a missing printer.
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
    EXPECT_TRUE(report::print_script::jobs().isEmpty());
    // Accepted: the pages go to the PDF the dialog proposed in the root's rpt folder.
    report::print_script::queue_dialog(true);
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    // The job is marked as having gone through the dialog, in contrast to the direct print on an
    // installed default printer.
    EXPECT_TRUE(report::print_script::jobs()[0].dialog);
    EXPECT_TRUE(report::print_script::jobs()[0].pdf.startsWith(root_.file("rpt/")));
    EXPECT_TRUE(report::print_script::jobs()[0].pdf.endsWith(".pdf"));
}

// The seat check that cannot read is told, not taken for a seat no one holds.
TEST_F(Kiv2310Window, ASeatCheckThatCannotReadIsTold) {
    office();
    auto* w = open();
    choose_date(w);
    // The choices are made before the file is locked, since the lists they come from are read from
    // the same database.
    choose_group(w, 0);
    combo(w, "CBO_Grade")->setEditText(QStringLiteral("3"));
    combo(w, "CBO_ClsID")->setEditText(QStringLiteral("2"));
    combo(w, "CBO_SeatNo1")->setEditText(QStringLiteral("15"));
    dialogs::script::clear_shown();
    {
        // The lock covers the click alone, so the first thing to meet it is the check of whether
        // seat 15 is held. Exactly one message must follow, and no preview.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        click(w, QStringLiteral("Cmd_preprint"));
    }
    ASSERT_EQ(shown().size(), 1) << shown().join('|').toStdString();
    EXPECT_TRUE(shown()[0].startsWith(u("錯誤:資料庫正由其他程式使用中"))) << shown()[0].toStdString();
    EXPECT_TRUE(report::print_script::previews().isEmpty());
}
