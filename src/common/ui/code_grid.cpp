#include "ui/code_grid.h"

#include "db/schema.h"
#include "dialogs/message_box.h"
#include "ui/key_set.h"

#include "text/big5.h"
#include "ui/byte_limit.h"
#include "ui/grid_typing.h"
#include "ui/lists.h"
#include "ui/place.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSet>
#include <QStyledItemDelegate>
#include <algorithm>

namespace kiv::ui {

GridSetup code_table(const TableColumn& code, const TableColumn& name, int max_rows) {
    GridColumn c;
    c.name = code.name;
    c.header = code.header;
    c.width = code.width;
    c.byte_limit = code.byte_limit;
    c.digits_only = true;
    c.numeric = true;
    c.ime = Ime::Off;
    GridColumn n;
    n.name = name.name;
    n.header = name.header;
    n.width = name.width;
    n.byte_limit = name.byte_limit;
    n.ime = Ime::On;
    GridColumn mark;
    mark.name = QStringLiteral("Can_del");
    mark.hidden = true;
    mark.editable = false;
    GridSetup s;
    s.columns = {c, n, mark};
    s.key_column = code.name;
    s.in_use_column = mark.name;
    s.allow_add = true;
    s.max_rows = max_rows;
    s.enter_adds_rows = true;
    return s;
}

namespace {

class SpaceDoubleClicks : public QObject {
public:
    explicit SpaceDoubleClicks(CodeGrid* grid) : QObject(grid), grid_(grid) { grid->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space || key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier) ||
            grid_->open_editor())
            return false;
        const QModelIndex at = grid_->currentIndex();
        if (!at.isValid() || (grid_->model()->flags(at) & Qt::ItemIsEditable)) return false;
        const GridModel* m = grid_->grid();
        emit grid_->double_clicked(at.row() < m->data_rows() ? at.row() : -1, at.column());
        emit grid_->doubleClicked(at);
        return true;
    }

private:
    CodeGrid* grid_;
};

}  // namespace

void space_double_clicks(CodeGrid* grid) { new SpaceDoubleClicks(grid); }

bool digit_key_passes(QChar c) { return digit_keys(c); }
bool signed_amount_key_passes(QChar c) { return digit_keys(c) || c == QLatin1Char('-'); }

