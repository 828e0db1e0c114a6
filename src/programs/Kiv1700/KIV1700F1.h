#pragma once
// Program 1700: class rosters by grade, class, seat, name, student number and
// pay kind, with the identity number, account and telephone as chosen.

#include <QWidget>
#include <memory>
#include "ui/forward.h"
#include "ui/program_window.h"

namespace kiv::ui {
class StudentRange;
}  // namespace kiv::ui

namespace kiv::p1700 {

class KIV1700F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV1700F1(QWidget* parent = nullptr);
    ~KIV1700F1() override;
    QPushButton* Cmd_print;
    QPushButton* Cmd_preprint;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;
    QGroupBox* Frame2;
    QCheckBox* Chk_id;
    QCheckBox* Chk_tel;
    QComboBox* CBO_giro;
    QCheckBox* Chk_account;

    int giro() const { return giro_filter_; }

private:
    void Clear_Text();
    bool Check_Text();
    void select_data();

    std::unique_ptr<ui::StudentRange> range_;
    bool is_preview_ = false;
    int giro_filter_ = 1;
};

}  // namespace kiv::p1700

using kiv::p1700::KIV1700F1;
