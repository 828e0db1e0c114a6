/*
 * Drives the launcher's login window from typed input to its outcome: a message box, the opened
 * menu, a started program or the end of the launcher. Message boxes and program starts are
 * recorded by the two script namespaces, so the tests read them back instead of showing or running
 * anything. Most tests seed users first, then call open() and attempt(), and check the records,
 * the session and the database. The re-entry tests instead fill app::session() before
 * start_up(true), which reads the handed-back user from there.
 */
#include "Kiv000.h"

#include "app/passwords.h"
#include "app/session.h"
#include "db/database.h"
#include "support/file_faults.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/users.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace kiv;
using kiv::p0000::Kiv000;
namespace script = kiv::dialogs::script;
namespace process_script = kiv::dialogs::process_script;

namespace {

class Login : public test::ProgramTest<Kiv000> {
protected:
    // Deletes the menu that a successful login left open. Tests that build their own Kiv000 never
    // set w_, hence the null check, and they delete a menu themselves.
    void TearDown() override {
        if (w_ && w_->menu()) delete w_->menu();
    }

    // The change date defaults to the present, so the account is not due for a new password. Tests
    // of the due path pass an older date or an empty QVariant.
    static void add_user(const QString& id, const QString& password, const QString& setype, const QString& limits,
                         const QVariant& changed = QDateTime::currentDateTime()) {
        test::seed_user({.id = id, .password = password, .setype = setype, .limits = limits, .changed = changed});
    }

    // The login window as the launcher shows it when started by hand.
    Kiv000* open() {
        // A second call replaces the window, as the loop over file faults does; the new one is
        // built before the old one is destroyed.
        w_ = std::make_unique<Kiv000>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and open() has to return
        // the window.
        EXPECT_EQ(w_->start_up(false), Kiv000::Start::ShowLogin);
        w_->show();
        return w_.get();
    }
    // Makes one complete login attempt. Both boxes are emptied first, since a refused attempt
    // leaves its text in them. An empty password types nothing and so tests the blank case.
    void attempt(const QString& id, const QString& password) {
        w_->T_account->clear();
        w_->T_password->clear();
        test::type(w_->T_account, id);
        test::type(w_->T_password, password);
        test::click(w_.get(), QStringLiteral("Cmd_enter"));
    }
    // False as well while no menu has been created, so it can be asked after a refused login.
    bool menu_open() const { return w_->menu() && w_->menu()->isVisible(); }
};

}  // namespace

TEST_F(Login, TheLoginWindowHasNoMinimizeOrMaximizeButton) {
    open();
    // The mask joins both hints, so the check fails if either button is present.
    EXPECT_FALSE(w_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w_->windowFlags() & Qt::WindowCloseButtonHint);
}

// Started by a program that could not open the database, the launcher says so
// (with the file), never that there is no such user, and shows its login.
TEST_F(Login, AHandBackOverADatabaseThatCannotBeOpenedSaysSo) {
    // The file goes before the window is built, so start_up(true) meets the missing database while
    // it checks the handed-back user.
    QFile::remove(root_.file(QStringLiteral("mdb/KIV.mdb")));
    app::session().user_id = QStringLiteral("CLK001");
    app::session().password = QStringLiteral("PW1234");
    kiv::p0000::Kiv000 login;
    EXPECT_EQ(login.start_up(true), kiv::p0000::Kiv000::Start::ShowLogin);
    // Stops the test when no box was shown, as first() on an empty list is not allowed.
    ASSERT_EQ(script::texts().size(), 1);
    EXPECT_TRUE(script::texts().first().startsWith(QStringLiteral("找不到資料庫檔案\n")));
    // This is the spaced wording that re-entry uses for an unknown user; the login button's own
    // wording has no blanks.
    EXPECT_FALSE(script::texts().first().contains(QStringLiteral("查 無 此 使 用 者")));
}

