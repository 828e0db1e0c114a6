/*
 * Drives the KIV3500F1 window as a clerk would: it seeds a school and a payer, opens the window,
 * fills boxes and clicks buttons, then looks at the messages shown, the database and the print
 * jobs. Message boxes are answered from a script, so an answer has to be queued before the click
 * that raises the question, and the list of shown messages is cleared before a step whose messages
 * are checked. Payment locks tell whether a run went through or was stopped on the way.
 */
#include "KIV3500F1.h"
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
using namespace kiv::p3500;
using namespace kiv::test::counter_school;
using namespace kiv::test;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

using Kiv3500Window = NoticeWindowTest<KIV3500F1>;

}  // namespace

TEST_F(Kiv3500Window, StartsWithItsOptionsAndTheNote) {
    school({{QStringLiteral("Deadline"), QStringLiteral("2024-03-05")},
            {QStringLiteral("IsUseCVS"), true},
            {QStringLiteral("unitno"), QStringLiteral("5310")}});
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}});
    auto* w = open();
    for (const char* n : {"Chk_school", "Chk_giro", "Chk_zero", "Chk_net", "Chk_memo"})
        EXPECT_FALSE(find<QCheckBox>(w, QLatin1String(n))->isChecked()) << n;
    EXPECT_TRUE(find<QCheckBox>(w, QStringLiteral("Chk_Status"))->isChecked());
    // The stored date 2024-03-05 is split over the boxes in Republic years, 2024 - 1911 = 113, and
    // the day keeps its leading zero.
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("Txt_year"))->text(), QStringLiteral("113"));
    EXPECT_EQ(find<QComboBox>(w, QStringLiteral("CBO_dd"))->currentText(), QStringLiteral("05"));
    const QStringList note = find<QLabel>(w, QStringLiteral("Label8"))->text().split(QLatin1Char('\n'));
    ASSERT_EQ(note.size(), 5);
    EXPECT_EQ(note[0], u("注意事項:"));
    // Pictures of the two tabs are saved when KIV_SHOT names a directory; an ordinary run skips
    // this. The second tab has to be selected before it is grabbed.
    if (qEnvironmentVariableIsSet("KIV_SHOT")) {
        w->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv3500_print.png"));
        find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(1);
        w->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv3500_remark.png"));
    }
}

TEST_F(Kiv3500Window, StoreDeadlineInItsOwnWordsAndTheWholeSchoolQuestion) {
    school({{QStringLiteral("IsUseCVS"), true}, {QStringLiteral("unitno"), QStringLiteral("5310")}});
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}});
    auto* w = open();
    choose(w);
    struct Case {
        const char *y, *m, *d, *message;
    };
    // The refusals in turn: nothing entered; 30 February of 2006 (95 + 1911), which does not
    // exist; and 2024-02-20, the day the test clock stands at, since the deadline must be later
    // than today.
    const Case cases[] = {
        {"", "", "", "超 商 收 款 截 止 日 期 必 須 輸 入"},
        {"095", "02", "30", "日 期 輸 入 錯 誤"},
        {"113", "02", "20", "截 止 日 期 必 須 大 於 系 統 日"},
    };
    for (const Case& c : cases) {
        // Messages pile up over the loop, so without this value(0) would still be the first case's
        // text.
        dialogs::script::clear_shown();
        deadline(w, "", QLatin1String(c.y), QLatin1String(c.m), QLatin1String(c.d));
        click(w, QStringLiteral("Cmd_preprint"));
        EXPECT_EQ(shown().value(0), u(c.message)) << c.y << c.m << c.d;
    }
    // A refused deadline must stop the run before it locks a payment.
    EXPECT_EQ(locked(), 0);
    // Tomorrow is stored; a print asks about the whole school, a preview does not.
    dialogs::script::clear_shown();
    deadline(w, "", QStringLiteral("113"), QStringLiteral("02"), QStringLiteral("21"));
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), QStringList{u("你 要 印 全 校 名 冊 嗎?")});
    // The deadline is stored before the question is asked: the answer No stops the print, yet the
    // new date is already in the school row, as a Gregorian date.
    EXPECT_EQ(rows(QStringLiteral("select Deadline from KIV2_School")).value(0).value(0).toString(),
              QStringLiteral("2024-02-21"));
    EXPECT_EQ(locked(), 0);
    choose(w);
    dialogs::script::clear_shown();
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('|')).toStdString();
    // A preview locks the payment too, although nothing is printed.
    EXPECT_EQ(locked(), 1);
}

// The school uses store collection but has no unitno: the year box is disabled, and the print goes
// through without a deadline instead of being refused for the empty boxes.
TEST_F(Kiv3500Window, StoreSchoolWithoutUnitPrintsWithItsBoxesDisabled) {
    school({{QStringLiteral("IsUseCVS"), true}});
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}});
    auto* w = open();
    EXPECT_FALSE(find<QLineEdit>(w, QStringLiteral("Txt_year"))->isEnabled());
    choose(w);
    // Answers the whole-school question that this print raises.
    dialogs::script::queue(dialogs::Answer::Yes);
    click(w, QStringLiteral("Cmd_print"));
    ASSERT_EQ(report::print_script::jobs().size(), 1) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(locked(), 1);
}

TEST_F(Kiv3500Window, RemarkLimitsSerialWarningAndLeaving) {
    school();
    auto* w = open();
    auto* note = find<QPlainTextEdit>(w, QStringLiteral("Txt_GiroNote"));
    // The limit counts characters, not bytes: 150 Chinese characters are cut to 100, though each
    // takes three bytes in UTF-8.
    note->setPlainText(QString(150, QChar(0x4e00)));
    EXPECT_EQ(note->toPlainText(), QString(100, QChar(0x4e00)));
    auto* number = find<QLineEdit>(w, QStringLiteral("T_NUMBER"));
    dialogs::script::clear_shown();
    type(number, QStringLiteral("40000"));
    EXPECT_TRUE(shown().isEmpty());
    // The box is emptied so that the second number does not run on from the first.
    number->clear();
    type(number, QStringLiteral("80001"));
    EXPECT_EQ(shown().value(0), u("流水號須小於80000號"));

    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(1);
    dialogs::script::clear_shown();
    // Answering No keeps the window open and starts no process, so the remark can still be saved
    // below.
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_exit2"));
    EXPECT_EQ(shown(), QStringList{u("修 改 未 存 檔, 你 要 離 開 嗎?")});
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    click(w, QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(rows(QStringLiteral("select GiroNote from KIV2_School")).value(0).value(0).toString(), QString(100, QChar(0x4e00)));
    // With the remark saved, Alt+E leaves at once: no answer is queued for it, and one process is
    // started.
    key(w, Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
}
