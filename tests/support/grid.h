#pragma once
// Acting on an editable grid as a user would: click or double-click a cell,
// type into it, press keys on the grid or on its open cell editor.

#include "ui/code_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>

namespace kiv::test {

inline QPoint cell_point(ui::CodeGrid* g, int row, int column) { return g->visualRect(g->model()->index(row, column)).center(); }

inline void click_cell(ui::CodeGrid* g, int row, int column) {
    g->scrollTo(g->model()->index(row, column));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell_point(g, row, column));
    QApplication::processEvents();
}

inline void double_click_cell(ui::CodeGrid* g, int row, int column) {
    g->scrollTo(g->model()->index(row, column));
    // A real double-click: press and release, then the second press arrives as the double-click.
    const QPoint p = cell_point(g, row, column);
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
}

// A key on the open cell editor, or on the grid when none is open.
inline void grid_key(ui::CodeGrid* g, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = g->open_editor() ? g->open_editor() : static_cast<QWidget*>(g);
    QTest::keyClick(target, k, mods);
    QApplication::processEvents();
}

// One typed character, Chinese included (QTest types Latin-1 only).
inline void type_char(QWidget* target, QChar c) {
    const int key = c.unicode() < 128 && c.isLetterOrNumber() ? c.toUpper().unicode() : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
}

// Makes the cell current (by keyboard, no click) and types `text` into it; the
// editor stays open until the caller presses Enter or Tab or moves on.
inline void type_cell(ui::CodeGrid* g, int row, int column, const QString& text) {
    g->activateWindow();
    g->setFocus(Qt::OtherFocusReason);
    g->set_current(row, column);
    QApplication::processEvents();
    for (QChar c : text) {
        QWidget* target = g->open_editor() ? g->open_editor() : static_cast<QWidget*>(g);
        type_char(target, c);
        QApplication::processEvents();
    }
}

// Types into the cell and keeps the text, as when the user goes on elsewhere.
inline void enter_cell(ui::CodeGrid* g, int row, int column, const QString& text) {
    type_cell(g, row, column, text);
    g->commit_edit();
    QApplication::processEvents();
}

// Types rows into an empty grid, `columns` cells a row from the first column on
// (the first row into the blank line, each further one into a row added for it).
inline void fill_rows(ui::CodeGrid* g, const QStringList& cells, int columns = 2) {
    for (int r = 0; r < cells.size() / columns; ++r) {
        if (r > 0) g->grid()->append_row();
        for (int c = 0; c < columns; ++c) enter_cell(g, r, c, cells.at(r * columns + c));
    }
}

}  // namespace kiv::test