TEST_F(Login, ALowerCaseIdWithATrailingBlankSignsInAsItsCapitalForm) {
    add_user(QStringLiteral("BOSS1"), QStringLiteral("AB12"), QStringLiteral("1"), QStringLiteral("1"));
    open();
    // The trailing blank is the sixth character of the id, so the text fills the box and still has
    // to match the five-character BOSS1.
    attempt(QStringLiteral("boss1 "), QStringLiteral("ab12"));
    EXPECT_TRUE(script::texts().isEmpty()) << script::texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(menu_open());
    // The login window is hidden, not destroyed: w_ is still needed to reach the menu.
    EXPECT_FALSE(w_->isVisible());
    EXPECT_EQ(app::session().user_id, QStringLiteral("BOSS1"));
    EXPECT_EQ(app::session().password, QStringLiteral("AB12"));
    EXPECT_EQ(app::session().rights, QStringLiteral("1"));
}

// Three different refusals add up to the limit: an unknown id, a wrong password and the bootstrap
// account while a user exists. The two before the last must leave the launcher running.
TEST_F(Login, TheThirdFailedLoginEndsTheLauncher) {
    add_user(QStringLiteral("BOSS1"), QStringLiteral("AB12"), QStringLiteral("1"), QStringLiteral("1"));
    open();
    attempt(QStringLiteral("NOBODY"), QStringLiteral("X"));
    attempt(QStringLiteral("BOSS1"), QStringLiteral("WRONG"));
    EXPECT_FALSE(process_script::exited());
    attempt(QStringLiteral("58203"), QStringLiteral("8647"));  // the bootstrap account counts as an attempt too
    // The closing notice is joined to the third refusal in one box, so three attempts give three
    // texts and not four.
    EXPECT_EQ(script::texts(), (QStringList{QStringLiteral("查無此使用者AS004"), QStringLiteral("密碼錯誤"),
                                            QStringLiteral("此使用者不能使用AS002\n\n登入失敗已達 3 次,系統結束")}));
    EXPECT_TRUE(process_script::exited());
    EXPECT_FALSE(menu_open());
    EXPECT_TRUE(process_script::started().isEmpty());
}

TEST_F(Login, TwoFailuresThenASuccessOpenTheMenu) {
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"));
    open();
    // A blank password is refused with its own text before any comparison with the stored one.
    attempt(QStringLiteral("CLK001"), QString());
    EXPECT_EQ(script::texts().value(0), QStringLiteral("密碼不可空白"));
    test::type(w_->T_password, QStringLiteral("PW"));
    // Two stars for two typed letters show both that the input is masked and that the box was
    // empty after the refusal.
    EXPECT_EQ(w_->T_password->displayText(), QStringLiteral("**"));
    // Two of six characters do not fill the box, so the focus stays here.
    EXPECT_EQ(test::focused(), w_->T_password);
    attempt(QStringLiteral("CLK001"), QStringLiteral("PW9999"));
    EXPECT_EQ(script::texts().value(1), QStringLiteral("密碼錯誤"));
    attempt(QStringLiteral("CLK001"), QStringLiteral("PW1234"));
    // Still two texts: the successful attempt adds no box.
    EXPECT_EQ(script::texts().size(), 2);
    EXPECT_FALSE(process_script::exited());
    EXPECT_TRUE(menu_open());
    EXPECT_EQ(app::session().rights, QStringLiteral("2"));
}

// After a refusal the refused text stands selected in its full six-character box:
// the right one typed at once replaces it.
TEST_F(Login, TheRightPasswordTypedAfterARefusalReplacesTheWrongOne) {
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"));
    add_user(QStringLiteral("CLK002"), QStringLiteral("PW5678"), QStringLiteral("2"), QStringLiteral("2"));
    open();
    test::type(w_->T_account, QStringLiteral("CLK009"));
    test::type(w_->T_password, QStringLiteral("PW1234"));
    test::click(w_.get(), QStringLiteral("Cmd_enter"));
    ASSERT_EQ(script::texts(), QStringList{QStringLiteral("查無此使用者AS004")});
    ASSERT_EQ(test::focused(), w_->T_account);
    // The keys go in without clearing the box first. If the old id were not selected, the full box
    // would take no more characters and CLK009 would remain.
    test::type_keys(w_->T_account, QStringLiteral("clk001"));
    EXPECT_EQ(w_->T_account->text(), QStringLiteral("clk001"));
    ASSERT_EQ(test::focused(), w_->T_password) << "the full id moves on";
    test::type_keys(w_->T_password, QStringLiteral("PW9999"));
    test::click(w_.get(), QStringLiteral("Cmd_enter"));
    ASSERT_EQ(script::texts().value(1), QStringLiteral("密碼錯誤"));
    // A wrong password brings the focus back to the password box, an unknown id to the account
    // box, so the user retypes only what was refused.
    ASSERT_EQ(test::focused(), w_->T_password);
    test::type_keys(w_->T_password, QStringLiteral("pw1234"));
    EXPECT_EQ(w_->T_password->text(), QStringLiteral("pw1234"));
    test::key(w_->T_password, Qt::Key_Return);
    // The first Return only moves on from the password box; this one presses the button that now
    // has the focus.
    test::key(test::focused(), Qt::Key_Return);
    EXPECT_EQ(script::texts().size(), 2) << script::texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(menu_open());
    // The password was typed as pw1234; the session holds the capital form, which is what gets
    // handed on to other programs.
    EXPECT_EQ(app::session().password, QStringLiteral("PW1234"));
}

