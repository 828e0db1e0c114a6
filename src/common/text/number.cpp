/*
 * Reads the leading number of a text as a double or as a rounded whole number. Both readers go
 * through split, which removes the blanks and separates sign, whole digits and fraction, so they
 * agree on where a number ends.
 */
#include "text/number.h"

#include <QString>

namespace kiv::text {
namespace {

bool blank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool digit(QChar c) { return c >= u'0' && c <= u'9'; }

struct Parts {
    bool negative = false;
    QString whole;     // digits before the point
    QString fraction;  // digits after it
};

Parts split(QStringView text) {
    QString t;  // blanks removed
    t.reserve(text.size());
    for (QChar c : text)
        if (!blank(c)) t += c;
    Parts p;
    qsizetype i = 0;
    // Either sign is consumed; a text of only a sign leaves both digit strings empty.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) p.negative = t[i++] == u'-';
    for (; i < t.size() && digit(t[i]); ++i) p.whole += t[i];
    if (i < t.size() && t[i] == u'.')
        for (++i; i < t.size() && digit(t[i]); ++i) p.fraction += t[i];
    return p;
}

}  // namespace

double leading_number(QStringView text) {
    const Parts p = split(text);
    if (p.whole.isEmpty() && p.fraction.isEmpty()) return 0;
    const QString plain =
        (p.whole.isEmpty() ? QStringLiteral("0") : p.whole) + (p.fraction.isEmpty() ? QString() : QLatin1Char('.') + p.fraction);
    const double v = plain.toDouble();
    return p.negative ? -v : v;
}

std::optional<qint64> leading_whole(QStringView text, qint64 limit) {
    const Parts p = split(text);
    qint64 v = 0;
    for (QChar c : p.whole) {
        const int d = c.unicode() - '0';
        // Tested before multiplying, so that v * 10 + d does not overflow. With a limit of 999, v
        // = 99 and a digit 9 pass, as 990 / 10 = 99, while v = 100 is refused.
        if (v > (limit - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    // Round on the fraction: above a half up, a half exactly to the even neighbour.
    bool up = false;
    if (!p.fraction.isEmpty()) {
        const int first = p.fraction[0].unicode() - '0';
        bool rest = false;
        for (qsizetype i = 1; i < p.fraction.size(); ++i) rest = rest || p.fraction[i] != u'0';
        // "2.5" stays 2, "3.5" becomes 4 and "2.501" becomes 3.
        up = first > 5 || (first == 5 && (rest || v % 2 == 1));
    }
    if (up) {
        // Rounding can pass the limit as well: "999.6" with a limit of 999 gives nothing.
        if (v >= limit) return std::nullopt;
        ++v;
    }
    return p.negative ? -v : v;
}

}  // namespace kiv::text
