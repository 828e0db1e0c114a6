/*
 * Lays the block's labels and boxes out row by row on a page, then ties the lists together through
 * fillers that look at the other boxes only when they run. The grade list is the exception: its
 * entries come from fill_grades, not from opening it. trim and empty judge what was entered, and
 * rows_found reports how a search ended.
 */
#include "ui/student_range.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "text/grades.h"
#include "ui/build.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"
#include "ui/seat_no.h"

#include <QLineEdit>

namespace kiv::ui {
namespace {

// The distance from one row's top to the next. Boxes are 360 high, so 160 stays free between rows;
// from a top of 100 the rows start at 100, 620, 1140, 1660 and 2180.
constexpr int kRow = 520;
constexpr int kBoxWidth = 1200;

RefillComboBox* combo(QWidget* parent, const char* name, int left, int top, int width) {
    auto* c = control<RefillComboBox>(parent, name, left, top, width, 360);
    make_list_combo(c);
    return c;
}

}  // namespace

// The fillers capture this and read the box members through it, so the object must stay at its
// address as long as a list can open. A copy would not do: its boxes would still go through the
// original.
StudentRange::StudentRange(QWidget* page, const StudentRangePlace& p, const StudentRangeNames& n) {
    const int x = p.boxes;
    const auto to = [page](int left, int top) { label(page, QStringLiteral("至"), left, top + 40, 400); };
    int y = p.top;
    label(page, QStringLiteral("年級別"), p.left, y + 40, 1200);
    grade = combo(page, n.grade, x, y, kBoxWidth);
    y += kRow;
    label(page, QStringLiteral("班別"), p.left, y + 40, 1200);
    cls = combo(page, n.cls, x, y, kBoxWidth);
    if (n.cls_to) {
        // With boxes at 1000, the first spans 1000 to 2200, the word between starts at 2320 and
        // the second box at 2800.
        to(x + kBoxWidth + 120, y);
        cls_to = combo(page, n.cls_to, x + kBoxWidth + 600, y, kBoxWidth);
    }
    y += kRow;
    label(page, QStringLiteral("座號"), p.left, y + 40, 1200);
    seat_from = combo(page, n.seat_from, x, y, kBoxWidth);
    to(x + kBoxWidth + 120, y);
    seat_to = combo(page, n.seat_to, x + kBoxWidth + 600, y, kBoxWidth);
    y += kRow;
    label(page, QStringLiteral("學生姓名"), p.left, y + 40, 1200);
    name = combo(page, n.name, x, y, 3000);
    y += kRow;
    label(page, QStringLiteral("學號"), p.left, y + 40, 1200);
    no_from = control<QLineEdit>(page, n.no_from, x, y, p.number_width, 360);
    to(x + p.number_width + 120, y);
    no_to = control<QLineEdit>(page, n.no_to, x + p.number_width + 600, y, p.number_width, 360);
    if (p.number_length > 0) {
        no_from->setMaxLength(p.number_length);
        no_to->setMaxLength(p.number_length);
    }

    // The element type is spelled out because combo boxes and line edits share no deducible
    // pointer type. cls_to is null when the block has one class box, hence the test.
    for (QWidget* w : std::initializer_list<QWidget*>{grade, cls, cls_to, seat_from, seat_to, no_from, no_to})
        if (w) field_ime(w, Ime::Off);
    field_ime(name, Ime::On);
    // Does nothing, so opening the list leaves the entries from fill_grades in place.
    grade->set_filler([](QComboBox*) {});  // the fixed grade list
    // A list that could not be read says so and does not open.
    const auto classes = [this](QComboBox* c) {
        return frame::list_filled(fill_class_list({c}, text::grade_num(grade->currentText().trimmed()), ClassSource::AllStudents),
                                  c->window());
    };
    cls->set_checked_filler(classes);
    if (cls_to) cls_to->set_checked_filler(classes);
    // Both seat lists take the class from the first class box.
    for (RefillComboBox* seat : {seat_from, seat_to})
        seat->set_checked_filler(
            [this](QComboBox* c) { return frame::list_filled(insert_CBO_SeatNo(grade, cls, c), c->window()); });
    name->set_checked_filler(
        [this](QComboBox* c) { return frame::list_filled(insert_CBO_StdName(grade, cls, seat_from, seat_to, c), c->window()); });
    combo_digits_keypress(grade, grade_entry());
    for (RefillComboBox* c : {cls, cls_to})
        if (c) combo_digits_keypress(c, class_entry());
    for (RefillComboBox* seat : {seat_from, seat_to}) combo_digits_keypress(seat, seat_entry());
    for (RefillComboBox* seat : {seat_from, seat_to}) seat_no_change(seat->lineEdit(), QStringLiteral("座號必須小於255"));
    for (QWidget* w : std::initializer_list<QWidget*>{name, no_from, no_to}) enter_next(w);
}

// Empties the edit texts only; a combo's current index can stay on an entry, so read the text, not
// the index.
void StudentRange::clear() const {
    for (RefillComboBox* c : {grade, cls, cls_to, seat_from, seat_to, name})
        if (c) c->setEditText(QString());
    no_from->clear();
    no_to->clear();
}

void StudentRange::fill_grades() const {
    fill_grade_list(grade);
    // Qt makes the first entry added to an empty combo current, which would count as a chosen
    // grade; index -1 takes that back.
    grade->setCurrentIndex(-1);
    grade->setEditText(QString());
}

// Compares the texts untrimmed, so a grade of one space counts as filled in here, while trim cuts
// it first and then answers true.
bool StudentRange::empty() const {
    for (const QComboBox* c : std::initializer_list<const QComboBox*>{grade, cls, seat_from, seat_to, name})
        if (!c->currentText().isEmpty()) return false;
    return no_from->text().isEmpty() && no_to->text().isEmpty();
}

bool StudentRange::trim() const {
    for (QComboBox* c : std::initializer_list<QComboBox*>{grade, cls, seat_from, seat_to, name})
        c->setEditText(c->currentText().trimmed());
    for (QLineEdit* e : {no_from, no_to}) e->setText(e->text().trimmed());
    return empty();
}

// The failure is tested first, so none matters only after a search that succeeded. False means the
// user has already been told, whichever case it was.
bool rows_found(const db::Outcome& outcome, bool none, QWidget* window) {
    if (!outcome) {
        frame::show_ending(app::Ending::plain_failure(outcome), window);
        return false;
    }
    if (none) dialogs::inform(QStringLiteral("查無資料"), window);
    return !none;
}

}  // namespace kiv::ui