TEST_F(Login, TheKeyboardAloneSignsIn) {
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"));
    open();
    test::type(w_->T_account, QStringLiteral("clk001"));
    // No Tab or Return is sent after the id: filling the six-character box is what moves the
    // focus.
    ASSERT_EQ(test::focused(), w_->T_password) << "the sixth character moves on";
    test::type_keys(w_->T_password, QStringLiteral("pw1234"));
    test::key(w_->T_password, Qt::Key_Return);
    // Return in the password box does not sign in yet, it only reaches the button.
    ASSERT_EQ(test::focused(), w_->Cmd_enter);
    test::key(w_->Cmd_enter, Qt::Key_Return);
    EXPECT_TRUE(script::texts().isEmpty()) << script::texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(menu_open());
}

TEST_F(Login, TheLabelsShowTheirWholeCaption) {
    open();
    // sizeHint() is the width the caption needs in the current font; a narrower label would cut it
    // off.
    for (QLabel* l : {w_->Label4, w_->Label3}) EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
}

// No user is seeded here, and that is the condition for this account to be let through.
TEST_F(Login, TheBootstrapAccountLeadsToUserMaintenanceOnlyWhileNoUserExists) {
    open();
    attempt(QStringLiteral("58203"), QStringLiteral("8647"));
    ASSERT_EQ(process_script::started().size(), 1);
    const auto& start = process_script::started().first();
    EXPECT_TRUE(start.program.endsWith(QStringLiteral("/exe/KIV6500P1"))) << start.program.toStdString();
    // The argument is the user id, two slashes and the rights. The password is not part of it and
    // travels in the environment instead.
    EXPECT_EQ(start.arguments, QStringList{QStringLiteral("58203//1")});
    EXPECT_EQ(start.environment.value(QStringLiteral("KIV_PASSWORD")), QStringLiteral("8647"));
    EXPECT_TRUE(process_script::exited());
    // The window keeps the step it reached; the same code closes the message when this start
    // fails.
    EXPECT_EQ(w_->step(), QStringLiteral("AS031"));
}

TEST_F(Login, TheBootstrapAccountIsRefusedOnceAUserExists) {
    add_user(QStringLiteral("BOSS1"), QStringLiteral("AB12"), QStringLiteral("1"), QStringLiteral("1"));
    open();
    attempt(QStringLiteral("58203"), QStringLiteral("8647"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("此使用者不能使用AS002")});
    // One refusal is counted and the launcher goes on, with the focus back on the account box for
    // another try.
    EXPECT_EQ(w_->attempts(), 1);
    EXPECT_EQ(test::focused(), w_->T_account);
    EXPECT_TRUE(process_script::started().isEmpty());
    EXPECT_FALSE(process_script::exited());
}

