#pragma once
// Grades: 1 to 12 are school years, 13 to 15 the kindergarten years
// "幼小", "幼中", "幼大".

#include <QString>
#include <QStringView>

namespace kiv::text {

// Grade number of a grade text: the kindergarten names give 13 to 15, any
// other text its leading number rounded to the nearest integer (0 when there
// is none, or when it does not fit 16 bits).
qint16 grade_num(QStringView text);

// Grade in Chinese numerals for "1" to "15" exactly; "_" for anything else.
QString grade_chinese(QStringView text);

// Text under which a grade is shown: the kindergarten names for 13 to 15,
// plain decimal digits otherwise.
QString grade_text(int grade);

}  // namespace kiv::text
