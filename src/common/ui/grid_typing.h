#pragma once
// What a clerk puts into a grid cell besides the keys he types: a paste (Ctrl+V,
// Shift+Insert, the cell editor's menu or a middle click) and the text an input
// method commits while no cell is open. Both go in as typing would, one key a
// character: every key rule of the cell and of its window judges each one, the
// cell opens on the first character it takes, and what a cell refuses when typed
// it refuses when pasted. A paste of several fields (tab-separated, in lines)
// fills the cells to the right and the rows below, as a spreadsheet does, each
// cell under its own rules; what does not go in, and what a cell's check said on
// the way, is told in one box.

#include <QClipboard>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QEvent;
class QKeyEvent;
class QWidget;

namespace kiv::ui {

// What a paste puts into a cell: the first cell of the first line (up to a tab or
// a line end), without the blanks around it.
QString first_cell(const QString& clipboard);

// The fields of a paste, line by line: lines end at a line end (the line ends at
// its end begin no further line), fields at a tab.
QList<QStringList> clipboard_fields(const QString& clipboard);
// A paste of more than one field.
bool several_fields(const QList<QStringList>& lines);

// A field of a paste that did not go in: its line and field (from 0), its text, and
// why; for a cell that took part of it, what the cell holds; what the cell's check
// said of it (its boxes, kept for the paste's one box). A field that went in but
// whose check said something is Noted.
struct LeftOut {
    enum class Why { PastLastColumn, PastLastRow, Refused, Noted };
    int line = 0;
    int field = 0;
    QString text;
    Why why = Why::Refused;
    QString kept;
    QStringList said;
};
// The box over the fields that did not go in, then those of which the cell holds a
// part (cut to its length, a character it does not take left out) with that part,
// and then what was said of fields that did; empty when all went in unremarked. Each field is quoted short (quoted_field),
// so a huge paste gives a box one can read.
QString left_out_text(const QList<LeftOut>& left);

// A pasted text as a box quotes it: control characters shown as "?", and a text
// longer than a few dozen characters cut, with its length ("王?小?明…(共 1048576 字)").
QString quoted_field(const QString& text);

// No cell holds more characters than this (the longest text column holds 255): a
// paste types no more into one cell, so a huge one answers at once.
inline constexpr qsizetype kLongestCell = 1024;

// How a grid takes a paste of several fields.
struct PasteCells {
    // The column a further field goes to after `column`; -1 past the last.
    std::function<int(int column)> next_column;
    // Whether `row` takes a line (a new row begun for it where the grid adds rows).
    std::function<bool(int row)> take_row;
    // Types `text` into the cell and keeps it; what the cell took of it.
    std::function<QString(int row, int column, const QString& text)> put;
};
// Fills from (row, column) on: line i into the i-th row from there, field j into
// the j-th column from there. Empty fields leave their cells as they are. The boxes
// the cells' checks show meanwhile are kept (dialogs::Gathered) and come back
// with their fields; a question among them takes the answer Enter gives it, as
// when the clerk types the cell.
QList<LeftOut> paste_fields(const QList<QStringList>& lines, int row, int column, const PasteCells& cells);

// The paste keys: Ctrl+V and Shift+Insert.
bool is_paste(const QKeyEvent* key);

// The cell editor open in a grid, or null while none is.
using OpenEditor = std::function<QWidget*()>;

// Types `text` into the grid key by key: on the open cell editor, or on the view
// while none is open (the view opens the current cell as for a typed key); at
// most kLongestCell characters.
// Characters Big5 cannot hold are left out first, with one message for them all.
void type_into(QAbstractItemView* view, const OpenEditor& editor, const QString& text);
// The same without the message: a cell of a paste of several fields, whose
// refusals are told together.
void type_keys(QAbstractItemView* view, const OpenEditor& editor, const QString& text);

// A paste into the grid: the first cell of the clipboard typed into it. Nothing
// happens while the current cell cannot be typed in.
void paste_into(QAbstractItemView* view, const OpenEditor& editor, QClipboard::Mode mode = QClipboard::Clipboard);

// The cell editor's own paste routes besides the keys, its menu's Paste and the
// middle click: true when `event` on `editor` was one of them, done by `paste`.
bool editor_paste_event(QWidget* editor, QEvent* event, const std::function<void(QClipboard::Mode)>& paste);

}  // namespace kiv::ui
