#pragma once
// seat_no_change: a seat number box holds at most the student record's highest
// seat. A higher value is cut to its first two characters and the program's
// message is shown.

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace kiv::ui {

// On every change of `box`: `mark_changed` first (may be empty), then the limit.
void seat_no_change(QLineEdit* box, const QString& message, std::function<void()> mark_changed = {});

}  // namespace kiv::ui
