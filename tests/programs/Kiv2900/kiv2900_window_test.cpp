/*
 * Drives the window through its own controls and checks the messages, previews, print jobs and
 * stored rows that result. Dialogs, printing and started processes are scripted: a test queues the
 * answer before the click that asks for it and afterwards reads what was shown or printed. Most
 * tests seed the collections first, open the window, choose day and group and then print. What
 * lands in the work table KIV3500_tmp and in the payments is read back with SQL, so a test sees
 * both what the user sees and what is stored.
 */
#include "KIV2900F1.h"
#include "fixture.h"

#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "report/window/printing.h"
#include "support/program_fixture.h"
#include "support/serial_gap.h"
#include "support/widgets.h"
#include "ui/refill_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p2900;
using namespace kiv::p2900::testing;
using namespace kiv::test;

namespace {

// Adds the print script to the program fixture, along with helpers that bring the window to the
// state most tests start from.
class Kiv2900Window : public ProgramTest<KIV2900F1> {
protected:
    // The program's own setup runs first and the print script starts on top of it; TearDown ends
    // them in reverse order.
    void SetUp() override {
        ProgramTest::SetUp();
        report::print_script::begin();
    }
    void TearDown() override {
        report::print_script::end();
        ProgramTest::TearDown();
    }
    // Two failed transfers of group 7 (one of a counter-only student) and one of group 8.
    void collection_with_failures() {
        school();
        // The three students cover the cases: 10425 gets notices and slips, 10426 pays only at the
        // counter, and 10427 sits in another class and has no failure code in group 7 but has one
        // in group 8.
        student("10425", 3, 21);
        student("10426", 3, 22, true);
        student("10427", 4, 1);
        seed_status(1, u("清寒"));
        seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", QStringLiteral("10425")}, {"StsID", 1}});
        collection(kGroup,
                   {failed("10425", {{1, 700}, {2, 450}}), failed("10426", {{1, 500}}), failed("10427", {{1, 300}}, QString())});
        collection(kOtherGroup, {failed("10427", {{3, 100}})});
    }
    // The day comes first, since the group list is filled by refill() for the chosen day. The
    // timers must run before a test looks at the item list, which the window fills with a delay.
    void choose(KIV2900F1* w, bool group = true) {
        find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->setCurrentIndex(0);
        if (group) {
            auto* g = find<ui::RefillComboBox>(w, QStringLiteral("CBO_GrpID"));
            g->refill();
            g->setCurrentIndex(0);
        }
        run_timers();
    }
    // The messages pile up until clear_shown(), so a test with several clicks clears them in
    // between to compare only the latest.
    QStringList shown() {
        QStringList t;
        for (const auto& s : dialogs::script::shown()) t << s.text;
        return t;
    }
    // The window over the failures, their group chosen for giro slips with computer serials from A 00041.
    KIV2900F1* open_computer_slips() {
        collection_with_failures();
        auto* w = open();
        choose(w);
        find<QRadioButton>(w, QStringLiteral("Opt_giro"))->setChecked(true);
        find<QRadioButton>(w, QStringLiteral("Opt_computer"))->setChecked(true);
        // Without stored serials each printed payment needs a new one. The counter holds the last
        // number given, so with 41 the first slip gets A 00042.
        sql(QStringLiteral("update KIV8_Payment set flow_number = null"));
        sql(QStringLiteral("update KIV2_School set Flow_abc = 'A', Flow_number = 41"));
        return w;
    }
};

}  // namespace

// A preview of notices for the whole school runs without any question, and the notice adds no fee
// to the total: 700 + 450 = 1150, with the 12 only named in the memo.
TEST_F(Kiv2900Window, PreviewsFailureNoticesOfTheChosenCollection) {
    collection_with_failures();
    auto* w = open();
    // Only written-off collections are listed.
    EXPECT_EQ(find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->count(), 1);
    choose(w);
    find<QCheckBox>(w, QStringLiteral("Chk_Status"))->setChecked(false);
    find<QCheckBox>(w, QStringLiteral("CheckMast1"))->setChecked(false);
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews()[0].name, QStringLiteral("Kiv2900R5"));
    // Counter-only students get no notice; a payment without failure code none either.
    const auto work = rows(QStringLiteral("select Stdname, Totalamt, Memo1, stdaddr, mailid from KIV3500_tmp order by Seatno"));
    // Three payments were selected from, but only that of 10425 is left.
    ASSERT_EQ(work.size(), 1);
    EXPECT_EQ(work[0][1].toInt(), 1150);
    EXPECT_EQ(work[0][2].toString(), u("另收手續費 12 元\r減免事由:清寒\r請於五日內至郵局繳款"));
    EXPECT_EQ(work[0][3].toString(), u("六 年 3 班 21號"));
    EXPECT_EQ(work[0][4].toString(), u("*710425245075*"));
    // "主管章" unticked: no signatory on the notice.
    const report::Page& page = report::print_script::previews()[0].pages[0];
    EXPECT_EQ(page.find(QStringLiteral("Label12")), nullptr);
    // Nothing of the payments changes.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV8_Payment where PreWay = '1'"))[0][0].toInt(), 4);
}

