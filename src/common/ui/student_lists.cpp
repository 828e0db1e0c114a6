/*
 * Hooks fillers onto the class, seat and name lists. Wiring reads no student itself; each filler
 * works from the other boxes as they stand when it runs, and list_filled turns its outcome into
 * the answer the list gets.
 */
#include "ui/student_lists.h"

#include "frame/show_ending.h"
#include "text/grades.h"
#include "ui/combo_digits.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"
#include "ui/seat_no.h"

#include <QComboBox>
#include <QLineEdit>

namespace kiv::ui {

void wire_student_lists(const StudentLists& l, QWidget* window, const SeatLists& seats) {
    QComboBox* grade = l.grade;
    for (RefillComboBox* cls : l.classes)
        cls->set_checked_filler([grade, cls, window](QComboBox*) {
            return frame::list_filled(fill_class_list({cls}, text::grade_num(grade->currentText()), ClassSource::LiveStudents),
                                      window);
        });
    // An empty class list gives null here, which is passed on to the seat and name fills.
    QComboBox* first_class = l.classes.value(0);
    for (RefillComboBox* seat : {l.seat_from, l.seat_to}) {
        if (seats.digits) combo_digits_keypress(seat, seat_entry());
        // Captures copies, the fill function included, because both structs may be temporaries
        // gone before a list opens.
        seat->set_checked_filler([grade, first_class, seat, fill = seats.fill, window](QComboBox*) {
            return frame::list_filled(fill ? fill(seat) : insert_CBO_SeatNo(grade, first_class, seat, ListOrder::BySeat), window);
        });
        if (!seats.too_high.isEmpty()) seat_no_change(seat->lineEdit(), seats.too_high);
    }
    l.name->set_checked_filler([grade, first_class, from = l.seat_from, to = l.seat_to, name = l.name, window](QComboBox*) {
        return frame::list_filled(insert_CBO_StdName(grade, first_class, from, to, name), window);
    });
}

}  // namespace kiv::ui
