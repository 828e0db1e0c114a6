/*
 * Drives the account window through its widgets and checks the result in three places: the message
 * texts recorded by script, the rows of KIV1_userid, and the program starts recorded by
 * process_script. A test seeds the rows it needs, signs a user in, which opens the window, and
 * then types, clicks or sends Alt keys. Who is signed in decides the opening mode and what may be
 * done, so the same steps give different results for the bootstrap account, a supervisor and a
 * clerk. Recorded texts pile up until clear_shown(), so a test either clears them between steps or
 * looks at the last one.
 */
#include "KIV6500F1.h"

#include "app/ending.h"
#include "app/passwords.h"
#include "app/session.h"
#include "db/database.h"
#include "frame/frame.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/users.h"
#include "support/widgets.h"
#include "ui/refill_combo.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using namespace kiv;
using kiv::p6500::KIV6500F1;
namespace script = kiv::dialogs::script;
namespace process_script = kiv::dialogs::process_script;

namespace {

// Fixture shared by the tests below. The window under test is w_, which is usable only after
// sign_in() has opened it.
class Accounts : public test::ProgramTest<KIV6500F1> {
protected:
    // Seeds one row directly, without the window's entry rules. By default the password counts as
    // changed three months ago, so a test can tell a fresh change time from the seeded one. In
    // these tests limits "1" is a supervisor and "2" a clerk.
    static void add_user(const QString& id, const QString& password, const QString& setype, const QString& limits,
                         const QVariant& changed = QDateTime::currentDateTime().addMonths(-3), bool plain = false) {
        test::seed_user({.id = id, .password = password, .setype = setype, .limits = limits, .changed = changed, .plain = plain});
    }
    // Counts the rows over a connection of its own, so the number comes from the database and not
    // from anything the window holds.
    static int users() {
        db::Connection c;
        return int(db::number(test::scalar(c, QStringLiteral("SELECT COUNT(*) FROM KIV1_userid"))));
    }
    // The session is set before open(), because the window chooses its mode from the signed-in
    // user. No row is added for that user: a test that needs one calls add_user() itself, and some
    // leave it out on purpose. A second call in the same test opens the window anew for another
    // user.
    KIV6500F1* sign_in(const QString& id, const QString& password, const QString& rights) {
        test::sign_in(id, password, rights);
        return open();
    }
    // Fills the fields as a user types them and confirms.
    void confirm(const QString& id, const QString& password, const QString& confirmation, bool loose = false,
                 bool supervisor = false) {
        // Typing adds to what the box already holds, and the box stops at six characters, so text
        // left from an earlier call would spoil the new id. The mode is not touched here: the same
        // call adds or changes an account depending on the button pressed before.
        w_->CBO_Userid->setEditText(QString());
        test::type(w_->CBO_Userid, id);
        w_->T_passwd->clear();
        test::type(w_->T_passwd, password);
        w_->T_conpass->clear();
        test::type(w_->T_conpass, confirmation);
        (loose ? w_->Opt_setype1 : w_->Opt_setype2)->setChecked(true);
        (supervisor ? w_->Opt_limits1 : w_->Opt_limits2)->setChecked(true);
        // The two radio choices end up as stored columns: loose gives Setype "1" and otherwise
        // "2", supervisor gives Limits "1" and otherwise "2". A call ending in false, true
        // therefore stores Setype "2" and Limits "1".
        test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    }
    // Returns the button's whole style sheet. The tests ask only whether it is empty: the button
    // of the current mode has one, the others have none, and the exact colour is not pinned.
    QString green(QPushButton* b) const { return b->styleSheet(); }
};

}  // namespace

