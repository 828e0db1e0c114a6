/*
 * Tests how a program of the suite starts, hands over to another and closes, and what it says when
 * the database is missing, damaged or locked. A start takes the user from the command line and the
 * password from the environment, checks both against the user table and fills the global session,
 * from which the next program is started. Message boxes and process starts go to scripts that
 * record them and supply answers, so nothing waits for a click. The damage tests change the bytes
 * of the SQLite file in a temporary root and then call the same start checks.
 */
#include "frame/frame.h"
#include "app/passwords.h"
#include "app/paths.h"
#include "app/session.h"
#include "app/sql_messages.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "frame/show_ending.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace kiv;

namespace {

// GoogleTest builds a new fixture for each test, so every test has its own root, and a user added
// in one is not seen in another.
class Frame : public ::testing::Test {
protected:
    // Writes the row with plain SQL, so the password is stored just as given; a test chooses
    // between a hash and plain text by what it passes. The rule is fixed at '1', under which a
    // password never falls due.
    void add_user(const QString& id, const QString& stored_password, const QString& rights) {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV1_userid (Userid, Passwd, Setype, Limits) VALUES (?, ?, '1', ?)"),
                             {id, stored_password, rights}));
    }
    // Plays the part of the starting program: the user goes in as an argument of the form
    // user//rights, the password through the environment variable. The exe directory passed in is
    // what the root is found from, one level up.
    bool start(const QString& argument, const QString& password) {
        qputenv(frame::kPasswordVariable, password.toUtf8());
        return frame::program_may_start({QStringLiteral("Kiv1100P1"), argument}, root.file(QStringLiteral("exe")));
    }
    test::TempRoot root;
};

}  // namespace

// The argument asks for rights 1 and the table holds 2; the session must end up with the stored
// value.
TEST_F(Frame, AVerifiedUserStartsWithTheRightsStoredForHim) {
    add_user(QStringLiteral("CLERK1"), app::hash_password(QStringLiteral("PASS12")), QStringLiteral("2"));
    ASSERT_TRUE(start(QStringLiteral("CLERK1//1"), QStringLiteral("PASS12")));  // "1" on the command line is forged
    EXPECT_EQ(app::session().rights, QStringLiteral("2"));
    EXPECT_EQ(app::root(), root.path());
    EXPECT_TRUE(qgetenv(frame::kPasswordVariable).isEmpty()) << "the password must leave the environment once read";
}

// Removing a variable need not erase its text from the process's memory, so the text itself must
// be overwritten. The pointer is fetched before the call for that reason, and a length of 0 at the
// old address shows that the first byte is now zero.
TEST_F(Frame, ThePasswordIsBlankedWhereTheEnvironmentHeldIt) {
    qputenv(frame::kPasswordVariable, QByteArrayLiteral("PASS12"));
    // The text a listing of the process's environment would read.
    const char* held = std::getenv(frame::kPasswordVariable);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(frame::take_password_from_environment(), QStringLiteral("PASS12"));
    EXPECT_EQ(std::strlen(held), 0u);
}

TEST_F(Frame, ALegacyPlainPasswordStillVerifies) {
    add_user(QStringLiteral("OLD001"), QStringLiteral("OLDPW"), QStringLiteral("1"));
    EXPECT_TRUE(start(QStringLiteral("OLD001//1"), QStringLiteral("OLDPW")));
}

// One condition is broken at a time: a wrong password, an unknown user, the bootstrap account
// while a user exists, an empty argument, and an argument without the // and the rights.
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
    // Plain stored text is compared after the same trimming and capitals, so this is not a matter
    // of hashes alone.
    EXPECT_TRUE(start(QStringLiteral("OLD001//1"), QStringLiteral("oldpw")));
    EXPECT_FALSE(start(QStringLiteral("SUP001//1"), QStringLiteral("ab1235")));
    // The text speaks of the latest refused start, so it has to be read before the next start is
    // tried.
    EXPECT_EQ(frame::start_refused_text(QStringLiteral("Kiv1100P1")),
              QStringLiteral("密碼錯誤\n使用者 SUP001 無法啟動程式 Kiv1100P1"));
    EXPECT_FALSE(start(QStringLiteral("NOSUCH//1"), QStringLiteral("ab1234")));
    EXPECT_EQ(frame::start_refused_text(QStringLiteral("Kiv1100P1")),
              QStringLiteral("查無此使用者\n使用者 NOSUCH 無法啟動程式 Kiv1100P1"));
}

