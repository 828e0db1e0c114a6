#pragma once
// The one way a window shows how a run ended.

#include "app/ending.h"
#include "frame/sql_messages.h"

class QWidget;

namespace kiv::frame {

// Shows the ending's box (nothing for Box::None), restoring the wait cursor first.
void show_ending(const app::Ending& ending, QWidget* parent = nullptr);

// A list filler that could not read (the outcome the fillers of ui/lists.h
// answer): the error box, the reason in Chinese.
void show_list_failure(const db::Outcome& failed, QWidget* parent = nullptr);

// Whether a list fill went through; a failed one is told (show_list_failure) and
// answers false, so the caller stops rather than go on with an empty list.
bool list_filled(const db::Outcome& fill, QWidget* parent = nullptr);

}  // namespace kiv::frame
