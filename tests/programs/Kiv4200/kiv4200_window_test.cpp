/*
 * Drives the 4200 receipt window through its widgets and checks three things: the messages shown,
 * the rows left in the database and the documents handed to preview or print. The fixture seeds a
 * school, three items and a group, and each test adds the students and collections it needs before
 * it opens the window. Dialog answers, print jobs, previews and started processes are recorded by
 * script objects, so nothing waits for a person or a printer. Lists that fill on a timer need
 * run_timers() before they are read, and a scripted answer must be queued before the click that
 * asks for it.
 */
#include "KIV4200F1.h"
#include "support/cash_school.h"

#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "report/window/printing.h"
#include "support/program_fixture.h"
#include "support/serial_gap.h"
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
using namespace kiv::p4200;
using namespace kiv::test::cash_school;
using namespace kiv::test;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Shared ground for the tests below. The collection is left to each test, because the date list is
// read when the window opens and the tests need different collections in it.
class Kiv4200Window : public ProgramTest<KIV4200F1> {
protected:
    // The base fixture is set up before the clock and the rows. The fixed clock keeps whatever
    // depends on today's date the same on each run.
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
        // The blanks around the note are deliberate: the note box and the printed Memo1 are both
        // expected to hold the text without them.
        seed_school({{QStringLiteral("CashNote"), u(" 收訖請保存 ")},
                     {QStringLiteral("mast1"), u("校長")},
                     {QStringLiteral("print_select"), QStringLiteral("1")}});
        seed_item(1, u("學費"));
        seed_item(2, u("雜費"));
        seed_item(3, u("代辦費"));
        seed_group(kGroup, u("註冊費"));
    }
    // Reading empties the record, so each call returns the messages since the previous one. A test
    // can therefore compare with a whole list after each step, and a bare call serves to drop
    // messages that are already checked.
    QStringList shown() {
        QStringList t;
        for (const auto& s : dialogs::script::shown()) t << s.text;
        dialogs::script::clear_shown();
        return t;
    }
    // Date and group of the first entries; the item list follows at the next tick.
    void choose(KIV4200F1* w) {
        // Index 0 is the first date listed, so a test that calls this needs at least one listed
        // collection when the window opens.
        find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->setCurrentIndex(0);
        auto* g = find<ui::RefillComboBox>(w, QStringLiteral("CBO_GrpID"));
        // The refill must come first: a combo box with no entries ignores a choice of index 0, and
        // the group would stay blank.
        g->refill();
        g->setCurrentIndex(0);
        // Without this the item list would still be empty when the caller goes on to tick or
        // untick in it.
        run_timers();
    }
    // Setting one radio button releases the others of its group, so callers name just the option
    // they want.
    void check(KIV4200F1* w, const char* option) { find<QRadioButton>(w, QLatin1String(option))->setChecked(true); }
    // Names in the order the previews were made. The record is not emptied here, so a test with
    // several previews sees the count grow.
    QStringList previews() {
        QStringList n;
        for (const auto& d : report::print_script::previews()) n << d.name;
        return n;
    }
    // Seeds the students of one class of grade 3 and appends one cash payment of 1000 + 200 + 50 =
    // 1250 for each. The caller must still pass the list to cash_collection(), as no collection is
    // made here.
    void paid_class(int cls, int students, QList<PaymentSeed>& pays) {
        for (int i = 1; i <= students; ++i) {
            // Class 1, seat 2 gives 31002: the grade, the class, then the seat padded to three
            // digits.
            const QString id = QStringLiteral("3%1%2").arg(cls).arg(i, 3, 10, QLatin1Char('0'));
            student(id, 3, cls, i);
            pays << cash(id, {{1, 1000}, {2, 200}, {3, 50}});
        }
    }
};

}  // namespace

