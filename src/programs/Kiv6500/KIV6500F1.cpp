/*
 * Runs the account maintenance window around one current mode: add, change or delete. The mode
 * buttons set mode_ and colour themselves, and the confirm button sends the work to the matching
 * confirm_ method. An add or change passes through check_Text, which trims the boxes, applies the
 * entry rules and leaves the result in values_; a delete checks the id alone. Passwords are hashed
 * just before they are written. loaded_ keeps the row read by the change button, so that a later
 * write can tell whether the stored password has moved on. Rights come from the session, and a
 * clerk is held to the change mode and to his own id.
 */
#include "KIV6500F1.h"

#include "kiv6500_core.h"

#include "app/accounts.h"
#include "app/clock.h"
#include "app/passwords.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/key_set.h"
#include "ui/refill_combo.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p6500 {
namespace {

// These texts are the values of mode_ itself, compared in chg_color and Cmd_confirm_Click. An
// empty mode_ matches none of them and means that no action is chosen.
const QString kAdd = QStringLiteral("新增");
const QString kChange = QStringLiteral("修改");
const QString kDelete = QStringLiteral("刪除");

// Ids match without regard to case, so "ab12cd" and "AB12CD" are one account wherever the window
// asks whether an id is the user's own or the loaded one.
bool same_id(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

KIV6500F1::KIV6500F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV6500F1",
                             ui::ProgramFrame{"fra_00",
                                              QStringLiteral("程式代號 KIV 6500"),
                                              QStringLiteral("密碼維護作業"),
                                              {1200, 600, 8880, 5640},
                                              {{480, 480, 1335, 300}, {1920, 480, 2400, 300}, false, "lbl_00", "lbl_01"}},
                             ui::FormKeys{true, false, kiv::ui::CharFilter::UserIds, false, {}}}) {
    using kiv::ui::button;
    using kiv::ui::control;
    using kiv::ui::label;
    // No control box: the window is left by its exit button.
    fra_00 = frame_box();

    label(fra_00, QStringLiteral("使用者代號"), 480, 1260, 1335, 300, {}, "lbl_04");
    CBO_Userid = control<kiv::ui::RefillComboBox>(fra_00, "CBO_Userid", 1920, 1200, 2055, 375);
    CBO_Userid->setEditable(true);
    CBO_Userid->setInsertPolicy(QComboBox::NoInsert);
    // The same limit of 6 stands behind the `full` test in eventFilter; change both together.
    CBO_Userid->lineEdit()->setMaxLength(6);
    kiv::ui::field_ime(CBO_Userid, kiv::ui::Ime::Off);

    label(fra_00, QStringLiteral("密      碼"), 480, 1860, 1335, 300, {}, "Label1");
    T_passwd = control<QLineEdit>(fra_00, "T_passwd", 1920, 1800, 2055, 375);
    label(fra_00, QStringLiteral("密碼確認"), 480, 2460, 1335, 300, {}, "Label3");
    T_conpass = control<QLineEdit>(fra_00, "T_conpass", 1920, 2400, 2055, 375);
    // Both password boxes get identical rules, since check_Text compares their texts for equality.
    // The 6 given to advance_when_full has to follow the maximum length, or a full box would no
    // longer be the one that moves on.
    for (QLineEdit* e : {T_passwd, T_conpass}) {
        e->setMaxLength(6);
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*", whatever the style's own
        kiv::ui::field_ime(e, kiv::ui::Ime::Off);
        kiv::ui::enter_next(e);
        kiv::ui::advance_when_full(e, 6);
    }

    // Each pair of radio buttons has its own group box as parent. Qt makes radio buttons exclusive
    // among siblings, so under one shared parent choosing a strictness would clear the choice of
    // rights.
    fra_01 = control<QGroupBox>(fra_00, "fra_01", 480, 3120, 3495, 855, QStringLiteral("設定程度"));
    Opt_setype1 = control<QRadioButton>(fra_01, "Opt_setype1", 360, 360, 1215, 375, QStringLiteral("鬆散"));
    Opt_setype2 = control<QRadioButton>(fra_01, "Opt_setype2", 1920, 360, 1215, 375, QStringLiteral("嚴謹"));
    Frame1 = control<QGroupBox>(fra_00, "Frame1", 4560, 3120, 3495, 855, QStringLiteral("權限"));
    Opt_limits1 = control<QRadioButton>(Frame1, "Opt_limits1", 360, 360, 1215, 375, QStringLiteral("主管"));
    Opt_limits2 = control<QRadioButton>(Frame1, "Opt_limits2", 1920, 360, 1215, 375, QStringLiteral("經辦"));

    Cmd_insert = button(fra_00, "Cmd_insert", QStringLiteral("新增 I"), 480, 4440, 1455, 495);
    Cmd_update = button(fra_00, "Cmd_update", QStringLiteral("修改 U"), 2040, 4440, 1455, 495);
    Cmd_delete = button(fra_00, "Cmd_delete", QStringLiteral("刪除 D"), 3600, 4440, 1455, 495);
    Cmd_confirm = button(fra_00, "Cmd_confirm", QStringLiteral("確認 S"), 5160, 4440, 1455, 495);
    Cmd_exit = button(fra_00, "Cmd_exit", QStringLiteral("離開 E"), 6720, 4440, 1455, 495);
    for (QPushButton* b : {Cmd_insert, Cmd_update, Cmd_delete, Cmd_confirm, Cmd_exit}) b->setAutoFillBackground(true);

    kiv::ui::tab_order({CBO_Userid, T_passwd, T_conpass});

    // CBO_select reads the ids from the database at each call, so accounts added or deleted in
    // this window show up the next time the list is filled.
    CBO_Userid->set_filler([this](QComboBox* list) { CBO_select(list); });
    // A clerk's add and delete buttons are hidden, yet Alt+I and Alt+D still answer:
    // this filter, installed after the window's key rules, sees the keys first.
    watch_application_events();

    connect(Cmd_insert, &QPushButton::clicked, this, &KIV6500F1::Cmd_insert_Click);
    connect(Cmd_update, &QPushButton::clicked, this, &KIV6500F1::Cmd_update_Click);
    connect(Cmd_delete, &QPushButton::clicked, this, &KIV6500F1::Cmd_delete_Click);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV6500F1::Cmd_confirm_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV6500F1::Cmd_exit_Click);

    // The opening mode: a clerk may only change their own password; others start adding a user.
    clear_Text();
    // A clerk starts in the change mode without loading a row: loaded_ is still empty here, and
    // confirm_update then relies on the password it reads itself. The hidden radio buttons keep
    // the values clear_Text gave them until the change button loads the stored ones.
    if (clerk()) {
        fra_01->hide();
        Frame1->hide();
        Cmd_insert->hide();
        Cmd_delete->hide();
        mode_ = kChange;
        chg_color();
    } else {
        // Called directly rather than through a click, so the opening state is exactly the one the
        // add button gives: mode, colour and empty boxes.
        Cmd_insert_Click();
    }
    CBO_Userid->setFocus();
}

