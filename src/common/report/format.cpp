/*
 * Turns a bound value into the text a report prints. format_value tells from the characters of the
 * format whether it is for numbers or dates, converts the value and hands it to format_number or
 * format_date. With no such format, or a value that does not convert, it falls back to as_text.
 */
#include "report/format.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace kiv::report {
namespace {

bool is_number_format(const QString& f) {
    if (f.isEmpty()) return false;
    for (QChar c : f)
        if (c != QLatin1Char('#') && c != QLatin1Char('0') && c != QLatin1Char(',') && c != QLatin1Char('.')) return false;
    // Separators alone, such as "," or ".", are no number format.
    return f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#'));
}

bool is_date_format(const QString& f) {
    for (QChar c : f)
        if (c == QLatin1Char('e') || c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d')) return true;
    return false;
}

QString as_text(const QVariant& v) {
    // Fifteen significant digits hide binary residue: 0.1 + 0.2 prints 0.3, not
    // 0.30000000000000004.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString format_number(double d, const QString& format) {
    const int point = format.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? format : format.left(point);
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    const int min_digits = int(whole.count(QLatin1Char('0')));
    const bool group = whole.contains(QLatin1Char(','));
    // Halves round away from zero, as the old format function did.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(d) * scale) / scale;
    const QString plain = QLocale::c().toString(rounded, 'f', decimals);
    QString digits = decimals ? plain.left(plain.indexOf(QLatin1Char('.'))) : plain;
    const QString fraction = decimals ? plain.mid(plain.indexOf(QLatin1Char('.'))) : QString();
    if (min_digits == 0 && digits == QLatin1String("0")) digits.clear();
    while (digits.size() < min_digits) digits.prepend(QLatin1Char('0'));
    // Works from the right, so an inserted comma does not shift the places still to come: 1234567
    // becomes 1234,567, then 1,234,567.
    if (group)
        for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    // Tested on the rounded value: -0.4 under #,##0 prints 0, not -0.
    const QString sign = (d < 0 && rounded != 0) ? QStringLiteral("-") : QString();
    return sign + digits + fraction;
}

QDate date_value(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // The work tables keep dates as ISO text, a time may follow.
    const QString s = v.toString().trimmed();
    // Shorter text gives an invalid date, which sends format_value to its fallback.
    return s.size() >= 10 ? QDate::fromString(s.left(10), Qt::ISODate) : QDate();
}

// Takes the format one run of equal characters at a time, and the run's length picks the padding.
// For 5 March 2024, ee-mm-dd gives 113-03-05 and yyyy/m/d gives 2024/3/5.
QString format_date(const QDate& d, const QString& f) {
    auto run = [&](int i, QChar c) {
        int n = 0;
        while (i + n < f.size() && f.at(i + n) == c) ++n;
        return n;
    };
    auto padded = [](int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); };
    QString out;
    for (int i = 0; i < f.size();) {
        const QChar c = f.at(i);
        const int n = run(i, c);
        if (c == QLatin1Char('e'))
            out += padded(d.year() - 1911, n >= 2 ? 2 : 1);
        else if (c == QLatin1Char('y'))
            out += n >= 4 ? padded(d.year(), 4) : padded(d.year() % 100, 2);
        else if (c == QLatin1Char('m'))
            out += padded(d.month(), n >= 2 ? 2 : 1);
        else if (c == QLatin1Char('d'))
            out += padded(d.day(), n >= 2 ? 2 : 1);
        else
            out += QString(n, c);
        i += n;
    }
    return out;
}

}  // namespace

QString format_value(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull()) return QString();
    if (is_number_format(format)) {
        bool ok = false;
        // Goes through text so that numbers stored as text are formatted too.
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? format_number(d, format) : as_text(value);
    }
    if (is_date_format(format)) {
        const QDate d = date_value(value);
        return d.isValid() ? format_date(d, format) : as_text(value);
    }
    return as_text(value);
}

}  // namespace kiv::report
