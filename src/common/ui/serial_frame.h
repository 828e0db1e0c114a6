#pragma once
// The frame "收據流水號" of the slip and receipt printing windows: the prefix
// box, the start number and the four serial modes. The rules of the serials
// themselves are slips/serial.h.

#include "slips/serial.h"

#include <QGroupBox>

class QLineEdit;
class QRadioButton;

namespace kiv::ui {

struct SerialFrameOptions {
    int warn_above = 80000;  // a start number above it draws the warning; 0: no warning
    QString warning = QStringLiteral("流水號須小於80000號");
};

class SerialFrame : public QGroupBox {
    Q_OBJECT
public:
    // Placed in twips in `parent` at left, top.
    SerialFrame(QWidget* parent, int left, int top, SerialFrameOptions options = {});

    QLineEdit* T_abc;
    QRadioButton* Option1;
    QLineEdit* T_NUMBER;
    QRadioButton* Option2;
    QRadioButton* Opt_computer;
    QRadioButton* Option3;

    slips::SerialMode mode() const;
    // Both boxes are disabled while the computer serial is chosen.
    void set_box_state();
    // The frame's part of Clear_Text: the box state, and the computer serial's start number emptied.
    void clear();
    // Shows what a run left in the boxes.
    void show_run(const QString& prefix, const QString& number);

private:
    SerialFrameOptions options_;
};

}  // namespace kiv::ui
