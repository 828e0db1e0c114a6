#pragma once
// The student block of the roster and survey windows: grade, class (or a class
// range), seat range, name and student-number range, one row each from `top`
// down, every list refilled from the students as it opens. The lists of seats
// and names follow the grade and the first class.

#include "db/database.h"
#include "ui/refill_combo.h"

#include <QLineEdit>

namespace kiv::ui {

// The object names the boxes take; a window may use the block more than once.
struct StudentRangeNames {
    const char* grade = "CBO_Grade";
    const char* cls = "CBO_ClsID";
    const char* cls_to = nullptr;  // null: one class, no upper bound
    const char* seat_from = "CBO_SeatNo1";
    const char* seat_to = "CBO_SeatNo2";
    const char* name = "CBO_StdName";
    const char* no_from = "Txt_StdNo1";
    const char* no_to = "Txt_StdNo2";
};

struct StudentRangePlace {
    int left = 0;   // the labels
    int top = 0;    // the grade box
    int boxes = 0;  // the boxes, right of the labels
    int number_width = 1200;
    int number_length = 0;  // characters a student number takes; 0: no limit of the block's own
};

class StudentRange {
public:
    StudentRange(QWidget* page, const StudentRangePlace& place, const StudentRangeNames& names = {});

    // Every text emptied (the lists keep their entries).
    void clear() const;
    // The grade list filled, with no grade chosen.
    void fill_grades() const;
    // Every text but the class upper bound empty: the whole school.
    bool empty() const;
    // Those texts trimmed in place; whether they are all empty.
    bool trim() const;
    // The texts as they stand, into the student fields of a program's criteria.
    template <typename Criteria>
    void fill(Criteria& c) const {
        c.grade = grade->currentText();
        c.cls_from = cls->currentText();
        if (cls_to) c.cls_to = cls_to->currentText();
        c.seat_from = seat_from->currentText();
        c.seat_to = seat_to->currentText();
        c.name = name->currentText();
        c.no_from = no_from->text();
        c.no_to = no_to->text();
    }

    RefillComboBox* grade;
    RefillComboBox* cls;
    RefillComboBox* cls_to = nullptr;
    RefillComboBox* seat_from;
    RefillComboBox* seat_to;
    RefillComboBox* name;
    QLineEdit* no_from;
    QLineEdit* no_to;
};

// Whether a search over the block found rows to print: a failure ("錯誤:" and
// its reason) or nothing found ("查無資料") is told over `window`.
bool rows_found(const db::Outcome& outcome, bool none, QWidget* window);

}  // namespace kiv::ui
