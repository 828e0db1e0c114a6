#pragma once
// The help window moved down to the dialogs, where the program frame reaches it.

#include "dialogs/help_window.h"

namespace kiv::ui {
using dialogs::HelpWindow;
using dialogs::show_help;
}  // namespace kiv::ui