// No user is seeded, so this runs on an empty table, where the first account has to be a
// supervisor. Once that account exists, the window starts the launcher and ends by itself, with no
// press of the exit button.
TEST_F(Accounts, TheBootstrapAccountMustAddASupervisorFirstAndThenHandsBackWithoutAUser) {
    sign_in(QStringLiteral("58203"), QStringLiteral("8647"), QStringLiteral("1"));
    EXPECT_EQ(w_->mode(), QStringLiteral("新增"));
    EXPECT_FALSE(green(w_->Cmd_insert).isEmpty());
    EXPECT_TRUE(green(w_->Cmd_update).isEmpty());

    // This entry meets all the form rules (six characters, letters mixed with digits, equal
    // confirmation), so only the missing supervisor right can refuse it.
    confirm(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("PW1234"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("必 須 先 新 增 主 管 權 限")});
    EXPECT_EQ(users(), 0);

    confirm(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("PW1234"), false, true);
    // The refusal above is still in the list, so the new message is read with last().
    EXPECT_EQ(script::texts().last(), QStringLiteral("新 增 成 功"));
    const QVariantMap r = test::user_row(QStringLiteral("BOSS01"));
    // Two checks are needed: the first shows that the stored text is a hash, the second that it is
    // the hash of the password typed.
    EXPECT_TRUE(app::is_password_hash(r.value(QStringLiteral("Passwd")).toString()));
    EXPECT_TRUE(app::verify_password(r.value(QStringLiteral("Passwd")).toString(), QStringLiteral("PW1234")));
    EXPECT_EQ(r.value(QStringLiteral("Setype")).toString(), QStringLiteral("2"));
    EXPECT_EQ(r.value(QStringLiteral("Limits")).toString(), QStringLiteral("1"));

    // A hard stop, because first() on an empty list is not allowed.
    ASSERT_EQ(process_script::started().size(), 1);
    const auto& start = process_script::started().first();
    EXPECT_TRUE(start.program.endsWith(QStringLiteral("/exe/Kiv0000P1")));
    EXPECT_TRUE(start.arguments.isEmpty()) << "the launcher must show its login window";
    // A normal exit passes the user in the arguments and the password in the environment. Here
    // both must be missing, so that the new supervisor has to log in.
    EXPECT_FALSE(start.environment.contains(QStringLiteral("KIV_PASSWORD")));
    EXPECT_TRUE(process_script::exited());
}

TEST_F(Accounts, EntryRulesAreCheckedInOrder) {
    sign_in(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("1"));
    // The row is added after the window has opened and still counts as a duplicate in the last
    // case, so the check must read the table at the time of the save.
    add_user(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("1"));
    struct Case {
        const char* id;
        const char* password;
        const char* confirmation;
        bool loose;
        QString message;
        // Name of the widget that must have the focus after the message, or null where the focus
        // is not checked.
        const char* focus;
    };
    // Several entries break more than one rule, and the expected message shows which is checked
    // first. With password and confirmation both empty, the password is reported. An empty
    // confirmation also differs from the password, yet it is reported as empty and not as unequal.
    // The duplicate id comes last, with an entry that passes all the form rules.
    const Case cases[] = {
        {"", "PW1234", "PW1234", false, QStringLiteral("使 用 者 代 號 不 可 為 空 白"), "CBO_Userid"},
        {"CLK001", "", "", false, QStringLiteral("使 用 者 密 碼 不 可 為 空 白"), "T_passwd"},
        {"58203", "8647", "8647", true, QStringLiteral("使 用 者 代 號 不 可 為 此 代 號"), nullptr},
        {"CLK001", "PW1234", "", false, QStringLiteral("密 碼 確 認 不 可 為 空 白"), "T_conpass"},
        {"CLK001", "PW1234", "PW1235", false, QStringLiteral("密 碼 與 密 碼 確 認 必 須 相 等"), "T_conpass"},
        {"CLK01", "PW1234", "PW1234", false, QStringLiteral("使 用 者 代 碼 必 須 為 6 個 字"), "CBO_Userid"},
        {"ABCDEF", "PW1234", "PW1234", false, QStringLiteral("使 用 者 代 碼 必 須 英 數 字 夾 雜"), "CBO_Userid"},
        {"123456", "PW1234", "PW1234", false, QStringLiteral("使 用 者 代 碼 必 須 英 數 字 夾 雜"), "CBO_Userid"},
        {"CLK001", "PW123", "PW123", false, QStringLiteral("密 碼 必 須 為 6 個 字"), "T_passwd"},
        {"CLK001", "111111", "111111", false, QStringLiteral("密 碼 6 個 字 不 能 相 同"), "T_passwd"},
        {"BOSS01", "PW9999", "PW9999", false, QStringLiteral("查此使用者代號已重複,不能新增"), "CBO_Userid"},
    };
    for (const Case& k : cases) {
        script::clear_shown();
        confirm(QString::fromLatin1(k.id), QString::fromLatin1(k.password), QString::fromLatin1(k.confirmation), k.loose);
        EXPECT_EQ(script::texts(), QStringList{k.message}) << k.id << "/" << k.password;
        // Without this guard a null name would become an empty string and be compared with the
        // focused widget's name.
        if (k.focus) {
            EXPECT_EQ(test::focused()->objectName(), QString::fromLatin1(k.focus)) << k.id;
        }
    }
    // Only the seeded row is there, so none of the refused entries was written.
    EXPECT_EQ(users(), 1);
}

