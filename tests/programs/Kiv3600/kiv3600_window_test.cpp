/*
 * Drives the KIV3600F1 window through its controls, found by object name, and checks the dialogs,
 * previews, print jobs, started programs and database rows that result. Each test seeds the
 * school, and a payer where one is needed, before open(), so that the window starts from those
 * rows. A collection is then picked with choose() before a preview or print. Answers to questions
 * have to be queued before the click that raises them. shown() gathers messages across steps, so
 * tests clear it before checking a later step by itself.
 */
#include "KIV3600F1.h"
#include "support/counter_school.h"

#include "app/clock.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "report/window/printing.h"
#include "support/notice_window_test.h"
#include "support/widgets.h"
#include "ui/refill_combo.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p3600;
using namespace kiv::test::counter_school;
using namespace kiv::test;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

using Kiv3600Window = NoticeWindowTest<KIV3600F1>;

}  // namespace

TEST_F(Kiv3600Window, StartsWithTheSchoolTextsAndTheNotice) {
    // The stored values reach controls of other kinds and names: Term 一 ticks the radio button
    // Opt_Term1, and Flow_abc fills the box T_abc.
    school({{QStringLiteral("Annual"), QStringLiteral("113")},
            {QStringLiteral("Term"), u("一")},
            {QStringLiteral("Flow_abc"), QStringLiteral("Q")}});
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}});
    auto* w = open();
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_Annual"))->text(), QStringLiteral("113"));
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Opt_Term1"))->isChecked());
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("T_abc"))->text(), QStringLiteral("Q"));
    // Five lines, each on its own line of the label.
    const QStringList notice = find<QLabel>(w, QStringLiteral("Label11"))->text().split(QLatin1Char('\n'));
    // A fatal check, because the lines at indexes 0 and 3 are read straight after it.
    ASSERT_EQ(notice.size(), 5);
    EXPECT_EQ(notice[0], u("注意事項:"));
    EXPECT_EQ(notice[3], u("  3.解除鎖定，請至[6800資料解鎖作業]"));
    EXPECT_EQ(find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->itemText(0), QStringLiteral("113/03/01"));
    // Filling the controls from the database must not count as an edit, or leaving an untouched
    // window would raise the unsaved-changes question.
    EXPECT_FALSE(w->modified_flag());
    // unitno "0000": the store deadline boxes take no input.
    EXPECT_FALSE(find<QLineEdit>(w, QStringLiteral("Txt_year"))->isEnabled());
}

TEST_F(Kiv3600Window, DeadlinesAreCheckedAndStored) {
    // The deadline boxes need both the store flag and a unit number other than "0000". With the
    // flag alone they stay disabled, as StoreWithoutUnitPrintsWithItsBoxesDisabled shows.
    school({{QStringLiteral("IsUseCVS"), true}, {QStringLiteral("unitno"), QStringLiteral("5310")}});
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}});
    auto* w = open();
    choose(w);
    // 113/02/20 is 2024-02-20, a real date that is refused for not being later than the system
    // date. As 113/03/15 is accepted further down, the test clock has to lie between the two.
    deadline(w, "", QStringLiteral("113"), QStringLiteral("02"), QStringLiteral("20"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown().value(0), u("日 期 必 須 大 於 系 統 日 期"));
    dialogs::script::clear_shown();
    // 103/02/30 is 2014-02-30, which is both past and not on the calendar. Getting the input-error
    // message shows that the date is checked for validity before it is compared with today.
    deadline(w, "", QStringLiteral("103"), QStringLiteral("02"), QStringLiteral("30"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown().value(0), u("日 期 輸 入 錯 誤"));
    EXPECT_EQ(locked(), 0);
    // A print of the whole school asks; No prints nothing but the deadline is stored.
    dialogs::script::clear_shown();
    deadline(w, "", QStringLiteral("113"), QStringLiteral("03"), QStringLiteral("15"));
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("你 要 顯 示 全 校 名 冊 嗎?")});
    EXPECT_EQ(locked(), 0);
    // The year is turned back to Gregorian for storage, 113 + 1911 = 2024. The value is written
    // even though the answer was No, so storing does not depend on the print going ahead.
    EXPECT_EQ(rows(QStringLiteral("select Deadline from KIV2_School")).value(0).value(0).toString(),
              QStringLiteral("2024-03-15"));
    // The print cleared the selection; a preview asks nothing.
    EXPECT_TRUE(find<QComboBox>(w, QStringLiteral("CBO_TranDay"))->currentText().isEmpty());
    choose(w);
    dialogs::script::clear_shown();
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(locked(), 1);
}

