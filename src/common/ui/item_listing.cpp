#include "ui/item_listing.h"

#include "text/number.h"
#include "ui/code_grid.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/listed_grid.h"

#include <QWidget>

namespace kiv::ui {

namespace {

qint64 amount_of(const QString& text) { return text::leading_whole(text, 2147483647LL).value_or(0); }

}  // namespace

GridSetup item_listing_grid(const ListingGridOptions& options) {
    GridSetup s;
    s.columns = listed_grid_columns(options.columns);
    for (GridColumn& g : s.columns) {
        g.editable = false;
        g.stored = false;
    }
    GridColumn& amount = s.columns[options.amount];
    amount.width = options.amount_width;
    amount.editable = true;
    amount.stored = true;
    amount.numeric = true;
    amount.amount = true;
    amount.byte_limit = options.click_cut;
    amount.takes = options.amount_takes;
    s.key_column = QStringLiteral("rowid");
    return s;
}

void keep_to_amounts(CodeGrid* grid, int amount) {
    grid->on_enter = [grid, amount] {
        const int row = grid->current_row();
        if (row >= 0 && row + 1 < grid->grid()->data_rows())
            grid->set_current(row + 1, amount);
        else
            focus_next(grid);
    };
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                     [grid, amount](const QModelIndex& now, const QModelIndex&) {
                         if (now.isValid() && now.column() != amount) grid->set_current(now.row(), amount);
                     });
    field_ime(grid, Ime::Off);
}

void batch_update(GridModel* grid, int amount_column, const QString& group_name, const QString& item_name, qint64 amount) {
    for (int r = 0; r < grid->data_rows(); ++r)
        if (grid->text(r, QStringLiteral("GrpName")) == group_name && grid->text(r, QStringLiteral("ItemName")) == item_name)
            grid->set_value(r, amount_column, amount);
}

ListingTotals listing_totals(const GridModel* grid, int amount) {
    ListingTotals t;
    qint64 last_group = -1;
    QString last_student;
    for (int r = 0; r < grid->data_rows(); ++r) {
        const qint64 group = db::number(grid->value(r, QStringLiteral("GrpID")));
        const QString student = grid->text(r, QStringLiteral("StdID"));
        if (group != last_group || student != last_student) {
            ++t.count;
            last_group = group;
            last_student = student;
        }
        t.amount += amount_of(grid->text(r, amount));
    }
    return t;
}

QList<QVariantList> listing_rows(const GridModel* grid, int amount) {
    QList<QVariantList> rows;
    for (int r = 0; r < grid->data_rows(); ++r) {
        QVariantList row;
        for (int c = 0; c < grid->columnCount(); ++c) row << grid->value(r, c);
        row[amount] = amount_of(grid->text(r, amount));
        rows << row;
    }
    return rows;
}

bool batch_button_on(const QString& group, const QString& item, const QString& amount, bool need_amount, bool positive) {
    bool on = !group.isEmpty() && !item.isEmpty();
    if (need_amount) on = on && !amount.isEmpty();
    if (positive) on = on && text::leading_number(amount) > 0;
    return on;
}

}  // namespace kiv::ui
