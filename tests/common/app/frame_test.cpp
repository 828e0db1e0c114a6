#include "app/frame.h"
#include "app/passwords.h"
#include "app/paths.h"
#include "app/session.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/scripted.h"
#include "support/temp_root.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace kiv;

namespace {

class Frame : public ::testing::Test {
protected:
    void add_user(const QString& id, const QString& stored_password, const QString& rights) {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV1_userid (Userid, Passwd, Setype, Limits) VALUES (?, ?, '1', ?)"),
                             {id, stored_password, rights}));
    }
    bool start(const QString& argument, const QString& password) {
        qputenv(app::kPasswordVariable, password.toUtf8());
        return app::program_may_start({QStringLiteral("Kiv1100P1"), argument}, root.file(QStringLiteral("exe")));
    }
    test::TempRoot root;
};

}  // namespace

TEST_F(Frame, AVerifiedUserStartsWithTheRightsStoredForHim) {
    add_user(QStringLiteral("CLERK1"), app::hash_password(QStringLiteral("PASS12")), QStringLiteral("2"));
    ASSERT_TRUE(start(QStringLiteral("CLERK1//1"), QStringLiteral("PASS12")));  // "1" on the command line is forged
    EXPECT_EQ(app::session().rights, QStringLiteral("2"));
    EXPECT_EQ(app::root(), root.path());
    EXPECT_TRUE(qgetenv(app::kPasswordVariable).isEmpty()) << "the password must leave the environment once read";
}

TEST_F(Frame, ThePasswordIsBlankedWhereTheEnvironmentHeldIt) {
    qputenv(app::kPasswordVariable, QByteArrayLiteral("PASS12"));
    // The text a listing of the process's environment would read.
    const char* held = std::getenv(app::kPasswordVariable);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(app::take_password_from_environment(), QStringLiteral("PASS12"));
    EXPECT_EQ(std::strlen(held), 0u);
}

TEST_F(Frame, ALegacyPlainPasswordStillVerifies) {
    add_user(QStringLiteral("OLD001"), QStringLiteral("OLDPW"), QStringLiteral("1"));
    EXPECT_TRUE(start(QStringLiteral("OLD001//1"), QStringLiteral("OLDPW")));
}

TEST_F(Frame, ProgramsWithoutAVerifiedUserDoNotStart) {
    add_user(QStringLiteral("CLERK1"), app::hash_password(QStringLiteral("PASS12")), QStringLiteral("2"));
    EXPECT_FALSE(start(QStringLiteral("CLERK1//2"), QStringLiteral("WRONG1")));
    EXPECT_FALSE(start(QStringLiteral("NOSUCH//1"), QStringLiteral("PASS12")));
    EXPECT_FALSE(start(QStringLiteral("58203//1"), QStringLiteral("8647"))) << "bootstrap account while users exist";
    EXPECT_FALSE(start(QString(), QStringLiteral("PASS12")));
    EXPECT_FALSE(start(QStringLiteral("CLERK1"), QStringLiteral("PASS12")));
}

// The login reads a typed password trimmed and in capitals; a hand start reads the
// handed-over one the same way, and a refusal names its reason and the user.
TEST_F(Frame, AHandStartComparesThePasswordAsTheLoginDoes) {
    add_user(QStringLiteral("SUP001"), app::hash_password(QStringLiteral("AB1234")), QStringLiteral("1"));
    add_user(QStringLiteral("OLD001"), QStringLiteral("OLDPW"), QStringLiteral("1"));
    for (const char* password : {"AB1234", "ab1234", " Ab1234 "})
        EXPECT_TRUE(start(QStringLiteral("SUP001//1"), QString::fromLatin1(password))) << password;
    EXPECT_TRUE(start(QStringLiteral("sup001//1"), QStringLiteral("ab1234")));
    EXPECT_TRUE(start(QStringLiteral("OLD001//1"), QStringLiteral("oldpw")));
    EXPECT_FALSE(start(QStringLiteral("SUP001//1"), QStringLiteral("ab1235")));
    EXPECT_EQ(app::start_refused_text(QStringLiteral("Kiv1100P1")),
              QStringLiteral("密碼錯誤\n使用者 SUP001 無法啟動程式 Kiv1100P1"));
    EXPECT_FALSE(start(QStringLiteral("NOSUCH//1"), QStringLiteral("ab1234")));
    EXPECT_EQ(app::start_refused_text(QStringLiteral("Kiv1100P1")),
              QStringLiteral("查無此使用者\n使用者 NOSUCH 無法啟動程式 Kiv1100P1"));
}

