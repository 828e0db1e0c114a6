#pragma once
// What a clerk puts into a grid cell besides the keys he types: a paste (Ctrl+V,
// Shift+Insert, the cell editor's menu or a middle click) and the text an input
// method commits while no cell is open. Both go in as typing would, one key a
// character: every key rule of the cell and of its window judges each one, the
// cell opens on the first character it takes, and what a cell refuses when typed
// it refuses when pasted. A paste fills one cell only: a cell holds one value.

#include <QClipboard>
#include <QString>
#include <functional>

class QAbstractItemView;
class QEvent;
class QKeyEvent;
class QWidget;

namespace kiv::ui {

// What a paste puts into a cell: the first cell of the first line (up to a tab or
// a line end), without the blanks around it.
QString first_cell(const QString& clipboard);

// The paste keys: Ctrl+V and Shift+Insert.
bool is_paste(const QKeyEvent* key);

// The cell editor open in a grid, or null while none is.
using OpenEditor = std::function<QWidget*()>;

// Types `text` into the grid key by key: on the open cell editor, or on the view
// while none is open (the view opens the current cell as for a typed key).
// Characters Big5 cannot hold are left out first, with one message for them all.
void type_into(QAbstractItemView* view, const OpenEditor& editor, const QString& text);

// A paste into the grid: the first cell of the clipboard typed into it. Nothing
// happens while the current cell cannot be typed in.
void paste_into(QAbstractItemView* view, const OpenEditor& editor, QClipboard::Mode mode = QClipboard::Clipboard);

// The cell editor's own paste routes besides the keys, its menu's Paste and the
// middle click: true when `event` on `editor` was one of them, done by `paste`.
bool editor_paste_event(QWidget* editor, QEvent* event, const std::function<void(QClipboard::Mode)>& paste);

}  // namespace kiv::ui
