/*
 * Turns integers into grouped or zero-padded text. format_cents uses format_number for both of its
 * parts, while grouped_blank_bytes writes its characters backwards into a buffer that the caller
 * owns.
 */
#include "text/number_format.h"

namespace kiv::text {

QString format_number(qint64 value, QStringView pattern) {
    // Every digit place from the first "0" on is always shown ("0#" as "00").
    const qsizetype first_zero = pattern.indexOf(QLatin1Char('0'));
    int min_digits = 0;
    if (first_zero >= 0)
        for (QChar c : pattern.sliced(first_zero))
            if (c == QLatin1Char('0') || c == QLatin1Char('#')) ++min_digits;
    const bool grouping = pattern.contains(QLatin1Char(','));
    if (value == 0 && min_digits == 0) return QString();
    const bool negative = value < 0;
    // The magnitude as unsigned, so the most negative amount keeps its digits.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    if (digits == QLatin1String("0") && min_digits == 0) digits.clear();
    if (digits.size() < min_digits) digits = QString(min_digits - digits.size(), QLatin1Char('0')) + digits;
    // Works from the right, so the positions still to come do not shift: "1234567" becomes
    // "1234,567", then "1,234,567". Padding zeros are grouped too.
    if (grouping)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString format_cents(qint64 cents, QStringView pattern) {
    if (cents % 100 == 0) return format_number(cents / 100, pattern);
    // The sign is put back at the end, because -5 cents has a whole part of 0 that cannot carry
    // it.
    const qint64 size = cents < 0 ? -cents : cents;
    QString yuan = format_number(size / 100, pattern);
    if (yuan.isEmpty()) yuan = QStringLiteral("0");
    return (cents < 0 ? QStringLiteral("-") : QString()) + yuan + u'.' + format_number(size % 100, u"00");
}

// The view points into `room` and holds only while that array lives unchanged. The longest text,
// 19 digits with six commas and a minus sign, takes 26 of the 32 bytes.
QByteArrayView grouped_blank_bytes(qint64 v, std::array<char, 32>& room) {
    char* const end = room.data() + room.size();
    char* p = end;
    if (v != 0) {
        quint64 u = v < 0 ? quint64(0) - quint64(v) : quint64(v);
        for (int d = 0; u > 0; ++d) {
            // Runs only when another digit follows, so 123 gets no comma in front.
            if (d > 0 && d % 3 == 0) *--p = ',';
            *--p = char('0' + u % 10);
            u /= 10;
        }
        if (v < 0) *--p = '-';
    }
    return QByteArrayView(p, end - p);
}

}  // namespace kiv::text
