/*
 * Converts grades between typed text, a 16-bit number and two displayed forms. The three
 * kindergarten names sit in one shared table and stand for 13, 14 and 15 wherever they are used,
 * so their order in it is part of the numbering.
 */
#include "text/grades.h"

#include <cmath>
#include <limits>

namespace kiv::text {

namespace {
const QString kKindergarten[] = {QStringLiteral("幼小"), QStringLiteral("幼中"), QStringLiteral("幼大")};
}

qint16 grade_num(QStringView text) {
    for (int i = 0; i < 3; ++i)
        if (text == kKindergarten[i]) return qint16(13 + i);

    // Leading number: blanks skipped, an optional sign, digits, a fraction.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    }
    bool ok = false;
    // Only the scanned piece is converted: "3.5年" ends as 4 and "2.5" as 2, "1e5" stops at the
    // letter and gives 1, while a lone sign or "." fails and gives 0.
    const double v = text.mid(start, i - start).toDouble(&ok);
    if (!ok) return 0;
    const double r = std::nearbyint(v);  // halves to even, as the old conversion rounded
    // Tested before the cast, because converting a double outside the range of the integer type is
    // undefined.
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max()) return 0;
    return qint16(r);
}

QString grade_chinese(QStringView text) {
    static const QString names[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),   QStringLiteral("四"),
                                    QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"),   QStringLiteral("八"),
                                    QStringLiteral("九"), QStringLiteral("十"), QStringLiteral("十一"), QStringLiteral("十二"),
                                    kKindergarten[0],     kKindergarten[1],     kKindergarten[2]};
    // Whole texts are compared, so "01" or " 1" matches nothing.
    for (int g = 1; g <= 15; ++g)
        if (text == QString::number(g)) return names[g - 1];
    return QStringLiteral("_");
}

QString grade_text(int grade) {
    if (grade >= 13 && grade <= 15) return kKindergarten[grade - 13];
    return QString::number(grade);
}

}  // namespace kiv::text
