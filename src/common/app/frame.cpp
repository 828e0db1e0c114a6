/*
 * Carries a program from process start to its window, and from there to the next program.
 * run_program() reads the user and password into the session, checks the database, verifies the
 * user and only then builds the window. call_exe() hands the same session on, the id and rights as
 * an argument and the password through the environment, and ends this process. A close from the
 * window manager is turned into a press of the leave button, so both ways out run the same steps.
 */
#include "app/frame.h"

#include "app/accounts.h"
#include "app/help_key.h"
#include "app/passwords.h"
#include "app/paths.h"
#include "app/session.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"

#include <sys/stat.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QProcessEnvironment>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kiv::app {

// The order matters: qgetenv() takes a copy before the text is blanked, and the blanking needs the
// variable still set to find it. An unset variable gives an empty string.
QString take_password_from_environment() {
    const QByteArray value = qgetenv(kPasswordVariable);
    // Unsetting alone leaves the text in the process's first environment block,
    // which /proc/<pid>/environ and "ps e" still show: blank it where it lies.
    if (char* in_place = std::getenv(kPasswordVariable)) std::memset(in_place, 0, std::strlen(in_place));
    qunsetenv(kPasswordVariable);
    return QString::fromUtf8(value);
}

// The root is set even when no user was given, so a false result still leaves the paths ready; the
// session's password is then left as it was.
bool read_start_arguments(const QStringList& arguments, const QString& program_dir) {
    const bool has_user = get_command(argument_text(arguments));
    // The password is taken out of the environment even when unused, so it is never passed on.
    const QString password = take_password_from_environment();
    set_root(root_of_program_dir(program_dir));
    if (!has_user) return false;
    session().password = password;
    return true;
}

// Rights come from the account's row, not from those held in the session. A row that is found
// settles the matter: a wrong password is refused without trying the bootstrap account. `out` is
// written only for Verified, so callers must test the result before they use it.
UserCheck verify_session_user(VerifiedUser* out) {
    const Session& s = session();
    VerifiedUser user;
    user.user_id = s.user_id;
    Account account;
    if (read_account(s.user_id.trimmed(), &account)) {
        if (!verify_password(account.passwd, s.password)) return UserCheck::Refused;
        user.rights = account.limits;
    } else if (!users_present() && is_bootstrap_account(s.user_id, s.password)) {
        // "1" is the supervisor's value of Account::limits.
        user.rights = QStringLiteral("1");
        user.bootstrap = true;
    } else {
        return s.user_id.isEmpty() ? UserCheck::NoUser : UserCheck::Refused;
    }
    if (out) *out = user;
    return UserCheck::Verified;
}

QString window_caption() { return QStringLiteral("郵政Morvane(") + root() + QLatin1Char(')'); }

QString program_file(const QString& name) { return resolve_case_insensitive(exe_dir(), name); }

// Events are handled during the wait, so the window keeps painting and a click can run its slot
// inside this call. The short sleep keeps the loop from taking a whole processor. Zero or less
// returns at once.
void wait_sec(int seconds) {
    QElapsedTimer clock;  // monotonic: a wait across midnight ends like any other
    clock.start();
    const qint64 limit = qint64(seconds) * 1000;
    while (clock.elapsed() < limit) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

namespace {

dialogs::StartRequest start_request(const QString& program, bool without_user) {
    const Session& s = session();
    dialogs::StartRequest r;
    r.program = program_file(program);
    r.environment = QProcessEnvironment::systemEnvironment();
    // Removed first in either case, so a start without a user cannot inherit a password from this
    // process.
    r.environment.remove(QString::fromLatin1(kPasswordVariable));
    if (!without_user) {
        // User A12 with rights 2 is passed as "A12//2". The password stays out of the arguments,
        // which process listings show.
        r.arguments << s.user_id + QStringLiteral("//") + s.rights;
        r.environment.insert(QString::fromLatin1(kPasswordVariable), s.password);
    }
    return r;
}

void close_and_end(QWidget* window) {
    if (window) window->close();
    dialogs::exit_process(0);
}

const QString kLeaveCaption = QStringLiteral("離開 E");

// The window's shown leave button, the one of the tab in front where each tab has its own.
QAbstractButton* shown_leave_button(QWidget* window) {
    // The first button with the caption is kept in case none is visible; the result is null when
    // no button carries it.
    QAbstractButton* any = nullptr;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->text() != kLeaveCaption) continue;
        if (b->isVisible()) return b;
        if (!any) any = b;
    }
    return any;
}

