/*
 * Converts between QDate and ROC calendar texts. The ROC forms take their year from roc_year and
 * differ in how they pad it; the reading functions split a text into numbers and let QDate decide
 * whether the day exists. mmdd_julian and julian_mmdd stand apart: they turn text into text with
 * tables of a leap year and use no QDate.
 */
#include "text/roc_date.h"

namespace kiv::text {

namespace {

constexpr int kOffset = 1911;

QString two(int n) { return QString::number(n).rightJustified(2, u'0'); }

// Number with at least `width` digits, a minus sign before them when negative.
QString padded(int n, int width) {
    // Widened to 64 bits first, because the magnitude of the smallest int does not fit an int. The
    // width does not count the sign: -5 in three digits is "-005".
    const QString digits = QString::number(qAbs(qint64(n))).rightJustified(width, u'0');
    return n < 0 ? QString(u'-') + digits : digits;
}

// `value` in `places` digits written at `at`.
void put_digits(QChar* at, int value, int places) {
    // Fills from the last place backwards, so 5 in two places is "05"; higher digits that find no
    // place are dropped.
    for (int k = places - 1; k >= 0; --k, value /= 10) at[k] = QChar(u'0' + value % 10);
}

bool all_digits(QStringView s) {
    // Refusing an empty text makes parse_roc_date reject "113//7".
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

// 2024 gives 113 and 1911 gives 0; earlier dates give negative years.
int roc_year(const QDate& date) { return date.year() - kOffset; }

QString roc_list_date(const QDate& date) {
    if (!date.isValid()) return {};
    return QString::number(roc_year(date)) + u'/' + two(date.month()) + u'/' + two(date.day());
}

QString roc_head_date(const QDate& date) {
    if (!date.isValid()) return {};
    return QString::number(roc_year(date)) + u'年' + two(date.month()) + u'月' + two(date.day()) + u'日';
}

QString roc_date7(const QDate& date) {
    if (!date.isValid()) return {};
    // The padded year keeps the month at a fixed position for years 0 to 999: a day in 2005 gives
    // "0940315" here and "94/03/15" in roc_list_date.
    return padded(roc_year(date), 3) + two(date.month()) + two(date.day());
}

QString month_day(const QDate& date) {
    if (!date.isValid()) return date.toString(QStringLiteral("MMdd"));
    // The characters start out uninitialized, so the two calls below must fill all four.
    QString s(4, Qt::Uninitialized);
    put_digits(s.data(), date.month(), 2);
    put_digits(s.data() + 2, date.day(), 2);
    return s;
}

QString slashed_day(const QDate& date) {
    // put_digits writes exactly four year digits, so a year of any other length is left to QDate.
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999) return date.toString(QStringLiteral("yyyy/MM/dd"));
    QString s(10, Qt::Uninitialized);
    put_digits(s.data(), date.year(), 4);
    s[4] = u'/';
    put_digits(s.data() + 5, date.month(), 2);
    s[7] = u'/';
    put_digits(s.data() + 8, date.day(), 2);
    return s;
}

QString roc_format(const QDate& date, QStringView format) {
    if (!date.isValid()) return {};
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QStringView rest = format.mid(i);
        // Longer tokens are tested before shorter ones of the same letter; with "e" first, "eee"
        // would print the year three times. The test is case-sensitive, so a capital "M" is copied
        // as it stands.
        if (rest.startsWith(u"yyyy")) {
            out += padded(date.year(), 4);
            i += 4;
        } else if (rest.startsWith(u"eee")) {
            out += padded(roc_year(date), 3);
            i += 3;
        } else if (rest.startsWith(u"ee")) {
            out += padded(roc_year(date), 2);
            i += 2;
        } else if (rest.startsWith(u"e")) {
            out += QString::number(roc_year(date));
            i += 1;
        } else if (rest.startsWith(u"mm")) {
            out += two(date.month());
            i += 2;
        } else if (rest.startsWith(u"m")) {
            out += QString::number(date.month());
            i += 1;
        } else if (rest.startsWith(u"dd")) {
            out += two(date.day());
            i += 2;
        } else if (rest.startsWith(u"d")) {
            out += QString::number(date.day());
            i += 1;
        } else {
            out += format[i];
            i += 1;
        }
    }
    return out;
}

QString mmdd_julian(QStringView mmdd) {
    if (mmdd.isEmpty()) return {};
    static constexpr int days_before[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    const QStringView month = mmdd.left(2);
    int result = 0;
    bool month_ok = false;
    const int m = all_digits(month) && month.size() == 2 ? month.toInt(&month_ok) : 0;
    if (month_ok && m >= 1 && m <= 12) {
        // The day is the number in characters 3 and 4; no check that it exists.
        const QStringView day = mmdd.mid(2, 2).trimmed();
        qsizetype n = 0;
        while (n < day.size() && day[n] >= u'0' && day[n] <= u'9') ++n;
        // "0301" gives 60 + 1 = 61. "0230" gives 31 + 30 = 61 as well, and "03" without a day
        // gives 60.
        result = days_before[m - 1] + (n ? day.left(n).toInt() : 0);
    }
    return QString::number(result).rightJustified(3, u'0');
}

QString julian_mmdd(QStringView day) {
    if (day.isEmpty()) return {};
    static constexpr int days_before[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
    bool ok = false;
    const int n = day.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 366) return QStringLiteral("0000");
    // The last table entry, 366, ends the search, since n is at most 366 here. For 61 the loop
    // passes 31 and 60 and stops before 91 with m = 2, which gives month 3 and day 61 - 60 = 1.
    int m = 0;
    while (n > days_before[m + 1]) ++m;
    // Built digit by digit: a counter file asks this once a record.
    const int month = m + 1, d = n - days_before[m];
    const char16_t text[4] = {char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), char16_t(u'0' + d / 10),
                              char16_t(u'0' + d % 10)};
    // The constructor copies the four characters, so the local array may go out of scope.
    return QString(reinterpret_cast<const QChar*>(text), 4);
}

std::optional<QDate> roc_to_date(int roc_year, int month, int day) {
    // ROC year 0 would be 1911, which QDate accepts, so it has to be refused before the date is
    // built.
    if (roc_year < 1) return std::nullopt;
    const QDate d(roc_year + kOffset, month, day);
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> read_roc_slashed(QStringView text) {
    const QStringView head = text.left(3);
    // isDigit also accepts digits of other scripts; the comparison with 128 keeps ASCII digits
    // only.
    qsizetype digits = 0;
    while (digits < head.size() && head[digits].isDigit() && head[digits].unicode() < 128) ++digits;
    const int year = digits > 0 ? head.left(digits).toInt() : 0;
    // Index 3 is the separator after a three-digit year: "113/05/07" leaves "05/07" here.
    const auto parts = text.mid(4, 5).split(u'/');
    if (parts.size() != 2) return std::nullopt;
    for (QStringView part : parts)
        if (part.isEmpty() || part.size() > 2 || !all_digits(part)) return std::nullopt;
    // Built directly and not through roc_to_date, so a text without a year number reads as year 0,
    // that is 1911.
    const QDate d(year + kOffset, parts[0].toInt(), parts[1].toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> parse_roc_date(QStringView text) {
    const QStringView t = text.trimmed();
    if (all_digits(t)) {
        if (t.size() != 6 && t.size() != 7) return std::nullopt;
        // The last four digits are month and day and the rest is the year: "1130507" splits into
        // 113, 05 and 07, "940315" into 94, 03 and 15.
        const qsizetype y = t.size() - 4;
        return roc_to_date(t.left(y).toInt(), t.mid(y, 2).toInt(), t.mid(y + 2, 2).toInt());
    }
    for (QChar sep : {u'/', u'-', u'.'}) {
        const auto parts = t.split(sep);
        // The first separator that makes three parts decides the outcome; a mixed "113/5-7" makes
        // three with none of them and gives nullopt.
        if (parts.size() != 3) continue;
        const bool sizes_ok = parts[0].size() <= 3 && parts[1].size() <= 2 && parts[2].size() <= 2;
        if (!sizes_ok || !all_digits(parts[0]) || !all_digits(parts[1]) || !all_digits(parts[2])) return std::nullopt;
        return roc_to_date(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    }
    return std::nullopt;
}

}  // namespace kiv::text
