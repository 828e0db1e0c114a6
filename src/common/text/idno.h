#pragma once
// National identity numbers (one letter, nine digits) and the older
// resident-certificate form (two letters, eight digits).

#include <QString>

namespace kiv::text {

// Cleans `idno` in place (blanks at both ends removed, letters upper-cased),
// whatever the outcome, and tells whether it is a valid identity number; a
// text whose digit part is not all digits is judged as a resident certificate.
bool chk_idno(QString& idno);

// The national identity number alone: as chk_idno, without the resident-certificate
// form (a letter in the digit part fails), and every character after the first is a digit.
bool chk_idno_citizen(QString& idno);

// Resident-certificate check on a text as chk_idno leaves it.
bool chk_idno2(const QString& idno);

}  // namespace kiv::text