namespace {

bool same(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

void set_ime_attribute(QWidget* w, bool on) {
    if (!w || w->testAttribute(Qt::WA_InputMethodEnabled) == on) return;
    w->setAttribute(Qt::WA_InputMethodEnabled, on);
    if (w->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

// Typed characters of a digit column's editor.
class DigitKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const QChar c = typed_char(static_cast<QKeyEvent*>(event));
        return !c.isNull() && !digit_key_passes(c);
    }
};

}  // namespace

// ---------------------------------------------------------------- model

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::set_setup(const GridSetup& setup) {
    beginResetModel();
    setup_ = setup;
    rows_.clear();
    deleted_.clear();
    placeholder_ = should_add(0);
    endResetModel();
}

int GridModel::column_of(const QString& name) const {
    for (int i = 0; i < setup_.columns.size(); ++i)
        if (setup_.columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool GridModel::should_add(int rows) const { return setup_.allow_add && (setup_.max_rows <= 0 || rows < setup_.max_rows); }

bool GridModel::adding() const { return placeholder_; }

void GridModel::load(const QList<QVariantList>& rows) {
    beginResetModel();
    rows_.clear();
    deleted_.clear();
    const int n = int(setup_.columns.size());
    for (const QVariantList& r : rows) {
        Row row;
        row.values = r.mid(0, n);
        while (row.values.size() < n) row.values.append(QVariant());
        row.original = row.values;
        rows_.append(row);
    }
    placeholder_ = should_add(data_rows());
    endResetModel();
}

void GridModel::clear() { load({}); }

QVariant GridModel::value(int row, int column) const {
    if (row < 0 || row >= data_rows() || column < 0 || column >= setup_.columns.size()) return {};
    return rows_.at(row).values.at(column);
}

QVariant GridModel::value(int row, const QString& column) const { return value(row, column_of(column)); }

QString GridModel::text(int row, int column) const { return db::text(value(row, column)); }
QString GridModel::text(int row, const QString& column) const { return text(row, column_of(column)); }

QVariantList GridModel::row_values(int row) const {
    return row >= 0 && row < data_rows() ? rows_.at(row).values : QVariantList();
}

void GridModel::set_value(int row, int column, const QVariant& v) {
    if (row < 0 || row >= data_rows() || column < 0 || column >= setup_.columns.size()) return;
    rows_[row].values[column] = v;
    emit dataChanged(index(row, column), index(row, column));
}

void GridModel::set_value(int row, const QString& column, const QVariant& v) { set_value(row, column_of(column), v); }

int GridModel::append_row(const QVariantList& values) {
    const int n = data_rows();
    Row row;
    row.is_new = true;
    row.values = values.mid(0, setup_.columns.size());
    while (row.values.size() < setup_.columns.size()) row.values.append(QVariant());
    if (placeholder_) {
        // The blank line itself becomes the row, so the cursor and an open editor on
        // it stay on the row being typed; a new blank line follows unless the grid is full.
        rows_.append(row);
        if (should_add(n + 1)) {
            placeholder_ = false;
            beginInsertRows({}, n + 1, n + 1);
            placeholder_ = true;
            endInsertRows();
        } else {
            placeholder_ = false;
        }
        emit dataChanged(index(n, 0), index(n, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, n, n);
    } else {
        beginInsertRows({}, n, n);
        rows_.append(row);
        endInsertRows();
    }
    return n;
}

void GridModel::remove_row(int row) {
    if (row < 0 || row >= data_rows()) return;
    beginRemoveRows({}, row, row);
    const Row gone = rows_.takeAt(row);
    if (!gone.is_new) deleted_.append(gone.original);
    endRemoveRows();
    sync_placeholder();
}

void GridModel::sync_placeholder() {
    const bool want = should_add(data_rows());
    if (want == placeholder_) return;
    const int n = data_rows();
    if (want) {
        beginInsertRows({}, n, n);
        placeholder_ = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, n, n);
        placeholder_ = false;
        endRemoveRows();
    }
}

bool GridModel::is_blank(int row) const {
    for (int c = 0; c < setup_.columns.size(); ++c)
        if (!setup_.columns.at(c).hidden && !text(row, c).isEmpty()) return false;
    return true;
}

bool GridModel::in_use(int row) const {
    return !setup_.in_use_column.isEmpty() && text(row, setup_.in_use_column) == QLatin1String("1");
}

void GridModel::mark_in_use(const QList<QVariantList>& used) {
    QSet<qint64> codes;
    for (const QVariantList& r : used) codes.insert(db::number(r.value(0)));
    const int key = column_of(setup_.key_column);
    for (int r = 0; r < data_rows(); ++r)
        set_value(r, setup_.in_use_column, codes.contains(db::number(value(r, key))) ? QStringLiteral("1") : QStringLiteral("0"));
}

QVariant GridModel::bound(int column, const QVariant& v) const {
    if (v.isNull()) return {};
    if (!setup_.columns.at(column).numeric) return v;
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return {};
    bool ok = false;
    const qlonglong whole = t.toLongLong(&ok);
    if (ok) return whole;
    const double d = t.toDouble(&ok);
    return ok ? QVariant(d) : QVariant(t);
}

bool GridModel::has_pending() const {
    if (!deleted_.isEmpty()) return true;
    for (const Row& r : rows_) {
        if (r.is_new) return true;
        for (int c = 0; c < r.values.size(); ++c)
            if (!same(bound(c, r.values.at(c)), bound(c, r.original.at(c)))) return true;
    }
    return false;
}

QList<int> GridModel::changed_rows() const {
    QList<int> out;
    for (int r = 0; r < rows_.size(); ++r)
        if (!rows_.at(r).is_new && !changed_columns(r).isEmpty()) out.append(r);
    return out;
}

QList<int> GridModel::changed_columns(int row) const {
    QList<int> out;
    if (row < 0 || row >= data_rows() || rows_.at(row).is_new) return out;
    const Row& r = rows_.at(row);
    for (int c = 0; c < setup_.columns.size(); ++c)
        if (setup_.columns.at(c).stored && !same(bound(c, r.values.at(c)), bound(c, r.original.at(c)))) out.append(c);
    return out;
}

QVariant GridModel::original(int row, int column) const {
    if (row < 0 || row >= data_rows() || column < 0 || column >= setup_.columns.size()) return {};
    return rows_.at(row).original.value(column);
}

db::ListedEdits GridModel::edits() const {
    db::ListedEdits e;
    const int key = column_of(setup_.key_column);
    e.key_column = key >= 0 ? setup_.columns.at(key).name : setup_.key_column;
    QList<int> stored;
    for (int i = 0; i < setup_.columns.size(); ++i) {
        if (!setup_.columns.at(i).stored) continue;
        stored.append(i);
        e.columns.append(setup_.columns.at(i).name);
    }
    const auto values = [&](const QVariantList& from, bool as_bound) {
        QVariantList out;
        for (int i : stored) out.append(as_bound ? bound(i, from.at(i)) : from.at(i));
        return out;
    };
    for (const QVariantList& gone : deleted_) e.deleted.append(db::ListedEdits::Row{gone.value(key), values(gone, false), {}});
    for (const Row& r : rows_) {
        if (r.is_new) continue;
        bool changed = false;
        for (int i : stored) changed = changed || !same(bound(i, r.values.at(i)), bound(i, r.original.at(i)));
        if (changed)
            e.updated.append(db::ListedEdits::Row{r.original.value(key), values(r.original, false), values(r.values, true)});
    }
    for (const Row& r : rows_)
        if (r.is_new) e.inserted.append(values(r.values, true));
    return e;
}

db::Guarded GridModel::save(const QString& table, const std::function<db::Guarded(const db::ListedEdits&)>& write) {
    failed_row_ = failed_column_ = -1;
    if (const db::Outcome refused = check_fit(table); !refused) return db::Guarded::failed(refused);
    const db::Guarded w = write(edits());
    if (w) accept_all();
    return w;
}

db::Outcome GridModel::check_fit(const QString& table) const {
    const db::Table* t = db::find_table(table);
    for (int r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_.at(r);
        for (int i = 0; i < setup_.columns.size(); ++i) {
            const GridColumn& col = setup_.columns.at(i);
            if (!col.stored || col.numeric) continue;
            const QVariant v = row.values.at(i);
            if (v.isNull() || (!row.is_new && same(v, row.original.at(i)))) continue;
            const QString value = v.toString();
            const db::Column* column = t ? t->column(col.name) : nullptr;
            const int chars = column && column->type == db::Type::Text ? column->size : 0;
            QString why = big5_refusal(value);
            if (why.isEmpty() &&
                ((chars > 0 && value.size() > chars) || (col.byte_limit > 0 && text::big5_len(value) > col.byte_limit)))
                why = db::too_long_text(col.header.isEmpty() ? col.name : col.header, chars > 0 ? chars : col.byte_limit);
            if (why.isEmpty()) continue;
            failed_row_ = r;
            failed_column_ = i;
            db::Outcome o;
            o.ok = false;
            o.kind = db::ErrorKind::TooLong;
            o.description = why;
            return o;
        }
    }
    return {};
}

void GridModel::accept_all() {
    for (Row& r : rows_) {
        r.original = r.values;
        r.is_new = false;
    }
    deleted_.clear();
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : data_rows() + (placeholder_ ? 1 : 0); }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(setup_.columns.size()); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant v = value(index.row(), index.column());
        return v.isNull() ? QString() : v.toString();
    }
    if (role == Qt::TextAlignmentRole && setup_.columns.at(index.column()).amount)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < setup_.columns.size() ? setup_.columns.at(section).header : QString();
    return section == data_rows() ? QStringLiteral("*") : QString();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& col = setup_.columns.at(index.column());
    if (!col.editable) return f;
    // The key of a row in use never changes.
    if (index.column() == column_of(setup_.key_column) && index.row() < data_rows() && in_use(index.row())) return f;
    return f | Qt::ItemIsEditable;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& v, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const QString typed = v.toString();
    int row = index.row();
    if (row >= data_rows()) {
        if (typed.isEmpty()) return true;  // nothing typed into the blank line
        row = append_row();
    } else if (same(rows_.at(row).values.at(index.column()), typed) ||
               (typed.isEmpty() && rows_.at(row).values.at(index.column()).isNull())) {
        return true;
    }
    rows_[row].values[index.column()] = typed;
    emit dataChanged(this->index(row, index.column()), this->index(row, index.column()));
    emit edited(row, index.column());
    return true;
}

// ---------------------------------------------------------------- view

// A cell being typed in keeps to its column's Big5 byte width: what goes past it
// is not taken, and the caret stays where the typing was.
void hold_while_typing(QLineEdit* edit, int bytes) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, bytes](const QString& typed) {
        if (text::big5_len(typed) <= bytes) return;
        const int caret = edit->cursorPosition();
        // Drop what was just typed before the caret until the rest fits.
        QString kept = typed;
        int at = caret;
        while (at > 0 && text::big5_len(kept) > bytes) {
            const int units = at >= 2 && kept.at(at - 1).isLowSurrogate() ? 2 : 1;
            kept.remove(at - units, units);
            at -= units;
        }
        if (text::big5_len(kept) > bytes) kept = text::big5_left(kept, bytes);
        edit->setText(kept);
        edit->setCursorPosition(std::min<int>(at, int(kept.size())));
    });
}

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(CodeGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        const GridColumn& col = grid_->grid()->column(index.column());
        edit->setAttribute(Qt::WA_InputMethodEnabled, col.ime == Ime::On);
        if (col.digits_only) edit->installEventFilter(new DigitKeys(edit));
        if (col.amount) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (col.byte_limit > 0) hold_while_typing(edit, col.byte_limit);
        grid_->editor_ = edit;
        const QPersistentModelIndex at(index);
        CodeGrid* grid = grid_;
        QObject::connect(edit, &QLineEdit::textEdited, grid, [grid, at] {
            if (grid->on_cell_change && at.isValid()) grid->on_cell_change(at.row(), at.column());
        });
        Q_UNUSED(option);
        return edit;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (grid_->updating_) return;  // a message of the check took the focus from the editor
        if (edit && grid_->before_col_update && index.row() < grid_->grid()->data_rows()) {
            QString text = edit->text();
            grid_->updating_ = true;
            const bool keep = grid_->before_col_update(index.row(), index.column(), text);
            grid_->updating_ = false;
            if (!keep) {
                grid_->reopen_ = CodeGrid::Reopen{QPersistentModelIndex(index), text};
                return;
            }
            if (text != edit->text()) edit->setText(text);
        }
        QStyledItemDelegate::setModelData(editor, model, index);
        if (grid_->after_col_edit && index.row() < grid_->grid()->data_rows()) grid_->after_col_edit(index.row(), index.column());
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (grid_->on_key && grid_->on_key(key)) return true;
            if (is_paste(key)) {
                grid_->paste();
                return true;
            }
            if (grid_->refuses(grid_->current_column(), key, qobject_cast<QLineEdit*>(editor))) return true;
            const int k = key->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) grid_->enter_in_editor_ = true;
        }
        // The open editor covers the current cell: a click on it is a click in the grid.
        if (event->type() == QEvent::MouseButtonPress) grid_->editor_pressed(qobject_cast<QWidget*>(editor));
        if (editor_paste_event(qobject_cast<QWidget*>(editor), event, [this](QClipboard::Mode mode) { grid_->paste(mode); }))
            return true;
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    CodeGrid* grid_;
};

