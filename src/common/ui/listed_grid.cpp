#include "ui/listed_grid.h"

namespace kiv::ui {

QList<GridColumn> listed_grid_columns(std::span<const db::ListedColumn> table) {
    QList<GridColumn> columns;
    for (const db::ListedColumn& c : table) {
        GridColumn g;
        g.name = QLatin1String(c.name);
        if (c.header) g.header = QString::fromUtf8(c.header);
        g.width = c.width;
        g.hidden = !db::shown(c);
        g.editable = !g.hidden;
        columns << g;
    }
    return columns;
}

}  // namespace kiv::ui
