#pragma once
// Program 2100: the authorization letter for automatic deduction of fees,
// opened from its template in the word processor.

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kiv::p2100 {

class KIV2100F1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV2100F1(QWidget* parent = nullptr);
    ~KIV2100F1() override;

    QGroupBox* fra_00;
    QLabel* Label2;
    QPushButton* cmd_print;
    QGroupBox* fra_04;
    QPushButton* cmd_exit;
};

}  // namespace kiv::p2100

using kiv::p2100::KIV2100F1;
