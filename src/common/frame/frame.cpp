#include "frame/frame.h"

#include "app/accounts.h"
#include "app/ming_faces.h"
#include "app/passwords.h"
#include "app/paths.h"
#include "app/session.h"
#include "app/settings.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "frame/font_warmup.h"
#include "frame/help_key.h"
#include "frame/screen_style.h"
#include "frame/show_ending.h"
#include "frame/sql_messages.h"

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
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace kiv::frame {

QString take_password_from_environment() {
    const QByteArray value = qgetenv(kPasswordVariable);
    // Unsetting alone leaves the text in the process's first environment block,
    // which /proc/<pid>/environ and "ps e" still show: blank it where it lies.
    if (char* in_place = std::getenv(kPasswordVariable)) std::memset(in_place, 0, std::strlen(in_place));
    qunsetenv(kPasswordVariable);
    return QString::fromUtf8(value);
}

bool read_start_arguments(const QStringList& arguments, const QString& program_dir) {
    const bool has_user = app::get_command(app::argument_text(arguments));
    // The password is taken out of the environment even when unused, so it is never passed on.
    const QString password = take_password_from_environment();
    app::set_root(app::root_of_program_dir(program_dir));
    if (!has_user) return false;
    app::session().password = password;
    return true;
}

namespace {

// The user check on a connection already open.
db::Read<VerifiedUser> verify_user_on(db::Connection& c) {
    const app::Session& s = app::session();
    VerifiedUser user;
    user.user_id = s.user_id;
    const auto account = app::read_account(c, app::typed_form(s.user_id));
    // A user table that cannot be read says nothing about the user.
    if (!account) return db::Read<VerifiedUser>::failed(account);
    if (account->has_value()) {
        user.check = app::password_matches((*account)->passwd, s.password) ? UserCheck::Verified : UserCheck::Refused;
        if (user.check == UserCheck::Verified) user.rights = (*account)->limits;
        return user;
    }
    if (app::is_bootstrap_account(app::typed_form(s.user_id), app::typed_form(s.password))) {
        const db::Check present = app::users_present(c);
        if (!present) return db::Read<VerifiedUser>::failed(present);
        if (!*present) {
            user.check = UserCheck::Verified;
            user.rights = QStringLiteral("1");
            user.bootstrap = true;
            return user;
        }
    }
    user.check = s.user_id.isEmpty() ? UserCheck::NoUser : UserCheck::Refused;
    return user;
}

}  // namespace

db::Read<VerifiedUser> verify_session_user() {
    db::Connection c;
    if (!c.is_open()) return db::Read<VerifiedUser>::failed(db::open_failure(c));
    return verify_user_on(c);
}

QString window_caption() { return QStringLiteral("郵政Morvane(") + app::root() + QLatin1Char(')'); }

QString program_file(const QString& name) { return app::resolve_case_insensitive(app::exe_dir(), name); }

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
    const app::Session& s = app::session();
    dialogs::StartRequest r;
    r.program = program_file(program);
    r.environment = QProcessEnvironment::systemEnvironment();
    r.environment.remove(QString::fromLatin1(kPasswordVariable));
    // The set-up account's restore-only session goes no further than the login.
    if (!without_user && !s.restore_only) {
        r.arguments << s.user_id + QStringLiteral("//") + s.rights;
        r.environment.insert(QString::fromLatin1(kPasswordVariable), s.password);
    }
    return r;
}

void close_and_end(QWidget* window) {
    if (window) window->close();
    dialogs::exit_process(0);
}

constexpr const char* kLeaveRole = "kiv_leave_role";

// The window's shown leave button, the one of the tab in front where each tab has its own.
QAbstractButton* shown_leave_button(QWidget* window) {
    QAbstractButton* any = nullptr;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!is_leave_button(b)) continue;
        if (b->isVisible()) return b;
        if (!any) any = b;
    }
    return any;
}

