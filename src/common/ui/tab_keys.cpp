#include "ui/tab_keys.h"

#include "ui/roc_date_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

namespace kiv::ui {

namespace {

// The buttons that check each other out: Qt's own rule for exclusivity.
QList<QAbstractButton*> group_of(const QAbstractButton* button) {
    if (!button || !button->isCheckable()) return {};
    if (QButtonGroup* g = button->group()) return g->exclusive() ? g->buttons() : QList<QAbstractButton*>{};
    if (!button->autoExclusive() || !button->parentWidget()) return {};
    QList<QAbstractButton*> members;
    for (QAbstractButton* b : button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->autoExclusive() && !b->group() && b->isCheckable()) members.append(b);
    return members;
}

bool in_group(const QList<QAbstractButton*>& group, const QWidget* w) {
    for (const QAbstractButton* b : group)
        if (b == w) return true;
    return false;
}

// Whether Qt's own Tab may stop on `w`.
bool qt_tab_stop(const QWidget* w, const QWidget* window) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisibleTo(window) && w->isEnabled() &&
           w->window() == window;
}

bool usable(const QWidget* w, const QWidget* window) {
    return w->focusPolicy() != Qt::NoFocus && !w->focusProxy() && w->isVisibleTo(window) && w->isEnabled() &&
           w->window() == window;
}

// The one stop of an exclusive group, at its own place in the order: the checked
// button, else the group's first. Qt takes Tab focus from a group's other buttons as
// one of them gets the focus, so the stop may have lost it: it is the stop all the same.
const QAbstractButton* stop_of_group(const QList<QAbstractButton*>& group, const QWidget* window) {
    for (const QAbstractButton* b : group)
        if (b->isChecked() && usable(b, window)) return b;
    for (const QAbstractButton* b : group)
        if (usable(b, window)) return b;
    return nullptr;
}

// Whether Tab stops on `w`: as Qt judges it, but a group of radio buttons is one stop
// both ways, where its checked button stands.
bool tab_stop(const QWidget* w, const QWidget* window) {
    const QList<QAbstractButton*> group = group_of(qobject_cast<const QAbstractButton*>(w));
    if (!group.isEmpty()) return stop_of_group(group, window) == w;
    return qt_tab_stop(w, window);
}

// The stop Qt's own Tab reaches from `from`.
QWidget* qt_next_stop(QWidget* from) {
    const QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
        if (qt_tab_stop(w, window) && !from->isAncestorOf(w)) return w;
    return nullptr;
}

// The next stop past `from` and everything inside it (a grid's open cell).
QWidget* next_stop(QWidget* from, bool forward) {
    const QWidget* window = from->window();
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain())
        if (tab_stop(w, window) && !from->isAncestorOf(w)) return w;
    return nullptr;
}

// Where Tab goes from `from`: past the rest of the group it leaves.
QWidget* group_stop(QWidget* from, bool forward) {
    const QList<QAbstractButton*> leaving = group_of(qobject_cast<QAbstractButton*>(from));
    QWidget* to = next_stop(from, forward);
    for (int guard = 0; to && in_group(leaving, to) && guard < 1000; ++guard) to = next_stop(to, forward);
    return to == from ? nullptr : to;
}

// The property naming the stop a closed ring's end goes on to (close_ring).
constexpr const char* kRingNext = "kiv_ring_next";
constexpr const char* kRingPrevious = "kiv_ring_previous";

QWidget* ring_end(const QWidget* w, bool forward) {
    QObject* to = w->property(forward ? kRingNext : kRingPrevious).value<QObject*>();
    return qobject_cast<QWidget*>(to);
}

// A note box a clerk types in: Tab leaves it as it leaves every other box (no
// note needs a tab character); a page to read keeps Tab for its links.
bool note_box(const QWidget* w) {
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    return false;
}

// Controls whose own Tab does not leave them (a list walking its rows, a page to
// read its links).
bool keeps_tab(const QWidget* w) {
    if (auto* v = qobject_cast<const QAbstractItemView*>(w)) return v->tabKeyNavigation();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->tabChangesFocus();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->tabChangesFocus();
    return false;
}

