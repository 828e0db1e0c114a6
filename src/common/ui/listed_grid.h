#pragma once
// A grid's columns taken from the column table of the query that fills it, so
// that the grid and the select list cannot drift apart.

#include "db/listed_columns.h"
#include "ui/code_grid.h"

#include <QList>
#include <span>

namespace kiv::ui {

// The table's columns in its order: a shown one under its header at its width,
// editable; a held one hidden and locked (its header and width kept when it has
// them). What a window adds to a column (locking, input method, typing rules,
// numbers) it sets by the column's id, which is its place in the list.
QList<GridColumn> listed_grid_columns(std::span<const db::ListedColumn> table);

}  // namespace kiv::ui