// No user is added here, which leaves the table empty. The argument asks for rights 2 but the
// session gets 1: this account's rights do not come from the command line.
TEST_F(Frame, TheBootstrapAccountStartsOnlyWhileTheUserTableIsEmpty) {
    ASSERT_TRUE(start(QStringLiteral("58203//2"), QStringLiteral("8647")));
    EXPECT_EQ(app::session().rights, QStringLiteral("1"));
}

// The user and rights travel as one argument, CLERK1//2, and the password only in the new
// process's environment, since a process's arguments show in an ordinary process listing.
TEST_F(Frame, TheStartedProgramGetsThePasswordInItsEnvironmentNotItsArguments) {
    test::Scripted scripted;
    app::session().user_id = QStringLiteral("CLERK1");
    app::session().password = QStringLiteral("PASS12");
    app::session().rights = QStringLiteral("2");
    QWidget window;
    // An empty file will do, because the start is recorded and not carried out. Its name differs
    // in case from the one asked for below, which makes the lookup work for its result.
    root.write(QStringLiteral("exe/Kiv0000P1"), "");
    EXPECT_TRUE(frame::call_exe(&window, QStringLiteral("KIV0000P1")));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    const auto& started = dialogs::process_script::started().first();
    EXPECT_EQ(started.program, root.file(QStringLiteral("exe/Kiv0000P1"))) << "found without regard to case";
    EXPECT_EQ(started.arguments, QStringList{QStringLiteral("CLERK1//2")});
    EXPECT_FALSE(started.arguments.join(QLatin1Char(' ')).contains(QStringLiteral("PASS12")));
    EXPECT_EQ(started.environment.value(QString::fromLatin1(frame::kPasswordVariable)), QStringLiteral("PASS12"));
    // The calling program ends once the other is started, so a hand-over leaves one program
    // running.
    EXPECT_TRUE(dialogs::process_script::exited());
}

TEST_F(Frame, TheExitButtonAsksAboutUnsavedChangesFirst) {
    test::Scripted scripted;
    QWidget window;
    // An answer has to be queued before the call that asks, as the scripted box takes it from the
    // queue at once.
    dialogs::script::queue(dialogs::Answer::No);
    EXPECT_FALSE(frame::exit_button_handler(&window, true));
    EXPECT_EQ(dialogs::script::texts(), QStringList{frame::kLeaveUnsavedQuestion});
    EXPECT_EQ(dialogs::script::shown().first().title, QString()) << "the leave question has an empty title";
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());

    dialogs::script::queue(dialogs::Answer::Yes);
    EXPECT_TRUE(frame::exit_button_handler(&window, true));
    // The count covers both calls, so a single start also shows that the No above started nothing.
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started().first().program.endsWith(QStringLiteral("/exe/Kiv0000P1")));
}

TEST_F(Frame, ExitWithoutChangesAsksNothing) {
    test::Scripted scripted;
    QWidget window;
    EXPECT_TRUE(frame::exit_button_handler(&window, false));
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
}

TEST_F(Frame, AFailedStartShowsTheErrorAndKeepsTheWindow) {
    test::Scripted scripted;
    QWidget window;
    // The box is expected to name the program file that was looked for, not to repeat the reason
    // given here.
    dialogs::process_script::fail_next_start(QStringLiteral("找不到檔案"));
    EXPECT_FALSE(frame::call_exe(&window, QStringLiteral("KIV2800P1")));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("無法啟動程式 KIV2800P1\n找不到程式檔案 ") +
                                                    frame::program_file(QStringLiteral("KIV2800P1"))});
    // Without a program to hand over to, the old one must stay, or the clerk would be left with no
    // window.
    EXPECT_FALSE(dialogs::process_script::exited());
}

