#pragma once
// The launcher's login window: checks an account against KIV1_userid, repairs
// student rows after a successful login and opens the menu.

#include "Kiv001.h"

#include "db/database.h"
#include "frame/frame.h"
#include "ui/forward.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace kiv::p0000 {

class Kiv000 : public QWidget {
    Q_OBJECT
public:
    explicit Kiv000(QWidget* parent = nullptr);

    enum class Start { ShowLogin, MenuOpened, Ended };
    // The start after the single-copy test: with a user from the command line
    // (re-entry) the menu opens without this window; otherwise it is to be shown.
    // `checked`: the database already checked (at the launcher's start, while the fonts are read).
    Start start_up(bool has_user, const std::optional<frame::DatabaseCheck>& checked = std::nullopt);

    // Presses of "登  入" after which a refusal ends the launcher, and what that last refusal adds.
    static constexpr int kAttempts = 3;
    inline static const QString kLastAttemptNote = QStringLiteral("登入失敗已達 3 次,系統結束");

    QLabel* Label4 = nullptr;
    QLineEdit* T_account = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* T_password = nullptr;
    QPushButton* Cmd_enter = nullptr;
    QPushButton* Cmd_exit = nullptr;

    Kiv001* menu() const { return menu_; }
    QString step() const { return step_; }
    int attempts() const { return attempts_; }

private:
    void Cmd_enter_Click();
    void Cmd_exit_Click();
    // A message under the attempt rule; true when it ended the launcher.
    bool attempt_message(const QString& text);
    // After a refusal: the focus in `field`, its text selected.
    void retype(QLineEdit* field);
    bool Kiv0000exe_update_data();
    // A read of the database that failed for the file's sake (held, full, damaged, ...):
    // says so in Chinese; true when it did.
    bool database_fault(const db::Outcome& read);
    // Missing or damaged KIV.mdb: `what` ends in the question whether to run the restore,
    // which Yes starts under the set-up account typed, or the supervisor signed in.
    void offer_restore(const QString& what);
    void start_program(const QString& program);
    void open_menu();
    void end_launcher();

    int attempts_ = 0;
    QString step_;
    QPointer<Kiv001> menu_;
};

}  // namespace kiv::p0000