TEST_F(Kiv4200Window, SelectionBlockListsPaidCollectionsAndChecksItsBoxes) {
    student(QStringLiteral("30001"), 3, 1, 1);
    cash_collection(kGroup, {cash(QStringLiteral("30001"), {{1, 100}, {2, 20}})}, {}, true, QDate(2004, 9, 1));
    // This collection differs in its flag, which is false, and must stay out of the date list. The
    // count of 1 below proves it.
    cash_collection(kGroup, {due(QStringLiteral("30001"), 100)}, {}, false, QDate(2004, 10, 1));
    auto* w = open();
    auto* day = find<QComboBox>(w, QStringLiteral("CBO_TranDay"));
    ASSERT_EQ(day->count(), 1);
    // The list shows years of the Republic calendar: 2004 - 1911 = 93.
    EXPECT_EQ(day->itemText(0), QStringLiteral("93/09/01"));

    // Print without a group.
    day->setCurrentIndex(0);
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("繳 費 群 組 必 須 選 取")});

    // The grade box takes one digit 1-9 while empty, never 0.
    auto* grade = find<QComboBox>(w, QStringLiteral("CBO_Grade"));
    // The key is refused outright, so the box is still empty for the next step.
    type(grade, QStringLiteral("0"));
    EXPECT_TRUE(grade->currentText().isEmpty());
    // The 3 is accepted because the box is empty; the 4 comes when it already holds a digit and is
    // dropped.
    type(grade, QStringLiteral("34"));
    EXPECT_EQ(grade->currentText(), QStringLiteral("3"));
    // A seat over 255 is cut to its first two characters, with the message.
    auto* seat = find<QComboBox>(w, QStringLiteral("CBO_SeatNo1"));
    // 260 is above 255, so the third digit is cut and 26 stays. Reading shown() afterwards also
    // clears the message for the steps that follow.
    type(seat, QStringLiteral("260"));
    EXPECT_EQ(seat->currentText(), QStringLiteral("26"));
    EXPECT_EQ(shown(), QStringList{u("座號必須小於255")});

    // Items arrive ticked at the next tick; an untick lasts until the collection changes.
    auto* items = find<QListWidget>(w, QStringLiteral("Lst_item"));
    choose(w);
    // Three items are seeded, but the payment carries items 1 and 2, so two lines are expected.
    // The assertion also guards the item(0) calls below, which return null on an empty list.
    ASSERT_EQ(items->count(), 2);
    EXPECT_EQ(items->item(0)->checkState(), Qt::Checked);
    items->item(0)->setCheckState(Qt::Unchecked);
    // A second tick with the same date and group must not rebuild the list, or the untick would be
    // lost.
    run_timers();
    EXPECT_EQ(items->item(0)->checkState(), Qt::Unchecked);
    // Emptying the group leaves no collection chosen, and the next tick clears the items.
    find<QComboBox>(w, QStringLiteral("CBO_GrpID"))->setEditText(QString());
    run_timers();
    EXPECT_EQ(items->count(), 0);
}

TEST_F(Kiv4200Window, EachChoiceOpensItsLayout) {
    QList<PaymentSeed> pays;
    // Two students, so that the page count tells the layouts apart: one page holds both for
    // Option7 and Option8, while Option9 needs two pages.
    paid_class(1, 2, pays);
    cash_collection(kGroup, pays, {}, true);
    auto* w = open();
    // The layout number follows from the two options: 3 x (parts - 7) + (mode - 4) + 1. Option8
    // with Option6 gives 3 + 2 + 1 = 6, so Kiv4200R6.
    const struct {
        const char *parts, *mode, *layout;
        int pages;
    } cases[] = {
        {"Option7", "Option4", "Kiv4200R1", 1}, {"Option7", "Option5", "Kiv4200R2", 1}, {"Option7", "Option6", "Kiv4200R3", 1},
        {"Option8", "Option4", "Kiv4200R4", 1}, {"Option8", "Option5", "Kiv4200R5", 1}, {"Option8", "Option6", "Kiv4200R6", 1},
        {"Option9", "Option4", "Kiv4200R7", 2}, {"Option9", "Option5", "Kiv4200R8", 2}, {"Option9", "Option6", "Kiv4200R9", 2}};
    int n = 0;
    for (const auto& c : cases) {
        // The date, group and item list are set again for each case, so every preview starts from
        // the same selection.
        choose(w);
        check(w, c.parts);
        check(w, c.mode);
        click(w, QStringLiteral("Cmd_preprint"));
        // No class or seat bound is set, yet no question appears, because the whole-school
        // question belongs to the print button.
        EXPECT_TRUE(shown().isEmpty()) << c.layout;
        // Previews add up over the loop, so the expected size grows by one each round and last()
        // is the one just made. The assertion stops the test before last() could read an empty
        // list.
        ASSERT_EQ(report::print_script::previews().size(), ++n) << c.layout;
        EXPECT_EQ(report::print_script::previews().last().name, QLatin1String(c.layout));
        EXPECT_EQ(report::print_script::previews().last().pages.size(), c.pages) << c.layout;
    }
}

