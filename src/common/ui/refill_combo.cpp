#include "ui/refill_combo.h"

#include <QKeyEvent>

namespace kiv::ui {

RefillComboBox::RefillComboBox(QWidget* parent) : QComboBox(parent) {}

void RefillComboBox::set_filler(std::function<void(QComboBox*)> filler) {
    if (!filler) {
        filler_ = nullptr;
        return;
    }
    filler_ = [f = std::move(filler)](QComboBox* c) {
        f(c);
        return true;
    };
}

void RefillComboBox::set_checked_filler(std::function<bool(QComboBox*)> filler) { filler_ = std::move(filler); }

bool RefillComboBox::refill() { return !filler_ || filler_(this); }

void RefillComboBox::showPopup() {
    if (refill()) QComboBox::showPopup();
}

void RefillComboBox::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    const bool moves = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
    if (moves && count() == 0 && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        if (!refill()) {
            event->accept();
            return;
        }
        // Filling an empty list may choose its first entry by itself: that is what Down chooses.
        if (k == Qt::Key_Down && currentIndex() == 0) {
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

}  // namespace kiv::ui
