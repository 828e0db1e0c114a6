/*
 * Declares the account window: its controls are public under their form names, while the handlers
 * and the entry state stay private. mode_ steers what a confirm does, values_ carries a checked
 * entry to the write, and loaded_ remembers the row a password change is measured against.
 */
#pragma once
// User account maintenance: supervisors add and delete accounts of KIV1_userid,
// every user changes a password.

#include "app/accounts.h"
#include "app/sql_messages.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QWidget>
#include <functional>

namespace kiv::p6500 {

class KIV6500F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV6500F1(QWidget* parent = nullptr);
    ~KIV6500F1() override;

    QGroupBox* fra_00 = nullptr;
    kiv::ui::RefillComboBox* CBO_Userid = nullptr;
    QLineEdit* T_passwd = nullptr;
    QLineEdit* T_conpass = nullptr;
    QGroupBox* fra_01 = nullptr;
    QRadioButton* Opt_setype1 = nullptr;
    QRadioButton* Opt_setype2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Opt_limits1 = nullptr;
    QRadioButton* Opt_limits2 = nullptr;
    QPushButton* Cmd_insert = nullptr;
    QPushButton* Cmd_update = nullptr;
    QPushButton* Cmd_delete = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_exit = nullptr;

    // Empty while no action is chosen, as after a failed load of the user's own row.
    QString mode() const { return mode_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Cmd_insert_Click();
    void Cmd_update_Click();
    void Cmd_delete_Click();
    void Cmd_confirm_Click();
    void Cmd_exit_Click();
    void CBO_select(QComboBox* list);
    void clear_Text();
    void chg_color();
    // Has side effects: it trims the boxes and, on success, fills values_, which confirm_insert
    // and confirm_update read next.
    bool check_Text();
    bool Kiv6500select_sql(const QString& id, app::Account* out);
    bool write(app::Statement statement, const std::function<db::Outcome(db::Connection&)>& work);
    void confirm_insert();
    void confirm_update();
    void confirm_delete();

    // Both tests read the session at each call, so they follow a password changed in this window.
    bool clerk() const;
    bool bootstrap() const;
    void say(const QString& text, QWidget* focus_to = nullptr);

    QString mode_;
    app::Account values_;  // the account to be written
    app::Account loaded_;  // the row loaded by "修改 U"
};

}  // namespace kiv::p6500