TEST_F(Kiv4200Window, ThreePartBlankFormsNeedNoSelectionAndTouchNothing) {
    // Markers for the end of the test: the serial counter and the work table must still hold these
    // values after the print.
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'C', Flow_number = 41"));
    sql(QStringLiteral("insert into KIV2800_tmp (Grade, Seatno) values (9, 9)"));
    auto* w = open();
    check(w, "Option9");
    check(w, "Option5");
    // Computer numbering is switched on as well, so the unchanged counter below shows that blank
    // forms use up no serial.
    click(w, QStringLiteral("Opt_computer"));
    // No date or group has been chosen. With receipts to fill this would be refused, as the first
    // test shows, but blank forms go straight to the printer.
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_TRUE(shown().isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].document.name, QStringLiteral("Kiv4200R8"));
    EXPECT_EQ(report::print_script::jobs()[0].pages, 2);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(rows(QStringLiteral("select Grade, Seatno from KIV2800_tmp")), (QList<QVariantList>{{9, 9}}));
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0),
              (QVariantList{QStringLiteral("C"), 41}));
    // After a print: blank selection, mode back to plain paper, parts kept.
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Option4"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Option9"))->isChecked());
}

TEST_F(Kiv4200Window, PrintClearsTheSelectionAndKeepsPartsAndZeroAmounts) {
    QList<PaymentSeed> pays;
    paid_class(1, 3, pays);
    cash_collection(kGroup, pays, {}, true);
    auto* w = open();
    choose(w);
    check(w, "Option8");
    find<QCheckBox>(w, QStringLiteral("Chk_zero"))->setChecked(true);
    // Two items unticked: the receipts carry the third alone.
    auto* items = find<QListWidget>(w, QStringLiteral("Lst_item"));
    // Items 1 and 2 (1000 and 200) are taken out, which leaves item 3 with 50 as the total of each
    // receipt.
    items->item(0)->setCheckState(Qt::Unchecked);
    items->item(1)->setCheckState(Qt::Unchecked);
    // Queued before the click, since the print asks its question while the click is still being
    // handled.
    dialogs::script::queue(dialogs::Answer::Yes);
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("你 要 印 全 校 名 冊 嗎?")});
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].document.name, QStringLiteral("Kiv4200R4"));
    // The remaining item moves up into the first name column instead of leaving gaps for the
    // unticked ones. The memo is the trimmed note followed by a carriage return.
    EXPECT_EQ(rows(QStringLiteral("select itemname1, Totalamt, Memo1 from KIV2800_tmp where Seatno = 1")).value(0),
              (QVariantList{u("代辦費"), 50, u("收訖請保存") + QChar(13)}));
    EXPECT_TRUE(find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->currentText().isEmpty());
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Option4"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Option8"))->isChecked());
    EXPECT_TRUE(find<QCheckBox>(w, QStringLiteral("Chk_zero"))->isChecked());
    // The print's whole-school question is not asked by a preview.
    choose(w);
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(Kiv4200Window, ASetUpFailureOfTwoPartsIsShownAndTheReceiptsStillPrint) {
    // The picture path names no existing file, which makes the set-up of the two-part form fail.
    sql(QStringLiteral("update KIV2_School set print_select = '3', mast_pic1 = '/nonexistent/p1.png'"));
    QList<PaymentSeed> pays;
    paid_class(1, 1, pays);
    cash_collection(kGroup, pays, {}, true);
    auto* w = open();
    choose(w);
    check(w, "Option8");
    click(w, QStringLiteral("Cmd_preprint"));
    // The record is read directly here, because shown() of the fixture returns texts without
    // titles and would clear them.
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown()[0].title, QStringLiteral("Morvane"));
    // The failure is reported but does not stop the work: the two-part layout is still previewed.
    EXPECT_EQ(previews(), QStringList{QStringLiteral("Kiv4200R4")});
    // Three parts stay silent.
    shown();
    // The date, group and items chosen above are still in place, because a preview does not clear
    // them as a print does.
    check(w, "Option9");
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty());
    // Two in total: the two-part preview from before and the three-part one just made.
    EXPECT_EQ(previews().size(), 2);
}

