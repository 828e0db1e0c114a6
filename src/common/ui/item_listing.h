#pragma once
// The grid of an item listing (the fee-adjustment windows): the shown columns of
// the listing's column table with only the amount editable, the held columns
// beside them, the batch update of one group's item by names, the totals under
// the grid and the enabling of the batch button. The rows come in the table's order.

#include "db/listed_columns.h"
#include "ui/code_grid.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <span>

class QWidget;

namespace kiv::ui {

struct ListingGridOptions {
    std::span<const db::ListedColumn> columns;  // the listing's column table
    int amount = -1;                            // its amount column, the one a clerk types into
    int amount_width = 1515;                    // twips
    int click_cut = 6;                          // bytes a click cuts the amount to; 0: the window cuts it
    std::function<bool(QChar)> amount_takes;    // typed characters the amount cell takes
};
GridSetup item_listing_grid(const ListingGridOptions& options);

// The grid works in its amount column: Enter moves down it (from the last row to
// the next field), the cursor always comes back to it, and no Chinese is typed.
void keep_to_amounts(CodeGrid* grid, int amount);

// Sets the amount of every row whose group and item names are the given ones.
void batch_update(GridModel* grid, int amount_column, const QString& group_name, const QString& item_name, qint64 amount);

// Payments listed (consecutive rows of one student and group count once) and the
// sum of the amounts as the grid shows them.
struct ListingTotals {
    qint64 count = 0;
    qint64 amount = 0;
};
ListingTotals listing_totals(const GridModel* grid, int amount);

// The rows as they stand, the amount read from the cell's text.
QList<QVariantList> listing_rows(const GridModel* grid, int amount);

// Whether the batch button may be pressed: group and item chosen, and an amount
// present (need_amount) or above zero (positive).
bool batch_button_on(const QString& group, const QString& item, const QString& amount, bool need_amount, bool positive);

}  // namespace kiv::ui
