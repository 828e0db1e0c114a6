#pragma once
// maxlen: a text field held to a byte limit in Big5 (a character outside
// ASCII counts two bytes). Applied on every change of the field.

#include <functional>

class QLineEdit;
class QComboBox;

namespace kiv::ui {

// Cuts the field's text to `bytes` as the rule says; returns true when it cut.
bool apply_byte_limit(QLineEdit* field, int bytes);

// Keeps the field within `bytes` on every change; `on_change` (may be empty)
// runs on each change after the rule, e.g. to set a window's modified flag.
void hold_to_bytes(QLineEdit* field, int bytes, std::function<void()> on_change = {});

// The same rule on an editable combo box's text (maxlen2).
void hold_to_bytes(QComboBox* combo, int bytes);

}  // namespace kiv::ui
