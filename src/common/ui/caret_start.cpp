#include "ui/caret_start.h"

#include <QFocusEvent>

namespace kiv::ui {

void CaretStartEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const auto reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    deselect();
    setCursorPosition(0);
}

}  // namespace kiv::ui
