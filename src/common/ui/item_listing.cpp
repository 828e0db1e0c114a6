#include "ui/item_listing.h"

#include "text/number.h"
#include "ui/code_grid.h"
#include "ui/form_keys.h"
#include "ui/ime.h"

#include <QWidget>

namespace kiv::ui {

namespace {

qint64 amount_of(const QString& text) { return text::leading_whole(text, 2147483647LL).value_or(0); }

struct Column {
    const char* name;
    const char* header;
    int width;
};
// The shown columns after the grade, then the held ones.
const Column kShown[] = {{"ClsID", "班級", 615},  {"SeatNo", "座號", 630},       {"StdName", "姓名", 1380},
                         {"StdSex", "性別", 690}, {"GrpName", "繳費群組", 1920}, {"ItemName", "繳費項目", 1605},
                         {"ItemAmt", "金額", 0}};
const char* const kHeld[] = {"Grade", "PreWay", "StdID", "TranDay", "GrpID", "ItemID", "DelMark", "rowid"};

}  // namespace

GridSetup item_listing_grid(const ListingGridOptions& options) {
    GridSetup s;
    auto shown = [&](const QString& name, const QString& header, int width) {
        GridColumn g;
        g.name = name;
        g.header = header;
        g.width = width;
        g.editable = false;
        g.stored = false;
        s.columns << g;
    };
    shown(QStringLiteral("Str_Grade"), QStringLiteral("年級"), 645);
    for (const Column& c : kShown) shown(QLatin1String(c.name), QString::fromUtf8(c.header), c.width);
    GridColumn& amount = s.columns[kListingAmount];
    amount.width = options.amount_width;
    amount.editable = true;
    amount.stored = true;
    amount.numeric = true;
    amount.amount = true;
    amount.byte_limit = options.click_cut;
    amount.takes = options.amount_takes;
    for (const char* name : kHeld) {
        GridColumn g;
        g.name = QLatin1String(name);
        g.editable = false;
        g.stored = false;
        g.hidden = true;
        s.columns << g;
    }
    s.key_column = QStringLiteral("rowid");
    return s;
}

void keep_to_amounts(CodeGrid* grid) {
    grid->on_enter = [grid] {
        const int row = grid->current_row();
        if (row >= 0 && row + 1 < grid->grid()->data_rows())
            grid->set_current(row + 1, kListingAmount);
        else
            focus_next(grid);
    };
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                     [grid](const QModelIndex& now, const QModelIndex&) {
                         if (now.isValid() && now.column() != kListingAmount) grid->set_current(now.row(), kListingAmount);
                     });
    field_ime(grid, Ime::Off);
}

void batch_update(GridModel* grid, const QString& group_name, const QString& item_name, qint64 amount) {
    for (int r = 0; r < grid->data_rows(); ++r)
        if (grid->text(r, QStringLiteral("GrpName")) == group_name && grid->text(r, QStringLiteral("ItemName")) == item_name)
            grid->set_value(r, kListingAmount, amount);
}

ListingTotals listing_totals(const GridModel* grid) {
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
        t.amount += amount_of(grid->text(r, kListingAmount));
    }
    return t;
}

QList<QVariantList> listing_rows(const GridModel* grid) {
    QList<QVariantList> rows;
    for (int r = 0; r < grid->data_rows(); ++r) {
        QVariantList row;
        for (int c = 0; c < grid->columnCount(); ++c) row << grid->value(r, c);
        row[kListingAmount] = amount_of(grid->text(r, kListingAmount));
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
