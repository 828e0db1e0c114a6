#include "ui/refill_combo.h"

namespace kiv::ui {

RefillComboBox::RefillComboBox(QWidget* parent) : QComboBox(parent) {}

void RefillComboBox::set_filler(std::function<void(QComboBox*)> filler) { filler_ = std::move(filler); }

void RefillComboBox::refill() {
    if (filler_) filler_(this);
}

void RefillComboBox::showPopup() {
    refill();
    QComboBox::showPopup();
}

}  // namespace kiv::ui
