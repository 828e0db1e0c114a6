// The launcher: one running copy, the login window when started by hand, the
// menu straight away when a program hands back with its user.
#include "Kiv000.h"
#include "Kiv001.h"

#include "dialogs/message_box.h"
#include "frame/font_warmup.h"
#include "frame/frame.h"
#include "frame/screen_style.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <memory>
#include <optional>

namespace {

// Static, so that the lock is released however the launcher ends (the starters end with exit()).
std::unique_ptr<QLockFile> g_lock;

// One lock per program file: a copy installed elsewhere is another launcher.
bool first_copy() {
    const QByteArray key =
        QCryptographicHash::hash(QApplication::applicationFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    g_lock =
        std::make_unique<QLockFile>(QDir::temp().filePath(QStringLiteral("Kiv0000P1-%1.lock").arg(QString::fromLatin1(key))));
    // Never stale by age: only a lock whose process is gone is taken over.
    g_lock->setStaleLockTime(0);
    return g_lock->tryLock(0);
}

}  // namespace

int main(int argc, char** argv) {
    kiv::frame::owner_only_files();
    kiv::frame::use_taiwan_locale();
    kiv::frame::FontWarmUp fonts;
    QApplication app(argc, argv);
    fonts.application_made();
    kiv::frame::install_translations();
    kiv::dialogs::set_default_title(QStringLiteral("Kiv"));
    const bool first = first_copy();
    // The login's database check is made while the fonts are read.
    bool has_user = false;
    std::optional<kiv::frame::DatabaseCheck> check;
    if (first) {
        has_user = kiv::frame::read_start_arguments(QApplication::arguments(), QApplication::applicationDirPath());
        if (!has_user) check = kiv::frame::check_database();
    }
    fonts.wait();
    kiv::frame::use_screen_style();
    if (!first) {
        kiv::dialogs::inform(QStringLiteral("Morvane 已 啟 動"));
        return 0;
    }
    kiv::p0000::Kiv000 login;
    kiv::frame::close_by_leave_button(&login, login.Cmd_exit);
    switch (login.start_up(has_user, check)) {
        case kiv::p0000::Kiv000::Start::ShowLogin:
            kiv::frame::show_maximized(&login);
            login.T_account->setFocus();
            break;
        case kiv::p0000::Kiv000::Start::MenuOpened: break;
        case kiv::p0000::Kiv000::Start::Ended: return 0;
    }
    return app.exec();
}
