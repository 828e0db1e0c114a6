#pragma once
// The keys a clerk moves with when the mouse is out of reach, the same in every
// window: Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp turn the tabs from
// wherever the focus is (a grid too); Shift+Tab walks Tab's ring reversed; Tab
// treats a group of radio buttons as one stop, where its checked button stands; a
// box of parts (a date's year, month and day) walks its parts both ways; a grid
// walks its cells with Tab, and Tab
// from its last cell (Shift+Tab from its first, either from a list that takes no
// typing) goes on to the next (previous) control; a note box gives Tab to the
// next control rather than taking a tab character.

class QAbstractButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace kiv::ui {

// Installs the rules on the application, once; they hold for every window.
void install_tab_keys();

// The tabs the focused control is on (the innermost), else the first tabs of
// its window; null when the window has none.
QTabWidget* tabs_of(QWidget* focused);

// Shows the next (or the previous) enabled tab, round the end as Qt's own tabs
// do. A window that refuses the change refuses it as it refuses a click.
void turn_tab(QTabWidget* tabs, bool forward);

// Tab from `last` goes to `first` and Shift+Tab from `first` to `last`: a tab whose
// fields are a ring of their own, without the tab bar.
void close_ring(QWidget* first, QWidget* last);

// The current cell of `grid` stands on the columns from `first` on only: the ones
// before show what a row is about and are never typed. A cell chosen there (a
// click, Home, a walk into the row) moves on to the row's cell in `first`. Tab and
// Shift+Tab walk the cells it stands on, row by row, and leave the grid from the
// last and the first of them.
void stand_from_column(QTableView* grid, int first);
// Moves the current cell of such a grid off the columns before its first (after a
// load that put it there without a move).
void keep_standing(QTableView* grid);

// The checked button of the exclusive group `button` belongs to (its
// QButtonGroup, or its auto-exclusive sibling radios); null when none is checked
// or the button stands alone.
QAbstractButton* checked_of_group(const QAbstractButton* button);

}  // namespace kiv::ui