// The test prints twice, first refused at the question and then narrowed to one class, so that no
// question comes up.
TEST_F(Kiv2900Window, PrintAsksForTheWholeSchoolAndSplitsByTheTickedItems) {
    collection_with_failures();
    auto* w = open();
    choose(w);
    auto* list = find<QListWidget>(w, QStringLiteral("Lst_item"));
    ASSERT_EQ(list->count(), 2);
    // The ticked item, the second in the list, goes to the second group of places on the notice.
    list->item(1)->setCheckState(Qt::Checked);
    // The upper class alone does not narrow the print.
    find<QComboBox>(w, QStringLiteral("CBO_ClsID2"))->setEditText(QStringLiteral("3"));
    // The answer has to be waiting before the click, because the question is answered while the
    // click is still being handled.
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("你 要 顯 示 全 校 名 冊 嗎?")});
    EXPECT_TRUE(report::print_script::jobs().isEmpty());

    // Every print clears the selection, refused ones too.
    EXPECT_EQ(find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->currentText(), QString());
    // The combo boxes are empty at once, but the item list follows only when the timers run.
    run_timers();
    EXPECT_EQ(list->count(), 0);
    dialogs::script::clear_shown();
    choose(w);
    ASSERT_EQ(list->count(), 2) << find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->currentText().toStdString() << "/"
                                << find<QComboBox>(w, QStringLiteral("CBO_GrpID"))->currentText().toStdString();
    list->item(1)->setCheckState(Qt::Checked);
    // The lower class is enough to narrow the selection to class 3, so no question is asked. Of
    // that class only 10425 remains, since 10426 pays at the counter.
    find<QComboBox>(w, QStringLiteral("CBO_ClsID"))->setEditText(QStringLiteral("3"));
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    // With an item ticked the split layout is printed, and a print goes to the printer without its
    // dialog.
    EXPECT_EQ(report::print_script::jobs()[0].document.name, QStringLiteral("Kiv2900R50"));
    EXPECT_FALSE(report::print_script::jobs()[0].dialog);
    // The unticked item stands at place 1 with its group's total of 700, the ticked one at place
    // 15 with 450.
    const auto work = rows(QStringLiteral("select itemname1, itemname15, Stotalamt1, Stotalamt2 from KIV3500_tmp"));
    ASSERT_EQ(work.size(), 1);
    EXPECT_EQ(work[0][0].toString(), u("學費"));
    EXPECT_EQ(work[0][1].toString(), u("雜費"));
    EXPECT_EQ(work[0][2].toInt(), 700);
    EXPECT_EQ(work[0][3].toInt(), 450);
    // A print clears the selection.
    EXPECT_EQ(find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->currentText(), QString());
}

// The serial frame names the slips this window prints.
TEST_F(Kiv2900Window, TheSerialFrameNamesTheCounterSlip) {
    school();
    auto* w = open();
    EXPECT_EQ(find<QGroupBox>(w, QStringLiteral("Frame5"))->title(), u("臨櫃存款單收據流水號"));
}

TEST_F(Kiv2900Window, RefusalsBeforeAnythingIsWritten) {
    collection_with_failures();
    auto* w = open();
    // No day is chosen yet, and this is checked before the data is looked at.
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("收 款 日 期 必 須 輸 入")});
    dialogs::script::clear_shown();
    choose(w);
    // No student is in class 9, so the selection is valid but finds nothing, and no empty preview
    // opens.
    find<QComboBox>(w, QStringLiteral("CBO_ClsID"))->setEditText(QStringLiteral("9"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("查 無 資 料")});
    EXPECT_TRUE(report::print_script::previews().isEmpty());
}

