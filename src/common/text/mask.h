#pragma once
// Masking of account and identity numbers on notices.

#include <QString>
#include <QStringView>

namespace kiv::text {

// t with the characters at positions 4, 6, 8 and 10 (1-based) replaced by
// "*", and position 2 too when kind is "2", "3" or "4". Same length as t.
QString mask_text(QStringView t, QStringView kind);

}  // namespace kiv::text
