/*
 * Drives the receipt window with clicks, keys and typed text against a seeded database, then reads
 * back its widgets, the message texts, the recorded previews and print jobs, and the stored school
 * row. Each test seeds first and opens the window afterwards, because the date list is already
 * checked right after opening. The scripts for messages, previews and started programs stand in
 * for real boxes, printers and processes. They keep adding up within a test, so a test clears the
 * shown messages before its next step.
 */
#include "KIV2800F1.h"
#include "fixture.h"

#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "report/window/printing.h"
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
#include <QTest>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p2800;
using namespace kiv::p2800::testing;
using namespace kiv::test;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class Kiv2800Window : public ProgramTest<KIV2800F1> {
protected:
    // The note is inserted last and so replaces a TranNote given by the caller. The second fee
    // group is made here, and collections() relies on it, so school() goes first.
    void school(QVariantMap values = {}) {
        values.insert(QStringLiteral("TranNote"), u("本收據請妥善保存"));
        seed_school(values);
        fee_tables();
        seed_group(kGroup + 1, u("午餐費"));
    }
    // Two groups written off on one date; the first with five items.
    void collections() {
        // Three payers make three receipts, and the page counts in the print tests rest on that.
        // Only the first payer has items 3 to 5, so the five rows of the item list are gathered
        // over all payers of the group.
        written_off({transfer("30101", 1, 1, {{1, 1000}, {2, 2000}, {3, 3000}, {4, 400}, {5, 500}}),
                     transfer("30102", 1, 2, {{1, 1000}, {2, 2000}}), transfer("30201", 2, 1, {{1, 1000}})});
        // The same day with another group: the date list must still show that day once. Item 7 is
        // the only one here, so the item list of this group has a single row.
        CollectionSeed c;
        c.day = kDay;
        c.group = kGroup + 1;
        c.written_off = true;
        c.payments = {transfer("30103", 1, 3, {{7, 700}})};
        seed_collection(c);
    }
    // The date comes first and the group list is refilled after it, so that group_index points
    // into a filled list. The timers run last because the item list follows the choice only when
    // they fire; reading it earlier would show the old state.
    void choose(KIV2800F1* w, int group_index = 0) {
        find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->setCurrentIndex(0);
        auto* group = find<ui::RefillComboBox>(w, QStringLiteral("CBO_GrpID"));
        group->refill();
        group->setCurrentIndex(group_index);
        run_timers();
    }
    // Texts in the order they were shown. Comparing the whole list also catches a message too
    // many.
    QStringList shown() {
        QStringList t;
        for (const auto& s : dialogs::script::shown()) t << s.text;
        return t;
    }
    QList<Qt::CheckState> ticks(KIV2800F1* w) {
        QList<Qt::CheckState> t;
        auto* l = find<QListWidget>(w, QStringLiteral("Lst_item"));
        for (int i = 0; i < l->count(); ++i) t << l->item(i)->checkState();
        return t;
    }
};

}  // namespace