// The notes and the deadline belong to the school's row, so they are checked once while typed,
// once when stored and once more in a second window.
TEST_F(Kiv2900Window, NotesAreCheckedStoredAndShownAfterARestart) {
    school();
    auto* w = open();
    EXPECT_EQ(find<QPlainTextEdit>(w, QStringLiteral("Txt_FailNote"))->toPlainText(), u("請於五日內至郵局繳款"));
    auto* giro = find<QPlainTextEdit>(w, QStringLiteral("Txt_GiroNote"));
    // Each character takes two bytes in Big5, so 128 of them make 256. The field holds 255 bytes,
    // which leaves 127 whole characters.
    giro->setPlainText(QString(128, QChar(0x6536)));
    EXPECT_EQ(giro->toPlainText(), QString(127, QChar(0x6536)));
    // The title is cut while it is set, from six characters to four, not when it is stored.
    find<QLineEdit>(w, QStringLiteral("T_Title_kiv"))->setText(u("代收款收費單"));
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("T_Title_kiv"))->text(), u("代收款收"));
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    auto* yy = find<QLineEdit>(w, QStringLiteral("Txt_Deadline_yy"));
    auto* mm = find<QComboBox>(w, QStringLiteral("CBO_Deadline_mm"));
    auto* dd = find<QComboBox>(w, QStringLiteral("CBO_Deadline_dd"));
    struct Case {
        const char *y, *m, *d, *message;
    };
    // The year counts from 1911, so 94 is 2005. Year 79 and an empty year with month and day
    // filled in are refused, as is 30 February. The valid date stands last because it is the one
    // that gets stored.
    const Case cases[] = {{"79", "02", "28", "年 度 錯 誤"},
                          {"", "02", "28", "年 度 錯 誤"},
                          {"94", "02", "30", "日 期 錯 誤"},
                          {"94", "02", "28", "存 檔 成 功"}};
    for (const Case& c : cases) {
        dialogs::script::clear_shown();
        yy->setText(u(c.y));
        mm->setEditText(u(c.m));
        dd->setEditText(u(c.d));
        click(w, QStringLiteral("Cmd_confirm"));
        EXPECT_EQ(shown(), QStringList{u(c.message)}) << c.y << "/" << c.m << "/" << c.d;
    }
    // Storing clears the mark for unsaved changes; leaving would otherwise ask.
    EXPECT_FALSE(w->modified_flag());
    EXPECT_EQ(rows(QStringLiteral("select Deadline, Title_kiv from KIV2_School"))[0][0].toString().left(10),
              QStringLiteral("2005-02-28"));
    // A new window reads the values from the school's row, which shows that they were stored and
    // not only kept in the fields.
    w = open();
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_Deadline_yy"))->text(), QStringLiteral("94"));
    EXPECT_EQ(find<QComboBox>(w, QStringLiteral("CBO_Deadline_dd"))->currentText(), QStringLiteral("28"));
    EXPECT_EQ(find<QPlainTextEdit>(w, QStringLiteral("Txt_GiroNote"))->toPlainText().size(), 127);

    // All three empty stores Null; leaving with unsaved changes asks first.
    for (QLineEdit* e : {find<QLineEdit>(w, QStringLiteral("Txt_Deadline_yy"))}) e->clear();
    find<QComboBox>(w, QStringLiteral("CBO_Deadline_mm"))->setEditText(QString());
    find<QComboBox>(w, QStringLiteral("CBO_Deadline_dd"))->setEditText(QString());
    dialogs::script::clear_shown();
    // No keeps the window open: nothing is started, and the emptied fields are still there to be
    // stored by the next click.
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_exit2"));
    EXPECT_EQ(shown(), QStringList{u("修 改 未 存 檔,你 要 離 開 嗎?")});
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    click(w, QStringLiteral("Cmd_confirm"));
    EXPECT_TRUE(rows(QStringLiteral("select Deadline from KIV2_School"))[0][0].isNull());
    // Everything is stored by now, so this exit asks nothing and starts the next process at once.
    click(w, QStringLiteral("Cmd_exit"));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
}

// One window prints both ways in turn, group 7 with the conversion and group 8 without it, so the
// second half also shows that the first answer is not remembered.
TEST_F(Kiv2900Window, SlipsConvertOnYesAndPrintTheFailedTransfersAsTheyStandOnNo) {
    auto* w = open_computer_slips();
    // A preview asks no whole-school question, only whether to convert.
    dialogs::script::queue(dialogs::Answer::Yes);
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("你要將資料轉為臨櫃嗎?")});
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews()[0].name, QStringLiteral("Kiv2900R1"));
    const auto work = rows(QStringLiteral("select Stdname, autonum, Totalamt1 from KIV3500_tmp"));
    ASSERT_EQ(work.size(), 1);  // the counter-only student is converted, not printed
    EXPECT_EQ(work[0][1].toString(), QStringLiteral("A 00042"));
    // The items of 700 and 450 and the fee of 15 make 1165.
    EXPECT_EQ(work[0][2].toString(), QStringLiteral("*1165*"));
    const auto converted =
        rows(QStringLiteral("select StdID, PreWay, flow_number, lock_data from KIV8_Payment where GrpID = 7"
                            " order by StdID"));
    EXPECT_EQ(converted[0][1].toString(), QStringLiteral("2"));
    EXPECT_EQ(converted[0][2].toString(), QStringLiteral("A 00042"));
    EXPECT_EQ(converted[0][3].toString(), QStringLiteral("1"));  // the lock stays as it was
    EXPECT_EQ(converted[1][1].toString(), QStringLiteral("2"));
    // The student who pays only at the counter is converted like the other, but gets no serial, as
    // serials go to printed slips. The counter therefore moves by one, from 41 to 42.
    EXPECT_TRUE(converted[1][2].isNull());
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School"))[0][1].toInt(), 42);

    // The other group, No: the failed transfer prints as it stands.
    dialogs::script::clear_shown();
    auto* g = find<ui::RefillComboBox>(w, QStringLiteral("CBO_GrpID"));
    // The group list is filled again before index 1 is taken, which is group 8.
    g->refill();
    g->setCurrentIndex(1);
    run_timers();
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("你要將資料轉為臨櫃嗎?")});
    ASSERT_EQ(report::print_script::previews().size(), 2);
    const auto plain = rows(QStringLiteral("select Seatno, autonum from KIV3500_tmp"));
    // Only 10427 has a payment in this group, with seat number 1. The computer serial is still
    // chosen in the window, but an unconverted transfer prints without one.
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain[0][0].toInt(), 1);
    EXPECT_TRUE(plain[0][1].toString().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select PreWay from KIV8_Payment where GrpID = 8"))[0][0].toString(), QStringLiteral("1"));
}

