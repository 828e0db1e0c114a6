#pragma once
// Program 3100: blank counter deposit-slip templates printed from the school
// row, with or without the school name and the receiving account.

#include <QWidget>
#include "ui/forward.h"
#include "ui/program_window.h"

namespace kiv::ui {
class PrintButtons;
}

namespace kiv::p3100 {

class KIV3100F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV3100F1(QWidget* parent = nullptr);
    ~KIV3100F1() override;

    QGroupBox* fra_00;
    QGroupBox* Frame1;
    QCheckBox* Chk_school;
    QCheckBox* Chk_Girno;
    QGroupBox* Frame4;
    QRadioButton* Option7;
    QRadioButton* Option8;
    QGroupBox* Frame2;
    QPushButton* Cmd_print;
    QPushButton* Cmd_preprint;
    QPushButton* Cmd_exit;

private:
    void select_data();

    ui::PrintButtons* print_ = nullptr;
};

}  // namespace kiv::p3100
