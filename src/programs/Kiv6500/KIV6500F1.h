#pragma once
// User account maintenance: supervisors add and delete accounts of KIV1_userid,
// every user changes a password.

#include "app/accounts.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kiv::ui {
class RefillComboBox;
}

namespace kiv::accounts {

class KIV6500F1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV6500F1(QWidget* parent = nullptr);
    ~KIV6500F1() override;

    QGroupBox* fra_00;
    QLabel* lbl_00;
    QLabel* lbl_01;
    QLabel* lbl_04;
    kiv::ui::RefillComboBox* CBO_Userid;
    QLabel* Label1;
    QLineEdit* T_passwd;
    QLabel* Label3;
    QLineEdit* T_conpass;
    QGroupBox* fra_01;
    QRadioButton* Opt_setype1;
    QRadioButton* Opt_setype2;
    QGroupBox* Frame1;
    QRadioButton* Opt_limits1;
    QRadioButton* Opt_limits2;
    QPushButton* Cmd_insert;
    QPushButton* Cmd_update;
    QPushButton* Cmd_delete;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_exit;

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
    bool check_Text();
    bool Kiv6500select_sql(const QString& id, app::Account* out);
    bool Kiv6500exe_sql(const QString& sql, const QVariantList& params);
    void confirm_insert();
    void confirm_update();
    void confirm_delete();

    bool clerk() const;
    bool bootstrap() const;
    void say(const QString& text, QWidget* focus_to = nullptr);

    QString mode_;
    app::Account values_;  // the account to be written
    app::Account loaded_;  // the row loaded by "修改 U"
};

}  // namespace kiv::accounts
