#pragma once
// Whole amounts as the text reports and listings print them, by their number
// patterns: "#" a digit shown only when needed, "0" a digit always shown,
// "," grouping by three. A pattern without "0" prints nothing for zero
// ("#,###,###" leaves a blank field); from its first "0" on every digit place
// is always shown ("#,###,##0" prints "0", "000" prints "007", "0#" as "00").
// A negative amount gets a minus sign in front.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>

namespace kiv::text {

// The amount in `pattern`, which holds only "#", "0" and ",".
QString format_number(qint64 value, QStringView pattern);

// "#,###,###": grouped, blank for zero.
inline QString grouped_blank(qint64 v) { return format_number(v, u"#,###,###"); }
// The same text as ASCII bytes, made without a QString: written to the end of
// `room` and viewed from where it starts (a listing prints thousands of amounts).
QByteArrayView grouped_blank_bytes(qint64 v, std::array<char, 32>& room);
// "00", "000", "00000": at least that many digits.
inline QString zero_padded(qint64 v, int digits) { return format_number(v, QString(digits, QLatin1Char('0'))); }

// An amount in hundredths (a received amount may carry them): a whole amount
// exactly as format_number prints it, otherwise the whole yuan (at least "0")
// followed by "." and two digits ("1,234.50", "0.05", "-3.20").
QString format_cents(qint64 cents, QStringView pattern);

}  // namespace kiv::text
