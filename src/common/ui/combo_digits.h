#pragma once
// combo_digits_keypress: the key filter of grade, class and seat entries. Each
// member says whether Enter moves on, which digits it takes and how many
// characters the entry may hold; Backspace, Tab and Enter always pass, every
// other typed character is dropped. Keys that type nothing (arrows, Delete)
// are not filtered.

#include <QChar>
#include <QStringList>

class QComboBox;
class QWidget;

namespace kiv::ui {

struct DigitEntry {
    bool enter_moves = true;  // Enter moves the focus on as Tab would (the Enter itself passes)
    QChar first = QLatin1Char('0');
    QChar last = QLatin1Char('9');
    // A digit passes while the whole text, selected characters included, is shorter
    // than this (typing over a selection does not make room); 0: no cap.
    int cap = 0;
};

// The members of the family. A grade takes one digit, so only into an empty box;
// grades 10 to 12 and the kindergarten years are chosen from the list.
inline constexpr DigitEntry grade_entry(QChar last_digit = QLatin1Char('9'), bool enter_moves = true) {
    return {enter_moves, QLatin1Char('1'), last_digit, 1};
}
inline constexpr DigitEntry class_entry(bool enter_moves = true) { return {enter_moves, QLatin1Char('0'), QLatin1Char('9'), 2}; }
inline constexpr DigitEntry seat_entry(bool enter_moves = true) { return {enter_moves, QLatin1Char('0'), QLatin1Char('9'), 3}; }
// Program 1200's single-entry fields: any digit, no cap (the fields set their own limits).
inline constexpr DigitEntry open_digits() { return {false, QLatin1Char('0'), QLatin1Char('9'), 0}; }

// Whether the rule lets `c` into an entry holding `length` characters.
bool digit_entry_passes(const DigitEntry& rule, QChar c, int length);

// Installs the filter on a combo box (and its text) or a line edit.
void combo_digits_keypress(QWidget* entry, const DigitEntry& rule);

// The entries of a month or day list: "01" to `last` in two digits.
QStringList two_digit_entries(int last);
// The entry of `combo` whose number the typed digits are ("1" is "01"); -1
// when the text is no number or the list holds none of it.
int number_entry(const QComboBox* combo, const QString& typed);
// An editable list of numbers (the months and days of a date) takes what is
// typed as a number: "1" chooses 01 and "1" then "0" chooses 10, where the
// combo's own completion would take "1" for 10, the first entry beginning
// with it. When the text is left (Enter, Tab, a click elsewhere) the entry of
// that number is chosen; a number the list does not hold chooses nothing and
// keeps its text, which the date's check then refuses. Nothing typed is
// added to the list.
void number_list(QComboBox* combo);

}  // namespace kiv::ui
