#pragma once
// The free-text boxes of the printing windows keep
// their text within a limit on every change, in bytes (Big5, a double-byte
// character counts two) or in characters. In a multi-line box a line break
// counts two, as it is stored (CR LF). A text over the limit keeps its longest
// beginning within it; a double-byte character that would straddle the limit
// is dropped whole.

#include "ui/byte_limit.h"

#include <QString>
#include <QStringView>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace kiv::ui {

enum class LimitUnit { Bytes, Characters };

// The longest beginning of `text` within `limit` units.
QString limit_text(QStringView text, int limit, LimitUnit unit);

// Keeps the box within the limit; `on_change` runs on every change (e.g. to
// mark the window modified), also when nothing was cut.
void hold_to_bytes(QLineEdit* field, int limit, LimitUnit unit, std::function<void()> on_change = {});
void hold_to_bytes(QPlainTextEdit* box, int limit, LimitUnit unit, std::function<void()> on_change = {});

}  // namespace kiv::ui