TEST(WindowCaption, NamesTheRoot) {
    test::TempRoot root;
    EXPECT_EQ(frame::window_caption(), QStringLiteral("郵政Morvane(") + root.path() + QLatin1Char(')'));
}

TEST(Translations, QtsOwnButtonsSpeakTraditionalChinese) {
    // Must run before the box is made, because a message box takes its button captions when the
    // buttons are created.
    frame::install_translations();
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    // &Yes is Qt's own English caption, so any other text shows that a translation was found.
    EXPECT_NE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")))
        << box.button(QMessageBox::No)->text().toStdString();
}

// The title-bar close or Alt+F4 does what the leave button does: the question
// where there are changes, then the launcher with the same user.
TEST_F(Frame, TheWindowManagersCloseDoesWhatTheLeaveButtonDoes) {
    for (const bool modified : {false, true}) {
        for (const bool yes : {true, false}) {
            // Without changes no question is asked and the answer means nothing, so one run is
            // enough and three of the four combinations remain. In that run yes is true, which
            // lets the checks below read it as "the program leaves".
            if (!modified && !yes) continue;
            SCOPED_TRACE(modified ? (yes ? "changes, Yes" : "changes, No") : "no changes");
            test::Scripted scripted;
            QWidget window;
            // A second button that must not be pressed: it shows that the close does not simply
            // take the first button it finds.
            auto* other = new QPushButton(QStringLiteral("確認 S"), &window);
            // Found by its role, whatever its caption says.
            auto* leave = new QPushButton(QStringLiteral("離開 &E"), &window);
            frame::mark_leave_button(leave);
            leave->move(0, 40);
            QObject::connect(other, &QPushButton::clicked, [] { ADD_FAILURE() << "the wrong button"; });
            QObject::connect(leave, &QPushButton::clicked, [&] { frame::exit_button_handler(&window, modified); });
            frame::close_by_leave_button(&window);
            window.show();
            // Lets the show take effect before the close is sent.
            QApplication::processEvents();
            if (modified) dialogs::script::queue(yes ? dialogs::Answer::Yes : dialogs::Answer::No);
            EXPECT_FALSE(test::close_by_window_manager(&window));  // the button decides, not the close
            EXPECT_EQ(dialogs::script::texts(), modified ? QStringList{frame::kLeaveUnsavedQuestion} : QStringList{});
            EXPECT_EQ(dialogs::process_script::started().size(), yes ? 1 : 0);
            if (yes) {
                EXPECT_TRUE(dialogs::process_script::started().first().program.endsWith(QStringLiteral("/exe/Kiv0000P1")));
            }
            EXPECT_EQ(dialogs::process_script::exited(), yes);
        }
    }
}

// Two kinds of close are told apart. One from the window manager is turned into a press of the
// leave button, so a disabled button means that nothing happens. One made by the program itself
// goes through even then, or the frame could not shut its own window after starting the next
// program.
TEST_F(Frame, AClosedByCodeWindowClosesAndADisabledLeaveButtonKeepsTheWindow) {
    test::Scripted scripted;
    QWidget window;
    auto* leave = new QPushButton(QStringLiteral("離開 E"), &window);
    frame::mark_leave_button(leave);
    int pressed = 0;
    QObject::connect(leave, &QPushButton::clicked, [&] { ++pressed; });
    frame::close_by_leave_button(&window);
    window.show();
    leave->setEnabled(false);  // long work runs
    EXPECT_FALSE(test::close_by_window_manager(&window));
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.close());  // the frame's own close after the hand-over
}

