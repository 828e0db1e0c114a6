#pragma once
// Program 1900: the transfer-data change survey, filled with the chosen
// students or blank, for families to write their account changes on.

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kiv::ui {
class RefillComboBox;
}

namespace kiv::p1900 {

class KIV1900F1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV1900F1(QWidget* parent = nullptr);
    ~KIV1900F1() override;

    QGroupBox* Frame1;
    ui::RefillComboBox* CBO_Grade;
    ui::RefillComboBox* CBO_ClsID;
    ui::RefillComboBox* CBO_SeatNo1;
    ui::RefillComboBox* CBO_SeatNo2;
    ui::RefillComboBox* CBO_StdName;
    QLineEdit* Txt_StdNo1;
    QLineEdit* Txt_StdNo2;
    QPushButton* Cmd_print;
    QPushButton* Cmd_preprint;
    QPushButton* Cmd_print_blank;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;

    bool is_preview() const { return is_preview_; }

private:
    void Clear_Text();
    bool Check_Text();
    void select_data();
    void print_date2();

    bool is_preview_ = false;
};

}  // namespace kiv::p1900

using kiv::p1900::KIV1900F1;