TEST_F(Kiv2800Window, StartsWithTheWrittenOffDatesTheNotesAndTheDefaults) {
    school({{"Annual", "102"}, {"Term", u("x")}, {"PayBasis", u("公文")}, {"Flow_abc", "Q"}});
    collections();
    // 2010 less 1911 is 99, padded to three digits as 099. It must come after 102/06/20, so the
    // list runs from the newer date to the older.
    written_off({transfer("30401", 1, 4, {{1, 1}})}, QDate(2010, 1, 5));
    CollectionSeed open_one;  // not written off: not listed
    open_one.day = QDate(2014, 1, 1);
    seed_collection(open_one);
    auto* w = open();
    auto* dates = find<QComboBox>(w, QStringLiteral("CBO_TranDay"));
    ASSERT_EQ(dates->count(), 2);
    EXPECT_EQ(dates->itemText(0), QStringLiteral("102/06/20"));
    EXPECT_EQ(dates->itemText(1), QStringLiteral("099/01/05"));
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("T_abc"))->text(), QStringLiteral("Q"));
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("T_NUMBER"))->text(), QStringLiteral("1"));
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_Annual"))->text(), QStringLiteral("102"));
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Opt_Term2"))->isChecked());
    EXPECT_EQ(find<QPlainTextEdit>(w, QStringLiteral("Txt_TranNote"))->toPlainText(), u("本收據請妥善保存"));
    EXPECT_TRUE(find<QCheckBox>(w, QStringLiteral("Chk_giro"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(w, QStringLiteral("Chk_Status"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(w, QStringLiteral("Chk_PayDate"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Option7"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Option4"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Option1"))->isChecked());
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_userin_1"))->text(), u("學生註冊核定代收代付款項"));
    EXPECT_EQ(find<QTabWidget>(w, QStringLiteral("SSTab1"))->currentIndex(), 0);
    EXPECT_TRUE(shown().isEmpty());
    // A picture of both tabs for people to look at, when asked for.
    if (qEnvironmentVariableIsSet("KIV_RENDER_DIR")) {
        // This comes after the checks because it changes the date and group they look at. grab()
        // takes only what is visible at the present size, hence the resize before it and the
        // change of tab between the two pictures.
        choose(w);
        w->resize(1280, 1000);
        const QString dir = qEnvironmentVariable("KIV_RENDER_DIR");
        w->grab().save(dir + QStringLiteral("/KIV2800F1_print.png"));
        find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(1);
        w->grab().save(dir + QStringLiteral("/KIV2800F1_notes.png"));
    }
}

TEST_F(Kiv2800Window, TheItemListKeepsTheClerksTicksUntilTheCollectionChanges) {
    school();
    collections();
    auto* w = open();
    choose(w);
    ASSERT_EQ(ticks(w), QList<Qt::CheckState>(5, Qt::Checked));
    auto* list = find<QListWidget>(w, QStringLiteral("Lst_item"));
    list->item(1)->setCheckState(Qt::Unchecked);
    list->item(3)->setCheckState(Qt::Unchecked);
    // Several rounds, so that a timer that refills the list gets its chance to overwrite the
    // ticks. Rows 1 and 3 count from zero: the second and fourth items stay unticked.
    for (int i = 0; i < 3; ++i) run_timers();
    EXPECT_EQ(ticks(w), (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::Checked}));

    auto* group = find<QComboBox>(w, QStringLiteral("CBO_GrpID"));
    group->setCurrentIndex(1);
    run_timers();
    EXPECT_EQ(ticks(w), QList<Qt::CheckState>{Qt::Checked});
    // Going back to the first group starts afresh with all five ticked; the clerk's earlier choice
    // is not remembered across a change of group.
    group->setCurrentIndex(0);
    run_timers();
    EXPECT_EQ(ticks(w), QList<Qt::CheckState>(5, Qt::Checked));

    click(w, QStringLiteral("Cmd_clear"));
    run_timers();
    EXPECT_EQ(list->count(), 0);
}

TEST_F(Kiv2800Window, SerialOptionsAndTheStartNumberWarning) {
    school();
    auto* w = open();
    auto* number = find<QLineEdit>(w, QStringLiteral("T_NUMBER"));
    auto* prefix = find<QLineEdit>(w, QStringLiteral("T_abc"));
    // The field opens with 1, so it is emptied before the digits are typed.
    number->clear();
    type(number, QStringLiteral("81000"));
    // Typing passes through 8, 81, 810 and 8100, all under the limit, so only the last key brings
    // the message. The warning does not take the number back.
    EXPECT_EQ(shown(), QStringList{u("流水號須小於80000號")});
    EXPECT_EQ(number->text(), QStringLiteral("81000"));
    click(w, QStringLiteral("Opt_computer"));
    EXPECT_FALSE(prefix->isEnabled());
    EXPECT_FALSE(number->isEnabled());
    click(w, QStringLiteral("Option2"));
    EXPECT_TRUE(prefix->isEnabled());
    EXPECT_TRUE(number->isEnabled());
}

TEST_F(Kiv2800Window, ThePrintRunAsksForDateAndGroupFirst) {
    school();
    collections();
    auto* w = open();
    // Nothing is chosen yet, so both date and group are missing; only the date is told, and the
    // focus goes to its box. With the date set, the preview button runs into the group check.
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("收 款 日 期 必 須 輸 入")});
    EXPECT_EQ(focused(), find<QWidget>(w, QStringLiteral("CBO_TranDay")));
    dialogs::script::clear_shown();
    find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->setCurrentIndex(0);
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("繳 費 群 組 必 須 選 取")});
    EXPECT_TRUE(report::print_script::previews().isEmpty());
}

TEST_F(Kiv2800Window, PreviewDoesNotBlockAndPrintGoesToTheDefaultPrinter) {
    school();
    collections();
    auto* w = open();
    choose(w);
    find<QLineEdit>(w, QStringLiteral("T_abc"))->setText(QStringLiteral("K"));
    click(w, QStringLiteral("Cmd_preprint"));
    ASSERT_EQ(report::print_script::previews().size(), 1) << shown().join(',').toStdString();
    EXPECT_FALSE(report::print_script::previews_modal().value(0));
    // Three receipts, two to a sheet.
    EXPECT_EQ(report::print_script::previews()[0].pages.size(), 2);
    // No save button was pressed: the preview itself writes the prefix to the school row.
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc from KIV2_School")).value(0).value(0).toString(), QStringLiteral("K"));

    click(w, QStringLiteral("Cmd_print"));
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_FALSE(report::print_script::jobs()[0].dialog);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(Kiv2800Window, AFailedCompositionIsToldAndNothingPrints) {
    school();
    // Sixteen different items for one payer are more than the composition takes. The message is
    // compared only by its beginning, since further text may follow the fixed part.
    QList<QPair<int, qint64>> sixteen;
    for (int i = 1; i <= 16; ++i) sixteen << qMakePair(i, qint64(10));
    written_off({transfer("30101", 1, 1, sixteen)});
    auto* w = open();
    choose(w);
    click(w, QStringLiteral("Cmd_print"));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(p2800::kInsertError));
    EXPECT_TRUE(report::print_script::jobs().isEmpty());
}

// A two-part receipt whose picture is missing tells it in a box titled as
// the program, then prints; the one-part overlay prints nothing.
TEST_F(Kiv2800Window, ASetUpErrorIsToldThenPrintedOrStopsThePrintByLayout) {
    const QString gone = root_.file(QStringLiteral("pic/gone.png"));
    // Mode 3 loads seal pictures from files. Two columns name the missing file, yet one message is
    // expected, because the set-up stops at the first file it cannot find.
    school({{"print_select", u("3")}, {"mast_pic3", gone}, {"mast_pic4", gone}});
    collections();
    auto* w = open();
    choose(w);
    click(w, QStringLiteral("Option8"));
    click(w, QStringLiteral("Cmd_print"));
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown()[0].text, u("找不到檔案 ") + gone);
    EXPECT_EQ(dialogs::script::shown()[0].title, QStringLiteral("Morvane"));
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].pages, 2);

    dialogs::script::clear_shown();
    click(w, QStringLiteral("Option7"));
    auto* overlay = find<QRadioButton>(w, QStringLiteral("Option6"));
    // A radio button answers only on its indicator and label, so a click in the middle of a wide
    // one can miss. The check after it makes sure the overlay is what gets printed next.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(6, overlay->height() / 2));  // on its button
    ASSERT_TRUE(overlay->isChecked());
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("資料庫發生異常")});
    // Still the one job of the first print; the overlay added none.
    EXPECT_EQ(report::print_script::jobs().size(), 1);
}

