// What a clerk puts into a grid cell that is not open, over every kind of
// editable grid: typed, pasted (Ctrl+V, Shift+Insert) or committed by an input
// method, it opens the cell with that text, Tab moves one column on, and each
// value lands in its own column under the cell's key rules.

#include "ui/grid_typing.h"
#include "ui/amount_grid.h"
#include "ui/code_grid.h"

#include "support/grid.h"
#include "support/scripted.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

using namespace kiv;
using kiv::ui::AmountGrid;
using kiv::ui::CodeGrid;
using kiv::ui::GridColumn;
using kiv::ui::GridSetup;

namespace {

// One editable grid with one row, as the tests drive it.
struct Driven {
    std::unique_ptr<QWidget> owner;
    QAbstractItemView* view = nullptr;
    std::function<QWidget*()> editor;  // the open cell editor, or null
    std::function<QString(int column)> text;
    std::function<void()> commit;
    QStringList before;  // the row as loaded

    QWidget* focused() const { return editor() ? editor() : view; }
    void show() {
        owner->show();
        owner->activateWindow();
        view->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    void current(int column) {
        view->setCurrentIndex(view->model()->index(0, column));
        QApplication::processEvents();
    }
};

bool is_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

Driven code_grid(const GridSetup& setup, const QVariantList& row) {
    auto* g = new CodeGrid;
    g->set_setup(setup);
    g->grid()->load({row});
    Driven d;
    d.owner.reset(g);
    d.view = g;
    d.editor = [g] { return g->open_editor(); };
    d.text = [g](int c) { return g->grid()->text(0, c); };
    d.commit = [g] { g->commit_edit(); };
    for (int c = 0; c < row.size(); ++c) d.before << g->grid()->text(0, c);
    return d;
}

// A code table: a code of digits, a name held to 14 bytes.
Driven code_table() {
    return code_grid(ui::code_table({"GrpID", "代號", 1200, 0}, {"GrpName", "名稱", 2400, 14}), {1, "甲", "0"});
}

// An entry grid with the key rules of a student's row.
Driven entry_grid() {
    GridColumn name{"StdName", "姓名"};
    name.byte_limit = 12;
    name.ime = ui::Ime::On;
    GridColumn sex{"StdSex", "性別"};
    sex.takes = is_digit;
    sex.full_at = 2;
    GridColumn no{"StdNo", "學號"};
    GridColumn id{"AcctID", "身分證編號"};
    id.takes = [](QChar c) { return is_digit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); };
    id.full_at = 10;
    GridColumn office{"OffNo", "局號"};
    office.digits_only = true;
    GridSetup s;
    s.columns = {name, sex, no, id, office};
    s.key_column = "StdNo";
    return code_grid(s, {"舊名", "1", "S0", "A123456789", "0000000"});
}

Driven amount_grid() {
    auto* g = new AmountGrid(ui::MinusSign::AfterNumber);
    g->setRowCount(1);
    g->setColumnCount(3);
    for (int c = 0; c < 3; ++c) g->set_cell(0, c, QString::number(100 * (c + 1)), Qt::AlignRight, true);
    Driven d;
    d.owner.reset(g);
    d.view = g;
    d.editor = [g]() -> QWidget* { return g->editor(); };
    d.text = [g](int c) { return g->text(0, c); };
    d.commit = [g] { g->commit(); };
    d.before = {"100", "200", "300"};
    return d;
}

enum class Way { Type, Paste, ShiftInsert, InputMethod };

const char* name_of(Way w) {
    switch (w) {
        case Way::Type: return "typed";
        case Way::Paste: return "Ctrl+V";
        case Way::ShiftInsert: return "Shift+Insert";
        case Way::InputMethod: return "input method";
    }
    return "";
}

// Puts `text` into the current cell the way a clerk would, at the widget with the focus.
// A paste carries the line end a copied cell has.
void put(Driven& d, Way way, const QString& text) {
    switch (way) {
        case Way::Type:
            for (QChar c : text) {
                test::type_char(d.focused(), c);
                QApplication::processEvents();
            }
            break;
        case Way::Paste:
        case Way::ShiftInsert:
            QGuiApplication::clipboard()->setText(text + "\r\n");
            if (way == Way::Paste)
                QTest::keyClick(d.focused(), Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(d.focused(), Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Way::InputMethod: {
            // A composition first, then its commit.
            QInputMethodEvent composing(QStringLiteral("ㄨ"), {});
            QApplication::sendEvent(d.focused(), &composing);
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(d.focused(), &commit);
            break;
        }
    }
    QApplication::processEvents();
}

void tab(Driven& d) {
    QTest::keyClick(d.focused(), Qt::Key_Tab);
    QApplication::processEvents();
}

struct GridCase {
    const char* name;
    Driven (*make)();
    QStringList values;  // one a column from the first on
};

const QList<GridCase>& grids() {
    static const QList<GridCase> all = {
        {"code table", code_table, {"25", "乙丙"}},
        {"entry grid", entry_grid, {"王小明", "2", "S1130001", "K204813578", "0001236"}},
        {"amount grid", amount_grid, {"1500", "-20", "75"}},
    };
    return all;
}

const Way kWays[] = {Way::Type, Way::Paste, Way::ShiftInsert, Way::InputMethod};

class GridTyping : public ::testing::Test {
protected:
    test::Scripted script_;
};

// Into a cell that is not open: the value replaces the cell's text, Tab moves one
// column on, and the next cell keeps its own value.
TEST_F(GridTyping, EachWayIntoACellNotOpenLandsThereAndTabMovesOneColumn) {
    for (const GridCase& g : grids()) {
        for (Way way : kWays) {
            for (int c = 0; c + 1 < g.values.size(); ++c) {
                SCOPED_TRACE(std::string(g.name) + ", " + name_of(way) + ", column " + std::to_string(c));
                Driven d = g.make();
                d.show();
                d.current(c);
                ASSERT_EQ(d.editor(), nullptr);
                put(d, way, g.values.at(c));
                tab(d);
                EXPECT_EQ(d.view->currentIndex().column(), c + 1);
                d.commit();
                EXPECT_EQ(d.text(c), g.values.at(c));
                EXPECT_EQ(d.text(c + 1), d.before.at(c + 1));
            }
        }
    }
}

// A whole row from a clicked cell, each value followed by Tab, as a clerk enters it.
TEST_F(GridTyping, ARowEnteredValueByValueKeepsEachInItsOwnColumn) {
    for (const GridCase& g : grids()) {
        for (Way way : kWays) {
            SCOPED_TRACE(std::string(g.name) + ", " + name_of(way));
            Driven d = g.make();
            d.show();
            d.current(1);
            d.current(0);
            for (const QString& v : g.values) {
                put(d, way, v);
                tab(d);
            }
            d.commit();
            QStringList row;
            for (int c = 0; c < g.values.size(); ++c) row << d.text(c);
            EXPECT_EQ(row, g.values);
        }
    }
}

// What a cell refuses when typed it refuses when pasted or committed, whether the
// cell is open or not.
TEST_F(GridTyping, WhatACellRefusesTypedItRefusesPasted) {
    const struct {
        const char* what;
        Driven (*make)();
        int column;
        QString put;
        QString kept;
    } cases[] = {
        {"a code of digits", code_table, 0, "12a3", "123"},
        {"a name held to its bytes", entry_grid, 0, "一二三四五六七", "一二三四五六"},
        {"a full cell", entry_grid, 1, "1x23", "12"},
        {"capitals and digits only", entry_grid, 3, "k2048135789", "2048135789"},
        {"digits only", entry_grid, 4, "000-1236", "0001236"},
        {"an amount", amount_grid, 1, "1,200", "1200"},
    };
    for (const auto& k : cases) {
        for (Way way : kWays) {
            for (bool open : {false, true}) {
                if (open && way == Way::InputMethod) continue;  // an open cell's input method is its editor's own
                SCOPED_TRACE(std::string(k.what) + ", " + name_of(way) + (open ? ", open cell" : ""));
                Driven d = k.make();
                d.show();
                d.current(k.column);
                if (open) {
                    d.view->edit(d.view->currentIndex());
                    ASSERT_NE(d.editor(), nullptr);
                }
                put(d, way, k.put);
                d.commit();
                EXPECT_EQ(d.text(k.column), k.kept);
            }
        }
    }
}

// The open cell's own menu pastes the grid's way too.
TEST_F(GridTyping, TheCellMenusPasteKeepsTheCellsRules) {
    for (auto make : {entry_grid, amount_grid}) {
        Driven d = make();
        d.show();
        d.current(1);
        d.view->edit(d.view->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(d.editor());
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QGuiApplication::clipboard()->setText("1x2\n");
        QContextMenuEvent menu_event(QContextMenuEvent::Mouse, QPoint(2, 2), editor->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(editor, &menu_event);
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
        ASSERT_NE(menu, nullptr);
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) paste = a;
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
        QApplication::processEvents();
        EXPECT_EQ(editor->text(), "12");
    }
}

TEST_F(GridTyping, APasteTakesOneCellAndCharactersBig5CannotHoldWithOneMessage) {
    const struct {
        const char* clipboard;
        const char* cell;
    } cases[] = {
        {"王小明\r\n李大同\r\n", "王小明"}, {"A01\tB02\tC03\n", "A01"}, {" 王小明 \n", "王小明"}, {"\n王小明", ""}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::first_cell(QString::fromUtf8(c.clipboard)), QString::fromUtf8(c.cell)) << c.clipboard;

    Driven d = entry_grid();
    d.show();
    d.current(0);
    dialogs::script::clear_shown();
    QGuiApplication::clipboard()->setText("这个王\n");
    QTest::keyClick(d.view, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    d.commit();
    EXPECT_EQ(d.text(0), "王");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"「这」無法以 Big5 儲存"});
    // An empty clipboard leaves the cell as it is, and closed.
    d.current(2);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(d.view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d.editor(), nullptr);
    EXPECT_EQ(d.text(2), "S0");
}

// A copied range: several fields and lines fill the cells to the right (passing over
// hidden columns) and the rows below, each under its cell's rules, as a spreadsheet
// does; what cannot go in is told in one box, nothing is dropped without a word.
TEST_F(GridTyping, APasteOfSeveralFieldsFillsTheCellsRightAndDown) {
    const auto grid = [](bool adds, int rows, bool checked) {
        GridColumn hidden{"Held", ""};
        hidden.hidden = true;
        GridColumn code{"Code", "代號"};
        code.digits_only = true;
        GridSetup s;
        s.columns = {{"A", "甲"}, hidden, code, {"C", "丙"}, {"D", "丁"}};
        s.key_column = "A";
        s.allow_add = adds;
        auto g = std::make_unique<CodeGrid>();
        g->set_setup(s);
        QList<QVariantList> loaded;
        for (int r = 0; r < rows; ++r) loaded << QVariantList{"a", "h", "0", "c", "d"};
        g->grid()->load(loaded);
        if (checked)
            // A window's checks as a cell is left, each telling the clerk in a box.
            g->before_col_update = [](int, int column, QString& text) {
                if (column == 0 && text == QStringLiteral("注")) dialogs::inform(QStringLiteral("甲 欄 已 有 同 名"));
                if (column == 3 && text == QStringLiteral("壞")) {
                    dialogs::inform(QStringLiteral("丙 欄 錯 誤"));
                    text.clear();
                    return false;
                }
                if (column == 4 && text.startsWith(QLatin1Char('?')))
                    return dialogs::ask_yes_no(QStringLiteral("丁 欄 可 疑 , 是 否 保 留"));
                if (column == 4 && text.startsWith(QLatin1Char('!')))
                    return dialogs::ask_yes_no(QStringLiteral("丁 欄 存 疑 , 是 否 保 留"), std::nullopt, nullptr, 1);
                return true;
            };
        return g;
    };
    const auto cells = [](CodeGrid* g) {
        QStringList out;
        for (int r = 0; r < g->grid()->data_rows(); ++r) {
            QStringList row;
            for (int c = 0; c < g->grid()->columnCount(); ++c) row << g->grid()->text(r, c);
            out << row.join(",");
        }
        return out;
    };
    const struct {
        const char* what;
        bool adds;
        int rows;
        int column;  // where the paste begins, on the first row
        const char* clipboard;
        QStringList after;
        const char* told;      // the one box, or none
        bool checked = false;  // the window checks the cells
    } cases[] = {
        {"3 lines of 4 fields into 12 cells, rows added below",
         true,
         1,
         0,
         "甲1\t11\t丙1\t丁1\r\n甲2\t22\t丙2\t丁2\r\n甲3\t33\t丙3\t丁3\r\n",
         {"甲1,h,11,丙1,丁1", "甲2,,22,丙2,丁2", "甲3,,33,丙3,丁3"},
         nullptr},
        {"past the last column, an empty field leaves its cell",
         false,
         2,
         3,
         "x1\ty1\tz1\n\ty2\tz2",
         {"a,h,0,x1,y1", "a,h,0,c,y2"},
         "貼上的資料有 2 欄未能放入:\n第 1 行第 3 欄「z1」:超過最後一欄\n第 2 行第 3 欄「z2」:超過最後一欄"},
        {"past the last row of a grid that adds none",
         false,
         1,
         3,
         "x1\ty1\nx2\ty2\n",
         {"a,h,0,x1,y1"},
         "貼上的資料有 2 欄未能放入:\n第 2 行第 1 欄「x2」:超過最後一列\n第 2 行第 2 欄「y2」:超過最後一列"},
        {"a cell's rule takes part of a field",
         false,
         1,
         0,
         "b\t1a2\tc",
         {"b,h,12,c,d"},
         "貼上的資料有 1 欄只放入一部分:\n第 1 行第 2 欄「1a2」:已放入「12」"},
        // What the checks say comes in the paste's one box; a question takes the answer
        // Enter gives, Yes or No, and is listed with it.
        {"the window's checks refuse two cells and remark on two",
         false,
         2,
         0,
         "注\t1\t壞\t?x\n\t\t\t!y",
         {"注,h,1,c,?x", "a,h,0,c,d"},
         "貼上的資料有 2 欄未能放入:\n第 1 行第 3 欄「壞」:丙 欄 錯 誤\n第 2 行第 4 欄「!y」:丁 欄 存 疑 , 是 否 保 留:否\n"
         "已放入的資料有 2 欄另有說明:\n第 1 行第 1 欄「注」:甲 欄 已 有 同 名\n第 1 行第 4 欄「?x」:丁 欄 可 疑 , 是 否 保 "
         "留:是",
         true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto g = grid(k.adds, k.rows, k.checked);
        g->show();
        g->activateWindow();
        g->setFocus(Qt::OtherFocusReason);
        g->set_current(0, k.column);
        QApplication::processEvents();
        dialogs::script::clear_shown();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(k.clipboard));
        QTest::keyClick(g.get(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        g->commit_edit();
        EXPECT_EQ(cells(g.get()), k.after);
        EXPECT_EQ(dialogs::script::texts(), k.told ? QStringList{QString::fromUtf8(k.told)} : QStringList{});
    }

    // The amount grid alike: its rows are fixed, its amounts take no comma.
    Driven d = amount_grid();
    d.show();
    d.current(1);
    dialogs::script::clear_shown();
    QGuiApplication::clipboard()->setText("250\t1,2\t9\n1\n");
    QTest::keyClick(d.view, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ((QStringList{d.text(0), d.text(1), d.text(2)}), (QStringList{"100", "250", "12"}));
    EXPECT_EQ(dialogs::script::texts(),
              QStringList{"貼上的資料有 2 欄未能放入:\n第 1 行第 3 欄「9」:超過最後一欄\n第 2 行第 1 欄「1」:超過最後一列\n"
                          "貼上的資料有 1 欄只放入一部分:\n第 1 行第 2 欄「1,2」:已放入「12」"});
}

// A huge paste (a whole file pasted by mistake) answers at once, and its box
// quotes the field short, its control characters shown, with its length.
TEST_F(GridTyping, AHugePastedFieldIsQuotedShortWithItsLength) {
    GridColumn code{"Code", "代號"};
    code.digits_only = true;
    GridSetup s;
    s.columns = {{"A", "甲"}, code};
    s.key_column = "A";
    CodeGrid g;
    g.set_setup(s);
    g.grid()->load({{"a", "0"}});
    g.show();
    g.activateWindow();
    g.setFocus(Qt::OtherFocusReason);
    g.set_current(0, 0);
    QApplication::processEvents();
    QString field = QString::fromUtf8("王\a小\x1b明");
    field += QString(1048576 - field.size(), QLatin1Char('x'));
    const QString huge = QStringLiteral("甲\t") + field + QStringLiteral("\t") + field;
    dialogs::script::clear_shown();
    QGuiApplication::clipboard()->setText(huge);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    g.commit_edit();
    EXPECT_EQ(g.grid()->text(0, 0), "甲");
    const QString quoted = QString::fromUtf8("王?小?明") + QString(25, QLatin1Char('x')) + QString::fromUtf8("…(共 1048576 字)");
    EXPECT_EQ(dialogs::script::texts(),
              QStringList{QString::fromUtf8("貼上的資料有 2 欄未能放入:\n第 1 行第 2 欄「") + quoted +
                          QString::fromUtf8("」:此欄不收\n第 1 行第 3 欄「") + quoted + QString::fromUtf8("」:超過最後一欄")});
}

// The quoted form keeps a short text whole, a character beyond Big5's plane whole.
TEST(QuotedField, ShortTextsStayWholeLongOnesAreCut) {
    EXPECT_EQ(ui::quoted_field(QString::fromUtf8("王小明")), QString::fromUtf8("王小明"));
    EXPECT_EQ(ui::quoted_field(QString::fromUtf8("a\tb\r\n\x7f")), QString::fromUtf8("a?b???"));
    const QString thirty(30, QLatin1Char('y'));
    EXPECT_EQ(ui::quoted_field(thirty), thirty);
    EXPECT_EQ(ui::quoted_field(QString::fromUtf8("😀") + thirty),
              QString::fromUtf8("😀") + QString(29, QLatin1Char('y')) + QString::fromUtf8("…(共 31 字)"));
}

}  // namespace

namespace {

// Space on a cell that takes no typing is the double-click a tick column waits for;
// in a cell that takes typing it is a typed blank.
TEST_F(GridTyping, SpaceOnACellThatTakesNoTypingIsADoubleClick) {
    GridColumn tick{"Tick", "選取"};
    tick.editable = false;
    GridSetup s;
    s.columns = {tick, {"Name", "姓名"}};
    s.key_column = "Name";
    CodeGrid g;
    g.set_setup(s);
    g.grid()->load({{" ", "甲"}, {" ", "乙"}});
    ui::space_double_clicks(&g);
    QList<std::pair<int, int>> clicks;
    int view_clicks = 0;
    QObject::connect(&g, &CodeGrid::double_clicked, &g, [&](int r, int c) { clicks.append({r, c}); });
    QObject::connect(&g, &QAbstractItemView::doubleClicked, &g, [&] { ++view_clicks; });
    g.show();
    g.activateWindow();
    g.setFocus(Qt::OtherFocusReason);
    g.set_current(0, 0);
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_EQ(clicks, (QList<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(view_clicks, 1);
    EXPECT_EQ(g.open_editor(), nullptr);
    // A cell that takes typing: Space is typed there.
    g.set_current(1, 1);
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_EQ(clicks.size(), 1);
    ASSERT_NE(g.open_editor(), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(g.open_editor())->text(), " ");
}

}  // namespace
