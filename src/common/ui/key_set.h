#pragma once
// Key sets: which typed characters a field takes. A key press is judged by the
// character it types as the old KeyPress event saw it: Backspace types 8 and
// Enter 13, and a set says whether it takes them. Tab, Delete, Escape, the
// arrows and the function keys type nothing and are never filtered; nor are
// Alt combinations (a button's letter) or Ctrl combinations (editing commands),
// unless a field asks for Ctrl with a letter to count as its control character.

#include <QChar>
#include <functional>

class QKeyEvent;
class QWidget;

namespace kiv::ui {

// The character `key` types (the first of a composed text), or a null QChar for a key that types nothing.
// `control_letters`: Ctrl with a letter types its control character (Ctrl+V is 22),
// so a set that refuses it refuses the paste as well.
QChar typed_char(const QKeyEvent* key, bool control_letters = false);

// A set of typed characters.
using KeySet = std::function<bool(QChar)>;

// Drops the characters typed into `field` that `set` does not take; keys pass.
void take_only(QWidget* field, KeySet set);

// The sets fields share.
bool digits(QChar c);        // 0 to 9
bool digits_enter(QChar c);  // 0 to 9 and Enter; not Backspace
bool digit_keys(QChar c);    // 0 to 9, Backspace, Tab and Enter

}  // namespace kiv::ui
