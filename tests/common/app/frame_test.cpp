#include "app/frame.h"
#include "app/passwords.h"
#include "app/session.h"
#include "db/database.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>
#include <cstdlib>
#include <cstring>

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
    EXPECT_EQ(app::session().root, root.path());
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