TEST_F(Kiv4200Window, CashNoteIsHeldTo255BytesStoredAndAskedAbout) {
    auto* w = open();
    auto* note = find<QPlainTextEdit>(w, QStringLiteral("Txt_CashNote"));
    EXPECT_EQ(note->toPlainText(), u("收訖請保存"));
    // Trimming the stored text while loading must not count as a change by the user.
    EXPECT_FALSE(w->note_changed());
    auto* tabs = find<QTabWidget>(w, QStringLiteral("SSTab1"));
    tabs->setCurrentIndex(1);
    // Alt+P belongs to the print tab.
    key(w, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(report::print_script::previews().isEmpty());
    EXPECT_TRUE(report::print_script::jobs().isEmpty());
    EXPECT_TRUE(shown().isEmpty());

    // The limit counts bytes, not characters. A Chinese character takes two, so 127 of them make
    // 254 bytes and one more would make 256. Of 300 single-byte letters exactly 255 remain.
    const struct {
        QString text;
        int kept;
    } cases[] = {{QString(130, u'中'), 127}, {QString(300, u'a'), 255}, {QString(300, u'中'), 127}};
    for (const auto& c : cases) {
        note->setPlainText(c.text);
        EXPECT_EQ(note->toPlainText().size(), c.kept);
    }
    EXPECT_TRUE(w->note_changed());
    // No means stay: the question is shown and no process is started, so the window keeps the
    // edited note.
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_exit2"));
    EXPECT_EQ(shown(), QStringList{u("修 改 未 存 檔,你 要 離 開 嗎?")});
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());

    note->setPlainText(u("本收據請妥善保存"));
    // Saving also clears the changed state, which is why the exit below asks nothing and starts
    // its one process.
    key(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(shown(), QStringList{u("存 檔 成 功")});
    EXPECT_EQ(rows(QStringLiteral("select CashNote from KIV2_School")).value(0).value(0).toString(), u("本收據請妥善保存"));
    click(w, QStringLiteral("Cmd_exit2"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
}

TEST_F(Kiv4200Window, WithoutASchoolRowTheNoteSaysSoAndThePrefixStaysEmpty) {
    // The row must be gone before open(), because the missing school is first reported while the
    // window loads.
    sql(QStringLiteral("delete from KIV2_School"));
    auto* w = open();
    EXPECT_EQ(shown(), QStringList{u("查 無 學 校 基 本 資 料")});
    EXPECT_TRUE(find<QLineEdit>(w, QStringLiteral("T_abc"))->text().isEmpty());
    check(w, "Option5");
    click(w, QStringLiteral("Cmd_preprint"));
    // The preview has its own wording for the missing row, different from the one at opening, so
    // both texts are compared exactly.
    EXPECT_EQ(shown(), QStringList{u("查 無 學 校 基 本 資 料 資 料")});
}

// The receipts print from what the composition read back before its commit.
// Another program gives out serials while the boxes show the prepared run, so
// the stored run shows new numbers; as it shows them, another window empties
// the work table: nothing printed changes.
TEST_F(Kiv4200Window, AnotherWindowsWriteAfterTheCompositionChangesNothingPrinted) {
    QList<PaymentSeed> pays;
    paid_class(1, 3, pays);
    cash_collection(kGroup, pays, {}, true);
    // With the counter at 10 and three receipts, the prepared run would be 11 to 13.
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'C', Flow_number = 10"));
    auto* w = open();
    choose(w);
    check(w, "Opt_computer");
    auto* number = find<QLineEdit>(w, QStringLiteral("T_NUMBER"));
    // Emptied first, so the number read after the preview can only have been put there by it.
    number->clear();
    // The first statement moves the counter to 14 while the prepared numbers show, so the stored
    // run becomes 15 to 17. The second empties the work table once those numbers show. The hook
    // must be in place before the click.
    write_as_serial_shows(number, QStringLiteral("KIV2800_tmp"), QStringLiteral("update KIV2_School set Flow_number = 14"),
                          QStringLiteral("delete from KIV2800_tmp"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(number->text(), QStringLiteral("15"));
    // The empty table proves that the second write took place, so the serials checked below cannot
    // have been read from the table afterwards.
    EXPECT_TRUE(rows(QStringLiteral("select * from KIV2800_tmp")).isEmpty()) << "the other window wrote in the gap";
    const QString printed = printed_text(report::print_script::previews().last());
    // A printed serial is the prefix, a blank and the number padded to five digits.
    for (const char* serial : {"C 00015", "C 00016", "C 00017"}) EXPECT_TRUE(printed.contains(QLatin1String(serial))) << serial;
}