// The loose type lifts the six-character and mixing rules. The fields turn typed letters into
// capitals, so "a" and "b" are stored and verified as "A" and "B".
TEST_F(Accounts, ALooseAccountOfOneCharacterIsAccepted) {
    sign_in(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("1"));
    confirm(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"), true);
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("新 增 成 功")});
    const QVariantMap r = test::user_row(QStringLiteral("A"));
    EXPECT_EQ(r.value(QStringLiteral("Setype")).toString(), QStringLiteral("1"));
    EXPECT_EQ(r.value(QStringLiteral("Limits")).toString(), QStringLiteral("2"));
    EXPECT_TRUE(app::verify_password(r.value(QStringLiteral("Passwd")).toString(), QStringLiteral("B")));
    // After a normal add the fields are cleared for the next one.
    EXPECT_TRUE(w_->CBO_Userid->currentText().isEmpty());
    // The entry was made with Opt_setype1, so this shows that the radio goes back to its default
    // together with the cleared fields.
    EXPECT_TRUE(w_->Opt_setype2->isChecked());
    // Only the bootstrap account's add hands over to the launcher. Here the window stays open for
    // more entries.
    EXPECT_TRUE(process_script::started().isEmpty());
}

// The table is empty here as well, but the refusal has its own text, different from the one the
// bootstrap account gets.
TEST_F(Accounts, TheSpecialUserMayOnlyAddSupervisors) {
    sign_in(QStringLiteral("740529"), QStringLiteral("SP1234"), QStringLiteral("1"));
    confirm(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("PW1234"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("使 用 預 設 帳 號 新 增 必 須 權 限 是 主 管")});
    EXPECT_EQ(users(), 0);
    confirm(QStringLiteral("BOSS02"), QStringLiteral("PW1234"), QStringLiteral("PW1234"), false, true);
    EXPECT_EQ(script::texts().last(), QStringLiteral("新 增 成 功"));
}

