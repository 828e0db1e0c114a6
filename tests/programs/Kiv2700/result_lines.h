/*
 * Builds the 90-character detail and trailer lines that the write-off tests feed to the import, by
 * starting from a blank line and writing each field over it at its one-based place.
 */
#pragma once
// Result-file lines as the post office returns them, built by position.

#include <QString>

namespace kiv::test::result {

// Writes in place with no length check, so the text has to end inside the line.
inline void put(QString& line, int pos, const QString& text) {
    for (int i = 0; i < text.size(); ++i) line[pos - 1 + i] = text[i];
}

struct Line {
    QString date = QStringLiteral("0930310");  // ROC yyymmdd
    QString account = QStringLiteral("00012340001234");
    QString payer = QStringLiteral("A123456789");
    qint64 cents = 0;
    bool merged = false;
    QString std_id;
    QString grp = QStringLiteral("01");
    QString fail;
};

// Later fields overwrite earlier ones: std_id has the five places 65 to 69, because grp starts at
// 70.
inline QString detail(const Line& l) {
    QString s(90, u' ');
    put(s, 1, QStringLiteral("1P007  12"));
    put(s, 10, l.date);
    put(s, 20, l.account);
    put(s, 34, l.payer);
    // Nine digits for the whole amount, then two for the hundredths: 101000 becomes 000001010 and
    // 00.
    put(s, 44, QStringLiteral("%1").arg(l.cents / 100, 9, 10, QLatin1Char('0')));
    put(s, 53, QStringLiteral("%1").arg(l.cents % 100, 2, 10, QLatin1Char('0')));
    put(s, 55, QStringLiteral("3 215"));
    if (l.merged) put(s, 61, QStringLiteral("1"));
    put(s, 65, l.std_id);
    put(s, 70, l.grp);
    put(s, 79, l.fail);
    put(s, 81, QStringLiteral("09303"));
    return s;
}

// The counts and sums come from the caller and are not derived from detail lines. The date 0930310
// is fixed, whatever date those lines carry.
inline QString trailer(qint64 count, qint64 total_cents, qint64 done_count, qint64 done_cents) {
    QString s(90, u' ');
    put(s, 1, QStringLiteral("2P007  120930310"));
    put(s, 20, QStringLiteral("%1").arg(count, 7, 10, QLatin1Char('0')));
    put(s, 27, QStringLiteral("%1").arg(total_cents / 100, 11, 10, QLatin1Char('0')));
    put(s, 38, QStringLiteral("%1").arg(total_cents % 100, 2, 10, QLatin1Char('0')));
    put(s, 56, QStringLiteral("%1").arg(done_count, 7, 10, QLatin1Char('0')));
    put(s, 63, QStringLiteral("%1").arg(done_cents / 100, 11, 10, QLatin1Char('0')));
    put(s, 74, QStringLiteral("%1").arg(done_cents % 100, 2, 10, QLatin1Char('0')));
    return s;
}

}  // namespace kiv::test::result
