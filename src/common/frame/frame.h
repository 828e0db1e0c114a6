#pragma once
// What every program does at start and exit: take the user from the command
// line, find the root, check the user against the user table, hand over to
// the next program and end.
//
// Hand-over: the user id and rights level travel on the command line as
// "id//rights"; the password travels in the started process's environment
// (KIV_PASSWORD), never in its arguments, and is removed from the environment
// as soon as it is read.

#include "db/database.h"
#include "db/read.h"

#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QWidget;

namespace kiv::frame {

inline constexpr const char* kPasswordVariable = "KIV_PASSWORD";

// Reads the password handed over in the environment and removes it from there.
QString take_password_from_environment();

// Frame steps 1-2 for a program: get_command on the arguments, password from the
// environment, root from `program_dir`. Returns false when there is no user.
bool read_start_arguments(const QStringList& arguments, const QString& program_dir);

enum class UserCheck { Verified, NoUser, Refused };

struct VerifiedUser {
    UserCheck check = UserCheck::NoUser;
    QString user_id;
    QString rights;          // from the user row, never from the command line
    bool bootstrap = false;  // the bootstrap account while the user table is empty
};

// Verifies the session's user id and password against KIV1_userid and takes the
// rights level from that row; the bootstrap account counts only while the table is empty.
// A user table that could not be read is a failed read, never a refusal.
db::Read<VerifiedUser> verify_session_user();

// "郵政Morvane(" + root + ")"
QString window_caption();

// The program file of `name` in exe/, found without regard to case.
QString program_file(const QString& name);

// Lets pending events run until `seconds` have passed.
void wait_sec(int seconds);

enum class Starter {
    Standard,    // start, wait 2 s, close, end; on error: message, window stays
    EndOnError,  // as Standard, but on error the program ends after the message
    Login,       // the login window: close first, start, end; error shown with "AS031"
    Menu,        // the menu: start, close, end, no wait; on error the menu stays
    NoWait,      // start, close, end, no wait; on error the window stays
};

struct StartOptions {
    Starter starter = Starter::Standard;
    bool without_user = false;           // the command text ends after the program name
    std::function<void()> before_close;  // e.g. the menu clears its leave-question flag
};

// call_exe: starts `program` (e.g. "Kiv0000P1") with the session's user. Returns only
// when the program did not end (a failed start, or under a test script after the exit).
bool call_exe(QWidget* window, const QString& program, const StartOptions& options = {});

// The exit button: asks `question` first when `modified`; No keeps the window. Then
// starts the launcher with the same user.
inline const QString kLeaveUnsavedQuestion = QStringLiteral("修 改 未 存 檔,你 要 離 開 嗎?");
bool exit_button_handler(QWidget* window, bool modified, const QString& question = kLeaveUnsavedQuestion,
                         const StartOptions& options = {});

// Gives a button the leave role: it hands the window back to the launcher (the
// "離開 E" buttons, each tab's own where tabs have one).
void mark_leave_button(QAbstractButton* button);
bool is_leave_button(const QAbstractButton* button);

// The window manager's close of a program window (title-bar close button, Alt+F4)
// does what its leave button does: the button is pressed instead, and the window
// goes only when the button's handler lets it (e.g. after the unsaved-changes
// question). Without `leave`, the window's button with the leave role is pressed
// (the shown one, where each tab has its own). While no such button is shown and
// enabled the window stays.
void close_by_leave_button(QWidget* window, QAbstractButton* leave = nullptr);

// The start check of the session's KIV.mdb: it opens and its catalogue reads and
// names the user table. Only the catalogue is read, so a start costs the same at
// any size of the file; damage elsewhere is told by the statement that meets it.
enum class DatabaseState {
    Usable,
    Missing,     // no file
    Damaged,     // not a database, a damaged catalogue, or not the suite's (no user table)
    Busy,        // another program held it past the wait
    Unreadable,  // anything else (rights, disk)
};
struct [[nodiscard]] DatabaseCheck {
    DatabaseState state = DatabaseState::Usable;
    db::Outcome failure;  // the engine's or the file system's reason
    bool usable() const { return state == DatabaseState::Usable; }
    // Only a restore mends it.
    bool needs_restore() const { return state == DatabaseState::Missing || state == DatabaseState::Damaged; }
};
DatabaseCheck check_database();

// What a failed check shows: what is wrong, the file, the reason, and for a missing or
// damaged file `road` (by default the restore, program 6300).
QString database_check_text(const DatabaseCheck& check, const QString& road = QString());

// check_database(); when it fails, shows database_check_text() and returns false.
bool database_usable(QWidget* parent = nullptr);

// The message of a failed start of `program` (its file missing, not a program, ...).
QString failed_start_text(const QString& program, const QString& reason);

// Shows a program window maximized; also where no window manager does it (the
// window then takes the screen's available area itself).
void show_maximized(QWidget* window);

// Before the application object is made: the programs run in Taiwan's locale for Qt's
// own numbers and dates (the file dialogs' sizes, kinds and dates), whatever the machine's.
void use_taiwan_locale();

// Qt's own texts (message box buttons, file and print dialogs) in Traditional Chinese.
void install_translations();

// Frame steps before a program's window: the start arguments and the user check.
// On success the session's rights level is the one stored for the user.
bool program_may_start(const QStringList& arguments, const QString& program_dir);

// What a program says when the user it was started with does not verify
// (no such user, or the wrong password): the reason, the user and `program`.
QString start_refused_text(const QString& program);
// Says it on standard error and in a message box.
void say_start_refused(const QString& program);

// Files the process creates are owner-only (umask 077) from here on.
void owner_only_files();

// Work of a program's start that needs no text, done while the font configuration is
// still being read on its own thread: the window's first reads on the connection the
// start check opened, icons looked up. Only when the window is to open; the connection
// stays open until the window is made, for the window's own first reads.
struct StartWork {
    std::function<void(db::Connection&)> meanwhile;
};

// Standard main(): checks the start arguments, the database and the user, then shows
// the window maximized with the standard caption and its close by the window manager
// tied to its leave button. A program started without a user ends silently; one whose user
// does not verify says why (start_refused_text) and ends; one whose database cannot be
// opened or whose user table cannot be read says so and hands back to the launcher.
int run_program(int argc, char** argv, const std::function<QWidget*()>& make_window, const StartWork& work = {});

// The start's decision once the arguments are read: the database check, then the user.
// HandBack: what is wrong was shown (under `parent`); the launcher is to be started.
// RestoreOnly: the set-up account over a missing or damaged database, `may_restore` given;
// the session is then restore-only with rights "1".
enum class StartVerdict { Open, RestoreOnly, HandBack, End };
StartVerdict check_start(bool may_restore, QWidget* parent = nullptr);

// main() of the restore: as run_program, and while KIV.mdb is missing or damaged (its
// check fails, or the user table cannot be read for damage) the set-up account of
// kiv.ini opens the window too, in a restore-only session (Session::restore_only).
int run_restore_program(int argc, char** argv, const std::function<QWidget*()>& make_window, const StartWork& work = {});

}  // namespace kiv::frame