// "備註欄身分別不顯示": ticked (as the window opens), the note carries no identity line;
// unticked, it names the student's identities.
TEST_F(Kiv3600Window, TheIdentityBoxHidesTheIdentityLineWhenTicked) {
    school();
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}});
    seed_status(1, u("低收入戶"));
    // StdID has to match the payer and StsID the status seeded above, since the identity name
    // reaches the note through this link.
    seed_row(QStringLiteral("KIV14_StuStas"), {{QStringLiteral("StdID"), QStringLiteral("20318")}, {QStringLiteral("StsID"), 1}});
    auto* w = open();
    auto* box = find<QCheckBox>(w, QStringLiteral("Chk_Status"));
    // The collection is chosen again in each round. One row in KIV3500_tmp after the second
    // preview as well shows that a preview replaces the earlier rows instead of adding to them.
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        box->setChecked(ticked);
        choose(w);
        click(w, QStringLiteral("Cmd_preprint"));
        const auto memo = rows(QStringLiteral("select Memo1 from KIV3500_tmp"));
        ASSERT_EQ(memo.size(), 1);
        EXPECT_EQ(memo[0][0].toString().contains(u("身分別:低收入戶")), !ticked) << memo[0][0].toString().toStdString();
    }
}

TEST_F(Kiv3600Window, StoreWithoutUnitPrintsWithItsBoxesDisabled) {
    school({{QStringLiteral("IsUseCVS"), true}});
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}});
    auto* w = open();
    EXPECT_FALSE(find<QLineEdit>(w, QStringLiteral("Txt_year"))->isEnabled());
    choose(w);
    // Answers the same whole-school question that the deadline test declines. With Yes, one job is
    // printed and locked() goes to 1, though the deadline boxes took no input.
    dialogs::script::queue(dialogs::Answer::Yes);
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(report::print_script::jobs().size(), 1) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(locked(), 1);
}

TEST_F(Kiv3600Window, SeatLimitAndPostOfficeDeadline) {
    school();
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}}, {{QStringLiteral("Check_DL"), true}});
    auto* w = open();
    auto* seat = find<QComboBox>(w, QStringLiteral("CBO_SeatNo1"));
    type(seat, QStringLiteral("256"));
    // The refused entry is not cleared as a whole: only the last digit goes, so 256 falls back to
    // 25.
    EXPECT_EQ(seat->currentText(), QStringLiteral("25"));
    EXPECT_EQ(shown().value(0), u("座號必須小於255"));
    auto* post = find<QLineEdit>(w, QStringLiteral("Txt_year_post"));
    // Pending timers run first, so that the disabled state is the settled one and not just the
    // state before a delayed update. Choosing the collection seeded with Check_DL then enables the
    // box.
    run_timers();
    EXPECT_FALSE(post->isEnabled());
    choose(w);
    EXPECT_TRUE(post->isEnabled());
    // The collection's item list followed within the tick.
    EXPECT_EQ(find<QListWidget>(w, QStringLiteral("Lst_item"))->count(), 1);
}

TEST_F(Kiv3600Window, NotesTabLimitsAndLeaving) {
    school();
    auto* w = open();
    auto* annual = find<QLineEdit>(w, QStringLiteral("Txt_Annual"));
    annual->setText(u("一二三四五"));
    EXPECT_EQ(annual->text(), u("一二三四"));
    auto* note = find<QPlainTextEdit>(w, QStringLiteral("Txt_GiroNote"));
    // The text is 202 characters long with the line break as the 200th. Only the 199 before the
    // break are kept, so the result has no trailing empty line.
    note->setPlainText(QString(199, u'x') + QStringLiteral("\nyy"));
    EXPECT_EQ(note->toPlainText(), QString(199, u'x'));
    find<QLineEdit>(w, QStringLiteral("T_second_kiv"))->setText(u("一二三四五六七"));
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("T_second_kiv"))->text(), u("一二三四五"));

    // A term change asks on the notes tab's exit only.
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    click(w, QStringLiteral("Opt_Term1"));
    // Leaves the list empty, so that the comparison after the exit click sees the exit question
    // alone.
    dialogs::script::clear_shown();
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_exit2"));
    EXPECT_EQ(shown(), QStringList{u("修 改 未 存 檔,你 要 離 開 嗎?")});
    // Leaving starts another program, as the Alt+E test shows, so an empty list means that No kept
    // the window open. The edit is still pending, and Cmd_confirm then saves it and resets the
    // flag.
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    click(w, QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(rows(QStringLiteral("select Term, Annual from KIV2_School")).value(0).value(0).toString(), u("一"));
    EXPECT_FALSE(w->modified_flag());
}

TEST_F(Kiv3600Window, AltKeysFollowTheTab) {
    school();
    auto* w = open();
    // On the tab the window opens with, Alt+S brings up no message, while Alt+E leaves. Nothing
    // has been edited, so no answer needs to be queued for the exit.
    key(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(shown().isEmpty());
    key(w, Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.contains(QStringLiteral("Kiv0000P1"), Qt::CaseInsensitive));
}