TEST_F(Kiv2800Window, LeavingTheNotesUnsavedBringsThemBack) {
    school();
    auto* w = open();
    auto* tabs = find<QTabWidget>(w, QStringLiteral("SSTab1"));
    tabs->setCurrentIndex(1);
    auto* note = find<QPlainTextEdit>(w, QStringLiteral("Txt_TranNote"));
    note->setPlainText(QString(130, QChar(0x4E2D)));
    EXPECT_EQ(note->toPlainText(), QString(127, QChar(0x4E2D)));  // 254 bytes: the 128th would pass 255
    // Both limits are tried with text set by code, not typed, so they hold on that way in too.
    // Here the fifth character is dropped.
    find<QLineEdit>(w, QStringLiteral("Txt_Annual"))->setText(u("一二三四五"));
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_Annual"))->text(), u("一二三四"));
    // The change of tab is undone: the window goes back to the notes and tells why.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(shown(), QStringList{u("修 改 未 存 檔")});

    dialogs::script::clear_shown();
    // The answer has to be queued before the click, as the box takes it when it opens. No keeps
    // the window, so the launcher is not started.
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_exit2"));
    EXPECT_EQ(shown(), QStringList{u("修 改 未 存 檔,你 要 離 開 嗎?")});
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());

    dialogs::script::clear_shown();
    key(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(shown(), QStringList{u("存 檔 成 功")});
    // The row holds the shortened texts, the same as the fields show. Once they are stored, the
    // change of tab below goes through without being turned back.
    const auto stored = rows(QStringLiteral("select Annual, TranNote from KIV2_School")).value(0);
    EXPECT_EQ(stored.value(0).toString(), u("一二三四"));
    EXPECT_EQ(stored.value(1).toString(), QString(127, QChar(0x4E2D)));
    tabs->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(Kiv2800Window, AltEStartsTheLauncher) {
    school();
    auto* w = open();
    key(w, Qt::Key_E, Qt::AltModifier);
    // With nothing changed in the notes, leaving asks no question and starts the program at once.
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.contains(QStringLiteral("Kiv0000P1"), Qt::CaseInsensitive));
}
