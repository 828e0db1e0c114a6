#pragma once
// Segments of the convenience-store barcodes on deposit slips.

#include <QDate>
#include <QString>
#include <QStringView>

namespace kiv::text {

// Value of a barcode character for the check characters: digits their own
// value, A-I and J-R 1 to 9, S-Z 2 to 9, anything else its code minus 81.
qint16 barcode_value(QChar c);

// First segment: last two digits of the three-digit ROC year, "mmdd", code.
QString make_barcode1(const QDate& date, QStringView code);

// Third segment: "0000", two check characters over both other segments and
// the amount, then the amount in nine digits.
QString make_barcode3(QStringView barcode1, QStringView barcode2, qint32 amount);

}  // namespace kiv::text
