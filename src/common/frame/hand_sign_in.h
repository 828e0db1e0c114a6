#pragma once
// The sign-in of the programs an operator starts by hand (no launcher hands them
// a user): they rewrite amounts, accounts or the schema, so only a supervisor of
// the user table may open them. One refusal, or closing the box, ends the program.

#include "db/read.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;

namespace kiv::frame {

enum class HandVerdict { Supervisor, NoSuchUser, EmptyPassword, WrongPassword, NotAllowed };

// The verdict on a typed id and password, read as the launcher reads them
// (trimmed, in capitals). The bootstrap account counts only while the user
// table is empty. On Supervisor the session holds the user and rights "1".
// A user table that could not be read (held, damaged) is a failed read, no verdict.
db::Read<HandVerdict> check_hand_sign_in(const QString& id, const QString& password);

// What a refusal shows; empty for Supervisor.
QString hand_verdict_text(HandVerdict verdict);

class HandSignInBox : public QDialog {
    Q_OBJECT
public:
    explicit HandSignInBox(QWidget* parent = nullptr);

    QLineEdit* T_account = nullptr;
    QLineEdit* T_password = nullptr;
    QPushButton* Cmd_enter = nullptr;
    QPushButton* Cmd_exit = nullptr;

    // Accepted for a supervisor; otherwise the refusal is shown and the box rejected.
    void Cmd_enter_Click();
};

// Shows the box and waits; true when a supervisor signed in.
bool sign_in_by_hand(QWidget* parent = nullptr);

// main() of a hand-started program: the root from the program's folder, the
// database, the sign-in, then the window (maximized or as designed).
int run_hand_program(int argc, char** argv, const std::function<QWidget*()>& make_window, bool maximized);

}  // namespace kiv::frame
