/*
 * Drives the main menu window and checks which items are enabled for a given database content,
 * what starting a program hands over, and how leaving, help and a database error behave. Data a
 * test needs is seeded before open(), because the checks read the state the window has once it is
 * open. Boxes, started programs and the exit are not real here: they are read back from the script
 * and process_script records, so an answer or a forced failure must be queued before the action
 * that meets it. Disabled controls are compared as a complete set, so one control too many fails a
 * test just as one too few does.
 */
#include "Kiv001.h"

#include "app/session.h"
#include "db/database.h"
#include "dialogs/help_window.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/users.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>
#include <memory>

using namespace kiv;
using kiv::p0000::Kiv001;
namespace script = kiv::dialogs::script;
namespace process_script = kiv::dialogs::process_script;

namespace {

class Menu : public test::ProgramTest<Kiv001> {
protected:
    // These sign-in values come back in the start test: BOSS1 and 1 in the argument, AB12 in the
    // environment.
    void SetUp() override { test::sign_in(QStringLiteral("BOSS1"), QStringLiteral("AB12"), QStringLiteral("1")); }
    // Names of the disabled menu items (as item numbers) and buttons.
    QSet<QString> disabled() const {
        QSet<QString> out;
        // findChildren searches the whole object tree, so actions of nested menus are found too.
        for (QAction* a : w_->findChildren<QAction*>()) {
            const QString name = a->objectName();
            if (name.startsWith(QStringLiteral("mmu")) && !a->isEnabled()) {
                // mmu141 -> "1.41", mmu1A -> "1.A"
                const QString number = name.mid(3);
                // Items named by a word follow the same split: a disabled mmuEnd would appear as
                // "E.nd", match no expected entry and fail the comparison.
                out << number.left(1) + QLatin1Char('.') + number.mid(1);
            }
        }
        for (QPushButton* b : w_->findChildren<QPushButton*>())
            if (!b->isEnabled()) out << b->objectName();
        return out;
    }
    // Turns a blank-separated list into a set. Empty parts are skipped, so the blank before a line
    // break in a long list adds no entry.
    static QSet<QString> set(const char* items) {
        QSet<QString> out;
        for (const QString& s : QString::fromLatin1(items).split(QLatin1Char(' '), Qt::SkipEmptyParts)) out << s;
        return out;
    }
};

// The buttons that stay disabled with a school but no students. With no school, Cmd_61 and Cmd_62
// join these nine.
const char* const kCollectionButtons = "Cmd_22 Cmd_32 Cmd_221 Cmd_24 Cmd_28 Cmd_29 Cmd_35 Cmd_27 Cmd_37";

}  // namespace

TEST_F(Menu, AnEmptyDatabaseDisablesExactlyTheItemsThatNeedData) {
    open();
    EXPECT_FALSE(w_->school_present());
    EXPECT_FALSE(w_->students_present());
    EXPECT_EQ(disabled(), set("1.2 1.4 1.41 1.A 2.2 2.21 2.4 2.7 2.8 2.9 3.1 3.2 3.21 3.5 3.6 3.7 4.2 6.1 6.2 6.4 6.6 "
                              "Cmd_22 Cmd_32 Cmd_221 Cmd_24 Cmd_28 Cmd_29 Cmd_35 Cmd_27 Cmd_37 Cmd_61 Cmd_62"));
    EXPECT_TRUE(script::texts().isEmpty());
}

TEST_F(Menu, ASchoolWithoutStudentsEnablesTheSchoolItemsOnly) {
    test::seed_school();
    open();
    // Compared with the empty database, the school row alone enables 1.2, 1.4, 1.41, 3.1, 4.2,
    // 6.1, 6.2 and 6.6 and the buttons Cmd_61 and Cmd_62.
    EXPECT_EQ(disabled(), set("1.A 2.2 2.21 2.4 2.7 2.8 2.9 3.2 3.21 3.5 3.6 3.7 6.4") + set(kCollectionButtons));
}

