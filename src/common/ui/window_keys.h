#pragma once
// A window's own keys, judged by a filter on the whole application before any
// control sees them. A key reaches the focused control and then its parents:
// it is judged once, where it was typed.

#include <functional>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace kiv::ui {

// The key press `event` when `watched` is the focused control of `window` or
// the window itself; null for anything else.
const QKeyEvent* window_key(const QWidget* window, QObject* watched, QEvent* event);

// Alt with a letter typed in `window`: with Alt alone `accelerator` gets the key;
// either way the key never reaches a field (true). False for any other event.
bool alt_letter(const QWidget* window, QObject* watched, QEvent* event, const std::function<void(int key)>& accelerator);

}  // namespace kiv::ui
