#include "report/format.h"

#include <QLocale>
#include <cmath>

namespace kiv::report {
namespace {

bool is_number_format(const QString& f) {
    if (f.isEmpty()) return false;
    for (QChar c : f)
        if (c != QLatin1Char('#') && c != QLatin1Char('0') && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;
    return f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#'));
}

QString as_text(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

}  // namespace

QString format_value(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull()) return QString();
    if (!is_number_format(format)) return as_text(value);
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok) return as_text(value);
    const int point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    const bool group = format.contains(QLatin1Char(','));
    // Halves round away from zero, as the old format function did.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(d * scale) / scale;
    QLocale c(QLocale::C);
    c.setNumberOptions(group ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString s = c.toString(rounded, 'f', decimals);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

}  // namespace kiv::report
