#pragma once
// Convenience-store collection settings of the school row: whether the school
// collects through stores, the store's name and up to three amount tiers with
// their item codes and fees, allowed only as the reference table KIV12_CVS lists them.

#include <QString>
#include <QWidget>
#include "db/guarded.h"
#include "db/read.h"
#include "ui/forward.h"
#include "ui/program_window.h"

namespace kiv::p1410 {

struct Store;

class Kiv1410F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit Kiv1410F1(QWidget* parent = nullptr);

    QGroupBox* fra_main = nullptr;
    QRadioButton* IsUseCVSY = nullptr;  // "委託"
    QRadioButton* IsUseCVSN = nullptr;  // "終止委託"
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtCVSName = nullptr;
    QLineEdit* txtCVSItem1 = nullptr;
    QLineEdit* txtCVSItem2 = nullptr;
    QLineEdit* txtCVSItem3 = nullptr;
    QLineEdit* txtCVSSmallamt = nullptr;
    QLineEdit* txtCVSSmallamt2 = nullptr;
    QLineEdit* txtCVSBtwnAmt = nullptr;
    QLineEdit* txtCVSBtwnAmt2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* txtCVSSmallUserFee = nullptr;
    QLineEdit* txtCVSBtwnUserFee = nullptr;
    QLineEdit* txtCVSExcdUserFee = nullptr;
    QLineEdit* txtCVSSmallGiroFee = nullptr;
    QLineEdit* txtCVSBtwnGiroFee = nullptr;
    QLineEdit* txtCVSExcdGiroFee = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_exit = nullptr;

    bool modified() const { return modified_; }

    // 0 loaded, -2 the school has no ATM unit code, -1 no row; a row not read fails, told by the caller.
    db::Read<int> Kiv1400select_sql();
    void clear_CVS_tiers();
    void SetControls();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void confirm_click();
    void exit_click();
    Store store() const;

    bool modified_ = false;
    bool shown_once_ = false;
    bool cleaning_ = false;
    db::LoadedRecord record_;  // the settings as read, over which a save writes
};

}  // namespace kiv::p1410
