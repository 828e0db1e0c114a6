/*
 * Reads the lines of a returned file with amounts in hundredths of a yuan, so no fraction is lost
 * before a caller rounds or prints them. Both line readers cut fields by position and pass them
 * through digits(), which separates an unreadable number from a blank one. Unreadable amounts and
 * dates stay empty for the caller to judge.
 */
#include "postal/result_file.h"

namespace kiv::postal {
namespace {

QStringView field(QStringView line, int from, int to) {
    if (from > line.size()) return {};
    return line.mid(from - 1, to - from + 1).trimmed();
}

// Blank reads as 0; anything but digits is no number.
std::optional<qint64> digits(QStringView v) {
    qint64 n = 0;
    for (QChar c : v) {
        if (c < u'0' || c > u'9') return std::nullopt;
        // Tested before the multiplication, so `n` stays near 10^15 at most and the later times
        // 100 in amount() cannot overflow either.
        if (n > 100'000'000'000'000LL) return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// The hundredths are the two positions right after the yuan: "000001234" and "00" give 123400.
std::optional<qint64> amount(QStringView line, int yuan_from, int yuan_to) {
    const auto yuan = digits(field(line, yuan_from, yuan_to));
    const auto hundredths = digits(field(line, yuan_to + 1, yuan_to + 2));
    if (!yuan || !hundredths) return std::nullopt;
    return *yuan * 100 + *hundredths;
}

std::optional<QDate> line_date(QStringView line) {
    // Blanks at 17-19 mean the date fills 10-16 with a three-digit year; otherwise it is read from
    // 10-15 with two.
    const bool seven = line.mid(16, 3) == u"   ";
    const QStringView d = seven ? line.mid(9, 7) : line.mid(9, 6);
    const int year_digits = seven ? 3 : 2;
    if (d.size() != year_digits + 4) return std::nullopt;
    // Trimmed, so a year padded with a space (" 99") reads as 99, which is 2010.
    const auto y = digits(d.left(year_digits).trimmed());
    const auto m = digits(d.mid(year_digits, 2));
    const auto dd = digits(d.mid(year_digits + 2, 2));
    if (!y || !m || !dd || d.mid(year_digits, 4).contains(u' ')) return std::nullopt;
    const QDate date(int(*y) + 1911, int(*m), int(*dd));
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace

QString result_amount_text(qint64 cents) {
    const qint64 yuan = cents / 100;
    const qint64 h = cents % 100;
    // 12300 gives "123.0", but 12305 gives "123.05" and 12350 "123.50".
    return QString::number(yuan) + u'.' + (h == 0 ? QStringLiteral("0") : QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
}

qint64 round_to_yuan(qint64 cents) {
    qint64 yuan = cents / 100;
    const qint64 rest = cents % 100;
    // An exact half goes to the even yuan: 250 gives 2, 350 gives 4, while 251 gives 3. This holds
    // for amounts of zero or more.
    if (rest > 50 || (rest == 50 && yuan % 2 != 0)) ++yuan;
    return yuan;
}

ResultDetail read_result_detail(QStringView line) {
    ResultDetail d;
    d.date = line_date(line);
    d.cents = amount(line, 44, 52);
    d.account = field(line, 20, 33).toString();
    d.payer_id = field(line, 34, 43).toString();
    d.merged = field(line, 61, 61) == u"1";
    d.std_id = field(line, 65, 69).toString();
    d.grp_id = field(line, 70, 71).toString();
    // The empty test is needed because digits() reads blank as 0, which would look like a group 0.
    if (const auto g = digits(d.grp_id); g && !d.grp_id.isEmpty()) d.group = int(*g);
    d.fail = field(line, 79, 80).toString();
    return d;
}

ResultTrailer read_result_trailer(QStringView line) {
    ResultTrailer t;
    t.total_cents = amount(line, 27, 37);
    t.done_count = digits(field(line, 56, 62)).value_or(0);
    t.done_cents = amount(line, 63, 73);
    return t;
}

}  // namespace kiv::postal