// Rights other than "1" count as a clerk's, an empty value included, so an unknown right gets the
// narrower access.
bool KIV6500F1::clerk() const { return app::session().rights != QLatin1String("1"); }

// Tests the id and password of the session, not what is typed in the boxes. The session password
// therefore has to stay the plain one, as confirm_update keeps it.
bool KIV6500F1::bootstrap() const { return app::is_bootstrap_account(app::session().user_id, app::session().password); }

// Shows the message first and moves the focus after it. Without focus_to the focus is left alone.
// It returns nothing, which lets the void handlers leave with `return say(...)`.
void KIV6500F1::say(const QString& text, QWidget* focus_to) {
    dialogs::inform(text, this);
    if (focus_to) focus_to->setFocus();
}

KIV6500F1::~KIV6500F1() = default;

// Sees key presses of the whole application, so the first tests narrow them to this window.
// Returning true swallows the key; false lets it go on to the widget it was meant for.
bool KIV6500F1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || (target != this && !isAncestorOf(target))) return false;
    // Qt offers an unhandled key to the parent widgets in turn, and the filter meets it again at
    // each one. Acting at the focus widget or the window itself passes over the containers in
    // between.
    if (target != QApplication::focusWidget() && target != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_I || key->key() == Qt::Key_D)) {
        if (key->key() == Qt::Key_I)
            Cmd_insert_Click();
        else
            Cmd_delete_Click();
        return true;
    }
    // An editable combo box hands the typing to its inner line edit, so either of the two may be
    // the target.
    if (target != CBO_Userid && target != CBO_Userid->lineEdit()) return false;
    // Alt with a letter is a button's accelerator, not typing: the id rules leave it to the window.
    if (key->modifiers() & Qt::AltModifier) return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        kiv::ui::focus_next(CBO_Userid);
        return true;
    }
    // Control characters count too: Ctrl+V must not paste another id past the rule.
    const QChar c = ui::typed_char(key, true);
    if (c.isNull()) return false;
    const ushort code = c.unicode();
    // Backspace (8) and Tab (9) pass before the length and clerk tests, so a full box can still be
    // shortened and left by keyboard.
    if (code == 8 || code == 9) return false;
    if (code > 128) return true;  // double-byte characters never make an id
    // With 5 characters the box takes one more; with 6 the size exceeds 5 and the key is
    // swallowed.
    const bool full = CBO_Userid->currentText().size() > 5;
    // In the change mode a clerk's typing is swallowed whatever the length. His id gets into the
    // box from the list or from the change button, and confirm_update checks it again.
    const bool own_only = mode_ == kChange && clerk();
    return full || own_only;
}

