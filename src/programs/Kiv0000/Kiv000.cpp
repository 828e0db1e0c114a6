#include "Kiv000.h"

#include "Kiv001.h"
#include "kiv0000_core.h"
#include "looks.h"

#include "app/accounts.h"
#include "app/clock.h"
#include "app/passwords.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "frame/frame.h"
#include "frame/help_key.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace kiv::p0000 {

namespace {
// Over a missing or damaged database only the set-up account of kiv.ini gets in, and only to restore.
const QString kSetUpRoad = QStringLiteral("請以設定帳號登入,執行回復處理(6300)回復最近一次的備份");
const QString kRestoreQuestion = QStringLiteral("你 要 執 行 回 復 處 理(6300)回 復 最 近 一 次 的 備 份 嗎?");
}  // namespace

Kiv000::Kiv000(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Kiv000"));
    setWindowTitle(QStringLiteral("郵政Morvane--登錄畫面"));
    frame::install_help_key(this, QStringLiteral("login"));
    // Fixed border, no minimize or maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFont(ming(false));

    // The banner across the top and the picture behind the fields.
    decoration(this, "Image1",
               QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e9c, stop:1 #8fb3e8);"), 0, 0,
               15360, 1800);
    decoration(this, "Image2", QStringLiteral("background: #eef3fb; border: 1px solid #c5d3ea; border-radius: 12px;"), 3480, 3480,
               4800, 3360);

    Label4 = kiv::ui::label(this, QStringLiteral("帳     號:"), 4080, 4200, 1095, 255, {}, "Label4");
    T_account = kiv::ui::control<QLineEdit>(this, "T_account", 5280, 4080, 2415, 375);
    Label3 = kiv::ui::label(this, QStringLiteral("密     碼:"), 4080, 4920, 1095, 255, {}, "Label3");
    T_password = kiv::ui::control<QLineEdit>(this, "T_password", 5280, 4800, 2415, 375);
    Cmd_enter = kiv::ui::button(this, "Cmd_enter", QStringLiteral("登  入"), 5040, 6000, 1095, 375);
    Cmd_exit = kiv::ui::button(this, "Cmd_exit", QStringLiteral("離  開"), 6360, 6000, 1095, 375);
    for (QWidget* w : std::initializer_list<QWidget*>{Label4, Label3, Cmd_enter, Cmd_exit}) w->setFont(ming(true));
    for (QLabel* l : {Label4, Label3}) {
        l->setStyleSheet(QStringLiteral("color: #000080;"));
        // The Ming face here runs wider than the place given: the colon must not be cut off.
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
    }

    for (QLineEdit* e : {T_account, T_password}) {
        e->setMaxLength(6);
        kiv::ui::enter_next(e);
    }
    kiv::ui::advance_when_full(T_account, 6);
    T_password->setEchoMode(QLineEdit::Password);
    T_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*", whatever the style's own
    kiv::ui::field_ime(T_password, kiv::ui::Ime::Off);

    ui::tab_order({T_account, T_password, Cmd_enter, Cmd_exit});
    // Enter on a focused button presses it: Enter in the password box moves to "登  入", Enter again signs in.
    for (QPushButton* b : {Cmd_enter, Cmd_exit}) b->setAutoDefault(true);

    kiv::ui::centre_design_area(this, false);
    connect(Cmd_enter, &QPushButton::clicked, this, &Kiv000::Cmd_enter_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &Kiv000::Cmd_exit_Click);
    T_account->setFocus();
}

Kiv000::Start Kiv000::start_up(bool has_user, const std::optional<frame::DatabaseCheck>& checked) {
    attempts_ = 0;
    const auto check_database = [&checked] { return checked ? *checked : frame::check_database(); };
    if (!has_user) {
        // Told before anyone types: the one account that can mend it is the set-up account.
        const frame::DatabaseCheck check = check_database();
        if (check.needs_restore())
            frame::show_ending(app::Ending::message(frame::database_check_text(check, kSetUpRoad), app::Ending::Box::Critical),
                               this);
        return Start::ShowLogin;
    }

    app::Session& s = app::session();
    if (s.user_id == app::settings().special_user_id) {
        end_launcher();
        return Start::Ended;
    }
    // A program handing back over a database it could not open: say so, not "no such user".
    if (const frame::DatabaseCheck check = check_database(); !check.usable()) {
        frame::show_ending(app::Ending::message(frame::database_check_text(check, kSetUpRoad), app::Ending::Box::Critical), this);
        return Start::ShowLogin;
    }
    const auto read = app::read_account(s.user_id);
    if (!read || !read->has_value()) {
        if (!read && database_fault(read.outcome())) return Start::ShowLogin;
        dialogs::inform(QStringLiteral("查 無 此 使 用 者"), this);
        T_account->setFocus();
        return Start::ShowLogin;
    }
    const app::Account& row = **read;
    const bool strict = row.setype != QLatin1String("1");
    if ((strict && s.password.isEmpty()) || !app::password_matches(row.passwd, s.password)) {
        dialogs::inform(QStringLiteral("密碼錯誤"), this);
        return Start::ShowLogin;
    }
    app::upgrade_plain_password(row, s.password);
    s.user_id = row.userid;
    s.rights = row.limits;

    if (app::password_due(row, app::today())) {
        const QString question = QStringLiteral("此 使 用 者 已 一 個 月 以 上 未 更 換 密 碼,") + QStringLiteral("\n\n") +
                                 QStringLiteral("你 要 執 行 密 碼 更 新 程 式 嗎?");
        if (dialogs::ask_yes_no(question, QString(), this)) {
            start_program(QStringLiteral("KIV6500P1"));
        } else {
            end_launcher();
        }
        return Start::Ended;
    }
    open_menu();
    return Start::MenuOpened;
}