TEST_F(Login, AStrictAccountDueForANewPasswordGoesToUserMaintenanceWithoutTheRepair) {
    // Two months back is past the one-month limit named in the message, so the right password
    // alone does not open the menu.
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"),
             QDateTime::currentDateTime().addMonths(-2));
    // This row is the witness: a repair would take the line break out of the name, so finding it
    // unchanged at the end proves that no repair ran.
    test::seed_student({.id = QStringLiteral("00001"),
                        .name = QStringLiteral("王\r\n小明"),
                        .more = {{QStringLiteral("OffNo"), QStringLiteral("0001234")}}});
    open();
    attempt(QStringLiteral("CLK001"), QStringLiteral("PW1234"));
    EXPECT_EQ(script::texts(), QStringList{QStringLiteral("此使用者已一個月以上未更換密碼")});
    ASSERT_EQ(process_script::started().size(), 1);
    EXPECT_TRUE(process_script::started().first().program.endsWith(QStringLiteral("KIV6500P1")));
    // Here the user's own rights, 2, follow the slashes, where the bootstrap account passes 1.
    EXPECT_EQ(process_script::started().first().arguments, QStringList{QStringLiteral("CLK001//2")});
    EXPECT_FALSE(menu_open());
    db::Connection c;
    EXPECT_EQ(db::text(test::scalar(c, QStringLiteral("SELECT StdName FROM KIV7_Student"))), QStringLiteral("王\r\n小明"));
}

TEST_F(Login, APlainPasswordFromOldDataSignsInAndIsStoredAsAHashAfterwards) {
    // With plain set, the row holds the password itself and not a hash, as old data does.
    test::seed_user({.id = QStringLiteral("OLD1"),
                     .password = QStringLiteral("1234"),
                     .setype = QStringLiteral("1"),
                     .limits = QStringLiteral("1"),
                     .plain = true});
    open();
    attempt(QStringLiteral("OLD1"), QStringLiteral("1234"));
    EXPECT_TRUE(menu_open());
    const QString stored = test::stored_password(QStringLiteral("OLD1"));
    EXPECT_TRUE(app::is_password_hash(stored)) << stored.toStdString();
    // Being a hash is not enough: it must also be made from the password just used, or the next
    // login would fail.
    EXPECT_TRUE(app::verify_password(stored, QStringLiteral("1234")));
}

TEST_F(Login, TheExitButtonEndsTheLauncher) {
    open();
    test::click(w_.get(), QStringLiteral("Cmd_exit"));
    EXPECT_TRUE(process_script::exited());
    // Leaving asks no question and shows no message.
    EXPECT_TRUE(script::texts().isEmpty());
}

TEST_F(Login, ASuccessfulLoginRepairsStudentRows) {
    add_user(QStringLiteral("BOSS1"), QStringLiteral("AB12"), QStringLiteral("1"), QStringLiteral("1"));
    // An OffNo with an empty Deposit is what the repair looks for. Three students share it, so
    // only the deletion mark and the giro flag can make their results differ.
    const QVariantMap post_office = {{QStringLiteral("OffNo"), QStringLiteral("0001234")},
                                     {QStringLiteral("Deposit"), QString()}};
    test::seed_student({.id = QStringLiteral("00001"), .seat = 1, .more = post_office});
    test::seed_student({.id = QStringLiteral("00002"), .seat = 2, .deleted = true, .more = post_office});
    test::seed_student({.id = QStringLiteral("00003"), .seat = 3, .giro = true, .more = post_office});
    // Traced through the repair: the leading blank goes, then both line breaks, and the blank
    // inside the name stays, which gives 李大 同.
    test::seed_student({.id = QStringLiteral("00004"), .seat = 4, .name = QStringLiteral(" 李\r\n大 同\n")});
    open();
    attempt(QStringLiteral("BOSS1"), QStringLiteral("AB12"));
    ASSERT_TRUE(menu_open());
    db::Connection c;
    // Reads the Deposit of one student, with the id bound as a parameter.
    const auto deposit = [&](const char* id) {
        return db::text(
            test::scalar(c, QStringLiteral("SELECT Deposit FROM KIV7_Student WHERE StdID = ?"), {QString::fromLatin1(id)}));
    };
    EXPECT_EQ(deposit("00001"), QStringLiteral("P"));
    EXPECT_EQ(deposit("00002"), QString()) << "a row marked as deleted is left alone";
    EXPECT_EQ(deposit("00003"), QString()) << "a counter-only student has no passbook";
    EXPECT_EQ(test::scalar(c, QStringLiteral("SELECT StdName FROM KIV7_Student WHERE StdID = '00004'")).toString(),
              QStringLiteral("李大 同"));
}