CodeGrid::CodeGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    // A click on the current cell opens its editor at once (mouseReleaseEvent): the
    // view's own delayed opening refuses every typed key until it fires.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setFixedWidth(20);
    connect(model_, &GridModel::edited, this, [this] { emit changed(); });
}

void CodeGrid::set_setup(const GridSetup& setup) {
    model_->set_setup(setup);
    setSelectionBehavior(setup.whole_row ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    for (int c = 0; c < setup.columns.size(); ++c) {
        setColumnHidden(c, setup.columns.at(c).hidden);
        setColumnWidth(c, twips(setup.columns.at(c).width));
    }
    ime_column_ = -2;
}

int CodeGrid::current_row() const {
    const QModelIndex i = currentIndex();
    return i.isValid() && i.row() < model_->data_rows() ? i.row() : -1;
}

int CodeGrid::current_column() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void CodeGrid::set_current(int row, int column) {
    const QModelIndex i = model_->index(row, column);
    if (i.isValid()) setCurrentIndex(i);
}

db::Outcome CodeGrid::show_stored(const db::Read<QList<QVariantList>>& rows, const db::Read<QList<QVariantList>>& used) {
    if (!rows) return rows.outcome();
    if (!used) return used.outcome();
    const int row = current_row();
    const int column = current_column();
    model_->load(*rows);
    model_->mark_in_use(*used);
    if (row >= 0 && column >= 0) set_current(std::min(row, model_->data_rows() - 1), column);
    return {};
}

void CodeGrid::focus_cell(int row, int column) {
    setFocus(Qt::OtherFocusReason);
    set_current(row, column);
}

bool CodeGrid::follow_ime() {
    const int c = current_column();
    if (c == ime_column_) return false;
    ime_column_ = c;
    apply_ime(c);
    return true;
}

void CodeGrid::apply_ime(int column) {
    if (column < 0 || column >= model_->columnCount()) return;
    const bool on = model_->column(column).ime == Ime::On;
    set_ime_attribute(this, on);
    set_ime_attribute(open_editor(), on);
}

QWidget* CodeGrid::open_editor() const { return state() == EditingState ? editor_.data() : nullptr; }

void CodeGrid::commit_edit() {
    QWidget* editor = open_editor();
    if (!editor) return;
    commitData(editor);
    reopen_.reset();
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CodeGrid::cut_current_cell() {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) return;
    const int limit = model_->column(i.column()).byte_limit;
    if (limit <= 0 || !(model_->flags(i) & Qt::ItemIsEditable)) return;
    if (auto* edit = qobject_cast<QLineEdit*>(open_editor())) apply_byte_limit(edit, limit);
    if (i.row() >= model_->data_rows()) return;
    const QVariant v = model_->value(i.row(), i.column());
    if (v.isNull()) return;
    const QString t = v.toString();
    const QString kept = text::big5_left(t, limit);
    if (kept != t) model_->set_value(i.row(), i.column(), kept);
}

void CodeGrid::press_tab() {
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid()) setCurrentIndex(next);
}

