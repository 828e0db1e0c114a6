#pragma once
// A text field that, entered by the keyboard or from code, puts the caret at
// its start with nothing selected. A mouse click places the caret itself, and a
// window or popup coming back leaves it where it was.

#include <QLineEdit>

namespace kiv::ui {

class CaretStartEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// Rules of every field of the application, for the mouse and the keyboard alike:
// - a click into a masked field (an account with its check digit) puts the caret
//   at its first empty position, or selects the whole value when it is full, so
//   typed digits never land in a later place or are dropped past the end;
// - a field holding only a default of zeros ("0", "0000") is selected when entered,
//   so what is typed replaces it.
// Installed once for the application; safe to call again.
void install_field_entry_rules();

// Where a click into `field` leaves the caret by these rules (-1: the whole value selected,
// -2: the field's own placing stands).
int caret_after_click(const QLineEdit* field);

}  // namespace kiv::ui