// A fault of the file met by the repair of the student rows at sign-in: no row is
// repaired, one box names the fault with its step, and the menu does not open. The
// passbook marks make every row a byte longer, more than the pages the file has hold.
TEST_F(Login, AFaultOfTheFileDuringTheRepairChangesNoRowAndSaysIt) {
    add_user(QStringLiteral("BOSS1"), QStringLiteral("AB12"), QStringLiteral("1"), QStringLiteral("1"));
    {
        // The block closes this connection before the faults begin, so the seeding cannot hold the
        // file during the login.
        db::Connection c;
        db::Transaction t(c);
        // Fills six classes of fifty seats: i = 0 is student 00000 in class 1, seat 1, and i = 299
        // is student 00299 in class 6, seat 50. Each row needs both repairs, the name and the
        // passbook mark.
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(db::exec(c,
                                 QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, OffNo, "
                                                "Deposit, DelMark) VALUES (?, 1, ?, ?, ?, 0, '0001234', '', 0)"),
                                 {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), i / 50 + 1, i % 50 + 1,
                                  QStringLiteral("李\r\n大同")})
                            .ok);
        ASSERT_TRUE(t.commit().ok);
    }
    // The number in brackets is SQLite's result code: 8 for read-only, 5 for busy, 13 for full.
    // The step is AS053 in all three, as the same repair fails each time.
    const struct {
        test::Fault fault;
        QString shown;
    } cases[] = {{test::Fault::ReadOnly, "資料庫檔案唯讀,無法寫入(8)AS053"},
                 {test::Fault::Held, "資料庫正由其他程式使用中,請稍後再試(5)AS053"},
                 {test::Fault::DiskFull, "磁碟空間已滿,資料無法寫入(13)AS053"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(test::fault_name(c.fault));
        open();
        // Taken after the window has started and before the fault, so the later comparison covers
        // the login attempt alone.
        const QByteArray before = test::database_bytes();
        script::clear_shown();
        {
            // The fault lasts for this block only and is gone before the file is read for the
            // comparison.
            test::FileFault fault(c.fault, 0);
            attempt(QStringLiteral("BOSS1"), QStringLiteral("AB12"));
        }
        EXPECT_EQ(script::texts(), QStringList{c.shown});
        EXPECT_FALSE(menu_open());
        // Comparing the bytes of the file also catches rows changed before the fault struck, which
        // must have been rolled back.
        EXPECT_EQ(test::database_bytes(), before);
    }
}

// Handed back by a program: the user on the command line, the password from the environment.
TEST_F(Login, ReEntryChecksTheHandedBackUser) {
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"));
    struct Case {
        QString id, password, rights;
        Kiv000::Start start;
        QStringList texts;
    };
    // The first case hands back rights 1 while the user row says 2, to show which one wins. A
    // known id with a wrong or an empty password gives the same text, and an empty id counts as an
    // unknown user. The last case ends the launcher without any message.
    const Case cases[] = {
        {QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("1"), Kiv000::Start::MenuOpened, {}},
        {QStringLiteral("CLK001"),
         QStringLiteral("PW9999"),
         QStringLiteral("2"),
         Kiv000::Start::ShowLogin,
         {QStringLiteral("密碼錯誤")}},
        {QStringLiteral("CLK001"), QString(), QStringLiteral("2"), Kiv000::Start::ShowLogin, {QStringLiteral("密碼錯誤")}},
        {QString(), QString(), QString(), Kiv000::Start::ShowLogin, {QStringLiteral("查 無 此 使 用 者")}},  // "//"
        {QStringLiteral("740529"), QString(), QStringLiteral("1"), Kiv000::Start::Ended, {}},
    };
    for (const Case& k : cases) {
        // Each case compares the whole list of texts and the exit flag, so nothing recorded by the
        // case before may remain.
        test::Scripted fresh;
        app::session().user_id = k.id;
        app::session().password = k.password;
        app::session().rights = k.rights;
        Kiv000 w;
        const Kiv000::Start start = w.start_up(true);
        EXPECT_EQ(start, k.start) << k.id.toStdString() << "/" << k.password.toStdString();
        EXPECT_EQ(script::texts(), k.texts) << k.id.toStdString();
        // Only the last case may end the launcher; a refused user gets the login window instead.
        EXPECT_EQ(process_script::exited(), k.start == Kiv000::Start::Ended);
        if (start == Kiv000::Start::MenuOpened) {
            EXPECT_EQ(app::session().rights, QStringLiteral("2")) << "the rights come from the user row";
            // The window is local to the loop, so the fixture's TearDown does not reach its menu.
            delete w.menu();
        }
    }
}

