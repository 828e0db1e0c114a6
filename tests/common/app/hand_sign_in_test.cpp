/*
 * Checks signing in by hand at two levels: a parameterised suite passes an id and password
 * straight to the check and compares the verdict, and a window fixture runs the modal box with
 * typed keys. Both empty the session first, since it outlives a single test and serves as the
 * evidence of who got in. A supervisor leaves an entry there, while the refusals tested here must
 * leave the user id empty. In the window tests the refusals must also show exactly one message and
 * success none.
 */
#include "frame/hand_sign_in.h"
#include "app/session.h"
#include "support/held_file.h"
#include "support/scripted.h"
#include "support/temp_root.h"
#include "support/users.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTimer>

using namespace kiv;
using frame::HandVerdict;

namespace {

struct SignInCase {
    const char* name;
    // When false, no user is seeded, which is the state the set-up account needs: the same id and
    // password that get in then are NotAllowed once users exist.
    bool with_users;  // the user table holds SUP1 (supervisor, strict) and CLK1 (clerk)
    const char* id;
    const char* password;
    HandVerdict verdict;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure; without
// it the struct would be shown as raw bytes.
void PrintTo(const SignInCase& c, std::ostream* os) { *os << c.name; }

class HandSignIn : public ::testing::TestWithParam<SignInCase> {
protected:
    test::TempRoot root_;
    test::Scripted script_;
};

TEST_P(HandSignIn, OnlyASupervisorOfTheUserTableGetsIn) {
    const SignInCase& c = GetParam();
    if (c.with_users) {
        test::seed_user({.id = "SUP1", .password = "PW12", .limits = "1"});
        test::seed_user({.id = "CLK1", .password = "PW34", .limits = "2"});
    }
    // Without this reset the id left by a supervisor case would fail the empty check of a later
    // refusal run in the same process.
    app::session() = {};
    const db::Read<HandVerdict> verdict = frame::check_hand_sign_in(QString::fromUtf8(c.id), QString::fromUtf8(c.password));
    // A failed read is kept apart from a refusal, and the assert stops the test before the verdict
    // is dereferenced.
    ASSERT_TRUE(verdict.ok()) << verdict.outcome().description.toStdString();
    EXPECT_EQ(*verdict, c.verdict);
    if (c.verdict == HandVerdict::Supervisor) {
        EXPECT_EQ(app::session().rights, QStringLiteral("1"));
    } else {
        EXPECT_TRUE(app::session().user_id.isEmpty());
    }
}

// The rows also fix the order of the checks: CLK1 with a wrong password gives WrongPassword, not
// NotAllowed, so the password is judged before the rights. " sup1 " with "pw12 " matches SUP1, so
// case and outer blanks don't count. The names become test name suffixes and so keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandSignIn,
    ::testing::Values(SignInCase{"supervisor", true, "SUP1", "PW12", HandVerdict::Supervisor},
                      SignInCase{"typed_lower_case_with_blanks", true, " sup1 ", "pw12 ", HandVerdict::Supervisor},
                      SignInCase{"wrong_password", true, "SUP1", "PW13", HandVerdict::WrongPassword},
                      SignInCase{"empty_password", true, "SUP1", "", HandVerdict::EmptyPassword},
                      SignInCase{"clerk", true, "CLK1", "PW34", HandVerdict::NotAllowed},
                      SignInCase{"clerk_wrong_password", true, "CLK1", "PW12", HandVerdict::WrongPassword},
                      SignInCase{"unknown", true, "NOBODY", "PW12", HandVerdict::NoSuchUser},
                      SignInCase{"bootstrap_while_users_exist", true, "58203", "8647", HandVerdict::NotAllowed},
                      SignInCase{"bootstrap_on_empty_table", false, "58203", "8647", HandVerdict::Supervisor},
                      SignInCase{"bootstrap_wrong_password", false, "58203", "8648", HandVerdict::NoSuchUser}),
    [](const auto& info) { return std::string(info.param.name); });

class HandSignInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::seed_user({.id = "SUP1", .password = "PW12", .limits = "1"});
        test::seed_user({.id = "CLK1", .password = "PW34", .limits = "2"});
        app::session() = {};
    }
    // Runs the box as a program does, typing `id` and `password` once it shows.
    bool sign_in(const QString& id, const QString& password, bool close_instead = false) {
        // The timer can only fire inside the event loop that the modal box starts below, so it
        // must be set before that call. The lambda borrows this function's arguments by reference,
        // which holds because they live until the box has returned.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<frame::HandSignInBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            if (close_instead) {
                box->close();
                return;
            }
            test::type(box->T_account, id);
            test::type(box->T_password, password);
            test::key(box->T_password, Qt::Key_Return);
        });
        return frame::sign_in_by_hand();
    }
    test::TempRoot root_;
    test::Scripted script_;
};

TEST_F(HandSignInWindow, ARefusalIsShownOnceAndEndsTheProgram) {
    EXPECT_FALSE(sign_in(QStringLiteral("CLK1"), QStringLiteral("PW34")));
    // Comparing the whole list also proves the message came once; a second one would make it
    // longer.
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("此使用者不能使用")});
    dialogs::script::clear_shown();
    EXPECT_FALSE(sign_in(QStringLiteral("SUP1"), QStringLiteral("XX")));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("密碼錯誤")});
}

// A user table held by another program (or not readable at all) is told as such, for the
// ids and the set-up account alike, never as a user that does not exist.
TEST_F(HandSignInWindow, AHeldFileIsToldAsTheHeldFile) {
    for (const char* id : {"SUP1", "NOBODY", "58203"}) {
        SCOPED_TRACE(id);
        dialogs::script::clear_shown();
        {
            // The inner block keeps the holder alive for the whole sign-in and ends it before the
            // next id is tried.
            test::HeldFile held(test::HeldFile::By::Exclusive);
            EXPECT_FALSE(sign_in(QString::fromLatin1(id), QStringLiteral("8647")));
        }
        EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("錯誤:資料庫正由其他程式使用中,請稍後再試(5)")});
        EXPECT_TRUE(app::session().user_id.isEmpty());
    }
}

TEST_F(HandSignInWindow, ASupervisorGetsInSilentlyAndClosingTheBoxEndsTheProgram) {
    EXPECT_TRUE(sign_in(QStringLiteral("SUP1"), QStringLiteral("PW12")));
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    EXPECT_EQ(app::session().user_id, QStringLiteral("SUP1"));
    // SUP1 is still in the session from the first half and would hide whether closing the box
    // signs anyone in.
    app::session() = {};
    EXPECT_FALSE(sign_in({}, {}, true));
    EXPECT_TRUE(app::session().user_id.isEmpty());
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

}  // namespace
