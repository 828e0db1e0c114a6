#pragma once
// Check digits of payer codes, ATM write-off numbers and postal accounts.
// Digit strings are trimmed first; a text that is not all digits gives an
// empty result (or false).

#include <QString>
#include <QStringView>

namespace kiv::text {

// Mod-11 check character with the weights 2, 3, 4, ... from the left.
QString chk_digit(QStringView digits);

// As chk_digit, with the weights 2 to 8 on the first seven digits and
// 2, 3, 4, ... again from the eighth.
QString chk_digit2(QStringView digits);

// Check character of an ATM write-off number over the number and the amount.
QString chk_code(QStringView digits, qint32 amount);

// True when the postal account number (digits only, the check digit last)
// has exactly `length` characters and a right check digit.
bool chk_acctno(QStringView account, int length);

}  // namespace kiv::text