TEST_F(Login, ReEntryOfAnAccountDueForANewPasswordAsksFirst) {
    // The empty QVariant stands for an account with no change date, which counts as due.
    add_user(QStringLiteral("CLK001"), QStringLiteral("PW1234"), QStringLiteral("2"), QStringLiteral("2"), QVariant());
    const QString question = QStringLiteral("此 使 用 者 已 一 個 月 以 上 未 更 換 密 碼,\n\n你 要 執 行 密 碼 更 新 程 式 嗎?");
    for (const bool yes : {true, false}) {
        test::Scripted fresh;
        app::session().user_id = QStringLiteral("CLK001");
        app::session().password = QStringLiteral("PW1234");
        // The answer has to wait in the queue before start_up, since the question is asked inside
        // that call.
        script::queue(yes ? dialogs::Answer::Yes : dialogs::Answer::No);
        Kiv000 w;
        // Both answers end the launcher; they differ only in whether user maintenance is started
        // first. Neither leads to the menu.
        EXPECT_EQ(w.start_up(true), Kiv000::Start::Ended);
        ASSERT_EQ(script::shown().size(), 1);
        EXPECT_EQ(script::shown().first().text, question);
        EXPECT_EQ(script::shown().first().title, QString());
        EXPECT_EQ(process_script::started().size(), yes ? 1 : 0);
        if (yes) {
            EXPECT_TRUE(process_script::started().first().program.endsWith(QStringLiteral("KIV6500P1")));
        }
        EXPECT_TRUE(process_script::exited());
        EXPECT_EQ(w.menu(), nullptr);
    }
}

TEST_F(Login, AFailedStartOfUserMaintenanceShowsTheStepCodeAndEnds) {
    open();
    // Must come before the attempt, as it applies to the next start only.
    process_script::fail_next_start(QStringLiteral("No such file or directory"));
    attempt(QStringLiteral("58203"), QStringLiteral("8647"));
    // The program's name and the reason in Chinese, then the step code.
    ASSERT_EQ(script::texts().size(), 1);
    // The English reason given above does not appear: the user reads it in Chinese, after the
    // program's name.
    EXPECT_TRUE(script::texts()[0].startsWith(QStringLiteral("無法啟動程式 KIV6500P1\n找不到程式檔案 ")));
    EXPECT_TRUE(script::texts()[0].endsWith(QStringLiteral(" AS031")));
    // The launcher ends even though no other program took over.
    EXPECT_TRUE(process_script::exited());
}

// KIV.mdb missing or damaged: the launcher says so at once, with the road; only the
// set-up account of kiv.ini is offered the restore, and Yes starts it under that account.
TEST_F(Login, AMissingOrDamagedDatabaseOffersTheRestoreToTheSetUpAccountOnly) {
    const QString path = root_.file(QStringLiteral("mdb/KIV.mdb"));
    const QString road = QStringLiteral("請以設定帳號登入,執行回復處理(6300)回復最近一次的備份");
    const QString question = QStringLiteral("你 要 執 行 回 復 處 理(6300)回 復 最 近 一 次 的 備 份 嗎?");
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: no file
        QString first_line;
    };
    // The second case writes 8192 bytes of x, which lack the header of an SQLite file, hence code
    // 26, not a database. The missing file has no code.
    const QList<Case> cases = {{"missing", {}, QStringLiteral("找不到資料庫檔案")},
                               {"damaged", QByteArray(8192, 'x'), QStringLiteral("資料庫檔案已損壞(26)")}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both cases begin without a file; the damaged one then writes its own.
        QFile::remove(path);
        if (!k.bytes.isEmpty()) root_.write(QStringLiteral("mdb/KIV.mdb"), k.bytes);
        script::clear_shown();
        // Clears the recorded start and exit of the first case, or the counts in the second would
        // be wrong.
        process_script::begin();
        Kiv000 login;
        EXPECT_EQ(login.start_up(false), Kiv000::Start::ShowLogin);
        ASSERT_EQ(script::texts().size(), 1);
        EXPECT_EQ(script::texts().first(), k.first_line + QStringLiteral("\n") + path + QStringLiteral("\n") + road);
        login.show();
        // Enters the texts directly and clears the shown boxes first, so each check sees this
        // attempt only. An answer queued before the call has to survive that clearing.
        const auto sign_in = [&](const QString& id, const QString& password) {
            script::clear_shown();
            login.T_account->setText(id);
            login.T_password->setText(password);
            login.Cmd_enter->click();
        };
        sign_in(QStringLiteral("BOSS1"), QStringLiteral("AB12"));
        // The id cannot be looked up without the user table, so this user gets the same three
        // lines as at the start and no question.
        EXPECT_EQ(script::texts(), QStringList{k.first_line + QStringLiteral("\n") + path + QStringLiteral("\n") + road});
        script::queue(dialogs::Answer::No);
        sign_in(QStringLiteral("58203"), QStringLiteral("8647"));
        EXPECT_EQ(script::texts(), QStringList{k.first_line + QStringLiteral("\n") + path + QStringLiteral("\n") + question});
        // After No the login window stays usable, and the next attempt with the same account asks
        // again.
        EXPECT_TRUE(process_script::started().isEmpty());
        script::queue(dialogs::Answer::Yes);
        sign_in(QStringLiteral("58203"), QStringLiteral("8647"));
        ASSERT_EQ(process_script::started().size(), 1);
        const auto& start = process_script::started().first();
        EXPECT_TRUE(start.program.endsWith(QStringLiteral("/exe/Kiv6300P1"))) << start.program.toStdString();
        EXPECT_EQ(start.arguments, QStringList{QStringLiteral("58203//1")});
        EXPECT_EQ(start.environment.value(QStringLiteral("KIV_PASSWORD")), QStringLiteral("8647"));
        EXPECT_TRUE(process_script::exited());
    }
}

