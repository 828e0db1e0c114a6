#pragma once
// A grid's key column (1600's 年級) kept in view while the grid scrolls sideways:
// a second view over the same model shows that column on top of the grid's
// left edge and follows its rows, heights and vertical scrolling.

class QTableView;

namespace kiv::ui {

// Freezes the first column of `grid`. Call after the grid has its model.
void freeze_first_column(QTableView* grid);

}  // namespace kiv::ui