TEST_F(Menu, StudentsWithoutASchoolEnableOnlyPromotion) {
    test::seed_student({.id = QStringLiteral("00001"), .deleted = true});  // a deleted row counts
    open();
    // The list of the empty database without 6.4, the one item that depends on student rows alone.
    EXPECT_EQ(disabled(), set("1.2 1.4 1.41 1.A 2.2 2.21 2.4 2.7 2.8 2.9 3.1 3.2 3.21 3.5 3.6 3.7 4.2 6.1 6.2 6.6 "
                              "Cmd_22 Cmd_32 Cmd_221 Cmd_24 Cmd_28 Cmd_29 Cmd_35 Cmd_27 Cmd_37 Cmd_61 Cmd_62"));
}

TEST_F(Menu, ASchoolWithStudentsEnablesEverything) {
    test::seed_school();
    test::seed_student({.id = QStringLiteral("00001")});
    open();
    EXPECT_TRUE(disabled().isEmpty()) << QStringList(disabled().values()).join(QLatin1Char(' ')).toStdString();
}

TEST_F(Menu, ItemsAndButtonsStartTheirProgramWithTheUserAndCloseTheMenuWithoutAsking) {
    struct Case {
        const char* control;
        const char* program;
    };
    // The program cannot be derived from the control's number: mmu32 and mmu22 both start
    // KIV2200P1, and mmu371 starts KIV2710P1. Items that need data are among the cases, hence the
    // seeded school and student.
    const Case cases[] = {{"mmu32", "KIV2200P1"},    {"mmu22", "KIV2200P1"},  {"mmu371", "KIV2710P1"}, {"mmu65", "KIV6500P1"},
                          {"Cmd_16_1", "KIV1600P1"}, {"Cmd_29", "KIV2900P1"}, {"Cmd_62", "KIV6200P1"}};
    test::seed_school();
    test::seed_student({.id = QStringLiteral("00001")});
    for (const Case& k : cases) {
        // Each case gets its own script, so exactly one started program is expected every time
        // round the loop.
        test::Scripted fresh;
        open();
        const QString name = QString::fromLatin1(k.control);
        // A case names either an action or a button. The typed lookup gives null for a button's
        // name, which then takes the click path.
        if (auto* a = w_->findChild<QAction*>(name))
            a->trigger();
        else
            test::click(w_.get(), name);
        // This has to stop the test on failure, because first() below needs a non-empty list.
        ASSERT_EQ(process_script::started().size(), 1) << k.control;
        const auto& start = process_script::started().first();
        EXPECT_TRUE(start.program.endsWith(QStringLiteral("/exe/") + QString::fromLatin1(k.program)))
            << start.program.toStdString();
        // The argument holds the user and the last sign-in value with an empty part between them.
        // The password travels in KIV_PASSWORD instead and must not appear among the arguments.
        EXPECT_EQ(start.arguments, QStringList{QStringLiteral("BOSS1//1")});
        EXPECT_FALSE(start.arguments.join(QLatin1Char(' ')).contains(QStringLiteral("AB12")));
        EXPECT_EQ(start.environment.value(QStringLiteral("KIV_PASSWORD")), QStringLiteral("AB12"));
        EXPECT_TRUE(script::texts().isEmpty()) << "no leave question when a program starts";
        EXPECT_FALSE(w_->isVisible());
        EXPECT_TRUE(process_script::exited());
    }
}

TEST_F(Menu, EnterOnAFocusedButtonStartsItsProgram) {
    // Nothing is seeded: Cmd_23 is not among the controls an empty database disables. The same
    // goes for mmu11 in the next test.
    open();
    test::focus(w_->Cmd_23);
    test::key(w_->Cmd_23, Qt::Key_Return);
    ASSERT_EQ(process_script::started().size(), 1);
    EXPECT_TRUE(process_script::started().first().program.endsWith(QStringLiteral("/exe/KIV2300P1")));
}

TEST_F(Menu, AFailedStartKeepsTheMenuOpen) {
    open();
    process_script::fail_next_start(QStringLiteral("Program not found"));
    w_->mmu11->trigger();
    ASSERT_EQ(script::texts().size(), 1);
    EXPECT_TRUE(script::texts()[0].startsWith(QStringLiteral("無法啟動程式 KIV1100P1\n找不到程式檔案 ")))
        << script::texts()[0].toStdString();
    EXPECT_TRUE(w_->isVisible());
    EXPECT_TRUE(w_->leave_question());
    EXPECT_FALSE(process_script::exited());
}

