#include "app/frame.h"

#include "app/accounts.h"
#include "app/passwords.h"
#include "app/paths.h"
#include "app/session.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QScreen>
#include <QThread>
#include <QTranslator>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kiv::app {

QString take_password_from_environment() {
    const QByteArray value = qgetenv(kPasswordVariable);
    // Unsetting alone leaves the text in the process's first environment block,
    // which /proc/<pid>/environ and "ps e" still show: blank it where it lies.
    if (char* in_place = std::getenv(kPasswordVariable)) std::memset(in_place, 0, std::strlen(in_place));
    qunsetenv(kPasswordVariable);
    return QString::fromUtf8(value);
}

bool read_start_arguments(const QStringList& arguments, const QString& program_dir) {
    const bool has_user = get_command(argument_text(arguments));
    // The password is taken out of the environment even when unused, so it is never passed on.
    const QString password = take_password_from_environment();
    set_root(root_of_program_dir(program_dir));
    if (!has_user) return false;
    session().password = password;
    return true;
}

UserCheck verify_session_user(VerifiedUser* out) {
    const Session& s = session();
    VerifiedUser user;
    user.user_id = s.user_id;
    Account account;
    if (read_account(s.user_id.trimmed(), &account)) {
        if (!verify_password(account.passwd, s.password)) return UserCheck::Refused;
        user.rights = account.limits;
    } else if (!users_present() && is_bootstrap_account(s.user_id, s.password)) {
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
    r.environment.remove(QString::fromLatin1(kPasswordVariable));
    if (!without_user) {
        r.arguments << s.user_id + QStringLiteral("//") + s.rights;
        r.environment.insert(QString::fromLatin1(kPasswordVariable), s.password);
    }
    return r;
}

void close_and_end(QWidget* window) {
    if (window) window->close();
    dialogs::exit_process(0);
}

}  // namespace

bool call_exe(QWidget* window, const QString& program, const StartOptions& options) {
    QString error;
    if (options.starter == Starter::Login) {
        QApplication::processEvents();
        if (window) window->close();
    }
    if (!dialogs::start_detached(start_request(program, options.without_user), &error)) {
        switch (options.starter) {
            case Starter::Login:
                dialogs::inform(error + QStringLiteral(" AS031"), window);
                dialogs::exit_process(0);
                return false;
            case Starter::EndOnError:
                dialogs::inform(error, window);
                close_and_end(window);
                return false;
            default: dialogs::inform(error, window); return false;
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
    VerifiedUser user;
    if (verify_session_user(&user) != UserCheck::Verified) return false;
    session().rights = user.rights;
    return true;
}

int run_program(int argc, char** argv, const std::function<QWidget*()>& make_window) {
    QApplication app(argc, argv);
    install_translations();
    if (!program_may_start(QApplication::arguments(), QApplication::applicationDirPath())) return 0;
    std::unique_ptr<QWidget> window(make_window());
    window->setWindowTitle(window_caption());
    show_maximized(window.get());
    return app.exec();
}

}  // namespace kiv::app
