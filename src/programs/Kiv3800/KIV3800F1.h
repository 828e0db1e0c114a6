#pragma once
// Program 3800: the procedure sheet for paying fees by transfer at an ATM,
// opened from its template in the word processor.

#include "ui/letter_window.h"

namespace kiv::p3800 {

class KIV3800F1 : public ui::LetterWindow {
    Q_OBJECT
public:
    explicit KIV3800F1(QWidget* parent = nullptr);
};

}  // namespace kiv::p3800

using kiv::p3800::KIV3800F1;
