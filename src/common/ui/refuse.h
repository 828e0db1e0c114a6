#pragma once
// A check of a form that fails: the clerk is told why and the caret goes back to
// the field to correct.

#include <QString>

class QWidget;

namespace kiv::ui {

// Tells `message` in an information box over `window`, then focuses `field`; false,
// for the check to return.
bool refuse(const QString& message, QWidget* field, QWidget* window);

}  // namespace kiv::ui