namespace {

// A database of some other program: a table of its own, no user table.
void another_programs_database(const QString& path) {
    {
        // The inner block ends this handle before removeDatabase runs; Qt warns that the
        // connection is still in use when a copy is alive at that point.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery(other).exec(QStringLiteral("CREATE TABLE notes (text TEXT)"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

}  // namespace

// Missing, empty, truncated, not a database, a zeroed first page, another program's
// database: the start check tells what, names the file, and for what only a restore
// mends gives the road to it; in Chinese, with the engine's number.
TEST_F(Frame, ADatabaseThatCannotBeReadIsNamedWithItsFault) {
    const QString path = root.file(QStringLiteral("mdb/KIV.mdb"));
    // Kept in memory as the source of the partial copies below and to put the file right after
    // each case.
    const QByteArray whole = root.read(QStringLiteral("mdb/KIV.mdb"));
    QByteArray first_zeroed = whole;
    // Clears the SQLite header, which begins the first page, so the engine no longer knows the
    // file as a database and reports 26, as it does for plain garbage.
    first_zeroed.replace(0, 4096, QByteArray(4096, '\0'));
    struct Case {
        const char* name;
        // A function rather than ready bytes, because some cases remove the file or create
        // another, and each has to happen just before its own check.
        std::function<void()> damage;
        frame::DatabaseState state;
        QString first_line;
        QString reason;  // the third line
    };
    const QString damaged = QStringLiteral("資料庫檔案已損壞");
    // 11 is SQLite's code for a malformed database and 26 its code for a file that is no database.
    // An empty file opens as a database without tables, and another program's database is whole,
    // so for these two there is no number and the reason is the missing user table.
    const QList<Case> cases = {
        {"missing", [&] { QFile::remove(path); }, frame::DatabaseState::Missing, QStringLiteral("找不到資料庫檔案"),
         app::kRestoreRoad},
        {"empty", [&] { root.write(QStringLiteral("mdb/KIV.mdb"), QByteArray()); }, frame::DatabaseState::Damaged, damaged,
         QStringLiteral("找不到使用者資料表 KIV1_userid")},
        {"truncated", [&] { root.write(QStringLiteral("mdb/KIV.mdb"), whole.left(whole.size() / 3)); },
         frame::DatabaseState::Damaged, damaged + QStringLiteral("(11)"), app::kRestoreRoad},
        {"not a database", [&] { root.write(QStringLiteral("mdb/KIV.mdb"), QByteArray(8192, 'x')); },
         frame::DatabaseState::Damaged, damaged + QStringLiteral("(26)"), app::kRestoreRoad},
        {"first page zeroed", [&] { root.write(QStringLiteral("mdb/KIV.mdb"), first_zeroed); }, frame::DatabaseState::Damaged,
         damaged + QStringLiteral("(26)"), app::kRestoreRoad},
        {"another program's database",
         [&] {
             // The old file has to go first; otherwise the new table would be added to the suite's
             // own database and the user table would still be found.
             QFile::remove(path);
             another_programs_database(path);
         },
         frame::DatabaseState::Damaged, damaged, QStringLiteral("找不到使用者資料表 KIV1_userid")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::Scripted scripted;
        k.damage();
        const frame::DatabaseCheck check = frame::check_database();
        EXPECT_EQ(check.state, k.state) << check.failure.number << " " << check.failure.description.toStdString();
        EXPECT_TRUE(check.needs_restore());
        EXPECT_FALSE(frame::database_usable());
        ASSERT_EQ(dialogs::script::texts().size(), 1);
        const QString text = dialogs::script::texts().first();
        const QStringList lines = text.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), k.first_line);
        EXPECT_EQ(lines.value(1), path);
        EXPECT_EQ(lines.value(2), k.reason);
        // Where the third line is already the road to the restore, this looks at the same line
        // again; in the two cases with a missing user table the road comes after the reason.
        EXPECT_EQ(lines.last(), app::kRestoreRoad);
        EXPECT_FALSE(text.contains(QLatin1String("database"))) << "no English words: " << text.toStdString();
        // The next case must start from a whole file, and so must the check after the loop.
        root.write(QStringLiteral("mdb/KIV.mdb"), whole);
    }
    test::Scripted scripted;
    // Shows that the bytes put back are usable, so the failures above came from the damage and not
    // from the way the test writes the file.
    EXPECT_TRUE(frame::database_usable());
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

namespace {

// The file position of the last page holding a table's rows (a table leaf, type 13).
qsizetype last_leaf_page(const QByteArray& file, int page_size) {
    // Steps back a whole page at a time and looks at the first byte, where SQLite keeps a page's
    // type. Stops before offset 0, as the first page begins with the file header instead. Gives -1
    // when no such page exists.
    for (qsizetype at = file.size() - page_size; at > 0; at -= page_size)
        if (file[at] == char(13)) return at;
    return -1;
}

}  // namespace

// The start check reads the catalogue only: a data page zeroed far from it goes
// unnoticed at the start (the file's size costs nothing), and the first statement
// that reads it says the database is damaged, names the file and gives the road.
TEST_F(Frame, DamageBeyondTheCatalogueIsToldByTheStatementThatMeetsIt) {
    add_user(QStringLiteral("CLERK1"), app::hash_password(QStringLiteral("PASS12")), QStringLiteral("2"));
    {
        // The block ends this connection before the file is read and changed as bytes.
        db::Connection c;
        // The recursive query makes 3000 students, numbered 00001 to 03000, so the table spreads
        // over many pages and has leaves far from the start of the file.
        ASSERT_TRUE(
            db::exec(c, QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
                                       "INSERT INTO KIV7_Student (StdID, StdName) SELECT printf('%05d', x), '王小明' FROM n")));
    }
    const QString path = root.file(QStringLiteral("mdb/KIV.mdb"));
    QByteArray file = root.read(QStringLiteral("mdb/KIV.mdb"));
    // SQLite stores the page size at offset 16, high byte first: the bytes 0x10 and 0x00 give 16 *
    // 256 = 4096. The cast is needed because char may be signed, and a byte above 127 would then
    // turn negative.
    const int page_size = (uchar(file[16]) << 8) | uchar(file[17]);
    const qsizetype page = last_leaf_page(file, page_size);
    ASSERT_GT(page, file.size() / 2) << "a page far from the catalogue";
    file.replace(page, page_size, QByteArray(page_size, '\0'));
    root.write(QStringLiteral("mdb/KIV.mdb"), file);

    test::Scripted scripted;
    EXPECT_TRUE(frame::check_database().usable());
    EXPECT_TRUE(start(QStringLiteral("CLERK1//2"), QStringLiteral("PASS12"))) << "the user table is whole";
    EXPECT_TRUE(dialogs::script::texts().isEmpty());

    db::Connection c;
    db::Outcome o;
    // NOT INDEXED makes SQLite scan the table itself; an index able to answer could pass by the
    // zeroed leaf.
    db::select(c, QStringLiteral("SELECT StdName FROM KIV7_Student NOT INDEXED"), {}, o);
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(app::engine_fault(o), app::EngineFault::Damaged);
    // The statement text matters here only for its first word, which must not be one that has a
    // duplicate message of its own.
    frame::show_ending(app::Ending::write_failure(QStringLiteral("SELECT"), o));
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_EQ(dialogs::script::texts().first(),
              QStringLiteral("錯誤:資料庫檔案已損壞(%1)\n").arg(o.number) + path + QStringLiteral("\n") + app::kRestoreRoad);
    // An extended SQLite code keeps the basic one in its low byte: 267 is 256 + 11, and the mask
    // gives 11 again. The box shows the full number, so the text above is built from o.number.
    EXPECT_EQ(o.number & 0xff, 11);
}

// Over a missing or damaged database the restore alone opens, and only for the
// set-up account of kiv.ini; that session hands back to the login without a user.
TEST_F(Frame, OnlyTheRestoreOpensOverADamagedDatabaseAndOnlyForTheSetUpAccount) {
    // A supervisor with a correct password, needed in two ways: over a damaged file he cannot be
    // looked up and is handed back, and over the whole file his presence rules out the set-up
    // account.
    add_user(QStringLiteral("BOSS01"), app::hash_password(QStringLiteral("PASS12")), QStringLiteral("1"));
    const QByteArray whole = root.read(QStringLiteral("mdb/KIV.mdb"));
    const QString path = root.file(QStringLiteral("mdb/KIV.mdb"));
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* user;
        const char* password;
        // Says whether the program being started is the restore, the only one allowed to open over
        // a bad database.
        bool may_restore;
        frame::StartVerdict verdict;
    };
    const auto garbage = [&] { root.write(QStringLiteral("mdb/KIV.mdb"), QByteArray(8192, 'x')); };
    const auto missing = [&] { QFile::remove(path); };
    const auto whole_file = [&] { root.write(QStringLiteral("mdb/KIV.mdb"), whole); };
    // The verdict depends on file, user and program together. The set-up account gets RestoreOnly
    // only when the file is bad and the program may restore; over the whole file it is refused
    // with End, since a user exists, while the supervisor gets Open.
    const QList<Case> cases = {
        {"damaged, set-up account, restore", garbage, "58203//1", "8647", true, frame::StartVerdict::RestoreOnly},
        {"missing, set-up account, restore", missing, "58203//1", "8647", true, frame::StartVerdict::RestoreOnly},
        {"damaged, set-up account, another program", garbage, "58203//1", "8647", false, frame::StartVerdict::HandBack},
        {"damaged, wrong set-up password, restore", garbage, "58203//1", "8648", true, frame::StartVerdict::HandBack},
        {"damaged, a supervisor, restore", garbage, "BOSS01//1", "PASS12", true, frame::StartVerdict::HandBack},
        {"whole, set-up account, restore", whole_file, "58203//1", "8647", true, frame::StartVerdict::End},
        {"whole, a supervisor, restore", whole_file, "BOSS01//1", "PASS12", true, frame::StartVerdict::Open},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::Scripted scripted;
        // The session is global, so the user or the restore_only flag of the row before would
        // otherwise carry over into this one.
        app::session() = app::Session{};
        k.damage();
        qputenv(frame::kPasswordVariable, k.password);
        // Fills the session with the user and password that check_start then judges, so the two
        // calls must come in this order.
        ASSERT_TRUE(frame::read_start_arguments({QStringLiteral("Kiv6300P1"), QString::fromLatin1(k.user)},
                                                root.file(QStringLiteral("exe"))));
        EXPECT_EQ(frame::check_start(k.may_restore), k.verdict);
        EXPECT_EQ(app::session().restore_only, k.verdict == frame::StartVerdict::RestoreOnly);
        // A hand-back says what is wrong; a refused user is told why before the end.
        EXPECT_EQ(dialogs::script::texts().size(),
                  k.verdict == frame::StartVerdict::HandBack || k.verdict == frame::StartVerdict::End ? 1 : 0);
        if (k.verdict == frame::StartVerdict::RestoreOnly) {
            EXPECT_EQ(app::session().rights, QStringLiteral("1"));
            // Leaving the restore: the launcher's login, no user and no password passed on.
            QWidget window;
            // The launcher has to exist under the root for call_exe to find it; the start itself
            // is only recorded.
            root.write(QStringLiteral("exe/Kiv0000P1"), "");
            EXPECT_TRUE(frame::call_exe(&window, QStringLiteral("Kiv0000P1")));
            ASSERT_EQ(dialogs::process_script::started().size(), 1);
            EXPECT_TRUE(dialogs::process_script::started().first().arguments.isEmpty());
            EXPECT_FALSE(
                dialogs::process_script::started().first().environment.contains(QString::fromLatin1(frame::kPasswordVariable)));
        }
        whole_file();
    }
}