void CodeGrid::press_enter() {
    const GridSetup& s = model_->setup();
    const int r = current_row();
    const int c = current_column();
    int last = -1;
    for (int i = 0; i < s.columns.size(); ++i)
        if (!s.columns.at(i).hidden) last = i;
    const int key = std::max(0, model_->column_of(s.key_column));
    if (r >= 0 && c == last) {
        if (r < model_->data_rows() - 1) {
            set_current(r + 1, key);
            return;
        }
        if (!model_->text(r, key).isEmpty()) {
            if (s.max_rows > 0 && model_->data_rows() >= s.max_rows) return;  // the grid is full
            const int added = model_->append_row();
            set_current(added, key);
            emit row_added();
            emit changed();
            return;
        }
    }
    press_tab();
}

void CodeGrid::enter_key() {
    if (model_->setup().enter_adds_rows)
        press_enter();
    else if (on_enter)
        on_enter();
    else
        press_tab();
}

bool CodeGrid::refuses(int column, const QKeyEvent* key, const QLineEdit* editor) const {
    if (column < 0 || column >= model_->columnCount()) return false;
    const GridColumn& col = model_->column(column);
    if (!col.takes && col.full_at <= 0) return false;
    if (key_rules_active && !key_rules_active()) return false;
    const QChar c = typed_char(key, true);
    if (c.isNull()) return false;
    const ushort code = c.unicode();
    if (code == 8 || code == 9 || code == 13 || code < 32) return false;
    if (col.takes && !col.takes(c)) return true;
    // A full cell takes nothing more unless the typed character replaces a selection.
    if (col.full_at > 0 && editor && editor->selectedText().isEmpty() && editor->text().size() >= col.full_at) return true;
    return false;
}

