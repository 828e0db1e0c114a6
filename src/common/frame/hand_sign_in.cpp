/*
 * Lets a hand-started program open its window only after a supervisor has signed in.
 * run_hand_program prepares the process, tests the database and calls sign_in_by_hand, which runs
 * HandSignInBox modally; the box passes both fields to check_hand_sign_in. The answer travels back
 * as Accepted or Rejected, while the user, password and rights travel through the shared
 * app::session(). check_hand_sign_in writes that session only on its two Supervisor paths, so a
 * refusal leaves it untouched.
 */
#include "frame/hand_sign_in.h"

#include "app/accounts.h"
#include "app/ending.h"
#include "app/passwords.h"
#include "app/paths.h"
#include "app/session.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/help_key.h"
#include "frame/show_ending.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace kiv::frame {

namespace {
// Used on both sides: compared with the account's limits and stored as the session's rights.
const QString kSupervisor = QStringLiteral("1");
}

db::Read<HandVerdict> check_hand_sign_in(const QString& typed_id, const QString& typed_password) {
    const QString id = app::typed_form(typed_id);
    const QString password = app::typed_form(typed_password);
    app::Session& s = app::session();
    db::Connection c;
    if (!c.is_open()) return db::Read<HandVerdict>::failed(db::open_failure(c));
    // This branch returns on every path, so a bootstrap sign-in never reaches the account lookup
    // below.
    if (app::is_bootstrap_account(id, password)) {
        // The bootstrap account exists only to add the first accounts.
        const db::Check present = app::users_present(c);
        // Two layers: the read may fail, and only a good read says whether users exist. Without
        // this test an unreadable table could pass for an empty one and admit the bootstrap
        // account.
        if (!present) return db::Read<HandVerdict>::failed(present);
        if (*present) return HandVerdict::NotAllowed;
        s.user_id = id;
        s.password = password;
        s.rights = kSupervisor;
        return HandVerdict::Supervisor;
    }
    const auto read = app::read_account(c, id);
    if (!read) return db::Read<HandVerdict>::failed(read);
    if (!read->has_value()) return HandVerdict::NoSuchUser;
    // The first star opens the read, the second the optional row. The reference points into
    // `read`, which must stay alive until the session is filled.
    const app::Account& row = **read;
    // With setype "1" a blank password is not refused here but goes on to password_matches; with
    // another setype it ends as EmptyPassword before any comparison.
    if (row.setype != QLatin1String("1") && password.isEmpty()) return HandVerdict::EmptyPassword;
    if (!app::password_matches(row.passwd, password)) return HandVerdict::WrongPassword;
    // Tested last, so NotAllowed is told only to someone who gave the right password. The trim
    // lets "1 " pass, while "10" does not.
    if (row.limits.trimmed() != kSupervisor) return HandVerdict::NotAllowed;
    // The id is taken as the table spells it, the password as typed_form returned it.
    s.user_id = row.userid;
    s.password = password;
    s.rights = kSupervisor;
    return HandVerdict::Supervisor;
}

QString hand_verdict_text(HandVerdict verdict) {
    switch (verdict) {
        case HandVerdict::Supervisor: return {};
        case HandVerdict::NoSuchUser: return QStringLiteral("查無此使用者");
        case HandVerdict::EmptyPassword: return QStringLiteral("密碼不可空白");
        case HandVerdict::WrongPassword: return QStringLiteral("密碼錯誤");
        case HandVerdict::NotAllowed: return QStringLiteral("此使用者不能使用");
    }
    return {};
}

HandSignInBox::HandSignInBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HandSignInBox"));
    setWindowTitle(QStringLiteral("Morvane"));
    setFixedSize(320, 140);
    auto* id_label = new QLabel(QStringLiteral("使用者代號"), this);
    id_label->setGeometry(16, 16, 90, 24);
    T_account = new QLineEdit(this);
    T_account->setObjectName(QStringLiteral("T_account"));
    T_account->setGeometry(110, 16, 190, 24);
    auto* password_label = new QLabel(QStringLiteral("使用者密碼"), this);
    password_label->setGeometry(16, 52, 90, 24);
    T_password = new QLineEdit(this);
    T_password->setObjectName(QStringLiteral("T_password"));
    T_password->setEchoMode(QLineEdit::Password);
    T_password->setGeometry(110, 52, 190, 24);
    Cmd_enter = new QPushButton(QStringLiteral("確認"), this);
    Cmd_enter->setObjectName(QStringLiteral("Cmd_enter"));
    Cmd_enter->setGeometry(110, 96, 90, 28);
    // Enter in either field presses this button, so it runs Cmd_enter_Click.
    Cmd_enter->setDefault(true);
    Cmd_exit = new QPushButton(QStringLiteral("離開"), this);
    Cmd_exit->setObjectName(QStringLiteral("Cmd_exit"));
    Cmd_exit->setGeometry(210, 96, 90, 28);
    connect(Cmd_enter, &QPushButton::clicked, this, &HandSignInBox::Cmd_enter_Click);
    // Escape and the window's close button also end in reject(), so each way out except a
    // supervisor's sign-in makes exec() return something other than Accepted.
    connect(Cmd_exit, &QPushButton::clicked, this, &QDialog::reject);
    T_account->setFocus();
}

void HandSignInBox::Cmd_enter_Click() {
    const db::Read<HandVerdict> verdict = check_hand_sign_in(T_account->text(), T_password->text());
    if (verdict && *verdict == HandVerdict::Supervisor) {
        accept();
        return;
    }
    // A user table that could not be read says nothing about the user: its fault is told.
    if (!verdict) {
        show_ending(app::Ending::failure(verdict.outcome()), this);
    } else {
        dialogs::inform(hand_verdict_text(*verdict), this);
    }
    // Reached after either message, so the box gives one try and sign_in_by_hand returns false.
    reject();
}

bool sign_in_by_hand(QWidget* parent) {
    HandSignInBox box(parent);
    return box.exec() == QDialog::Accepted;
}

int run_hand_program(int argc, char** argv, const std::function<QWidget*()>& make_window, bool maximized) {
    owner_only_files();
    use_taiwan_locale();
    QApplication app(argc, argv);
    install_translations();
    // Qt can tell the executable's folder only once the QApplication exists, so the root cannot be
    // set earlier.
    app::set_root(app::root_of_program_dir(QApplication::applicationDirPath()));
    if (!database_usable()) return 0;
    if (!sign_in_by_hand()) return 0;
    // Built only after the sign-in, so make_window may rely on a filled session. Declared after
    // `app`, the window is destroyed before it, as Qt requires of widgets.
    std::unique_ptr<QWidget> window(make_window());
    install_help_key(window.get());
    if (maximized) {
        show_maximized(window.get());
    } else {
        window->show();
    }
    return app.exec();
}

}  // namespace kiv::frame
