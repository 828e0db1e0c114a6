#pragma once
// Amounts in Chinese capital numerals, as receipts print them.

#include <QString>
#include <QStringView>

namespace kiv::text {

// "10500" -> "壹萬零伍佰". Empty for a text that is not a whole number of
// digits, and for 0. Up to eight digits come out in full.
QString amount_chinese(QStringView amount);

}  // namespace kiv::text