// The catalogue is whole but the user table is not: the set-up account, refused
// while users exist, is offered the restore instead; a user is told why.
TEST_F(Login, ADamagedUserTableOffersTheRestoreToTheSetUpAccount) {
    add_user(QStringLiteral("BOSS1"), QStringLiteral("AB12"), QStringLiteral("1"), QStringLiteral("1"));
    // SQLite's number for the first page of the user table, needed to find that table in the file.
    int root_page = 0;
    {
        // The connection is closed at the end of the block, before the file is rewritten beneath
        // it.
        db::Connection c;
        root_page = test::scalar(c, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'KIV1_userid'")).toInt();
    }
    QByteArray file = root_.read(QStringLiteral("mdb/KIV.mdb"));
    // The SQLite header keeps the page size in bytes 16 and 17, high byte first: 0x10 and 0x00
    // give 16 * 256 = 4096. The uchar casts keep a byte above 127 from turning negative.
    const int page_size = (uchar(file[16]) << 8) | uchar(file[17]);
    // Pages count from 1, so with 4096-byte pages page 5 starts at byte 16384. Exactly one page is
    // swapped for zeros, which leaves the file's length and all other pages, the catalogue
    // included, as they were.
    file.replace(qsizetype(root_page - 1) * page_size, page_size, QByteArray(page_size, '\0'));
    root_.write(QStringLiteral("mdb/KIV.mdb"), file);

    open();
    EXPECT_TRUE(script::texts().isEmpty()) << "the start reads the catalogue only";
    attempt(QStringLiteral("BOSS1"), QStringLiteral("AB12"));
    ASSERT_EQ(script::texts().size(), 1);
    // Code 11 is SQLite's code for a corrupt database: the file opens, unlike the one with code
    // 26, but the zeroed page is no valid table page.
    EXPECT_TRUE(script::texts().first().startsWith(QStringLiteral("資料庫檔案已損壞(11)\n")))
        << script::texts().first().toStdString();
    EXPECT_TRUE(process_script::started().isEmpty());
    script::clear_shown();
    script::queue(dialogs::Answer::Yes);
    // A user was seeded, so with a whole table this account would be refused. Here that cannot be
    // read, and the attempt ends in the restore question, answered by the queued Yes.
    attempt(QStringLiteral("58203"), QStringLiteral("8647"));
    ASSERT_EQ(script::texts().size(), 1);
    EXPECT_TRUE(script::texts().first().endsWith(QStringLiteral("嗎?")));
    ASSERT_EQ(process_script::started().size(), 1);
    EXPECT_TRUE(process_script::started().first().program.endsWith(QStringLiteral("/exe/Kiv6300P1")));
}
