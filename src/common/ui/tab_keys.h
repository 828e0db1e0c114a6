#pragma once
// The keys a clerk moves with when the mouse is out of reach, the same in every
// window: Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp turn the tabs from
// wherever the focus is (a grid too); Tab treats a group of radio buttons as one
// stop that lands on its checked button; a grid walks its cells with Tab, and Tab
// from its last cell (Shift+Tab from its first, either from a list that takes no
// typing) goes on to the next (previous) control; a note box gives Tab to the
// next control rather than taking a tab character.

class QAbstractButton;
class QTabWidget;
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

// The checked button of the exclusive group `button` belongs to (its
// QButtonGroup, or its auto-exclusive sibling radios); null when none is checked
// or the button stands alone.
QAbstractButton* checked_of_group(const QAbstractButton* button);

}  // namespace kiv::ui
