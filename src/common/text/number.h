#pragma once
// Numbers typed into fields and cells, read as the old system read them: blanks
// count for nothing wherever they stand ("2 5" is 25), then an optional sign,
// digits and a fraction; reading stops at the first character that cannot
// continue the number, and a text without one reads as 0.

#include <QStringView>
#include <optional>

namespace kiv::text {

// The leading number with its fraction ("12.5kg" is 12.5, "abc" 0).
double leading_number(QStringView text);

// The leading number rounded to a whole number (halves to the even neighbour,
// as the old conversion rounded); nothing when it lies beyond ±`limit`.
std::optional<qint64> leading_whole(QStringView text, qint64 limit = 999999999999999999LL);

}  // namespace kiv::text
