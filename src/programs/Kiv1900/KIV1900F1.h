#pragma once
// Program 1900: the transfer-data change survey, filled with the chosen
// students or blank, for families to write their account changes on.

#include <QWidget>
#include <memory>
#include "ui/forward.h"
#include "ui/program_window.h"

namespace kiv::ui {
class StudentRange;
}  // namespace kiv::ui

namespace kiv::p1900 {

class KIV1900F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV1900F1(QWidget* parent = nullptr);
    ~KIV1900F1() override;

    QGroupBox* Frame1;
    QPushButton* Cmd_print;
    QPushButton* Cmd_preprint;
    QPushButton* Cmd_print_blank;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;

private:
    void Clear_Text();
    bool Check_Text();
    void select_data();
    void print_date2();

    std::unique_ptr<ui::StudentRange> range_;
    bool is_preview_ = false;
};

}  // namespace kiv::p1900

using kiv::p1900::KIV1900F1;
