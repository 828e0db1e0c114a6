#pragma once
// Program 3800: the procedure sheet for paying fees by transfer at an ATM,
// opened from its template in the word processor.

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kiv::p3800 {

class KIV3800F1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV3800F1(QWidget* parent = nullptr);
    ~KIV3800F1() override;

    QGroupBox* fra_00;
    QLabel* Label2;
    QPushButton* cmd_print;
    QGroupBox* fra_04;
    QPushButton* cmd_exit;
};

}  // namespace kiv::p3800

using kiv::p3800::KIV3800F1;