void CodeGrid::reenter_cell(int row, int column, const QString& text) {
    const QModelIndex i = model_->index(row, column);
    if (!i.isValid()) return;
    setCurrentIndex(i);
    QTableView::edit(i);
    if (auto* e = qobject_cast<QLineEdit*>(open_editor())) {
        e->setText(text);
        e->setCursorPosition(int(text.size()));
    }
}

void CodeGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (updating_) return;  // the check of this very cell is still running
    if (reopen_) {
        // The update was cancelled: the cursor goes back into the cell.
        const Reopen r = *reopen_;
        reopen_.reset();
        enter_in_editor_ = false;
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (r.index.isValid()) reenter_cell(r.index.row(), r.index.column(), r.text);
        return;
    }
    const bool enter = enter_in_editor_;
    enter_in_editor_ = false;
    QTableView::closeEditor(editor, hint);
    // Enter in a cell editor: the cell is kept, then Enter acts as on the grid.
    if (enter && hint == QAbstractItemDelegate::SubmitModelCache) enter_key();
}

void CodeGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid()) emit double_clicked(i.row() < model_->data_rows() ? i.row() : -1, i.column());
    if (!model_->setup().double_click_edits) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

bool CodeGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (before_col_edit && index.isValid() && state() != EditingState && index.row() < model_->data_rows() &&
        (model_->flags(index) & Qt::ItemIsEditable) && (trigger == AllEditTriggers || (editTriggers() & trigger))) {
        if (!before_col_edit(index.row(), index.column())) return false;
    }
    return QTableView::edit(index, trigger, event);
}

