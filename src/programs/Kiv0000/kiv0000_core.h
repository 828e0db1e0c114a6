#pragma once
// The launcher's database work: what the menu needs to know of the school and
// its students, and the repair of student rows after a login.

#include "app/ending.h"
#include "db/database.h"

#include <QString>

namespace kiv::p0000 {

// Whether a school row and any student row (deleted ones too) exist.
struct [[nodiscard]] BasicData {
    db::Outcome outcome;
    bool school = false;
    bool students = false;
};
BasicData get_basic_data(db::Connection& c);

// A student name as it is kept: blanks at either end go first, then every line break.
QString clean_name(QString name);

// Marks students who pay by transfer and have a post office as depositors, and
// takes line breaks out of student names. `step` is where it stood when it
// stopped ("AS056" when all is done), as the login reports it; `ending` is the
// box of a failure: the reason with the step code after it.
struct [[nodiscard]] Repair {
    db::Outcome outcome;
    QString step;
    app::Ending ending;
};
Repair update_data(db::Connection& c);

}  // namespace kiv::p0000
