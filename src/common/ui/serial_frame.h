#pragma once
// The frame "收據流水號" of the slip and receipt printing windows: the prefix
// box, the start number and the four serial modes. The rules of the serials
// themselves are slips/serial.h.

#include "slips/serial.h"

#include <QGroupBox>
#include <functional>
#include <optional>

class QLineEdit;
class QRadioButton;

namespace kiv::ui {

struct SerialFrameOptions {
    int warn_above = 80000;  // a start number above it draws the warning; 0: no warning
    QString warning = QStringLiteral("流水號須小於80000號");
    // On a choice the prefix box takes input for typed and student-id serials
    // and the number box for typed ones only; else both unless the computer's.
    bool boxes_per_mode = false;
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

    // The frame's boxes and options in the order the frame tabs through them.
    QList<QWidget*> focus_chain() const;

    slips::SerialMode mode() const;
    // On a choice: both boxes are disabled while the computer serial is chosen
    // (see boxes_per_mode).
    void set_box_state();
    // The frame's part of Clear_Text: both boxes disabled while the computer
    // serial is chosen, and its start number emptied; else both take input.
    void clear();
    // Shows what a run left in the boxes.
    void show_run(const QString& prefix, const QString& number);
    // The same for a run that stored its prefix (a computer serial prepared or
    // committed): the prefix is also what the school row now holds.
    void show_stored_run(const QString& prefix, const QString& number);

    // The prefix box as the school row gave it; only a box filled this way, or
    // by a run that stored its prefix, is stored after a press.
    void show_read_prefix(const QString& flow_abc);
    // The school's prefix as this window last read or stored it; unset before
    // a read. The box is stored over it, and only when it differs.
    const std::optional<QString>& stored_prefix() const { return stored_prefix_; }
    // After a press: the box's prefix stored over the one last read (nothing
    // when the box holds that, or before a read); a refusal names the prefix.
    db::Guarded store_prefix(const std::function<db::Guarded(const QString& loaded, const QString& box)>& save);

private:
    SerialFrameOptions options_;
    std::optional<QString> stored_prefix_;
};

}  // namespace kiv::ui
