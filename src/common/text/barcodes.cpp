/*
 * Builds the first and third barcode segments, the third with two mod 11 check characters summed
 * separately over the odd and even places of all three segments.
 */
#include "text/barcodes.h"

#include "text/roc_date.h"

namespace kiv::text {

qint16 barcode_value(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return qint16(u - u'0');
    if (u >= u'A' && u <= u'I') return qint16(u - u'A' + 1);
    if (u >= u'J' && u <= u'R') return qint16(u - u'J' + 1);
    if (u >= u'S' && u <= u'Z') return qint16(u - u'S' + 2);
    return qint16(int(u) - 81);
}

QString make_barcode1(const QDate& date, QStringView code) { return roc_date7(date).mid(1) + code.toString(); }

QString make_barcode3(QStringView barcode1, QStringView barcode2, qint32 amount) {
    // Widened before negating, as the lowest qint32 has no positive counterpart.
    const QString amount_digits = amount < 0 ? QString(u'-') + QString::number(-qint64(amount)).rightJustified(8, u'0')
                                             : QString::number(amount).rightJustified(9, u'0');
    // The check characters are left out here; being two, they do not change which sum a digit
    // joins. Amount 1234 adds 2+4 to odd and 1+3 to even.
    const QString t = QStringLiteral("0000") + amount_digits;

    long long odd = 0, even = 0;
    for (const QString& part : {barcode1.toString().toUpper(), barcode2.toString().toUpper(), t})
        for (qsizetype i = 0; i < part.size(); ++i) ((i % 2 == 0) ? odd : even) += barcode_value(part[i]);

    auto check = [](long long sum, QChar zero, QChar ten) {
        // A "-" counts as -36, so a sum can be negative: -36 % 11 is -3, which becomes 8.
        const int r = int(((sum % 11) + 11) % 11);
        return r == 0 ? zero : r == 10 ? ten : QChar(u'0' + r);
    };
    return QStringLiteral("0000") + check(odd, u'A', u'B') + check(even, u'X', u'Y') + t.mid(4);
}

}  // namespace kiv::text