TEST_F(Frame, TheBootstrapAccountStartsOnlyWhileTheUserTableIsEmpty) {
    ASSERT_TRUE(start(QStringLiteral("58203//2"), QStringLiteral("8647")));
    EXPECT_EQ(app::session().rights, QStringLiteral("1"));
}

TEST_F(Frame, TheStartedProgramGetsThePasswordInItsEnvironmentNotItsArguments) {
    test::Scripted scripted;
    app::session().user_id = QStringLiteral("CLERK1");
    app::session().password = QStringLiteral("PASS12");
    app::session().rights = QStringLiteral("2");
    QWidget window;
    root.write(QStringLiteral("exe/Kiv0000P1"), "");
    EXPECT_TRUE(app::call_exe(&window, QStringLiteral("KIV0000P1")));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    const auto& started = dialogs::process_script::started().first();
    EXPECT_EQ(started.program, root.file(QStringLiteral("exe/Kiv0000P1"))) << "found without regard to case";
    EXPECT_EQ(started.arguments, QStringList{QStringLiteral("CLERK1//2")});
    EXPECT_FALSE(started.arguments.join(QLatin1Char(' ')).contains(QStringLiteral("PASS12")));
    EXPECT_EQ(started.environment.value(QString::fromLatin1(app::kPasswordVariable)), QStringLiteral("PASS12"));
    EXPECT_TRUE(dialogs::process_script::exited());
}

TEST_F(Frame, TheExitButtonAsksAboutUnsavedChangesFirst) {
    test::Scripted scripted;
    QWidget window;
    dialogs::script::queue(dialogs::Answer::No);
    EXPECT_FALSE(app::exit_button_handler(&window, true));
    EXPECT_EQ(dialogs::script::texts(), QStringList{app::kLeaveUnsavedQuestion});
    EXPECT_EQ(dialogs::script::shown().first().title, QString()) << "the leave question has an empty title";
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());

    dialogs::script::queue(dialogs::Answer::Yes);
    EXPECT_TRUE(app::exit_button_handler(&window, true));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started().first().program.endsWith(QStringLiteral("/exe/Kiv0000P1")));
}

TEST_F(Frame, ExitWithoutChangesAsksNothing) {
    test::Scripted scripted;
    QWidget window;
    EXPECT_TRUE(app::exit_button_handler(&window, false));
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
}

TEST_F(Frame, AFailedStartShowsTheErrorAndKeepsTheWindow) {
    test::Scripted scripted;
    QWidget window;
    dialogs::process_script::fail_next_start(QStringLiteral("找不到檔案"));
    EXPECT_FALSE(app::call_exe(&window, QStringLiteral("KIV2800P1")));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("無法啟動程式 KIV2800P1\n找不到程式檔案 ") +
                                                    app::program_file(QStringLiteral("KIV2800P1"))});
    EXPECT_FALSE(dialogs::process_script::exited());
}

TEST(WindowCaption, NamesTheRoot) {
    test::TempRoot root;
    EXPECT_EQ(app::window_caption(), QStringLiteral("郵政Morvane(") + root.path() + QLatin1Char(')'));
}

TEST(Translations, QtsOwnButtonsSpeakTraditionalChinese) {
    app::install_translations();
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_NE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")))
        << box.button(QMessageBox::No)->text().toStdString();
}

