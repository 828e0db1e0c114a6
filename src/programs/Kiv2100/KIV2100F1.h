#pragma once
// Program 2100: the authorization letter for automatic deduction of fees,
// opened from its template in the word processor.

#include "ui/letter_window.h"

namespace kiv::p2100 {

class KIV2100F1 : public ui::LetterWindow {
    Q_OBJECT
public:
    explicit KIV2100F1(QWidget* parent = nullptr);
};

}  // namespace kiv::p2100

using kiv::p2100::KIV2100F1;