TEST_F(Accounts, ASupervisorDeletesOthersButNotHimself) {
    add_user(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("1"));
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"));
    sign_in(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("1"));
    test::key(w_.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(w_->mode(), QStringLiteral("刪除"));
    struct Case {
        const char* id;
        QString message;
    };
    // The order matters, because the cases share one table. "boss01" is turned into capitals while
    // typed and so matches the signed-in id. "NOBODY" has no digit but gets as far as the lookup,
    // so the mixing rule does not apply to a delete. The second "CLK001" finds nothing because the
    // case before it removed the row.
    const Case cases[] = {
        {"", QStringLiteral("使 用 者 代 號 必 須 輸 入")}, {"boss01", QStringLiteral("不 得 刪 除 自 己")},
        {"NOBODY", QStringLiteral("無 此 使 用 者 代 號")}, {"CLK001", QStringLiteral("刪 除 成 功")},
        {"CLK001", QStringLiteral("無 此 使 用 者 代 號")},
    };
    for (const Case& k : cases) {
        script::clear_shown();
        w_->CBO_Userid->setEditText(QString());
        test::type(w_->CBO_Userid, QString::fromLatin1(k.id));
        // Alt+S confirms like Cmd_confirm. The password fields stay empty throughout, as a delete
        // needs the id only.
        test::key(w_.get(), Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(script::texts(), QStringList{k.message}) << k.id;
    }
    EXPECT_EQ(users(), 1);
    EXPECT_FALSE(test::user_row(QStringLiteral("BOSS01")).isEmpty());
}

TEST_F(Accounts, AClerkChangesOnlyHisOwnPassword) {
    add_user(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("1"));
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"));
    sign_in(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"));
    EXPECT_EQ(w_->mode(), QStringLiteral("修改"));
    EXPECT_FALSE(w_->Cmd_insert->isVisible());
    EXPECT_FALSE(w_->Cmd_delete->isVisible());
    EXPECT_FALSE(w_->fra_01->isVisible());
    EXPECT_FALSE(w_->Frame1->isVisible());

    // The buttons are hidden from a clerk, but their Alt keys still get an answer: each shows its
    // refusal, and the mode stays as it was.
    test::key(w_.get(), Qt::Key_D, Qt::AltModifier);
    test::key(w_.get(), Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(script::texts(),
              (QStringList{QStringLiteral("主 管 權 限 才 能 刪 除"), QStringLiteral("主 管 權 限 才 能 新 增")}));
    EXPECT_EQ(w_->mode(), QStringLiteral("修改"));

    // The id box takes no typing in change mode, pasting included; its list holds the own id only.
    test::type(w_->CBO_Userid, QStringLiteral("BOSS01"));
    QGuiApplication::clipboard()->setText(QStringLiteral("BOSS01"));
    QTest::sendKeyEvent(QTest::Click, w_->CBO_Userid, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);  // as X11 sends it
    EXPECT_TRUE(w_->CBO_Userid->currentText().isEmpty());
    w_->CBO_Userid->refill();
    // The table holds two accounts, so a count of one shows that the list is limited to the
    // signed-in clerk.
    EXPECT_EQ(w_->CBO_Userid->count(), 1);
    EXPECT_EQ(w_->CBO_Userid->itemText(0), QStringLiteral("CLK001"));

    // Whatever reaches the id box, the save changes the clerk's own row only.
    script::clear_shown();
    // Setting the text from code goes past the key handling tested above. That is the way to bring
    // a foreign id to the save and show that the save makes its own check. The answer is the same
    // as for an id that does not exist.
    w_->CBO_Userid->setEditText(QStringLiteral("BOSS01"));
    test::type(w_->T_passwd, QStringLiteral("NEW123"));
    test::type(w_->T_conpass, QStringLiteral("NEW123"));
    test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("查無此使用者代號")});
    EXPECT_TRUE(app::verify_password(test::stored_password(QStringLiteral("BOSS01")), QStringLiteral("PW1234")));
}

TEST_F(Accounts, ChangingAPasswordNeedsANewOneAndResetsItsAge) {
    const QDateTime old = QDateTime::currentDateTime().addMonths(-3);
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"), old);
    sign_in(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"));
    // The window already opens in change mode for a clerk, but with an empty id box. It is Alt+U
    // that loads the row into the fields.
    test::key(w_.get(), Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(w_->CBO_Userid->currentText(), QStringLiteral("CLK001"));
    EXPECT_TRUE(w_->Opt_setype2->isChecked());
    EXPECT_TRUE(w_->Opt_limits2->isChecked());

    test::type(w_->T_passwd, QStringLiteral("PW1234"));
    test::type(w_->T_conpass, QStringLiteral("PW1234"));
    test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("密 碼 必 須 與 原 來 不 同")});
    EXPECT_EQ(test::focused(), w_->T_passwd);

    script::clear_shown();
    w_->T_passwd->clear();
    w_->T_conpass->clear();
    test::type(w_->T_passwd, QStringLiteral("NW5678"));
    test::type(w_->T_conpass, QStringLiteral("NW5678"));
    test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("修 改 成 功")});
    const QVariantMap r = test::user_row(QStringLiteral("CLK001"));
    EXPECT_TRUE(app::verify_password(r.value(QStringLiteral("Passwd")).toString(), QStringLiteral("NW5678")));
    const QDateTime changed =
        QDateTime::fromString(r.value(QStringLiteral("ChgTime")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The stored time has whole seconds and the save takes a moment, so a few seconds are allowed.
    // The seeded time is about 90 days back, some 7.8 million seconds, and would fail clearly.
    EXPECT_LE(std::abs(changed.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(r.value(QStringLiteral("Setype")).toString(), QStringLiteral("2"));
    EXPECT_EQ(w_->CBO_Userid->currentText(), QStringLiteral("CLK001")) << "the fields stay as they are";

    // The exit hands the launcher the new password, which it verifies.
    test::click(w_.get(), QStringLiteral("Cmd_exit"));
    ASSERT_EQ(process_script::started().size(), 1);
    const auto& start = process_script::started().first();
    EXPECT_EQ(start.environment.value(QString::fromLatin1(frame::kPasswordVariable)), QStringLiteral("NW5678"));
    // Joining the arguments lets one check cover them all: the password may travel in the
    // environment but not on the command line.
    EXPECT_FALSE(start.arguments.join(' ').contains(QStringLiteral("NW5678")));
}

// Another program changes the account between 修改 and the save: a new
// password over a password changed since is refused and writes nothing; a
// change of another field is kept, as only the password is written.
TEST_F(Accounts, APasswordIsWrittenOnlyOverThePasswordTheWindowRead) {
    // meanwhile is the SQL run between loading the account and saving it, shown is the full list
    // of expected messages, and written tells whether the new password must reach the table. The
    // text of the refusal is taken from app::Ending, so the test follows its wording.
    const struct {
        const char* name;
        const char* meanwhile;
        QStringList shown;
        bool written;
    } cases[] = {
        {"the password changed since",
         "UPDATE KIV1_userid SET Passwd = 'OTHER1' WHERE Userid = 'CLK001'",
         {app::Ending::changed_since_read({QStringLiteral("CLK001 密碼")}).text},
         false},
        {"another field changed since",
         "UPDATE KIV1_userid SET Setype = '1' WHERE Userid = 'CLK001'",
         {QStringLiteral("修 改 成 功")},
         true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each round seeds CLK001 again and opens a new window, so the row and the change of the
        // round before must be gone first.
        sql(QStringLiteral("DELETE FROM KIV1_userid"));
        add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"));
        sign_in(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"));
        // Alt+U is the moment the window reads the account. The statement after it has to come
        // later, or the window would simply read the changed row and have nothing to notice.
        test::key(w_.get(), Qt::Key_U, Qt::AltModifier);
        sql(QString::fromUtf8(k.meanwhile));
        // Taken after the other program's change, so that a difference at the end could come only
        // from the save. Taken earlier, it would still hold the old password and differ even when
        // the save wrote nothing.
        const QVariantMap before = test::user_row(QStringLiteral("CLK001"));
        script::clear_shown();
        test::type(w_->T_passwd, QStringLiteral("NW5678"));
        test::type(w_->T_conpass, QStringLiteral("NW5678"));
        test::click(w_.get(), QStringLiteral("Cmd_confirm"));
        EXPECT_EQ(script::texts(), k.shown);
        const QVariantMap r = test::user_row(QStringLiteral("CLK001"));
        EXPECT_EQ(app::verify_password(r.value(QStringLiteral("Passwd")).toString(), QStringLiteral("NW5678")), k.written);
        if (!k.written) {
            // Compares every column that user_row() returns, so a refused save that still moved
            // the change time would show up too.
            EXPECT_EQ(r, before);
        } else {
            EXPECT_EQ(r.value(QStringLiteral("Setype")).toString(), QStringLiteral("1"));  // kept
        }
    }
}

TEST_F(Accounts, TheNewPasswordIsComparedWithTheAccountBeingChanged) {
    add_user(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("1"));
    // Seeded with a plain password and no change time, as the opposite of the hashed default.
    add_user(QStringLiteral("OLD001"), QStringLiteral("OLD123"), QStringLiteral("2"), QStringLiteral("2"), QVariant(), true);
    sign_in(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("1"));
    test::click(w_.get(), QStringLiteral("Cmd_update"));  // loads the supervisor's own row
    w_->CBO_Userid->setEditText(QString());
    test::type(w_->CBO_Userid, QStringLiteral("OLD001"));
    // This is OLD001's present password and not the supervisor's. The refusal shows that the
    // comparison uses the id in the box and not the row loaded by Cmd_update.
    test::type(w_->T_passwd, QStringLiteral("OLD123"));
    test::type(w_->T_conpass, QStringLiteral("OLD123"));
    test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("密 碼 必 須 與 原 來 不 同")});

    script::clear_shown();
    // The reverse case: this is the supervisor's own password, which is new for OLD001 and so must
    // be accepted.
    confirm(QStringLiteral("OLD001"), QStringLiteral("PW1234"), QStringLiteral("PW1234"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("修 改 成 功")});
    const QString stored = test::stored_password(QStringLiteral("OLD001"));
    EXPECT_TRUE(app::is_password_hash(stored)) << "a plain password is replaced by its hash at the change";

    script::clear_shown();
    // The window is still in change mode after a successful change, so an unknown id is refused
    // and not added.
    confirm(QStringLiteral("NOB001"), QStringLiteral("PW1234"), QStringLiteral("PW1234"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("查無此使用者代號")});
}

TEST_F(Accounts, ModesAndTheirColours) {
    // GHOST1 is signed in without a row in the table, so there is nothing for Cmd_update to load.
    sign_in(QStringLiteral("GHOST1"), QStringLiteral("PW1234"), QStringLiteral("1"));
    test::click(w_.get(), QStringLiteral("Cmd_update"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("查 無 資 料")});
    EXPECT_TRUE(w_->mode().isEmpty());
    // A failed load leaves the window with no mode at all, not with the one it had before, so no
    // button may stay coloured.
    for (QPushButton* b : {w_->Cmd_insert, w_->Cmd_update, w_->Cmd_delete}) EXPECT_TRUE(green(b).isEmpty());
    test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(script::texts().last(), QStringLiteral("必 須 先 選 擇 動 作 狀 態"));
    test::key(w_.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_FALSE(green(w_->Cmd_delete).isEmpty());
    EXPECT_TRUE(green(w_->Cmd_insert).isEmpty());
    // Alt with Shift presses nothing.
    test::key(w_.get(), Qt::Key_I, Qt::AltModifier | Qt::ShiftModifier);
    // If Shift were ignored, the key would have switched to adding.
    EXPECT_EQ(w_->mode(), QStringLiteral("刪除"));
}

TEST_F(Accounts, TypedCharactersAreFilteredAndTheIdBoxHoldsSix) {
    sign_in(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("1"));
    // The signs # and ' are dropped and the letters become capitals, which leaves AB1 of the five
    // characters typed.
    test::type(w_->CBO_Userid, QStringLiteral("a#'b1"));
    EXPECT_EQ(w_->CBO_Userid->currentText(), QStringLiteral("AB1"));
    // Three characters are there and four more are typed. The seventh, "3", no longer fits and is
    // dropped.
    test::type(w_->CBO_Userid, QStringLiteral("c2d3"));
    EXPECT_EQ(w_->CBO_Userid->currentText(), QStringLiteral("AB1C2D"));
    test::key(w_->CBO_Userid, Qt::Key_Backspace);
    EXPECT_EQ(w_->CBO_Userid->currentText(), QStringLiteral("AB1C2"));
    // Delete is a key, not a typed character, even where the platform gives it the text DEL.
    test::key(w_->CBO_Userid, Qt::Key_Left);
    // Left has put the cursor before the "2" of AB1C2, so Delete removes that character and leaves
    // AB1C. If the DEL text were treated as a typed character, the filter would drop it and the
    // "2" would stay.
    QTest::sendKeyEvent(QTest::Click, w_->CBO_Userid, Qt::Key_Delete, QString(QChar(127)), Qt::NoModifier);
    EXPECT_EQ(w_->CBO_Userid->currentText(), QStringLiteral("AB1C"));
    test::key(w_->CBO_Userid, Qt::Key_Return);
    EXPECT_EQ(test::focused(), w_->T_passwd);
    // Five characters keep the focus here; it moves on only with the sixth.
    QTest::keyClicks(w_->T_passwd, QStringLiteral("pw123"));
    EXPECT_EQ(test::focused(), w_->T_passwd);
    QTest::keyClicks(w_->T_passwd, QStringLiteral("4"));
    EXPECT_EQ(w_->T_passwd->text(), QStringLiteral("PW1234"));
    // The mask is an asterisk for each character, while text() still returns what was typed.
    EXPECT_EQ(w_->T_passwd->displayText(), QStringLiteral("******"));

    EXPECT_EQ(test::focused(), w_->T_conpass) << "the sixth character moves on";
}

// Alt with a letter, sent to the id box as the display server sends it (with the letter as text).
TEST_F(Accounts, AltKeysInAFullOrOwnOnlyIdBoxPressTheirButtons) {
    add_user(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("1"));
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"));
    // The receiver is looked up at each call, so the key goes to whatever has the focus then. The
    // letter is sent as text too, which is how a box could mistake the shortcut for typing.
    const auto alt = [](Qt::Key k, const char* letter) {
        QTest::sendKeyEvent(QTest::Click, test::focused(), k, QString::fromLatin1(letter), Qt::AltModifier);
    };

    sign_in(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("1"));
    test::type(w_->T_passwd, QStringLiteral("NEW123"));
    test::type(w_->T_conpass, QStringLiteral("NEW123"));
    w_->Opt_limits1->setChecked(true);
    // The id is typed last, so that the focus stays in the id box and the box already holds its
    // six characters when Alt+S arrives. Such a box refuses further letters, but the shortcut must
    // still get through.
    test::type(w_->CBO_Userid, QStringLiteral("BOSS02"));
    ASSERT_EQ(test::focused(), w_->CBO_Userid);
    alt(Qt::Key_S, "s");
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("新 增 成 功")});
    // Two seeded accounts and the one just added.
    EXPECT_EQ(users(), 3);

    sign_in(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"));
    // A clerk's id box takes no typing at all, so this is the second place where Alt keys could
    // get lost.
    test::focus(w_->CBO_Userid);
    alt(Qt::Key_U, "u");
    EXPECT_EQ(w_->CBO_Userid->currentText(), QStringLiteral("CLK001")) << "Alt+U loads the own account";
    alt(Qt::Key_E, "e");
    EXPECT_EQ(process_script::started().size(), 1);
    EXPECT_TRUE(process_script::exited());
}

TEST_F(Accounts, TheIdListShowsAccountsAddedWhileTheWindowIsOpen) {
    add_user(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("1"));
    sign_in(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("1"));
    add_user(QStringLiteral("ABC123"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"));
    w_->CBO_Userid->refill();
    ASSERT_EQ(w_->CBO_Userid->count(), 2);
    // The list is ordered by id, not by time of entry: ABC123 was added later and still comes
    // first.
    EXPECT_EQ(w_->CBO_Userid->itemText(0), QStringLiteral("ABC123"));
    EXPECT_EQ(w_->CBO_Userid->itemText(1), QStringLiteral("BOSS01"));
}

TEST_F(Accounts, ExitHandsTheUserBackToTheLauncher) {
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"));
    sign_in(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"));
    test::key(w_.get(), Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(process_script::started().size(), 1);
    const auto& start = process_script::started().first();
    EXPECT_TRUE(start.program.endsWith(QStringLiteral("/exe/Kiv0000P1")));
    // The user goes over as a single argument that starts with the id, while the password goes
    // only through the environment.
    EXPECT_EQ(start.arguments, QStringList{QStringLiteral("CLK001//2")});
    EXPECT_EQ(start.environment.value(QStringLiteral("KIV_PASSWORD")), QStringLiteral("PW1234"));
    EXPECT_TRUE(script::texts().isEmpty());
    EXPECT_TRUE(process_script::exited());
}

TEST_F(Accounts, AFailedStartAtExitIsShownAndEndsTheProgram) {
    sign_in(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"));
    // Has to be set before the exit is pressed, since it applies to the next start only.
    process_script::fail_next_start(QStringLiteral("Program not found"));
    test::click(w_.get(), QStringLiteral("Cmd_exit"));
    ASSERT_EQ(script::texts().size(), 1);
    // Only the beginning is pinned. The program name is followed by a line break, and the text
    // after it is left open.
    EXPECT_TRUE(script::texts()[0].startsWith(QStringLiteral("無法啟動程式 Kiv0000P1\n")));
    EXPECT_TRUE(process_script::exited());
}

// By keyboard alone: Tab lands on a group's checked radio and leaves the group
// with the next Tab; Space checks the radio it is on, whatever the id's key rule.
TEST_F(Accounts, TabLandsOnTheCheckedRadioAndSpaceChecksTheFocusedOne) {
    sign_in(QStringLiteral("BOSS01"), QStringLiteral("PW1234"), QStringLiteral("1"));
    w_->Opt_limits2->setChecked(true);
    w_->Opt_setype2->setChecked(true);
    test::focus(w_->T_conpass);
    QList<QWidget*> stops;
    // The focus is read again for each key, because every Tab has to go to the widget the last one
    // reached. Twelve presses are enough to pass both groups, as the checks for the two checked
    // radios show.
    for (int i = 0; i < 12; ++i) {
        test::key(QApplication::focusWidget(), Qt::Key_Tab);
        stops << QApplication::focusWidget();
    }
    EXPECT_FALSE(stops.contains(w_->Opt_limits1));
    EXPECT_FALSE(stops.contains(w_->Opt_setype1));
    EXPECT_TRUE(stops.contains(w_->Opt_limits2));
    EXPECT_TRUE(stops.contains(w_->Opt_setype2));

    // Tab does not stop on this unchecked radio, so the focus is set directly before Space is
    // tried on it.
    test::focus(w_->Opt_limits1);
    test::key(w_->Opt_limits1, Qt::Key_Space);
    EXPECT_TRUE(w_->Opt_limits1->isChecked());
    EXPECT_FALSE(w_->Opt_limits2->isChecked());
    confirm(QStringLiteral("BOSS02"), QStringLiteral("PW1234"), QStringLiteral("PW1234"), false, true);
}
