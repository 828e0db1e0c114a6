#pragma once
// Program 2710: after a write-off, the anomaly listing and the unpaid listing
// of a collection date or a range of them.

#include "kiv2710_core.h"
#include "ui/forward.h"
#include "ui/listing_buttons.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p2710 {

class KIV2710F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV2710F1(QWidget* parent = nullptr);
    ~KIV2710F1() override;

    QGroupBox* fra_00;
    ui::SlipSelection* selection;
    QComboBox* CBO_Giro;
    QRadioButton* Opt_pay;
    QRadioButton* opt_nopay;
    ui::ListingButtons buttons;  // Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Clear_Text();
    bool Check_Text();
    void CBO_TranDay_LostFocus();
    void command(bool preview);
    void select_data(bool unpaid);

    bool preview_flag_ = false;
    Selection chosen_;
};

}  // namespace kiv::p2710
