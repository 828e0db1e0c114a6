#pragma once
// The class, seat and name lists of a student query, wired once for every window
// that asks for students by grade, class, seat and name: each class list offers
// the chosen grade's classes that have live students, the seat lists the seats of
// the grade and the first class, the name list the names within those seats. A
// fill that fails is told once and the list does not open.

#include "db/database.h"

#include <QList>
#include <QString>
#include <functional>

class QComboBox;
class QWidget;

namespace kiv::ui {

class RefillComboBox;

struct StudentLists {
    QComboBox* grade = nullptr;
    QList<RefillComboBox*> classes;  // the first one narrows the seats and the names
    RefillComboBox* seat_from = nullptr;
    RefillComboBox* seat_to = nullptr;
    RefillComboBox* name = nullptr;
};

// How the seat lists take typing and what fills them.
struct SeatLists {
    bool digits = false;  // they take typed digits
    QString too_high;     // given: a seat above the record's limit is cut and this is told
    // Given: fills a seat list instead of the live students' seats.
    std::function<db::Outcome(QComboBox* seat)> fill;
};
inline SeatLists typed_seats(const QString& too_high = {}) { return {true, too_high, {}}; }

void wire_student_lists(const StudentLists& lists, QWidget* window, const SeatLists& seats = {});

}  // namespace kiv::ui
