#pragma once
// Handling-fee tiers of the school row: the transfer fee, the three counter
// tiers and the two tiers of ATM payments of counter slips.

#include <QString>
#include <QWidget>
#include "db/guarded.h"
#include "db/read.h"
#include "ui/forward.h"
#include "ui/program_window.h"

namespace kiv::p1400 {

class KIV1400F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV1400F1(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;  // "臨櫃手續費"
    QGroupBox* Frame3 = nullptr;  // ATM tiers
    QLineEdit* Txt_TranFee = nullptr;
    QLineEdit* Txt_SndAmt = nullptr;
    QLineEdit* Txt_FrsAmt = nullptr;
    QLineEdit* Txt_TrdAmt = nullptr;
    QLineEdit* Txt_LstAmt = nullptr;
    QLineEdit* Txt_SmallFee = nullptr;
    QLineEdit* Txt_equalFee = nullptr;
    QLineEdit* Txt_ExcdFee = nullptr;
    QLineEdit* Txt_netSndAmt = nullptr;
    QLineEdit* Txt_netFrsAmt = nullptr;
    QLineEdit* Txt_netTrdAmt = nullptr;
    QLineEdit* Txt_netLstAmt = nullptr;
    QLineEdit* Txt_netSmallFee = nullptr;
    QLineEdit* Txt_netequalFee = nullptr;
    QLineEdit* Txt_netExcdFee = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_exit = nullptr;

    bool modified() const { return modified_; }
    bool loaded() const { return loaded_; }

    db::Check Kiv1400select_sql();
    void Clear_Text();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void confirm_click();
    void exit_click();
    // The fees as the fields hold them.
    struct Fees shown_fees() const;

    bool modified_ = false;
    bool loaded_ = false;
    db::LoadedRecord record_;  // the fees as read, over which a save writes
    bool shown_once_ = false;
};

}  // namespace kiv::p1400
