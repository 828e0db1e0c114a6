#pragma once
// Values of bound text boxes as the layouts format them.

#include <QString>
#include <QVariant>

namespace kiv::report {

// Null prints as empty text. A number format ("#,##0", "00", "0.00") groups
// thousands when it holds a comma, shows at least as many integer digits as it
// has zeros before the point (none: a zero integer part prints nothing) and
// as many decimals as it has places after the point. A date format ("ee 年 m
// 月 d 日", "ee-mm-dd", "yyyy/mm/dd") takes a date or ISO date text: "ee" is the
// year of the Republic of China (year - 1911) in at least two digits, "e" the
// same without padding, "yyyy"/"yy" the western year, "mm"/"dd" month and day
// in two digits, "m"/"d" without a leading zero; other characters print as
// they stand. A value that does not suit its format prints as it stands.
QString format_value(const QVariant& value, const QString& format);

}  // namespace kiv::report
