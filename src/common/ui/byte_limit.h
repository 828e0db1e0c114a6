#pragma once
// A text field held to a byte limit in Big5 (a character outside
// ASCII counts two bytes). Applied on every change of the field.

#include <QString>
#include <functional>

class QLineEdit;

namespace kiv::ui {

// Cuts the field's text to `bytes` as the rule says; returns true when it cut.
bool apply_byte_limit(QLineEdit* field, int bytes);

// Keeps the field within `bytes` on every change; `on_change` (may be empty)
// runs on each change after the rule, e.g. to set a window's modified flag.
void hold_to_bytes(QLineEdit* field, int bytes, std::function<void()> on_change = {});

// Characters Big5 cannot hold (simplified-only, emoji, rare ones beyond it) never
// reach a field: what the user types or pastes loses them, and a message names
// the first one: "「这」無法以 Big5 儲存". Empty when every character can be held.
QString big5_refusal(QStringView text);
// The text without the characters Big5 cannot hold.
QString big5_only(QStringView text);
// Applies the rule to a field's text after a user's edit; true when something was taken out.
bool refuse_non_big5(QLineEdit* field);
// Every text field of the application, grid cell editors and editable combo boxes
// included, follows the rule on every edit by the user. Safe to call more than once.
void refuse_non_big5_everywhere();

}  // namespace kiv::ui
