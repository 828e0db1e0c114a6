#pragma once
// The Chinese input method per field: on for fields that take Chinese text,
// off for codes, numbers and dates. Qt keeps the switch per widget.

class QWidget;

namespace kiv::ui {

enum class Ime { On, Off };

void ime_on();  // the focused widget takes Chinese text

// The field switches the input method as it gets the focus.
void field_ime(QWidget* field, Ime mode);
bool ime_enabled(const QWidget* field);

}  // namespace kiv::ui
