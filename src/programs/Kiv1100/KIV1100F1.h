#pragma once
// The school record window: the single row of KIV2_School with the school's
// identity, postal accounts, signatories, seal pictures and receipt serial.

#include "kiv1100_core.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>

namespace kiv::p1100 {

class KIV1100F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV1100F1(QWidget* parent = nullptr);

    // Frame and first tab.
    QGroupBox* Frame1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* cmd_exit = nullptr;
    QLineEdit* T_Schname = nullptr;
    QLineEdit* T_Schid = nullptr;
    QLineEdit* T_Stopid = nullptr;
    QLineEdit* T_unitno = nullptr;
    QCheckBox* Chk_GATM = nullptr;
    QLineEdit* Msk_Acctno = nullptr;
    QLineEdit* T_Acctoff = nullptr;
    QLineEdit* T_GiroName = nullptr;
    QLineEdit* Msk_Girono = nullptr;
    QLineEdit* Msk_FeeGirono = nullptr;
    QLineEdit* T_sublimit = nullptr;
    QLineEdit* T_sendcode = nullptr;
    QLineEdit* T_SchTel = nullptr;
    QLineEdit* T_SchFax = nullptr;
    QLineEdit* T_SchAdd = nullptr;

    // Second tab: signatories, print option, pictures, serial.
    QGroupBox* fra_mast = nullptr;
    QGroupBox* fra_subtitle = nullptr;
    QGroupBox* fra_print = nullptr;
    QGroupBox* fra_flow = nullptr;
    QLineEdit* T_mast1 = nullptr;
    QLineEdit* T_mast2 = nullptr;
    QLineEdit* T_mast3 = nullptr;
    QLineEdit* T_Presidet = nullptr;
    QLineEdit* T_Treasure = nullptr;
    QLineEdit* T_Cashier = nullptr;
    QCheckBox* Chk_IsUseSubTitle = nullptr;
    QLineEdit* T_Mast11 = nullptr;
    QLineEdit* T_Mast12 = nullptr;
    QLineEdit* T_Mast13 = nullptr;
    QLineEdit* T_Mast11_Name = nullptr;
    QLineEdit* T_Mast12_Name = nullptr;
    QLineEdit* T_Mast13_Name = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QLabel* lbl_stamp = nullptr;  // "收款章"
    // Index 0..7 stand for Picture1..Picture8 and their buttons.
    std::array<QLabel*, 8> Picture{};
    std::array<QPushButton*, 8> Cmd_showpath{};
    std::array<QPushButton*, 8> Cmd_clear{};
    QLabel* Label9 = nullptr;
    QPushButton* cmd_flownumber = nullptr;

    // Window state, readable by tests.
    QString mode() const { return mode_; }
    bool modified() const { return modified_; }
    QString picture_path(int k) const { return paths_[k - 1]; }  // k = 1..8

    // The window's procedures.
    bool Kiv1100select_sql();
    bool check_Text();
    void Clear_Text();
    void Pic_enabled();
    void SubTitle_enabled();
    bool Kiv1100exe_update_flownumber();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_first_tab(QWidget* tab);
    void build_second_tab(QWidget* tab);
    void picture_controls(QWidget* parent, int k, int left, int top, int picture_left, int picture_top, int picture_width,
                          int picture_height);
    void wire_fields();
    void set_tab_order();
    void Form_Load();

    void confirm_click();
    // What a save writes, as the form holds it.
    QVariantMap saved_columns() const;
    Entry typed_entry() const;
    QVariantMap shown_columns() const;
    void exit_click();
    void flownumber_click();
    void choose_picture(int index);
    void clear_picture(int index);
    void show_picture(int index, const QString& path);

    // A masked postal account field, its kind and the digits last read from it.
    struct Account {
        QLineEdit* field = nullptr;
        AccountField kind = AccountField::Acctno;
        QString digits;
    };
    bool check_account(Account& account);
    void account_lost_focus(Account& account);
    void propose_defaults();
    void schname_lost_focus();
    // A field the window filled: its own value, so another program's value of it is kept and refuses nothing.
    void filled(const QString& column);
    void focus_back(QWidget* field);

    QString mode_;
    // The row as read, over which a save writes; none while the table had no row.
    std::optional<db::LoadedRecord> loaded_;
    bool load_failed_ = false;  // the stored record could not be read: no save
    bool modified_ = false;
    bool shown_once_ = false;
    bool checking_account_ = false;
    QString print_select_ = QStringLiteral("1");
    std::array<QString, 8> paths_{};
    // Post-office number, payout giro account, fee giro account.
    std::array<Account, 3> accounts_{};
};

}  // namespace kiv::p1100