// A close that comes from the window manager presses the leave button instead.
class LeaveOnClose : public QObject {
public:
    LeaveOnClose(QWidget* window, QAbstractButton* leave) : QObject(window), window_(window), leave_(leave) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Close || !event->spontaneous()) return false;
        event->ignore();
        if (pressing_) return true;  // the leave question is already up
        QAbstractButton* button = leave_ ? leave_.data() : shown_leave_button(window_);
        if (!button || !button->isEnabled()) return true;
        // After the close event is done with, so the question is not asked inside it.
        QTimer::singleShot(0, this, [this, b = QPointer<QAbstractButton>(button)] {
            if (!b || !b->isEnabled()) return;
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

void mark_leave_button(QAbstractButton* button) { button->setProperty(kLeaveRole, true); }
bool is_leave_button(const QAbstractButton* button) { return button->property(kLeaveRole).toBool(); }

void close_by_leave_button(QWidget* window, QAbstractButton* leave) {
    window->installEventFilter(new LeaveOnClose(window, leave));
}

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

namespace {

DatabaseCheck failed_check(DatabaseState state, db::Outcome why) {
    why.ok = false;
    return {state, why};
}

// A failure of the open or of the catalogue read, by what the engine said.
DatabaseCheck failed_check(const db::Outcome& why, bool busy) {
    if (busy || app::engine_fault(why) == app::EngineFault::Busy) return failed_check(DatabaseState::Busy, why);
    if (app::engine_fault(why) == app::EngineFault::Damaged) return failed_check(DatabaseState::Damaged, why);
    return failed_check(DatabaseState::Unreadable, why);
}

}  // namespace

namespace {

// The catalogue read on a connection to a file that exists.
DatabaseCheck check_open(db::Connection& c) {
    // Opening reads the catalogue (see db::Connection); nothing else of the file is read here.
    if (!c.is_open()) return failed_check(db::open_failure(c), c.busy());
    db::Outcome o;
    const QVariant users =
        db::scalar(c, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'KIV1_userid'"), {}, o);
    if (!o.ok) return failed_check(o, false);
    // An empty file is an empty database to the engine, but not the suite's.
    if (users.toInt() == 0) {
        db::Outcome why;
        why.ok = false;
        why.description = QStringLiteral("找不到使用者資料表 KIV1_userid");
        return failed_check(DatabaseState::Damaged, why);
    }
    return {};
}

}  // namespace

DatabaseCheck check_database() {
    if (!QFileInfo(app::database_path()).isFile()) return failed_check(DatabaseState::Missing, {});
    db::Connection c;
    return check_open(c);
}

QString database_check_text(const DatabaseCheck& check, const QString& road) {
    const QString file = QStringLiteral("\n") + app::database_path();
    const QString restore = QStringLiteral("\n") + (road.isEmpty() ? app::kRestoreRoad : road);
    // The engine's reason in Chinese with its number ("資料庫檔案已損壞(26)"); the suite's own as it is.
    const app::EngineFault fault = app::engine_fault(check.failure);
    const QString engine =
        fault == app::EngineFault::None ? QString() : app::outcome_text(check.failure).section(QLatin1Char('\n'), 0, 0);
    const QString own = fault != app::EngineFault::None || check.failure.description.isEmpty()
                            ? QString()
                            : QStringLiteral("\n") + check.failure.description;
    switch (check.state) {
        case DatabaseState::Usable: return {};
        case DatabaseState::Missing: return QStringLiteral("找不到資料庫檔案") + file + restore;
        case DatabaseState::Damaged:
            return (fault == app::EngineFault::Damaged ? engine : app::engine_fault_text(app::EngineFault::Damaged)) + file +
                   own + restore;
        case DatabaseState::Busy:
            return QStringLiteral("資料庫使用中,已等候 %1 秒,請稍後再試").arg((db::busy_wait() + 999) / 1000) + file;
        case DatabaseState::Unreadable:
            return QStringLiteral("資料庫無法開啟") + file + (engine.isEmpty() ? own : QStringLiteral("\n") + engine);
    }
    return {};
}

bool database_usable(QWidget* parent) {
    const DatabaseCheck check = check_database();
    if (check.usable()) return true;
    dialogs::error(database_check_text(check), parent);
    return false;
}

bool call_exe(QWidget* window, const QString& program, const StartOptions& options) {
    if (options.starter == Starter::Login) {
        QApplication::processEvents();
        if (window) window->close();
    }
    if (const dialogs::Started started = dialogs::start_detached(start_request(program, options.without_user)); !started) {
        const QString& error = started.error;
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
    if (options.before_close) options.before_close();
    // Under a test script the start was only recorded: no need to give it time to come up.
    if ((options.starter == Starter::Standard || options.starter == Starter::EndOnError) && !dialogs::process_script::active())
        wait_sec(2);
    close_and_end(window);
    return true;
}

bool exit_button_handler(QWidget* window, bool modified, const QString& question, const StartOptions& options) {
    if (modified && !dialogs::ask_yes_no(question, QString(), window)) return false;
    return call_exe(window, QStringLiteral("Kiv0000P1"), options);
}

void use_taiwan_locale() {
    // The C library's character set and fontconfig's language stay the machine's (the faces
    // a window is drawn in are the same); Qt takes its system locale from the environment
    // once, as the application is made. Taiwan's short time pattern holds a day-period
    // letter this Qt prints as it stands ("B1:05"): times take the mainland's, the same but for it.
    std::setlocale(LC_ALL, "");
    QByteArray ctype;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (ctype.isEmpty()) ctype = qgetenv(name);
    qunsetenv("LC_ALL");
    qputenv("LC_CTYPE", ctype.isEmpty() ? QByteArray("C") : ctype);
    for (const char* name : {"LANG", "LC_NUMERIC", "LC_MONETARY", "LC_MESSAGES", "LC_MEASUREMENT"}) qputenv(name, "zh_TW.UTF-8");
    qputenv("LANGUAGE", "zh_TW");
    qputenv("LC_TIME", "zh_CN.UTF-8");
    // Numbers without group separators, as the suite has always shown them.
    QLocale taiwan(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    taiwan.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(taiwan);
}

void install_translations() {
    auto* qt = new QTranslator(qApp);
    if (qt->load(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

void show_maximized(QWidget* window) {
    if (QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
    window->showMaximized();
}

bool program_may_start(const QStringList& arguments, const QString& program_dir) {
    if (!read_start_arguments(arguments, program_dir)) return false;
    const db::Read<VerifiedUser> user = verify_session_user();
    if (!user || user->check != UserCheck::Verified) return false;
    app::session().rights = user->rights;
    return true;
}

void owner_only_files() { ::umask(077); }

QString start_refused_text(const QString& program) {
    const auto account = app::read_account(app::typed_form(app::session().user_id));
    // Only a read that went through tells that there is no such user.
    const QString why = !account || account->has_value() ? QStringLiteral("密碼錯誤") : QStringLiteral("查無此使用者");
    return why + QStringLiteral("\n使用者 %1 無法啟動程式 %2").arg(app::session().user_id.trimmed(), program);
}

void say_start_refused(const QString& program) {
    const QString text = start_refused_text(program);
    // Started by hand from a terminal, the reason is read there too.
    std::fprintf(stderr, "%s\n", QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
    dialogs::error(text);
}

namespace {

// check_start on `c`, which is left open for the window's first reads when the verdict is Open.
StartVerdict check_start_on(std::optional<db::Connection>& c, bool may_restore, QWidget* parent) {
    app::Session& s = app::session();
    const auto restore_only = [&s] {
        s.restore_only = true;
        s.rights = QStringLiteral("1");
        return StartVerdict::RestoreOnly;
    };
    const bool setup_account = may_restore && app::is_bootstrap_account(app::typed_form(s.user_id), app::typed_form(s.password));
    // One connection for the file and the user: each new one parses the schema again.
    DatabaseCheck check = failed_check(DatabaseState::Missing, {});
    if (QFileInfo(app::database_path()).isFile()) check = check_open(c.emplace());
    if (!check.usable()) {
        if (setup_account && check.needs_restore()) return restore_only();
        dialogs::error(database_check_text(check), parent);
        return StartVerdict::HandBack;
    }
    const db::Read<VerifiedUser> user = verify_user_on(*c);
    if (!user) {
        if (setup_account && app::engine_fault(user.outcome()) == app::EngineFault::Damaged) return restore_only();
        show_ending(app::Ending::failure(user.outcome()), parent);
        return StartVerdict::HandBack;
    }
    switch (user->check) {
        case UserCheck::Verified: s.rights = user->rights; return StartVerdict::Open;
        case UserCheck::Refused: say_start_refused(QFileInfo(QApplication::applicationFilePath()).fileName()); break;
        case UserCheck::NoUser: break;
    }
    return StartVerdict::End;
}

}  // namespace

StartVerdict check_start(bool may_restore, QWidget* parent) {
    std::optional<db::Connection> c;
    return check_start_on(c, may_restore, parent);
}

namespace {

int run_window(int argc, char** argv, const std::function<QWidget*()>& make_window, bool may_restore, const StartWork& work) {
    // Everything a program writes may hold personal data: owner only from the first byte.
    owner_only_files();
    use_taiwan_locale();  // before the font thread reads the environment
    FontWarmUp fonts;
    QApplication app(argc, argv);
    fonts.application_made();
    install_translations();
    const bool has_user = read_start_arguments(QApplication::arguments(), QApplication::applicationDirPath());
    std::optional<db::Connection> c;
    const StartVerdict verdict = has_user ? check_start_on(c, may_restore, nullptr) : StartVerdict::End;
    if (verdict == StartVerdict::Open && c && work.meanwhile) work.meanwhile(*c);
    if (verdict != StartVerdict::Open) c.reset();
    // Before the window's first text, and before a hand-back that ends the process.
    fonts.wait();
    switch (verdict) {
        case StartVerdict::Open:
        case StartVerdict::RestoreOnly: break;
        case StartVerdict::HandBack:
            // Back to the launcher, which says the same; the screen is never left empty.
            call_exe(nullptr, QStringLiteral("Kiv0000P1"), {Starter::NoWait, false, {}});
            return 0;
        case StartVerdict::End: return 0;
    }
    use_screen_style();
    QApplication::setFont(app::screen_font(QApplication::font()));
    std::unique_ptr<QWidget> window(make_window());
    c.reset();
    window->setWindowTitle(window_caption());
    install_help_key(window.get());
    close_by_leave_button(window.get());
    show_maximized(window.get());
    return app.exec();
}

}  // namespace

int run_program(int argc, char** argv, const std::function<QWidget*()>& make_window, const StartWork& work) {
    return run_window(argc, argv, make_window, false, work);
}

int run_restore_program(int argc, char** argv, const std::function<QWidget*()>& make_window, const StartWork& work) {
    return run_window(argc, argv, make_window, true, work);
}

}  // namespace kiv::frame