// A user table damaged past reading: the set-up account may restore; anyone else is
// told why and handed back, never ended without a word.
TEST_F(Frame, AnUnreadableUserTableIsSaidAndOpensTheRestoreForTheSetUpAccount) {
    // The supervisor's row is written while the table is still whole, so his refusal below comes
    // from the damage and not from a missing user.
    add_user(QStringLiteral("BOSS01"), app::hash_password(QStringLiteral("PASS12")), QStringLiteral("1"));
    QByteArray file = root.read(QStringLiteral("mdb/KIV.mdb"));
    int root_page = 0;
    {
        db::Connection c;
        // SQLite records in its schema table the page at which each table begins.
        root_page = test::scalar(c, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'KIV1_userid'")).toInt();
    }
    const int page_size = (uchar(file[16]) << 8) | uchar(file[17]);
    // Page 1 holds the file header and the catalogue, and zeroing it would test a different fault.
    // A failed lookup, which leaves 0, stops here too.
    ASSERT_GT(root_page, 1);
    // Pages are numbered from 1, so page n starts at (n - 1) * page_size: page 5 with pages of
    // 4096 bytes begins at 16384.
    file.replace(qsizetype(root_page - 1) * page_size, page_size, QByteArray(page_size, '\0'));
    root.write(QStringLiteral("mdb/KIV.mdb"), file);
    ASSERT_TRUE(frame::check_database().usable()) << "the catalogue is whole";
    for (const bool setup : {true, false}) {
        SCOPED_TRACE(setup ? "set-up account" : "a supervisor");
        test::Scripted scripted;
        app::session() = app::Session{};
        qputenv(frame::kPasswordVariable, setup ? "8647" : "PASS12");
        const QString user = setup ? QStringLiteral("58203//1") : QStringLiteral("BOSS01//1");
        ASSERT_TRUE(frame::read_start_arguments({QStringLiteral("Kiv6300P1"), user}, root.file(QStringLiteral("exe"))));
        // The set-up account is recognised by its id and password alone, so it needs no readable
        // user table. For a supervisor the table is the only proof of who he is, and without it he
        // goes back with a message.
        EXPECT_EQ(frame::check_start(true), setup ? frame::StartVerdict::RestoreOnly : frame::StartVerdict::HandBack);
        if (!setup) {
            ASSERT_EQ(dialogs::script::texts().size(), 1);
            EXPECT_TRUE(dialogs::script::texts().first().startsWith(QStringLiteral("錯誤:資料庫檔案已損壞(")))
                << dialogs::script::texts().first().toStdString();
        }
    }
}

TEST_F(Frame, ALockedDatabaseIsWaitedForBrieflyThenSaidToBeInUse) {
    test::Scripted scripted;
    // Shortens the wait so that the test is quick and the time limits below mean something.
    db::set_busy_wait(300);
    db::Connection holder;
    // An open exclusive transaction on a second connection stands for another program at work, and
    // it keeps the check from reading.
    ASSERT_TRUE(db::exec(holder, QStringLiteral("BEGIN EXCLUSIVE")).ok);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(frame::database_usable());
    // The lower limit sits a little under the 300 ms to allow for timer tolerance and shows that
    // the check did wait. The upper one shows that it gave up soon after.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(dialogs::script::texts().first().startsWith(QStringLiteral("資料庫使用中")))
        << dialogs::script::texts().first().toStdString();
    test::exec(holder, QStringLiteral("ROLLBACK"));
    // The wait is a setting outside the fixture, so it is put back before later tests run.
    db::set_busy_wait(db::kDefaultBusyWaitMs);
    // Drops the box already recorded. The check that follows must then succeed on the very same
    // file, which shows that the lock was the only obstacle.
    dialogs::script::clear_shown();
    EXPECT_TRUE(frame::database_usable());
}