// The grid `focused` is (or whose open cell it is) when that grid walks its cells
// with Tab; null otherwise.
QTableView* walking_grid(QWidget* focused) {
    QWidget* w = focused;
    if (!qobject_cast<QTableView*>(w) && w->parentWidget()) {
        // A cell editor sits on the grid's viewport.
        auto* view = qobject_cast<QTableView*>(w->parentWidget()->parentWidget());
        w = view && view->viewport() == w->parentWidget() ? view : nullptr;
    }
    auto* grid = qobject_cast<QTableView*>(w);
    return grid && grid->tabKeyNavigation() && grid->model() ? grid : nullptr;
}

// The property that holds the first column a grid's current cell stands on (stand_from_column).
constexpr const char* kFirstStanding = "kiv_first_standing_column";

int first_standing(const QTableView* grid) { return grid->property(kFirstStanding).toInt(); }

bool enterable(const QTableView* grid, int row, int column) {
    if (grid->isRowHidden(row) || grid->isColumnHidden(column) || column < first_standing(grid)) return false;
    return grid->model()->flags(grid->model()->index(row, column, grid->rootIndex())) & Qt::ItemIsEnabled;
}

// The cell Tab reaches last (or, backwards, first), in the order the grid walks
// them: rows and columns as shown, hidden and disabled cells passed over.
QModelIndex end_cell(const QTableView* grid, bool last) {
    const QAbstractItemModel* m = grid->model();
    const int rows = m->rowCount(grid->rootIndex());
    const int columns = m->columnCount(grid->rootIndex());
    for (int i = 0; i < rows; ++i) {
        const int row = grid->verticalHeader()->logicalIndex(last ? rows - 1 - i : i);
        for (int j = 0; j < columns; ++j) {
            const int column = grid->horizontalHeader()->logicalIndex(last ? columns - 1 - j : j);
            if (enterable(grid, row, column)) return m->index(row, column, grid->rootIndex());
        }
    }
    return {};
}

// Whether any cell of the grid takes typing; a list only to choose from has nothing to walk.
bool takes_typing(const QTableView* grid) {
    if (grid->editTriggers() == QAbstractItemView::NoEditTriggers) return false;
    const QAbstractItemModel* m = grid->model();
    const int rows = m->rowCount(grid->rootIndex());
    const int columns = m->columnCount(grid->rootIndex());
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (m->flags(m->index(row, column, grid->rootIndex())) & Qt::ItemIsEditable) return true;
    return false;
}

// Tab from the grid's last cell, Shift+Tab from its first, and either from a grid
// that takes no typing, go on to the next (previous) control: no grid holds the
// keyboard. Inside, the grid walks its cells.
bool leaves_grid(const QTableView* grid, bool forward) {
    const QModelIndex end = end_cell(grid, forward);
    if (!end.isValid()) return true;
    const QModelIndex at = grid->currentIndex();
    if (!at.isValid()) return false;  // the grid's first Tab enters a cell
    return at == end || !takes_typing(grid);
}

// The cell Shift+Tab goes to from the first cell a grid stands on in its row: the
// last it stands on in a row above. Invalid elsewhere, where the grid's own walk is right.
QModelIndex back_over_row_start(const QTableView* grid) {
    const QModelIndex at = grid->currentIndex();
    if (!at.isValid() || first_standing(grid) <= 0) return {};
    const QHeaderView* across = grid->horizontalHeader();
    for (int v = across->visualIndex(at.column()) - 1; v >= 0; --v)
        if (enterable(grid, at.row(), across->logicalIndex(v))) return {};
    const QAbstractItemModel* m = grid->model();
    const QHeaderView* down = grid->verticalHeader();
    for (int r = down->visualIndex(at.row()) - 1; r >= 0; --r)
        for (int v = across->count() - 1; v >= 0; --v) {
            const int row = down->logicalIndex(r);
            const int column = across->logicalIndex(v);
            if (enterable(grid, row, column)) return m->index(row, column, grid->rootIndex());
        }
    return {};
}

// Shift+Tab over the start of a row of a grid that stands off its first columns:
// the grid's own walk would land before them and be moved back at once.
void walk_back_over_row_start(QTableView* grid, const QModelIndex& to) {
    const auto in_cell = [grid] {
        const QWidget* focused = QApplication::focusWidget();
        return focused && focused != grid && grid->isAncestorOf(focused);
    };
    const bool was_open = in_cell();
    if (was_open) {
        // The open cell is kept (or refused, and open again) as the focus leaves it, as on a walk.
        grid->setFocus(Qt::BacktabFocusReason);
        if (in_cell() || grid->indexWidget(grid->currentIndex())) return;
    }
    grid->setCurrentIndex(to);
    // As the grid's own walk from an open cell: the cell reached is open in turn.
    if (was_open && (to.flags() & Qt::ItemIsEditable)) grid->edit(to);
}

class TabKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        QWidget* focused = QApplication::focusWidget();
        if (!focused || receiver != focused) return false;  // judged once, where it was typed
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool tab_key = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (mods & Qt::ControlModifier) {
            if (mods & (Qt::AltModifier | Qt::MetaModifier)) return false;
            bool forward;
            if (tab_key)
                forward = key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
            else if (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp) {
                if (mods & Qt::ShiftModifier) return false;
                forward = key->key() == Qt::Key_PageDown;
            } else
                return false;
            QTabWidget* tabs = tabs_of(focused);
            if (!tabs) return false;
            turn_tab(tabs, forward);
            return true;
        }
        if (!tab_key || (mods & ~Qt::ShiftModifier)) return false;
        const bool forward = key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
        if (QWidget* to = ring_end(focused, forward); to && usable(to, focused->window())) {
            to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (auto* picker = qobject_cast<RocDatePicker*>(focused)) {
            // The suite's date picker walks its ROC parts itself, and is left from its
            // ends here: Qt's own walk would go by the parts of its display format.
            if (!picker->walk_part(forward))
                if (QWidget* to = group_stop(focused, forward))
                    to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (QTableView* grid = walking_grid(focused)) {
            if (!leaves_grid(grid, forward)) {
                if (forward) return false;
                const QModelIndex to = back_over_row_start(grid);
                if (!to.isValid()) return false;
                walk_back_over_row_start(grid, to);
                return true;
            }
            // Judged from the grid: an open cell is kept (or refused) as the focus leaves it.
            if (QWidget* to = group_stop(grid, forward)) to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (note_box(focused)) {
            if (QWidget* to = group_stop(focused, forward)) to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (keeps_tab(focused)) return false;
        QWidget* to = group_stop(focused, forward);
        // Where Qt's own Tab goes, it goes so (a widget may do more on it). Its
        // Shift+Tab is not always the way back: it stops on a box whose focus goes to
        // its owner (the edit line of a list made after the window's other fields),
        // which Tab passes over.
        if (!to || (forward && to == qt_next_stop(focused))) return false;
        to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
};

}  // namespace

void close_ring(QWidget* first, QWidget* last) {
    last->setProperty(kRingNext, QVariant::fromValue<QObject*>(first));
    first->setProperty(kRingPrevious, QVariant::fromValue<QObject*>(last));
    // An end that goes leaves the ring open, with no name of it kept.
    QObject::connect(first, &QObject::destroyed, last, [last] { last->setProperty(kRingNext, QVariant()); });
    QObject::connect(last, &QObject::destroyed, first, [first] { first->setProperty(kRingPrevious, QVariant()); });
}

void stand_from_column(QTableView* grid, int first) {
    grid->setProperty(kFirstStanding, first);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid, [grid] { keep_standing(grid); });
}

void keep_standing(QTableView* grid) {
    const QModelIndex at = grid->currentIndex();
    const int first = first_standing(grid);
    if (at.isValid() && at.column() < first) grid->setCurrentIndex(at.sibling(at.row(), first));
}

QAbstractButton* checked_of_group(const QAbstractButton* button) {
    for (QAbstractButton* b : group_of(button))
        if (b->isChecked()) return b;
    return nullptr;
}

QTabWidget* tabs_of(QWidget* focused) {
    if (!focused) return nullptr;
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        if (auto* t = qobject_cast<QTabWidget*>(w)) return t;
        if (w->isWindow()) break;
    }
    for (QTabWidget* t : focused->window()->findChildren<QTabWidget*>())
        if (t->isVisibleTo(focused->window())) return t;
    return nullptr;
}

void turn_tab(QTabWidget* tabs, bool forward) {
    const int count = tabs->count();
    int page = tabs->currentIndex();
    for (int pass = 0; pass < count; ++pass) {
        page = (page + (forward ? 1 : -1) + count) % count;
        if (page == tabs->currentIndex()) return;
        if (tabs->isTabEnabled(page) && tabs->isTabVisible(page)) {
            // As a click on the tab: the window's rule may turn it back.
            tabs->setCurrentIndex(page);
            return;
        }
    }
}

void install_tab_keys() {
    static QPointer<TabKeys> installed;
    if (installed || !qApp) return;
    installed = new TabKeys(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace kiv::ui