OpenEditor CodeGrid::typing_target() {
    return [this] { return open_editor(); };
}

void CodeGrid::paste(QClipboard::Mode mode) {
    const QList<QStringList> lines = clipboard_fields(QGuiApplication::clipboard()->text(mode));
    if (several_fields(lines))
        paste_several(lines);
    else
        paste_into(this, typing_target(), mode);
}

void CodeGrid::paste_several(const QList<QStringList>& lines) {
    const QModelIndex at = currentIndex();
    if (!at.isValid()) return;
    commit_edit();  // what is typed so far is kept; the paste then fills the cells
    const QScopedValueRollback<bool> pasting(pasting_, true);
    PasteCells cells;
    cells.next_column = [this](int column) {
        for (int c = column + 1; c < model_->columnCount(); ++c)
            if (!isColumnHidden(c)) return c;
        return -1;
    };
    cells.take_row = [this](int row) {
        if (row < model_->data_rows()) return true;
        if (row > model_->data_rows() || !model_->adding()) return false;
        return !add_row || add_row() == row;
    };
    cells.put = [this](int row, int column, const QString& text) { return put_pasted(row, column, text); };
    const QList<LeftOut> left = paste_fields(lines, at.row(), at.column(), cells);
    if (!left.isEmpty()) dialogs::inform(left_out_text(left), window());
}

QString CodeGrid::put_pasted(int row, int column, const QString& text) {
    set_current(row, column);
    if (current_row() != row && !(row == model_->data_rows() && model_->adding())) return {};
    if (!(model_->flags(model_->index(row, column)) & Qt::ItemIsEditable)) return {};
    type_keys(this, typing_target(), big5_only(text));
    auto* editor = qobject_cast<QLineEdit*>(open_editor());
    if (!editor) return {};
    const QString took = editor->text();
    commitData(editor);
    // A cell whose rule refused the text keeps its value; the paste goes on to the next cell.
    const bool refused = reopen_.has_value();
    reopen_.reset();
    enter_in_editor_ = false;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return refused ? QString() : took;
}

void CodeGrid::inputMethodEvent(QInputMethodEvent* event) {
    if (state() == EditingState) {
        QTableView::inputMethodEvent(event);
        return;
    }
    // A composition stays with the grid until the input method commits it (opening
    // the cell would move the focus and end it); the committed text is typed.
    event->accept();
    if (event->commitString().isEmpty()) return;
    type_into(this, typing_target(), event->commitString());
    QWidget* editor = open_editor();
    if (editor && !event->preeditString().isEmpty()) {
        QInputMethodEvent rest(event->preeditString(), event->attributes());
        QCoreApplication::sendEvent(editor, &rest);
    }
}

void CodeGrid::keyPressEvent(QKeyEvent* event) {
    if (on_key && on_key(event)) {
        event->accept();
        return;
    }
    if (is_paste(event)) {
        paste();
        event->accept();
        return;
    }
    if (state() != EditingState) {
        if (refuses(current_column(), event, nullptr)) {
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            enter_key();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete && on_delete_key) {
            on_delete_key();
            event->accept();
            return;
        }
        // Alt or Ctrl with a letter is a command, not a typed character: it passes on to the window.
        const QChar t = typed_char(event);
        const int c = current_column();
        if (!t.isNull() && c >= 0 && model_->column(c).digits_only && !digit_key_passes(t)) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void CodeGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex before = currentIndex();
    pressed_current_ = before.isValid() && indexAt(event->position().toPoint()) == before && state() != EditingState;
    QTableView::mousePressEvent(event);
    emit clicked_grid();
    cut_current_cell();
}

void CodeGrid::editor_pressed(QWidget* editor) {
    if (!editor || editor != open_editor()) return;
    // What is typed so far counts, as the window's click handler reads the cell.
    commitData(editor);
    emit clicked_grid();
    cut_current_cell();
}

void CodeGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const bool on_current =
        pressed_current_ && event->button() == Qt::LeftButton && indexAt(event->position().toPoint()) == currentIndex();
    pressed_current_ = false;
    if (on_current && state() != EditingState) edit(currentIndex());
}

}  // namespace kiv::ui