// The title-bar close or Alt+F4 does what the leave button does: the question
// where there are changes, then the launcher with the same user.
TEST_F(Frame, TheWindowManagersCloseDoesWhatTheLeaveButtonDoes) {
    for (const bool modified : {false, true}) {
        for (const bool yes : {true, false}) {
            if (!modified && !yes) continue;
            SCOPED_TRACE(modified ? (yes ? "changes, Yes" : "changes, No") : "no changes");
            test::Scripted scripted;
            QWidget window;
            auto* other = new QPushButton(QStringLiteral("確認 S"), &window);
            // Found by its role, whatever its caption says.
            auto* leave = new QPushButton(QStringLiteral("離開 &E"), &window);
            app::mark_leave_button(leave);
            leave->move(0, 40);
            QObject::connect(other, &QPushButton::clicked, [] { ADD_FAILURE() << "the wrong button"; });
            QObject::connect(leave, &QPushButton::clicked, [&] { app::exit_button_handler(&window, modified); });
            app::close_by_leave_button(&window);
            window.show();
            QApplication::processEvents();
            if (modified) dialogs::script::queue(yes ? dialogs::Answer::Yes : dialogs::Answer::No);
            EXPECT_FALSE(test::close_by_window_manager(&window));  // the button decides, not the close
            EXPECT_EQ(dialogs::script::texts(), modified ? QStringList{app::kLeaveUnsavedQuestion} : QStringList{});
            EXPECT_EQ(dialogs::process_script::started().size(), yes ? 1 : 0);
            if (yes) {
                EXPECT_TRUE(dialogs::process_script::started().first().program.endsWith(QStringLiteral("/exe/Kiv0000P1")));
            }
            EXPECT_EQ(dialogs::process_script::exited(), yes);
        }
    }
}

TEST_F(Frame, AClosedByCodeWindowClosesAndADisabledLeaveButtonKeepsTheWindow) {
    test::Scripted scripted;
    QWidget window;
    auto* leave = new QPushButton(QStringLiteral("離開 E"), &window);
    app::mark_leave_button(leave);
    int pressed = 0;
    QObject::connect(leave, &QPushButton::clicked, [&] { ++pressed; });
    app::close_by_leave_button(&window);
    window.show();
    leave->setEnabled(false);  // long work runs
    EXPECT_FALSE(test::close_by_window_manager(&window));
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.close());  // the frame's own close after the hand-over
}

// Missing, empty, truncated, not a database, locked: the box says what and which file.
TEST_F(Frame, ADatabaseThatCannotBeReadIsNamedWithItsFault) {
    const QString path = root.file(QStringLiteral("mdb/KIV.mdb"));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray whole = original.readAll();
    original.close();
    struct Case {
        const char* name;
        std::function<void()> damage;
        QString first_line;
    };
    const QString cannot = QStringLiteral("資料庫無法開啟");
    const QList<Case> cases = {
        {"missing", [&] { QFile::remove(path); }, cannot},
        {"empty", [&] { root.write(QStringLiteral("mdb/KIV.mdb"), QByteArray()); }, cannot},
        {"truncated", [&] { root.write(QStringLiteral("mdb/KIV.mdb"), whole.left(whole.size() / 3)); }, cannot},
        {"not a database", [&] { root.write(QStringLiteral("mdb/KIV.mdb"), QByteArray(8192, 'x')); }, cannot},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::Scripted scripted;
        k.damage();
        EXPECT_FALSE(app::database_usable());
        ASSERT_EQ(dialogs::script::texts().size(), 1);
        const QStringList lines = dialogs::script::texts().first().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), k.first_line);
        EXPECT_EQ(lines.value(1), path);
        EXPECT_FALSE(lines.value(2).isEmpty());  // the engine's or the file system's reason
        root.write(QStringLiteral("mdb/KIV.mdb"), whole);
    }
    test::Scripted scripted;
    EXPECT_TRUE(app::database_usable());
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

TEST_F(Frame, ALockedDatabaseIsWaitedForBrieflyThenSaidToBeInUse) {
    test::Scripted scripted;
    db::set_busy_wait(300);
    db::Connection holder;
    ASSERT_TRUE(db::exec(holder, QStringLiteral("BEGIN EXCLUSIVE")).ok);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(app::database_usable());
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(dialogs::script::texts().first().startsWith(QStringLiteral("資料庫使用中")))
        << dialogs::script::texts().first().toStdString();
    db::exec(holder, QStringLiteral("ROLLBACK"));
    db::set_busy_wait(db::kDefaultBusyWaitMs);
    dialogs::script::clear_shown();
    EXPECT_TRUE(app::database_usable());
}