void Kiv000::Cmd_enter_Click() {
    step_ = QStringLiteral("AS001");
    ++attempts_;
    T_account->setText(app::typed_form(T_account->text()));
    T_password->setText(app::typed_form(T_password->text()));
    const QString id = T_account->text();
    const QString password = T_password->text();
    if (const frame::DatabaseCheck check = frame::check_database(); !check.usable()) {
        if (check.needs_restore() && app::is_bootstrap_account(id, password))
            return offer_restore(frame::database_check_text(check, kRestoreQuestion));
        frame::show_ending(app::Ending::message(frame::database_check_text(check, kSetUpRoad), app::Ending::Box::Critical), this);
        T_account->setFocus();
        return;
    }

    app::Session& s = app::session();
    if (app::is_bootstrap_account(id, password)) {
        step_ = QStringLiteral("AS002");
        const db::Check present = app::users_present();
        // A user table damaged past reading: the set-up account may restore, as over a damaged catalogue.
        if (!present && app::engine_fault(present.outcome()) == app::EngineFault::Damaged)
            return offer_restore(app::outcome_text(present.outcome(), QString(), kRestoreQuestion));
        // The bootstrap account exists only to add the first accounts; a count that failed counts as users.
        if (!present || *present) {
            if (attempt_message(QStringLiteral("此使用者不能使用") + step_)) return;
            retype(T_account);
            return;
        }
        step_ = QStringLiteral("AS003");
        s.user_id = id;
        s.password = password;
        s.rights = QStringLiteral("1");
        start_program(QStringLiteral("KIV6500P1"));
        return;
    }

    step_ = QStringLiteral("AS004");
    const auto read = app::read_account(id);
    if (!read || !read->has_value()) {
        if (!read && database_fault(read.outcome())) return;
        if (attempt_message(QStringLiteral("查無此使用者") + step_)) return;
        retype(T_account);
        return;
    }
    const app::Account& row = **read;
    if (row.setype != QLatin1String("1") && password.isEmpty()) {
        if (attempt_message(QStringLiteral("密碼不可空白"))) return;
        retype(T_password);
        return;
    }
    if (!app::password_matches(row.passwd, password)) {
        if (attempt_message(QStringLiteral("密碼錯誤"))) return;
        retype(T_password);
        return;
    }
    app::upgrade_plain_password(row, password);
    s.user_id = row.userid;
    s.rights = row.limits;
    s.password = password;

    if (app::password_due(row, app::today())) {
        dialogs::inform(QStringLiteral("此使用者已一個月以上未更換密碼"), this);
        start_program(QStringLiteral("KIV6500P1"));
        return;
    }
    step_ = QStringLiteral("AS005");
    if (!Kiv0000exe_update_data()) return;
    open_menu();
}

void Kiv000::Cmd_exit_Click() { end_launcher(); }

bool Kiv000::attempt_message(const QString& text) {
    if (attempts_ < kAttempts) {
        dialogs::inform(text, this);
        return false;
    }
    // The last refusal says why the launcher goes, so nobody takes it for a crash.
    dialogs::inform(text + QStringLiteral("\n\n") + kLastAttemptNote, this);
    end_launcher();
    return true;
}

void Kiv000::retype(QLineEdit* field) {
    // A full six-character box takes no more: what was refused is selected, so the next typing replaces it.
    field->setFocus();
    field->selectAll();
}

bool Kiv000::Kiv0000exe_update_data() {
    step_ = QStringLiteral("AS050");
    db::Connection c;
    const Repair r = update_data(c);
    step_ = r.step;
    if (r.outcome) return true;
    QApplication::restoreOverrideCursor();
    // A supervisor who signed in over damaged student rows may restore at once.
    if (app::engine_fault(r.outcome) == app::EngineFault::Damaged && app::session().rights.trimmed() == QLatin1String("1")) {
        offer_restore(app::outcome_text(r.outcome, QString(), kRestoreQuestion));
        return false;
    }
    frame::show_ending(r.ending, this);
    return false;
}

bool Kiv000::database_fault(const db::Outcome& read) {
    if (read.ok || app::engine_fault(read) == app::EngineFault::None) return false;
    frame::show_ending(app::Ending::message(app::outcome_text(read, QString(), kSetUpRoad), app::Ending::Box::Critical), this);
    T_account->setFocus();
    return true;
}

void Kiv000::offer_restore(const QString& what) {
    if (!dialogs::ask_yes_no(what, QString(), this)) {
        T_account->setFocus();
        return;
    }
    app::Session& s = app::session();
    if (app::is_bootstrap_account(T_account->text(), T_password->text())) {
        s.user_id = T_account->text();
        s.password = T_password->text();
        s.rights = QStringLiteral("1");
    }
    start_program(QStringLiteral("Kiv6300P1"));
}

void Kiv000::start_program(const QString& program) {
    step_ = QStringLiteral("AS031");
    frame::call_exe(this, program, {frame::Starter::Login, false, {}});
}

void Kiv000::open_menu() {
    auto* m = new Kiv001;
    m->setAttribute(Qt::WA_DeleteOnClose);
    menu_ = m;
    // The menu comes up before this window goes, so the application never has no window.
    kiv::frame::show_maximized(m);
    close();
}

void Kiv000::end_launcher() {
    close();
    dialogs::exit_process(0);
}

}  // namespace kiv::p0000
