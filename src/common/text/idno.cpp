/*
 * Validates identity numbers by a weighted sum that must be a multiple of 10. chk_idno cleans the
 * text and hands it to chk_idno2 when the characters after the first letter are not all digits;
 * chk_idno_citizen cleans it the same way but rejects such a text.
 */
#include "text/idno.h"

namespace kiv::text {

namespace {

// Area code of a letter; the order is not alphabetical (I, O, W, Z).
int letter_code(QChar c) {
    // A letter's index plus 10 is its code in the sums: "A" is 10, "I" 34, "O" 35.
    static constexpr char16_t order[] = u"ABCDEFGHJKLMNPQRSTUVXYWZIO";
    for (int i = 0; i < 26; ++i)
        if (c == QChar(order[i])) return 10 + i;
    return -1;
}

bool all_digits(QStringView s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

int d(const QString& s, int pos) { return s[pos - 1].unicode() - u'0'; }

}  // namespace

bool chk_idno(QString& idno) {
    idno = idno.trimmed().toUpper();
    if (idno.size() < 10) return false;
    const int code = letter_code(idno[0]);
    if (code < 0) return false;

    const QStringView digit_part = QStringView(idno).mid(1, 10);
    if (!all_digits(digit_part)) return chk_idno2(idno);
    if (idno[1] != u'1' && idno[1] != u'2') return false;
    // The code's tens digit weighs 1 and its units digit 9; the digits then weigh 8 down to 1, and
    // the last one 1. "A123456789" gives 1 + 0 + 120 + 9 = 130, which passes.
    int sum = code / 10 + code % 10 * 9;
    for (int pos = 2; pos <= 9; ++pos) sum += d(idno, pos) * (10 - pos);
    sum += d(idno, 10);
    return sum % 10 == 0;
}

bool chk_idno_citizen(QString& idno) {
    idno = idno.trimmed().toUpper();
    if (idno.size() < 10 || letter_code(idno[0]) < 0 || !all_digits(QStringView(idno).mid(1))) return false;
    if (idno[1] != u'1' && idno[1] != u'2') return false;
    const int code = letter_code(idno[0]);
    int sum = code / 10 + code % 10 * 9;
    for (int pos = 2; pos <= 9; ++pos) sum += d(idno, pos) * (10 - pos);
    sum += d(idno, 10);
    return sum % 10 == 0;
}

bool chk_idno2(const QString& idno) {
    const QStringView digit_part = QStringView(idno).mid(2, 10);
    if (digit_part.isEmpty() || !all_digits(digit_part) || idno.size() < 10) return false;
    const int first = letter_code(idno[0]);
    const int second = idno.size() > 1 ? letter_code(idno[1]) : -1;
    if (first < 0 || second < 0) return false;
    // Only the units digit of the second letter's code counts: "AB12345677" gives 1 + 0 + 8 + 84 +
    // 7 = 100.
    int sum = first / 10 + first % 10 * 9 + second % 10 * 8;
    for (int pos = 3; pos <= 9; ++pos) sum += d(idno, pos) * (10 - pos);
    sum += d(idno, 10);
    return sum % 10 == 0;
}

}  // namespace kiv::text
