#pragma once
// The one way a window shows how a run ended.

#include "app/ending.h"
#include "frame/sql_messages.h"

class QWidget;

namespace kiv::frame {

// Shows the ending's box (nothing for Box::None), restoring the wait cursor first.
void show_ending(const app::Ending& ending, QWidget* parent = nullptr);

// A list filler that could not read (its description and the engine's number, as
// the fillers of ui/lists.h give them): the error box, the reason in Chinese.
void show_list_failure(const QString& description, int number, QWidget* parent = nullptr);

}  // namespace kiv::frame
