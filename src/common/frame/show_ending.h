#pragma once
// The one way a window shows how a run ended.

#include "app/ending.h"
#include "frame/sql_messages.h"

class QWidget;

namespace kiv::frame {

// Shows the ending's box (nothing for Box::None), restoring the wait cursor first.
void show_ending(const app::Ending& ending, QWidget* parent = nullptr);

}  // namespace kiv::frame
