#pragma once
// The item amounts a payment listing's grid changed, written to KIV9_PayItem in
// the save's transaction (2300, 2320, the item-amount utility).

#include "db/database.h"
#include "db/listed_edits.h"

#include <QList>
#include <QVariantList>

namespace kiv::collection {

// Each amount goes in over the amount listed, by the item row's rowid; an item row
// changed or gone since the listing (its payment regenerated, even with the same
// values) refuses the write, so the save rolls back whole. The refusal names the
// row's student ("3-2-15 王小明") as `listed` (the listing's rows, in the order of
// its column table) holds her: the rowid of a row gone tells the clerk nothing.
db::Guarded write_item_amounts(db::Connection& c, const db::ListedEdits& edits, const QList<QVariantList>& listed);

}  // namespace kiv::collection
