#pragma once
// The item amounts a payment listing's grid changed, written to KIV9_PayItem in
// the save's transaction (2300, 2320, the item-amount utility).

#include "db/database.h"
#include "db/listed_edits.h"

namespace kiv::collection {

// Each amount goes in over the amount listed, by the item row's rowid; an item row
// changed or gone since the listing refuses the write (the box names no row), so
// the save rolls back whole.
db::Guarded write_item_amounts(db::Connection& c, const db::ListedEdits& edits);

}  // namespace kiv::collection
