// No grid holds the keyboard: Tab walks a grid's cells, and from its last cell
// (Shift+Tab from its first) goes on to the next (previous) control, an open cell
// kept on the way; a list that takes no typing is one stop; a note box gives Tab
// to the next control instead of taking a tab character.

#include "support/grid.h"
#include "support/scripted.h"
#include "support/widgets.h"
#include "ui/amount_grid.h"
#include "ui/code_grid.h"
#include "ui/tab_keys.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace kiv;
using kiv::ui::AmountGrid;
using kiv::ui::CodeGrid;
using kiv::ui::GridColumn;

namespace {

class GridTab : public ::testing::Test {
protected:
    void SetUp() override {
        ui::install_tab_keys();
        auto* layout = new QVBoxLayout(&window_);
        before_ = new QLineEdit(&window_);
        codes_ = new CodeGrid(&window_);
        GridColumn hidden{"Hold", ""};
        hidden.hidden = true;
        codes_->set_setup({.columns = {GridColumn{"Code", "代號"}, GridColumn{"Name", "名稱"}, hidden}, .allow_add = true});
        codes_->grid()->load({{1, QStringLiteral("甲"), 0}, {2, QStringLiteral("乙"), 0}});
        amounts_ = new AmountGrid(ui::MinusSign::AfterNumber, &window_);
        amounts_->setColumnCount(2);
        amounts_->setRowCount(2);
        for (int r = 0; r < 2; ++r) {
            amounts_->set_cell(r, 0, QStringLiteral("item%1").arg(r), Qt::AlignLeft, false);
            amounts_->set_cell(r, 1, QStringLiteral("100"), Qt::AlignRight, true);
        }
        list_ = new CodeGrid(&window_);
        GridColumn code{"Code", "代號"}, name{"Name", "名稱"};
        code.editable = name.editable = false;
        list_->set_setup({.columns = {code, name}, .whole_row = true});
        list_->grid()->load({{1, QStringLiteral("甲")}, {2, QStringLiteral("乙")}, {3, QStringLiteral("丙")}});
        note_ = new QPlainTextEdit(&window_);
        after_ = new QPushButton(QStringLiteral("確認 S"), &window_);
        for (QWidget* w : {static_cast<QWidget*>(before_), static_cast<QWidget*>(codes_), static_cast<QWidget*>(amounts_),
                           static_cast<QWidget*>(list_), static_cast<QWidget*>(note_), static_cast<QWidget*>(after_)})
            layout->addWidget(w);
        after_->setFocusPolicy(Qt::StrongFocus);
        window_.show();
        QApplication::setActiveWindow(&window_);
        QApplication::processEvents();
    }

    // The focus on `grid` with (row, column) current.
    static void on_cell(QTableView* grid, int row, int column) {
        test::focus(grid);
        grid->setCurrentIndex(grid->model()->index(row, column));
        QApplication::processEvents();
    }
    static void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        QApplication::processEvents();
    }

    test::Scripted script_;
    QWidget window_;
    QLineEdit* before_;
    CodeGrid* codes_;
    AmountGrid* amounts_;
    CodeGrid* list_;
    QPlainTextEdit* note_;
    QPushButton* after_;
};

TEST_F(GridTab, TabLeavesAGridFromItsLastCellAndShiftTabFromItsFirstAndWalksTheCellsBetween) {
    const struct Case {
        const char* name;
        QTableView* grid;
        int row, column;
        bool forward;
        QWidget* focus;  // where the focus ends: the grid itself while it walks
        int to_row, to_column;
    } cases[] = {
        // clang-format off
        // The code grid's last cell is on its blank line for new rows; its hidden column is passed over.
        {"codes, last cell", codes_, 2, 1, true, amounts_, 2, 1},
        {"codes, first cell", codes_, 0, 0, false, before_, 0, 0},
        {"codes, end of a row", codes_, 0, 1, true, codes_, 1, 0},
        {"codes, start of a row", codes_, 1, 0, false, codes_, 0, 1},
        {"amounts, last cell", amounts_, 1, 1, true, list_, 1, 1},
        {"amounts, first cell", amounts_, 0, 0, false, codes_, 0, 0},
        {"amounts, inside", amounts_, 0, 1, true, amounts_, 1, 0},
        // A list only to choose from is one stop, whatever row is current.
        {"list, first row forward", list_, 0, 0, true, note_, 0, 0},
        {"list, last row backward", list_, 2, 1, false, amounts_, 2, 1},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on_cell(c.grid, c.row, c.column);
        press(c.forward ? Qt::Key_Tab : Qt::Key_Backtab, c.forward ? Qt::NoModifier : Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.focus)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        if (c.focus == c.grid) {
            EXPECT_EQ(c.grid->currentIndex().row(), c.to_row);
            EXPECT_EQ(c.grid->currentIndex().column(), c.to_column);
        } else {
            // The grid keeps its current cell for the clerk's return.
            EXPECT_EQ(c.grid->currentIndex().row(), c.row);
            EXPECT_EQ(c.grid->currentIndex().column(), c.column);
        }
    }
}

