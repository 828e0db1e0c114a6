#pragma once
// maxlen3: the byte cap of a grid cell, applied on every change of the cell
// being typed (a Big5 double-byte character counts 2). The column's own
// GridColumn::byte_limit is the cut a click makes.

namespace kiv::ui {

class CodeGrid;

// Cuts the current cell's text (its open editor, else its value) to `bytes`; the
// caret goes after the kept text. Returns true when it cut.
bool maxlen3(CodeGrid* grid, int bytes);

}  // namespace kiv::ui