// A close that comes from the window manager presses the leave button instead.
class LeaveOnClose : public QObject {
public:
    // The window is the filter's parent and deletes it. The button is held by QPointer, which
    // turns null if the button is destroyed first.
    LeaveOnClose(QWidget* window, QAbstractButton* leave) : QObject(window), window_(window), leave_(leave) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a close sent by the window system is spontaneous. A close() call from the program,
        // as in close_and_end(), passes through; otherwise leaving would press the leave button
        // again.
        if (watched != window_ || event->type() != QEvent::Close || !event->spontaneous()) return false;
        event->ignore();
        if (pressing_) return true;  // the leave question is already up
        QAbstractButton* button = leave_ ? leave_.data() : shown_leave_button(window_);
        // The close is already ignored here, so with no button, or a disabled one, the window
        // simply stays open.
        if (!button || !button->isEnabled()) return true;
        // After the close event is done with, so the question is not asked inside it.
        QTimer::singleShot(0, this, [this, b = QPointer<QAbstractButton>(button)] {
            // Tested again because the button may have been destroyed or disabled before the timer
            // fired.
            if (!b || !b->isEnabled()) return;
            // click() returns only after its slots, including a question they ask, so a second
            // close meanwhile finds the flag set and is swallowed.
            pressing_ = true;
            b->click();
            pressing_ = false;
        });
        return true;
    }

private:
    QWidget* window_;
    QPointer<QAbstractButton> leave_;
    bool pressing_ = false;
};

}  // namespace

// With no `leave` given, the button is looked up at each close, so the tab then in front decides.
void close_by_leave_button(QWidget* window, QAbstractButton* leave) {
    window->installEventFilter(new LeaveOnClose(window, leave));
}

// What the file itself shows goes before `reason`: a missing or non-executable file is named as
// such, and the given reason is used only when neither holds.
QString failed_start_text(const QString& program, const QString& reason) {
    const QString file = program_file(program);
    const QFileInfo info(file);
    QString why = reason;
    if (!info.exists())
        why = QStringLiteral("找不到程式檔案 %1").arg(file);
    else if (!info.isExecutable())
        why = QStringLiteral("程式檔案無法執行 %1").arg(file);
    return QStringLiteral("無法啟動程式 %1").arg(QFileInfo(program).fileName()) +
           (why.isEmpty() ? QString() : QStringLiteral("\n") + why);
}

bool database_usable(QWidget* parent) {
    const auto refuse = [parent](const QString& what, const QString& reason) {
        dialogs::error(
            what + QStringLiteral("\n") + database_path() + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason),
            parent);
        return false;
    };
    const QString cannot_open = QStringLiteral("資料庫無法開啟");
    db::Connection c;
    if (!c.is_open()) {
        // The wait is told in whole seconds, rounded up: 2500 ms gives 3499 / 1000 = 3.
        if (c.busy())
            return refuse(QStringLiteral("資料庫使用中,已等候 %1 秒,請稍後再試").arg((db::busy_wait() + 999) / 1000), QString());
        return refuse(cannot_open, c.error_text());
    }
    // A truncated or damaged file opens; reading it through tells.
    db::Outcome o;
    // The check stops at the first problem and returns its description; a sound file returns the
    // single text "ok".
    const QString check = db::scalar(c, QStringLiteral("PRAGMA quick_check(1)"), {}, &o).toString();
    if (!o.ok) {
        // The low byte of an SQLite extended code is its primary code, and 5 is SQLITE_BUSY: 261 &
        // 0xff = 5, so the extended forms of busy are caught too.
        if ((o.number & 0xff) == 5)
            return refuse(QStringLiteral("資料庫使用中,已等候 %1 秒,請稍後再試").arg((db::busy_wait() + 999) / 1000), QString());
        return refuse(cannot_open, o.description);
    }
    if (check != QLatin1String("ok")) return refuse(cannot_open, check);
    // An empty file is an empty database to the engine, but not the suite's.
    const QVariant users =
        db::scalar(c, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'KIV1_userid'"), {}, &o);
    if (!o.ok || users.toInt() == 0) return refuse(cannot_open, QStringLiteral("找不到使用者資料表 KIV1_userid"));
    return true;
}

