#pragma once
// The one way a window shows how a run ended.

#include "app/ending.h"
#include "frame/sql_messages.h"

class QWidget;

namespace kiv::app {

// Shows the ending's box (nothing for Box::None), restoring the wait cursor first.
void show_ending(const Ending& ending, QWidget* parent = nullptr);

}  // namespace kiv::app
