#pragma once
// The window-level keyboard rules every program follows: Alt with the letter
// that ends a button caption presses that button (of the tab shown), Enter
// moves to the next field, the typed-character filters of some programs, and
// the arrow keys as previous/next field in others. A window opts in with one call.

#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;
class QLineEdit;

namespace kiv::ui {

enum class CharFilter {
    None,
    DigitsOnly,  // digits, Backspace, Tab, Enter pass; other characters are dropped
    UserIds,     // digits, capitals A-Z, "[" and "\", Backspace, Tab, Enter pass
};

struct FormKeys {
    bool uppercase = false;  // typed a-z arrive as A-Z
    bool enter_tab = false;  // Enter moves to the next field
    CharFilter filter = CharFilter::None;
    bool arrows_move = false;  // Up: previous field, Down: next field
    // With arrows_move: on a closed list Up and Down choose its previous or next
    // entry, as a list does, and move to no other field.
    bool lists_keep_arrows = false;
    // When set and false, Enter does not move on (e.g. while a given tab is shown).
    std::function<bool()> enter_tab_enabled;
};

// Installs the rules on a window; they live as long as the window.
void install_form_keys(QWidget* window, const FormKeys& keys = {});

// The letter that ends a caption ("離開 E" -> 'E'), or a null QChar.
QChar accelerator_letter(const QString& caption);

// Where Up and Down move between fields, a list combo still takes them first as
// its own list movement (the key is not swallowed): the combo gets `key` past
// every key filter, then the caller moves the focus. Other widgets are left alone.
void move_in_list(QWidget* widget, const QKeyEvent* key);
// True while move_in_list hands a key to a combo: filters that move the focus let it pass.
bool moving_in_list();

// Moves the focus as Tab / Shift+Tab would from the focused widget.
void focus_next(QWidget* from);
void focus_previous(QWidget* from);

// Enter on a single field moves to the next field (enter_next_keypress).
void enter_next(QWidget* field);

// Full field: when the text reaches `length` with the caret at its end, move on.
// A bare Tab or Enter that is the next key after that move is dropped, so it
// does not move the focus a second time.
void advance_when_full(QLineEdit* field, int length);

}  // namespace kiv::ui