// A login start closes its window before starting the program; the other kinds keep theirs until
// the start has succeeded. After a failed start, Login and EndOnError end the process, while the
// rest return false with the window still open, so the clerk can go on working.
bool call_exe(QWidget* window, const QString& program, const StartOptions& options) {
    QString error;
    if (options.starter == Starter::Login) {
        QApplication::processEvents();
        if (window) window->close();
    }
    if (!dialogs::start_detached(start_request(program, options.without_user), &error)) {
        switch (options.starter) {
            case Starter::Login:
                dialogs::inform(failed_start_text(program, error) + QStringLiteral(" AS031"), window);
                dialogs::exit_process(0);
                return false;
            case Starter::EndOnError:
                dialogs::inform(failed_start_text(program, error), window);
                close_and_end(window);
                return false;
            default: dialogs::inform(failed_start_text(program, error), window); return false;
        }
    }
    // Runs only after a successful start, so a failed one leaves undone whatever the caller does
    // here.
    if (options.before_close) options.before_close();
    // Under a test script the start was only recorded: no need to give it time to come up.
    if ((options.starter == Starter::Standard || options.starter == Starter::EndOnError) && !dialogs::process_script::active())
        wait_sec(2);
    close_and_end(window);
    return true;
}

// The question is asked only for modified data; answering no returns false and changes nothing.
bool exit_button_handler(QWidget* window, bool modified, const QString& question, const StartOptions& options) {
    if (modified && !dialogs::ask_yes_no(question, QString(), window)) return false;
    return call_exe(window, QStringLiteral("Kiv0000P1"), options);
}

// Needs the QApplication to exist, because qApp owns the translator. If no translation is found,
// the translator is deleted and Qt's own texts stay in English.
void install_translations() {
    auto* qt = new QTranslator(qApp);
    if (qt->load(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

void show_maximized(QWidget* window) {
    // The window already gets the screen's free area here, so its size does not hang on the window
    // manager granting the maximized state.
    if (QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
    window->showMaximized();
}

// Makes the same user checks as run_program(), but without the database check and without a
// window. The session's rights are replaced only once the user is verified.
bool program_may_start(const QStringList& arguments, const QString& program_dir) {
    if (!read_start_arguments(arguments, program_dir)) return false;
    VerifiedUser user;
    if (verify_session_user(&user) != UserCheck::Verified) return false;
    session().rights = user.rights;
    return true;
}

// The mask clears all group and other bits: a file asked for with 0666 is made with 0600. Programs
// started from here inherit it.
void owner_only_files() { ::umask(077); }

int run_program(int argc, char** argv, const std::function<QWidget*()>& make_window) {
    // Everything a program writes may hold personal data: owner only from the first byte.
    owner_only_files();
    QApplication app(argc, argv);
    install_translations();
    if (!read_start_arguments(QApplication::arguments(), QApplication::applicationDirPath())) return 0;
    if (!database_usable()) {
        // Back to the launcher, which says the same; the screen is never left empty.
        call_exe(nullptr, QStringLiteral("Kiv0000P1"), {Starter::NoWait, false, {}});
        return 0;
    }
    VerifiedUser user;
    if (verify_session_user(&user) != UserCheck::Verified) return 0;
    session().rights = user.rights;
    // Declared after `app`, so the window is destroyed before the QApplication, as Qt requires of
    // widgets.
    std::unique_ptr<QWidget> window(make_window());
    window->setWindowTitle(window_caption());
    install_help_key(window.get());
    close_by_leave_button(window.get());
    show_maximized(window.get());
    return app.exec();
}

}  // namespace kiv::app
