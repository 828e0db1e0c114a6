/*
 * Moves rows between two grids at the click of four buttons, and keeps the owner and the right
 * rows as loaded for later comparison. A move appends the row to the receiving grid, makes it
 * current there and then removes it from the giving grid. The public moves then settle the giving
 * grid's current row and emit moved(). Before load() and after clear() they return 0.
 */
#include "ui/two_lists.h"

#include "dialogs/message_box.h"

#include <QAbstractButton>

namespace kiv::ui {

TwoLists::TwoLists(CodeGrid* left, CodeGrid* right, QAbstractButton* insert, QAbstractButton* remove, QAbstractButton* insert_all,
                   QAbstractButton* remove_all, const TwoListsSetup& setup, QObject* parent)
    : QObject(parent), left_(left), right_(right), setup_(setup) {
    connect(insert, &QAbstractButton::clicked, this, [this] { this->insert(); });
    connect(remove, &QAbstractButton::clicked, this, [this] { this->remove(); });
    connect(insert_all, &QAbstractButton::clicked, this, [this] { this->insert_all(); });
    connect(remove_all, &QAbstractButton::clicked, this, [this] { this->remove_all(); });
}

// Later moves change the grids but not listed_, so listed() and assigned() drift apart as the user
// works.
void TwoLists::load(const QVariant& owner, const QList<QVariantList>& left_rows, const QList<QVariantList>& right_rows) {
    left_->grid()->load(left_rows);
    right_->grid()->load(right_rows);
    owner_ = owner;
    listed_ = right_rows;
    loaded_ = true;
    if (!left_rows.isEmpty()) left_->set_current(0, 0);
    if (!right_rows.isEmpty()) right_->set_current(0, 0);
}

void TwoLists::clear() {
    left_->grid()->clear();
    right_->grid()->clear();
    owner_ = QVariant();
    listed_.clear();
    loaded_ = false;
}

// The result follows the receiving grid's column order, whatever the order in the source. A column
// the source lacks takes its default by name, or an invalid QVariant when there is none.
QVariantList TwoLists::carry(const GridModel* from, int row, const GridModel* to, const QVariantMap& defaults) {
    QVariantList out;
    for (int c = 0; c < to->columnCount(); ++c) {
        const QString name = to->column(c).name;
        const int source = from->column_of(name);
        out.append(source >= 0 ? from->value(row, source) : defaults.value(name));
    }
    return out;
}

// After a removal the next row has moved up into the same index. Removing row 4 of rows 0 to 4
// leaves n = 4, so min(4, 3) selects row 3, the new last one.
void TwoLists::keep_current(CodeGrid* grid, int row) {
    const int n = grid->grid()->data_rows();
    if (n == 0) return;
    const int c = std::max(0, grid->current_column());
    grid->set_current(std::min(row, n - 1), c);
}

// The limit is tested before either grid changes: with max_assigned 3 and three rows on the right,
// the message appears and the row stays on the left.
bool TwoLists::move_in(int row) {
    if (setup_.max_assigned > 0 && right_->grid()->data_rows() >= setup_.max_assigned) {
        dialogs::inform(setup_.too_many, left_->window());
        return false;
    }
    QVariantMap defaults = setup_.assigned_defaults;
    // The owner replaces a default set under the same column name.
    if (!setup_.owner_column.isEmpty()) defaults.insert(setup_.owner_column, owner_);
    const int added = right_->grid()->append_row(setup_.carry_in ? setup_.carry_in(left_->grid(), row)
                                                                 : carry(left_->grid(), row, right_->grid(), defaults));
    show_added(right_, added);
    left_->grid()->remove_row(row);
    return true;
}

void TwoLists::move_out(int row) {
    const int added = left_->grid()->append_row(setup_.carry_out ? setup_.carry_out(right_->grid(), row)
                                                                 : carry(right_->grid(), row, left_->grid(), {}));
    show_added(left_, added);
    right_->grid()->remove_row(row);
}

// The moved row becomes the receiving list's current row, so a move back needs no click.
void TwoLists::show_added(CodeGrid* grid, int row) {
    // A grid without a current column gets its first column that is not hidden, or column 0 if all
    // are hidden.
    int column = grid->current_column();
    for (int c = 0; column < 0 && c < grid->grid()->columnCount(); ++c)
        if (!grid->grid()->column(c).hidden) column = c;
    grid->set_current(row, std::max(0, column));
}

int TwoLists::insert() {
    const int row = left_->current_row();
    if (!loaded_ || row < 0) return 0;
    if (!move_in(row)) return 0;
    keep_current(left_, row);
    emit moved();
    return 1;
}

// Row 0 is taken each time because the rest move up. A refusal at the limit ends the loop, so the
// message shows once and the rows already moved stay moved.
int TwoLists::insert_all() {
    if (!loaded_ || left_->current_row() < 0) return 0;
    int moved_rows = 0;
    while (left_->grid()->data_rows() > 0 && move_in(0)) ++moved_rows;
    keep_current(left_, 0);
    if (moved_rows > 0) emit moved();
    return moved_rows;
}

int TwoLists::remove() {
    const int row = right_->current_row();
    if (!loaded_ || row < 0) return 0;
    move_out(row);
    keep_current(right_, row);
    emit moved();
    return 1;
}

int TwoLists::remove_all() {
    if (!loaded_ || right_->current_row() < 0) return 0;
    int moved_rows = 0;
    while (right_->grid()->data_rows() > 0) {
        move_out(0);
        ++moved_rows;
    }
    emit moved();
    return moved_rows;
}

QList<QVariantList> TwoLists::assigned() const {
    QList<QVariantList> out;
    for (int row = 0; row < right_->grid()->data_rows(); ++row) out << right_->grid()->row_values(row);
    return out;
}

}  // namespace kiv::ui