TEST_F(Menu, ClosingTheWindowAsksTheLeaveQuestion) {
    open();
    // close() asks while it runs, so the answer must already be waiting. No keeps this window
    // open, and the same window is then closed with Yes.
    script::queue(dialogs::Answer::No);
    w_->close();
    ASSERT_EQ(script::shown().size(), 1);
    EXPECT_EQ(script::shown().first().text, QStringLiteral("你 要 離 開 系 統 嗎?"));
    EXPECT_EQ(script::shown().first().title, QString());
    EXPECT_EQ(script::shown().first().buttons, dialogs::Buttons::YesNo);
    EXPECT_TRUE(w_->isVisible());
    EXPECT_FALSE(process_script::exited());

    script::queue(dialogs::Answer::Yes);
    w_->close();
    EXPECT_FALSE(w_->isVisible());
    EXPECT_TRUE(process_script::exited());
}

TEST_F(Menu, TheEndButtonAndTheEndCommandAskOnce) {
    for (const bool button : {true, false}) {
        test::Scripted fresh;
        open();
        script::queue(dialogs::Answer::No);
        if (button)
            test::click(w_.get(), QStringLiteral("Cmd_end"));
        else
            w_->mmuEnd->trigger();
        EXPECT_TRUE(w_->isVisible());
        script::queue(dialogs::Answer::Yes);
        if (button)
            test::click(w_.get(), QStringLiteral("Cmd_end"));
        else
            w_->mmuEnd->trigger();
        // One question for No and one for Yes. A third text would mean that the closing which
        // follows Yes had asked again.
        EXPECT_EQ(script::texts(), QStringList(2, QStringLiteral("你 要 離 開 系 統 嗎?")));
        EXPECT_FALSE(w_->isVisible());
        EXPECT_TRUE(process_script::exited());
    }
}

// Help opens in the suite's own window, links between its pages working; a missing
// page is said with its path. No desktop viewer is asked.
TEST_F(Menu, HelpOpensTheSuitesHelpPagesInItsOwnWindow) {
    open();
    w_->mmuDesc->trigger();
    ASSERT_EQ(script::texts().size(), 1);
    EXPECT_TRUE(script::texts().first().startsWith(QStringLiteral("找不到說明檔案 ")));
    // Drops the message about the missing page, so the empty list expected below speaks for the
    // second attempt alone.
    script::clear_shown();

    root_.write(QStringLiteral("exe/help/index.htm"), "<html><body><a href=\"menu.htm\">主選單</a></body></html>");
    root_.write(QStringLiteral("exe/help/menu.htm"), "<html><body><p>選單說明</p></body></html>");
    w_->mmuDesc->trigger();
    EXPECT_TRUE(script::texts().isEmpty());
    EXPECT_TRUE(process_script::opened().isEmpty());
    auto* help = qobject_cast<kiv::dialogs::HelpWindow*>(QApplication::activeWindow() ? QApplication::activeWindow() : nullptr);
    // The active window may be none or another one, so the visible help window is then looked for
    // among the top-level widgets.
    if (!help) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<kiv::dialogs::HelpWindow*>(top); h && h->isVisible()) help = h;
    }
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("主選單")));
    // The relative address is resolved against the page being shown, so menu.htm is found beside
    // index.htm, as it is for a clicked link.
    help->browser()->setSource(QUrl(QStringLiteral("menu.htm")));
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("選單說明")));
    EXPECT_TRUE(w_->isVisible());
    help->close();
}

TEST_F(Menu, ADatabaseErrorShowsTheErrorAndLeavesTheDataItemsDisabled) {
    {
        // The table is dropped before the window opens, so the window's own look for students
        // fails. The block ends this connection first.
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("DROP TABLE KIV7_Student")));
    }
    test::seed_school();
    open();
    ASSERT_EQ(script::shown().size(), 1);
    EXPECT_TRUE(script::shown().first().text.startsWith(QStringLiteral("錯誤:"))) << script::shown().first().text.toStdString();
    EXPECT_EQ(script::shown().first().icon, dialogs::Icon::Critical);
    EXPECT_EQ(script::shown().first().title, QString());
    // The school is still found although the student query failed: mmu12, which needs only a
    // school, is enabled, while mmu22, which needs students, is not.
    EXPECT_TRUE(w_->school_present());
    EXPECT_FALSE(w_->mmu22->isEnabled());
    EXPECT_TRUE(w_->mmu12->isEnabled());
}