// Clearing the list would lose what the user has typed, so the text is put aside first and set
// back at the end.
void KIV6500F1::CBO_select(QComboBox* list) {
    const QString typed = list->currentText();
    list->clear();
    db::Connection c;
    const db::Read<QStringList> ids = user_ids(c, clerk(), app::session().user_id);
    // A failed read leaves the list empty; the reason is shown only once the box is in order
    // again.
    list->addItems(ids.shown_or({}));
    // Adding items to an empty combo box makes Qt select the first one. Resetting the index keeps
    // that id from looking like the user's choice.
    list->setCurrentIndex(-1);
    list->setEditText(typed);
    if (!ids) frame::show_ending(app::Ending::failure(ids.outcome()), this);
}

// Empties the entry and returns to the defaults, strict and clerk, so a supervisor account has to
// be chosen on purpose. mode_ and loaded_ are untouched.
void KIV6500F1::clear_Text() {
    CBO_Userid->setCurrentIndex(-1);
    CBO_Userid->setEditText(QString());
    T_passwd->clear();
    T_conpass->clear();
    Opt_setype2->setChecked(true);
    Opt_limits2->setChecked(true);
}

// Colours the button of the current mode and resets the other two. It reads mode_, so it has to
// run after each change of it; with an empty mode_ no button is green.
void KIV6500F1::chg_color() {
    const QString green = QStringLiteral("background-color: #00FF00;");
    Cmd_insert->setStyleSheet(mode_ == kAdd ? green : QString());
    Cmd_update->setStyleSheet(mode_ == kChange ? green : QString());
    Cmd_delete->setStyleSheet(mode_ == kDelete ? green : QString());
}

void KIV6500F1::Cmd_insert_Click() {
    // The rights are tested before mode_ changes, so a refused clerk stays in the mode he was in.
    if (clerk()) return say(QStringLiteral("主 管 權 限 才 能 新 增"), CBO_Userid);
    mode_ = kAdd;
    chg_color();
    clear_Text();
}

void KIV6500F1::Cmd_delete_Click() {
    if (clerk()) return say(QStringLiteral("主 管 權 限 才 能 刪 除"), CBO_Userid);
    mode_ = kDelete;
    chg_color();
    clear_Text();
}

