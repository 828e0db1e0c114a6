#include "text/amounts.h"

namespace kiv::text {

QString amount_chinese(QStringView amount) {
    const QStringView d = amount.trimmed();
    if (d.isEmpty()) return {};
    for (QChar c : d)
        if (c < u'0' || c > u'9') return {};

    static const QStringView numerals = u"零壹貳參肆伍陸柒捌玖";
    static const QStringView units = u" 拾佰仟萬拾佰仟";
    const qsizetype n = d.size();
    // Unit of the digit at 0-based index k; none beyond the eighth from the right.
    auto unit = [&](qsizetype k) -> QChar {
        const qsizetype from_right = n - k;  // 1 for the units digit
        return from_right <= units.size() ? units[from_right - 1] : QChar();
    };

    QString out;
    for (qsizetype k = 0; k < n; ++k) {
        const QChar digit = d[k];
        if (k >= 2 && d[k - 1] == u'0' && digit != u'0' && unit(k - 1) != u'萬') out += u'零';
        if (digit != u'0') {
            out += numerals[digit.unicode() - u'0'];
            if (!unit(k).isNull()) out += unit(k);
        } else if (unit(k) == u'萬') {
            out += u'萬';
        }
    }
    return out.trimmed();
}

}  // namespace kiv::text