// The deadline and the whole-school question both come before the conversion, so a refusal at
// either leaves every payment with its old way of paying.
TEST_F(Kiv2900Window, SlipRefusalsBeforeAnythingIsConverted) {
    collection_with_failures();
    // Store collection without a stored deadline is the state in which slips are refused.
    sql(QStringLiteral("update KIV2_School set IsUseCVS = 1, Deadline = null"));
    auto* w = open();
    choose(w);
    find<QRadioButton>(w, QStringLiteral("Opt_giro2"))->setChecked(true);
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("收 款 截 止 日 期 必 須 輸 入")});
    // The refusal also brings up the page where the deadline is typed.
    EXPECT_EQ(find<QTabWidget>(w, QStringLiteral("SSTab1"))->currentIndex(), 1);
    // A deadline typed but not stored is refused before the conversion question.
    dialogs::script::clear_shown();
    find<QLineEdit>(w, QStringLiteral("Txt_Deadline_yy"))->setText(QStringLiteral("113"));
    find<QComboBox>(w, QStringLiteral("CBO_Deadline_mm"))->setEditText(QStringLiteral("09"));
    find<QComboBox>(w, QStringLiteral("CBO_Deadline_dd"))->setEditText(QStringLiteral("30"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("收 款 截 止 日 期 必 須 輸 入")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV8_Payment where PreWay = '2'"))[0][0].toInt(), 0);

    // Printing without a selection asks about the whole school; No runs nothing.
    sql(QStringLiteral("update KIV2_School set IsUseCVS = 0"));
    // A new window is opened so that neither the changed school settings nor the deadline typed in
    // the old one play a part.
    w = open();
    choose(w);
    find<QRadioButton>(w, QStringLiteral("Opt_giro"))->setChecked(true);
    dialogs::script::clear_shown();
    // One answer is enough: No to the whole school ends the print before the question about
    // converting is reached.
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("你 要 印 全 校 名 冊 嗎?")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV8_Payment where PreWay = '2'"))[0][0].toInt(), 0);
    EXPECT_TRUE(report::print_script::jobs().isEmpty());
}

// The slips print from what the run read back before its commit. Another
// program gives out serials while the boxes show the prepared start, so the
// stored run shows new numbers; as it shows them, another window empties the
// work table: nothing printed changes.
TEST_F(Kiv2900Window, AnotherWindowsWriteAfterTheSlipRunChangesNothingPrinted) {
    // The counter stands at 41 here and is set to 50 by the other program, so a serial from the
    // prepared start would be told apart from one the run counted itself.
    auto* w = open_computer_slips();
    auto* number = find<QLineEdit>(w, QStringLiteral("T_NUMBER"));
    number->clear();
    write_as_serial_shows(number, QStringLiteral("KIV3500_tmp"), QStringLiteral("update KIV2_School set Flow_number = 50"),
                          QStringLiteral("delete from KIV3500_tmp"));
    dialogs::script::queue(dialogs::Answer::Yes);
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("你要將資料轉為臨櫃嗎?")});
    ASSERT_EQ(report::print_script::previews().size(), 1);
    // The run went on from the stored 50 and not from the prepared start, so the box now shows 51.
    EXPECT_EQ(number->text(), QStringLiteral("51"));
    EXPECT_TRUE(rows(QStringLiteral("select * from KIV3500_tmp")).isEmpty()) << "the other window wrote in the gap";
    // The work table is already empty, so this serial can only come from the rows the run had kept
    // for printing.
    EXPECT_TRUE(printed_text(report::print_script::previews().last()).contains(QStringLiteral("A 00051")));
}