void KIV6500F1::Cmd_update_Click() {
    // The mode is dropped before the read. If the row can't be loaded, no button stays green and a
    // confirm asks for an action first, instead of working on with the previous mode.
    mode_.clear();
    // Loads the signed-in user's own row, whatever id stands in the box. A supervisor types or
    // picks another id afterwards, and confirm_update reads that account itself.
    if (!Kiv6500select_sql(app::session().user_id, &loaded_)) {
        chg_color();
        return say(QStringLiteral("查 無 資 料"));
    }
    CBO_Userid->setEditText(loaded_.userid);
    T_passwd->clear();
    T_conpass->clear();
    (loaded_.setype == QLatin1String("1") ? Opt_setype1 : Opt_setype2)->setChecked(true);
    (loaded_.limits == QLatin1String("1") ? Opt_limits1 : Opt_limits2)->setChecked(true);
    mode_ = kChange;
    chg_color();
}

void KIV6500F1::Cmd_exit_Click() {
    // The bootstrap account hands back no user: the launcher then asks for a login.
    frame::call_exe(this, QStringLiteral("Kiv0000P1"), {frame::Starter::EndOnError, bootstrap(), {}});
}

// False means either that the read failed or that there is no such row; the caller can't tell
// which. `out` is assigned only on success.
bool KIV6500F1::Kiv6500select_sql(const QString& id, app::Account* out) {
    const auto read = app::read_account(id);
    if (!read || !read->has_value()) return false;
    *out = **read;
    return true;
}

// Runs one write on a connection of its own and shows a failure itself. Callers just return on
// false, so that no success message follows.
bool KIV6500F1::write(app::Statement statement, const std::function<db::Outcome(db::Connection&)>& work) {
    db::Connection c;
    const db::Outcome outcome = work(c);
    if (!outcome) frame::show_ending(app::Ending::write_failure(statement, outcome), this);
    return outcome.ok;
}

// Puts the trimmed texts back into the boxes, so what is checked and stored is what the user sees.
bool KIV6500F1::check_Text() {
    CBO_Userid->setEditText(CBO_Userid->currentText().trimmed());
    T_passwd->setText(T_passwd->text().trimmed());
    T_conpass->setText(T_conpass->text().trimmed());
    const Entry entry{CBO_Userid->currentText(), T_passwd->text(), T_conpass->text(), Opt_setype2->isChecked(),
                      Opt_limits1->isChecked()};
    const Check check = p6500::check_Text(entry, app::session().user_id == app::settings().special_user_id);
    if (!check.passes()) {
        // Indexed by Check::Field, so the order must stay None, Id, Password, Confirmation. A
        // confirmation error has the value 3 and leads to T_conpass; None gives a null pointer and
        // leaves the focus where it is.
        QWidget* const focus[] = {nullptr, CBO_Userid, T_passwd, T_conpass};
        say(check.message, focus[check.focus]);
        return false;
    }
    // Filled only after all checks have passed. values_.passwd holds the typed password here; the
    // confirm methods hash it separately.
    values_ = account_of(entry, app::now());
    return true;
}

void KIV6500F1::Cmd_confirm_Click() {
    if (mode_ == kAdd) return confirm_insert();
    if (mode_ == kChange) return confirm_update();
    if (mode_ == kDelete) return confirm_delete();
    say(QStringLiteral("必 須 先 選 擇 動 作 狀 態"));
}

