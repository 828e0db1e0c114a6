#include "text/check_digits.h"

namespace kiv::text {

namespace {

bool all_digits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

int digit(QChar c) { return c.unicode() - u'0'; }

// Last character of 11 - (sum mod 11): 11 gives "1", 10 gives "0".
QChar mod11_char(long long sum) {
    const int c = 11 - int(sum % 11);
    return QChar(u'0' + c % 10);
}

}  // namespace

QString chk_digit(QStringView digits) {
    const QStringView d = digits.trimmed();
    if (!all_digits(d)) return {};
    long long s = 0;
    for (qsizetype i = 0; i < d.size(); ++i) s += digit(d[i]) * (i + 2);
    return QString(mod11_char(s));
}

QString chk_digit2(QStringView digits) {
    const QStringView d = digits.trimmed();
    if (!all_digits(d)) return {};
    long long s = 0;
    for (qsizetype i = 0; i < d.size(); ++i) {
        const qsizetype pos = i + 1;
        s += digit(d[i]) * (pos <= 7 ? pos + 1 : pos - 6);
    }
    return QString(mod11_char(s));
}

QString chk_code(QStringView digits, qint32 amount) {
    static constexpr char16_t number_weights[] = u"135142753869263";
    static constexpr char16_t amount_weights[] = u"13241631";
    // At least eight digits, as the amount is printed; a negative amount keeps its sign.
    const QString a = amount < 0 ? QString(u'-') + QString::number(-qint64(amount)).rightJustified(8, u'0')
                                 : QString::number(amount).rightJustified(8, u'0');
    const QStringView d = digits.trimmed();
    if (!all_digits(d)) return {};

    long long s = 0;
    for (qsizetype i = 0; i < d.size() && i < 15; ++i) s += digit(d[i]) * (number_weights[i] - u'0');
    for (qsizetype i = 0; i < d.size() && i < 8 && i < a.size(); ++i)
        if (a[i].isDigit()) s += digit(a[i]) * (amount_weights[i] - u'0');

    int t = 0;
    for (QChar c : QString::number(s)) {
        t += digit(c);
        if (t >= 10) t = t / 10 + t % 10;
    }
    return QString::number(t);
}

bool chk_acctno(QStringView account, int length) {
    const QStringView s = account.trimmed();
    // Digits only: an account with a sign, point or separator would pass the
    // check digit and then be written into media files as it stands.
    if (length < 1 || s.size() != length || !all_digits(s)) return false;
    long long sum = 0;
    for (qsizetype i = 0; i < length - 1; ++i) sum += digit(s[i]) * (i + 2);
    return s[length - 1] == mod11_char(sum);
}

}  // namespace kiv::text