// The keys a clerk reaches a grid's ends with: Ctrl+End, then Tab out; Ctrl+Home, then Shift+Tab out.
TEST_F(GridTab, CtrlEndThenTabAndCtrlHomeThenShiftTabLeaveTheGrid) {
    on_cell(codes_, 1, 0);
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), amounts_);
    on_cell(codes_, 1, 0);
    press(Qt::Key_Home, Qt::ControlModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before_);
}

// Tab out of a cell being typed keeps what was typed, as Tab between cells does.
TEST_F(GridTab, AnOpenCellIsKeptAsTabLeavesTheGrid) {
    on_cell(amounts_, 1, 1);
    press(Qt::Key_5);
    ASSERT_NE(amounts_->editor(), nullptr);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list_);
    EXPECT_EQ(amounts_->editor(), nullptr);
    EXPECT_EQ(amounts_->text(1, 1), QStringLiteral("5"));  // a typed key replaces the amount
}

TEST_F(GridTab, ANoteBoxGivesTabToTheNextControlAndTakesNoTabCharacter) {
    test::focus(note_);
    test::type_keys(note_, QStringLiteral("備註"));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after_);
    test::focus(note_);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), list_);
    EXPECT_EQ(note_->toPlainText(), QStringLiteral("備註"));
}

// A grid whose current cell stands off its first columns (a code and a name shown
// beside the amounts typed): Tab and Shift+Tab walk the cells it stands on, over
// the rows' starts too, and leave it from the first and the last of them.
TEST(StandingGrid, TabAndShiftTabWalkTheCellsItStandsOnAndLeaveFromItsEnds) {
    ui::install_tab_keys();
    test::Scripted script;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* grid = new CodeGrid(&window);
    GridColumn code{"Code", "代號"}, name{"Name", "名稱"};
    code.editable = name.editable = false;
    grid->set_setup({.columns = {code, name, GridColumn{"Sub", "減免"}, GridColumn{"Add", "增加"}}});
    grid->grid()->load({{1, QStringLiteral("學費"), 0, 0}, {2, QStringLiteral("雜費"), 0, 0}});
    ui::stand_from_column(grid, 2);
    auto* after = new QPushButton(QStringLiteral("確認 S"), &window);
    after->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(grid), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();

    const struct Case {
        const char* name;
        int row, column;
        bool forward;
        bool typed;      // a digit typed into the cell first, left open
        QWidget* focus;  // where the focus ends: the grid itself while it walks
        int to_row, to_column;
    } cases[] = {
        // clang-format off
        {"first cell backward", 0, 2, false, false, before, 0, 2},
        {"last cell forward", 1, 3, true, false, after, 1, 3},
        {"a row's start backward", 1, 2, false, false, grid, 0, 3},
        {"an open row's start backward", 1, 2, false, true, grid, 0, 3},
        {"a row's end forward", 0, 3, true, false, grid, 1, 2},
        {"inside a row backward", 1, 3, false, false, grid, 1, 2},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->grid()->set_value(c.row, c.column, 0);
        test::focus(grid);
        grid->set_current(c.row, c.column);
        QApplication::processEvents();
        if (c.typed) test::type_char(grid, QLatin1Char('7'));
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), c.forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        c.forward ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::processEvents();
        grid->commit_edit();
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
        EXPECT_EQ(grid->current_row(), c.to_row);
        EXPECT_EQ(grid->current_column(), c.to_column);
        // The open cell is kept on the way.
        EXPECT_EQ(grid->grid()->text(c.row, c.column), c.typed ? "7" : "0");
    }
    // A cell chosen before the first it stands on (Home, a click) is its row's first.
    test::focus(grid);
    grid->set_current(1, 3);
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(grid->current_row(), 1);
    EXPECT_EQ(grid->current_column(), 2);
}

// Shift+Tab is Tab's way back, also past a list whose edit line was made after the
// window's other fields (a list made editable late): Tab passes that line over.
TEST(TabRing, ShiftTabWalksTheTabRingReversed) {
    ui::install_tab_keys();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* list = new QComboBox(&window);
    auto* last = new QPushButton(QStringLiteral("離開 E"), &window);
    last->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(list), static_cast<QWidget*>(last)})
        layout->addWidget(w);
    list->setEditable(true);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    const auto walk = [&](bool forward) {
        test::focus(first);
        QList<QWidget*> met;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            QApplication::processEvents();
            met << QApplication::focusWidget();
        }
        return met;
    };
    EXPECT_EQ(walk(true), (QList<QWidget*>{list, last, first}));
    EXPECT_EQ(walk(false), (QList<QWidget*>{last, list, first}));
}

}  // namespace