void KIV6500F1::confirm_insert() {
    if (clerk()) return say(QStringLiteral("主 管 權 限 才 能 新 增"), CBO_Userid);
    if (!check_Text()) return;
    // The bootstrap account exists to get the first real account made, and that one has to be a
    // supervisor: a clerk could add nobody after it.
    if (bootstrap() && !Opt_limits1->isChecked()) return say(QStringLiteral("必 須 先 新 增 主 管 權 限"));
    app::Account existing;
    if (Kiv6500select_sql(values_.userid, &existing)) return say(QStringLiteral("查此使用者代號已重複,不能新增"), CBO_Userid);
    const QString stored = app::hash_password(values_.passwd);
    // An empty hash means that hashing failed. Stopping here keeps an empty password out of the
    // table.
    if (stored.isEmpty()) return say(QStringLiteral("錯誤:記憶體不足"));
    if (!write(app::Statement::Insert, [&](db::Connection& c) { return insert_account(c, values_, stored); })) return;
    say(QStringLiteral("新 增 成 功"));
    // After its add the bootstrap account goes straight to the launcher, so it adds one account
    // for each sign-in; other users stay in the window for the next entry.
    if (bootstrap()) {
        frame::call_exe(this, QStringLiteral("Kiv0000P1"), {frame::Starter::EndOnError, true, {}});
        return;
    }
    clear_Text();
    CBO_Userid->setFocus();
}

// Changes the password and its time only. The radio buttons merely decide which rules check_Text
// applies; strictness and rights in the table stay as they are.
void KIV6500F1::confirm_update() {
    if (!check_Text()) return;
    // A clerk changes his own password only, whatever reached the id box.
    if (clerk() && !same_id(values_.userid, app::session().user_id)) return say(QStringLiteral("查無此使用者代號"), CBO_Userid);
    // The new password must differ from the one of the account being changed.
    app::Account target;
    const bool found = Kiv6500select_sql(values_.userid, &target);
    // Compares the typed password with the stored hash through verify_password; comparing it with
    // a fresh hash would not be the same test.
    if (found && app::verify_password(target.passwd, values_.passwd))
        return say(QStringLiteral("密 碼 必 須 與 原 來 不 同"), T_passwd);
    if (!found) return say(QStringLiteral("查無此使用者代號"), CBO_Userid);
    const QString stored = app::hash_password(values_.passwd);
    if (stored.isEmpty()) return say(QStringLiteral("錯誤:記憶體不足"));
    // Written over the password as the window read it when 修改 loaded the account
    // (or, for another account typed in, as read just now), so a change another
    // program made since is not silently replaced.
    const bool loaded = same_id(target.userid, loaded_.userid);
    db::Connection c;
    // For example, the window loads hash H1 and another program stores H2. The update still looks
    // for H1, finds no row and is refused, so H2 stays. target.userid is passed because it is the
    // id as the table spells it.
    const db::Guarded g = change_password(c, target.userid, loaded ? loaded_.passwd : target.passwd, stored, values_.chg_time);
    if (g.failed()) return frame::show_ending(app::Ending::write_failure(app::Statement::Update, g.outcome), this);
    if (g.refused()) return frame::show_ending(app::Ending::changed_since_read(g.changed), this);
    // Without this a second change in the same window would look for the old hash and be refused
    // because of the user's own first change.
    if (loaded) loaded_.passwd = stored;
    // The signed-in user's own new password is what the launcher must be handed at exit.
    if (same_id(target.userid, app::session().user_id)) app::session().password = values_.passwd;
    say(QStringLiteral("修 改 成 功"));
}

void KIV6500F1::confirm_delete() {
    CBO_Userid->setEditText(CBO_Userid->currentText().trimmed());
    const QString id = CBO_Userid->currentText();
    if (id.isEmpty()) return say(QStringLiteral("使 用 者 代 號 必 須 輸 入"), CBO_Userid);
    // Tested before the database is read. The signed-in user keeps his account, also when he types
    // its id in another case.
    if (same_id(id, app::session().user_id)) return say(QStringLiteral("不 得 刪 除 自 己"), CBO_Userid);
    app::Account existing;
    // Reading first lets an unknown id be reported; the delete then uses the id as stored rather
    // than as typed.
    if (!Kiv6500select_sql(id, &existing)) return say(QStringLiteral("無 此 使 用 者 代 號"));
    if (!write(app::Statement::Other, [&](db::Connection& c) { return delete_account(c, existing.userid); })) return;
    say(QStringLiteral("刪 除 成 功"));
    clear_Text();
    CBO_Userid->setFocus();
}

}  // namespace kiv::p6500
