#pragma once
// Work a window does when it is first shown, after its fields were filled:
// filling them has marked the window changed, and the first showing clears that.

#include <functional>

class QWidget;

namespace kiv::ui {

// Runs `work` once, when `window` receives its first show event.
void on_first_show(QWidget* window, std::function<void()> work);

}  // namespace kiv::ui
