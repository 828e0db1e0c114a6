/*
 * Caps the current grid cell at a number of Big5 bytes, on its open line editor if there is one,
 * else on its stored value.
 */
#include "ui/maxlen3.h"

#include "text/big5.h"
#include "ui/byte_limit.h"
#include "ui/code_grid.h"

#include <QLineEdit>

namespace kiv::ui {

bool maxlen3(CodeGrid* grid, int bytes) {
    if (auto* edit = qobject_cast<QLineEdit*>(grid->open_editor())) return apply_byte_limit(edit, bytes);
    const int r = grid->current_row();
    const int c = grid->current_column();
    if (r < 0 || c < 0) return false;
    const QVariant v = grid->grid()->value(r, c);
    if (v.isNull()) return false;
    const QString t = v.toString();
    const QString kept = text::big5_left(t, bytes);
    // Equal text means nothing was cut, so the cell is not written again.
    if (kept == t) return false;
    grid->grid()->set_value(r, c, kept);
    return true;
}

}  // namespace kiv::ui
