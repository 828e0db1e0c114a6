/*
 * Drives the KIV1600F1 window as a user would, through its lists, grids, buttons and Alt keys, and
 * checks both the texts it shows and the rows left in the tables. A test seeds its rows first,
 * then calls open(), chooses from the lists, and loads a grid by calling Timer1_Timer or
 * Timer2_Timer itself or, for special classes, by the query key. Edits then go through real clicks
 * and keystrokes, a save or clear follows, and rows() reads the result back over a connection of
 * its own. Answers to questions are queued before the action that asks them. Loops over cases give
 * each case a TempRoot of its own, so that its rows do not mix with those of the case before.
 */
#include "KIV1600F1.h"

#include "app/session.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/fault_sweep.h"
#include "support/file_faults.h"
#include "support/held_file.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "support/widgets.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>

using namespace kiv;
using dialogs::Answer;
using p1600::KIV1600F1;

namespace {

// Shown when a change of tab is refused over unsaved edits. The spaces between the characters
// belong to the text, since the tests compare it exactly.
const QString kNotSaved = QStringLiteral("資 料 未 存 檔, 不 可 換 頁");

// Types any text, Chinese included, into the focused field.
void type_text(QWidget* field, const QString& text) {
    // Combos and their edit lines react to focus as well as to keys, so the field is focused
    // before the first key.
    test::focus(field);
    for (QChar c : text) {
        // keyClicks turns each character into Latin-1, which has no Chinese, so 學 would arrive as
        // nothing useful. Such a character is sent as an unknown key whose event carries the text.
        if (c.unicode() < 128)
            QTest::keyClicks(field, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Base of all tests here: owns the scripted dialogs and the window under test, and holds the
// helpers that find, fill and read its widgets. Its window is not opened by SetUp, because the
// rows a test needs must be in the tables first.
class Kiv1600Test : public ::testing::Test {
protected:
    // Runs before each test body, so the session is filled by the time open() constructs the
    // window.
    void SetUp() override {
        app::session().user_id = QStringLiteral("58203");
        app::session().password = QStringLiteral("8647");
        app::session().rights = QStringLiteral("1");
    }

    // Opens the window (after the fixture rows are written) and shows it.
    KIV1600F1* open() {
        // The new window is built before the assignment destroys the one held so far. A test that
        // needs two windows at once must therefore move the first out of window_ before it calls
        // open() again.
        window_ = std::make_unique<KIV1600F1>();
        window_->show();
        // Delivers the pending show and layout events, so that the cell rectangles type_cell()
        // clicks on are those of the window as displayed.
        QApplication::processEvents();
        // The pointer does not own the window: it dangles after the next open() or a reset of
        // window_.
        return window_.get();
    }

    // Looks a widget up by object name in whichever window window_ holds at that moment. After a
    // swap of windows the same name finds the widget of the other one.
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(window_.get(), QLatin1String(name));
    }

    // Picks the entry with that text from a list, as a user would with the mouse.
    void pick(const char* combo, const QString& text) {
        auto* c = w<QComboBox>(combo);
        // findText gives the first match, so of two entries with equal text only the first can be
        // picked here; a test that wants the second has to set the index itself.
        const int i = c->findText(text);
        // A failed ASSERT leaves only this helper, not the test that called it; the test runs on
        // with the list unchanged.
        ASSERT_GE(i, 0) << text.toStdString();
        // Qt signals a change of index only when the index differs, so picking the entry already
        // chosen tells the window nothing new.
        c->setCurrentIndex(i);
        QApplication::processEvents();
    }

    // Sends the Alt key to the focused widget, where a real keystroke would arrive, or to the
    // window when nothing has the focus. What it triggers thus depends on the tab and the control
    // in use.
    void alt(Qt::Key k) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
        test::key(target, k, Qt::AltModifier);
        QApplication::processEvents();
    }

    // Clicks a grid cell and types into it, replacing its text.
    void type_cell(const char* grid_name, int row, int column, const QString& text, bool replace = true) {
        auto* g = w<QTableWidget>(grid_name);
        // visualRect is in viewport coordinates, which is why the click below goes to the viewport
        // and not to the grid itself.
        const QRect r = g->visualRect(g->model()->index(row, column));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        // The click must have put an editor on the cell and given it the focus. The editor is left
        // open after typing, so callers can go on with it through QApplication::focusWidget().
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "a click opens the cell";
        // With replace the editor is truly empty when the first character arrives, which matters
        // where a minus depends on the text already there. With an empty text this leaves a blank
        // cell. Without replace and with an empty text the call is a bare click, used to see what
        // clicking alone does to the content.
        if (replace) {
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Backspace);
        }
        QTest::keyClicks(editor, text);
    }

    // Tab 1 takes a minus only in front of a number: type the digits, go home, type the sign.
    void type_negative(const char* grid_name, int row, int column, const QString& digits) {
        type_cell(grid_name, row, column, digits);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Home puts the cursor before the digits: "20" typed, then Home and "-", reads "-20".
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, "-");
    }

    // A row or column outside the grid and a cell without an item both give an empty string, so an
    // empty result alone does not tell a blank amount from a cleared grid. Tests that care check
    // rowCount() too.
    QString cell(const char* grid_name, int row, int column) {
        auto* g = w<QTableWidget>(grid_name);
        QTableWidgetItem* it = g->item(row, column);
        return it ? it->text() : QString();
    }

    // Runs a query and gives each row as its fields joined by commas: GrpID 1 and ItemID 3 become
    // "1,3". SQL promises no order by itself, so queries that expect several rows carry an order
    // by.
    static QStringList rows(const QString& sql) {
        // A connection of its own for each call sees what has reached the file, not what a window
        // merely holds in its grids, and it is gone again when the call returns.
        db::Connection c;
        QStringList out;
        for (const auto& r : test::select_rows(c, sql)) {
            QStringList fields;
            for (const auto& v : r) fields << db::text(v);
            out << fields.join(QLatin1Char(','));
        }
        return out;
    }

    static void item(int id, const QString& name) { test::seed_item(id, name); }
    // Links an item to a group. The item need not exist: the first test uses item 99 for exactly
    // that case.
    static void offer(int group, int item_id) {
        test::seed_row(QStringLiteral("KIV16_Group_Item"), {{"GrpID", group}, {"ItemID", item_id}});
    }
    // Stores one amount. Class 0 stands for the whole grade; any other number is the amount of
    // that one class, kept as a row beside the grade's own.
    static void amount(int grade, int cls, int group, int item_id, int value) {
        test::seed_row(QStringLiteral("KIV13_ClsGrpItem"),
                       {{"Grade", grade}, {"ClsID", cls}, {"GrpID", group}, {"ItemID", item_id}, {"ItemAmt", value}});
    }
    // Group 1 "學費" offering items 1 to 16.
    static void group_of_sixteen_items() {
        // Sixteen is one more than the fifteen amounts a save accepts, so this group can just
        // overstep the limit.
        test::seed_group(1, QStringLiteral("學費"));
        for (int i = 1; i <= 16; ++i) {
            item(i, QStringLiteral("項%1").arg(i));
            offer(1, i);
        }
    }
    // Makes a class known to its grade. The range of a class query takes in classes that exist, so
    // gaps in the numbers are allowed.
    static void cls(int grade, int cls_id) {
        test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", grade}, {"ClsID", cls_id}});
    }

    // Members are destroyed in reverse order of declaration: the window goes first, while the
    // dialog script and the database root it works with still exist. Keep window_ last.
    test::TempRoot root_;
    test::Scripted script_;
    std::unique_ptr<KIV1600F1> window_;
};

// ---------------------------------------------------------------------------
// Tab 0: items of a group

TEST_F(Kiv1600Test, ItemsAssignedToAGroupSaveAndReload) {
    // Group 1 starts with items 3 and 99. Items 1, 2 and 4 are therefore on the left and item 3
    // alone on the right, as the row counts below require. Group 2 is there to show that saving
    // group 1 leaves its row alone.
    test::seed_group(1, QStringLiteral("學費"));
    test::seed_group(2, QStringLiteral("代辦費"));
    for (int i = 1; i <= 4; ++i) item(i, QStringLiteral("項目%1").arg(i));
    offer(1, 3);
    offer(2, 1);
    offer(1, 99);  // an item that no longer exists: shown nowhere, dropped by the save
    auto* win = open();

    pick("CBO_GrpID4", QStringLiteral("學費"));
    // Choosing a group does not fill the two lists at once; the timer's handler does. The tests
    // call it directly instead of waiting for a tick.
    win->Timer2_Timer();
    auto* left = w<ui::CodeGrid>("Dgrd_item");
    auto* right = w<ui::CodeGrid>("Dgrd_Stsitem");
    ASSERT_EQ(left->grid()->data_rows(), 3);
    ASSERT_EQ(right->grid()->data_rows(), 1);
    EXPECT_EQ(right->grid()->text(0, "ItemID"), "3");

    // The left list holds items 1, 2, 4, so row 1 is item 2. The moved item is expected below item
    // 3, at row 1 of the right list.
    left->set_current(1, 0);  // item 2
    test::click(win, "Cmd_insert");
    EXPECT_EQ(right->grid()->data_rows(), 2);
    EXPECT_EQ(right->grid()->text(1, "ItemName"), QStringLiteral("項目2"));

    // Moves pin the tab until it is saved.
    w<QTabWidget>("SSTab1")->setCurrentIndex(3);
    // The window puts the old tab back, so the index reads 0 right after the attempt to show tab
    // 3.
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 0);
    EXPECT_EQ(dialogs::script::texts().last(), kNotSaved);

    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("存 檔 成 功"));
    // Item 2 has been added, item 3 kept and 99 dropped; group 2 still has its one row.
    EXPECT_EQ(rows("select GrpID, ItemID from KIV16_Group_Item order by GrpID, ItemID"), (QStringList{"1,2", "1,3", "2,1"}));
    EXPECT_TRUE(w<QComboBox>("CBO_GrpID4")->currentText().isEmpty());
    EXPECT_EQ(right->grid()->data_rows(), 0);

    // Free to leave the tab again; choosing the group once more shows what was saved.
    w<QTabWidget>("SSTab1")->setCurrentIndex(3);
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 3);
    w<QTabWidget>("SSTab1")->setCurrentIndex(0);
    win->Timer2_Timer();  // sees the empty choice
    pick("CBO_GrpID4", QStringLiteral("學費"));
    win->Timer2_Timer();
    EXPECT_EQ(right->grid()->data_rows(), 2);
    EXPECT_EQ(left->grid()->data_rows(), 2);

    // Emptying the right list and saving removes every row of the group.
    test::click(win, "Cmd_delete_all");
    // With nothing offered any more all four items stand on the left, and the save that follows
    // has an empty right list to write.
    EXPECT_EQ(left->grid()->data_rows(), 4);
    test::click(win, "Cmd_conform1");
    EXPECT_EQ(rows("select GrpID, ItemID from KIV16_Group_Item"), QStringList{"2,1"});
}

// Another window saved the group's items, or an item went, after the lists were
// read: the save names the group or the item and writes nothing.
TEST_F(Kiv1600Test, ItemSaveOverListsChangedSinceTheyWereReadWritesNothing) {
    // Each case changes the tables between the move in the window and its save. The named text is
    // what the refusal prints after its fixed first line: the group when its offered items
    // changed, or the item or group followed by a note that it was deleted.
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        QString named;
    } cases[] = {
        {"another window offered an item", [] { offer(1, 4); }, QStringLiteral("學費")},
        {"the item moved in was deleted",
         [] {
             db::Connection c;
             ASSERT_TRUE(db::exec(c, QStringLiteral("delete from KIV4_Item where ItemID = 2")).ok);
         },
         QStringLiteral("2 項目2(繳費項目 已刪除)")},
        {"the group was deleted",
         [] {
             db::Connection c;
             ASSERT_TRUE(db::exec(c, QStringLiteral("delete from KIV16_Group_Item")).ok);
             ASSERT_TRUE(db::exec(c, QStringLiteral("delete from KIV6_Group where GrpID = 1")).ok);
         },
         QStringLiteral("學費(繳費群組 已刪除)")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Hides nothing of root_, but gives this case a database of its own, so the same ids can
        // be seeded again.
        test::TempRoot root;
        dialogs::script::clear_shown();
        test::seed_group(1, QStringLiteral("學費"));
        for (int i = 1; i <= 4; ++i) item(i, QStringLiteral("項目%1").arg(i));
        offer(1, 3);
        auto* win = open();
        pick("CBO_GrpID4", QStringLiteral("學費"));
        win->Timer2_Timer();
        w<ui::CodeGrid>("Dgrd_item")->set_current(1, 0);  // item 2
        test::click(win, "Cmd_insert");
        k.meanwhile();
        // Taken after the other program's change, so the comparison at the end measures the save
        // alone.
        const QByteArray before = test::database_bytes();
        // Emptied here so that the check for equality proves exactly one box came from the save.
        dialogs::script::clear_shown();
        test::click(win, "Cmd_conform1");
        EXPECT_EQ(dialogs::script::texts(),
                  QStringList{QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n") + k.named});
        EXPECT_EQ(test::database_bytes(), before);
    }
}

// The hold is tried once by a writer and once by a reader, and both must stop the save. The window
// keeps its unsaved move through both failures, so the third Alt+S, with the file free, stores it
// without any new input.
TEST_F(Kiv1600Test, ASaveWhileAnotherProgramHoldsTheFileShowsWhy) {
    test::seed_group(1, QStringLiteral("學費"));
    item(1, QStringLiteral("項目1"));
    auto* win = open();
    pick("CBO_GrpID4", QStringLiteral("學費"));
    win->Timer2_Timer();
    w<ui::CodeGrid>("Dgrd_item")->set_current(0, 0);
    test::click(win, "Cmd_insert");
    for (const auto by : {test::HeldFile::By::Writer, test::HeldFile::By::Reader}) {
        // Lives for one turn of the loop; the file is free again before the rows are counted
        // below.
        test::HeldFile held(by);
        alt(Qt::Key_S);
        // Only the beginning is compared, because the message goes on with a detail in brackets.
        EXPECT_TRUE(dialogs::script::texts().last().startsWith(QStringLiteral("資料庫正由其他程式使用中,請稍後再試(")))
            << dialogs::script::texts().last().toStdString();
    }
    EXPECT_TRUE(rows("select GrpID, ItemID from KIV16_Group_Item").isEmpty());
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("存 檔 成 功"));
    EXPECT_EQ(rows("select GrpID, ItemID from KIV16_Group_Item"), QStringList{"1,1"});
}

// Thirty items with ten of them offered leave twenty on the left. Moving all takes only five more:
// 10 + 5 = 15 on the right and 20 - 5 = 15 still on the left, with one box for the whole move and
// not one for each item left behind.
TEST_F(Kiv1600Test, MovingAllStopsAtFifteenItems) {
    test::seed_group(1, QStringLiteral("學費"));
    for (int i = 1; i <= 30; ++i) item(i, QStringLiteral("項%1").arg(i));
    for (int i = 21; i <= 30; ++i) offer(1, i);
    auto* win = open();
    pick("CBO_GrpID4", QStringLiteral("學費"));
    win->Timer2_Timer();
    ASSERT_EQ(w<ui::CodeGrid>("Dgrd_item")->grid()->data_rows(), 20);

    test::click(win, "Cmd_insert_all");
    EXPECT_EQ(w<ui::CodeGrid>("Dgrd_Stsitem")->grid()->data_rows(), 15);
    EXPECT_EQ(w<ui::CodeGrid>("Dgrd_item")->grid()->data_rows(), 15);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("繳費項目不能超過15項")});

    // A single move meets the same limit: the right list stays at fifteen and a second box is
    // shown.
    test::click(win, "Cmd_insert");
    EXPECT_EQ(w<ui::CodeGrid>("Dgrd_Stsitem")->grid()->data_rows(), 15);
    EXPECT_EQ(dialogs::script::texts().size(), 2);

    w<QTabWidget>("SSTab1")->setCurrentIndex(1);
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 0) << "the moves are unsaved";
}

// The group saved must be the one whose lists are displayed. Were the combo's present text used,
// item 1 would go to group 2, which has it already, and group 1 would end without rows.
TEST_F(Kiv1600Test, ItemSaveWritesTheGroupShownNotTheOneChosenSince) {
    test::seed_group(1, QStringLiteral("學費"));
    test::seed_group(2, QStringLiteral("代辦費"));
    item(1, QStringLiteral("書籍費"));
    offer(2, 1);
    auto* win = open();

    // Nothing has been loaded yet, so the save refuses and asks for a query first.
    test::click(win, "Cmd_conform1");
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("必 須 查 出 資 料"));

    pick("CBO_GrpID4", QStringLiteral("學費"));
    win->Timer2_Timer();
    // No row is selected beforehand: the first row is already current after a load, and it is
    // moved.
    test::click(win, "Cmd_insert");
    pick("CBO_GrpID4", QStringLiteral("代辦費"));  // the timer has not reloaded yet
    test::click(win, "Cmd_conform1");
    EXPECT_EQ(rows("select GrpID, ItemID from KIV16_Group_Item order by GrpID"), (QStringList{"1,1", "2,1"}));
}

TEST_F(Kiv1600Test, TypedGroupTextThatNamesNoGroupLoadsNothing) {
    test::seed_group(1, QStringLiteral("學費"));
    item(1, QStringLiteral("書籍費"));
    auto* win = open();
    // 學 is only the beginning of 學費. A partial name must not be completed to a group, so both
    // lists stay empty and the save has nothing to work on.
    type_text(w("CBO_GrpID4"), QStringLiteral("學"));
    win->Timer2_Timer();
    EXPECT_EQ(w<ui::CodeGrid>("Dgrd_item")->grid()->data_rows(), 0);
    test::click(win, "Cmd_conform1");
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("必 須 查 出 資 料"));
}

// ---------------------------------------------------------------------------
// Tab 1: amounts per grade

struct GradeFixture {
    // Seeds groups and items but no link between them. Each test adds its own offers, because the
    // offered items decide which columns the grade grid gets.
    static void seed() {
        test::seed_group(1, QStringLiteral("學費"));
        test::seed_group(2, QStringLiteral("代辦費"));
        test::seed_item(1, QStringLiteral("書籍費"));
        test::seed_item(2, QStringLiteral("午餐費"));
    }
};

// Covers the main rules of a grade save in one pass. A grade with at least one positive amount
// stores a row for every item shown, zeros and negatives included; a grade without one keeps no
// rows of this group, class rows included. Rows of other groups are not touched.
TEST_F(Kiv1600Test, GradeAmountsLoadEditAndSave) {
    GradeFixture::seed();
    offer(1, 1);
    offer(1, 2);
    amount(1, 0, 1, 1, 300);  // grade 1 stored
    amount(2, 0, 1, 1, 800);  // grade 2: will be set to zero and so removed
    amount(2, 3, 1, 1, 900);  // class row of grade 2: loses its whole-grade row
    amount(1, 4, 1, 2, 50);   // class row of grade 1, item 2: item 2 gets a whole-grade row
    amount(2, 3, 2, 1, 77);   // another group: untouched
    auto* win = open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(1);

    pick("CBO_GrpID", QStringLiteral("學費"));
    win->Timer1_Timer();
    auto* grid = w<QTableWidget>("Dgrd_item_group");
    // One row for each grade, so row = grade - 1: row 12 is 幼小, stored as grade 13, and row 14 is
    // 幼大, stored as 15. Column 0 is the grade's name and each offered item has a column after it.
    ASSERT_EQ(grid->rowCount(), 15);
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("年級"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("書籍費"));
    EXPECT_EQ(cell("Dgrd_item_group", 12, 0), QStringLiteral("幼小"));
    EXPECT_EQ(cell("Dgrd_item_group", 0, 1), "300");
    // Item 2 has only a class row of 50 in grade 1. The grid shows whole-grade amounts, so the
    // cell reads 0.
    EXPECT_EQ(cell("Dgrd_item_group", 0, 2), "0");
    EXPECT_EQ(cell("Dgrd_item_group", 1, 1), "800");
    EXPECT_EQ(rows("select count(*) from Kiv_item_group"), QStringList{"0"}) << "the listing writes nothing";

    // Grade 2 goes from 800 to 0 and its other item is 0 too, which removes both its whole-grade
    // row and the 900 of class 3.
    type_cell("Dgrd_item_group", 1, 1, "0");        // grade 2: nothing positive left
    type_negative("Dgrd_item_group", 12, 1, "20");  // 幼小: a negative alone stores nothing
    type_cell("Dgrd_item_group", 14, 2, "1500");    // 幼大: one positive stores both items
    type_negative("Dgrd_item_group", 14, 1, "30");

    // A click alone counts as a change: the tab cannot be left.
    w<QTabWidget>("SSTab1")->setCurrentIndex(2);
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 1);

    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("修 改 成 功"));
    // Grade 1 was not edited, yet its 300 is positive, so item 2 gains a row of 0 while the class
    // row of 50 stays. Grade 13 had only -20 and stores nothing. Grade 15 stores -30 along with
    // 1500. The 77 of group 2 comes last because of the order by.
    EXPECT_EQ(rows("select Grade, ClsID, GrpID, ItemID, ItemAmt from KIV13_ClsGrpItem order by GrpID, Grade, ClsID, ItemID"),
              (QStringList{"1,0,1,1,300", "1,0,1,2,0", "1,4,1,2,50", "15,0,1,1,-30", "15,0,1,2,1500", "2,3,2,1,77"}));
    EXPECT_TRUE(w<QComboBox>("CBO_GrpID")->currentText().isEmpty());
    EXPECT_EQ(grid->rowCount(), 0);
    w<QTabWidget>("SSTab1")->setCurrentIndex(2);
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 2);
}

// Another program writes between the load and the save: what it wrote is kept, and
// an amount the grid changes that was changed since refuses the save whole.
TEST_F(Kiv1600Test, AGradeSaveKeepsWhatAnotherProgramWroteSinceTheLoad) {
    // One interference between load and save: the SQL another program runs, the text the save must
    // show last, and the rows expected afterwards as grade, item, amount.
    struct Case {
        const char* name;
        QStringList meanwhile;
        QString told;
        QStringList stored;
        bool lunch_absent = false;  // grade 2 has no 午餐費 when listed: the grid shows 0
        QString lunch = {};         // typed into grade 2 午餐費
    };
    // The grid always changes grade 2, item 1 from 800 to 900. In the first case grade 1 moved
    // from 300 to 350 meanwhile; the grid did not alter its 300, so 350 survives and 900 is
    // written. In the second the 800 itself became 850, so the save is refused and 850 stays. The
    // last case shows a refusal is whole: its untouched 800 is not replaced by 900 either.
    const Case cases[] = {
        {"another grade and a new item",
         {"update KIV13_ClsGrpItem set ItemAmt = 350 where Grade = 1 and ItemID = 1",
          "insert into KIV16_Group_Item (GrpID, ItemID) values (1, 3)",
          "insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values (1, 0, 1, 3, 70)"},
         QStringLiteral("修 改 成 功"),
         {"1,1,350", "1,2,50", "1,3,70", "2,1,900", "2,2,0"}},
        {"the same amount",
         {"update KIV13_ClsGrpItem set ItemAmt = 850 where Grade = 2 and ItemID = 1"},
         QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n2 年級 書籍費"),
         {"1,1,300", "1,2,50", "2,1,850", "2,2,0"}},
        // The grid's 0 over an absent amount is no change: another program's amount stays.
        {"an absent amount stored",
         {"insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values (2, 0, 1, 2, 70)"},
         QStringLiteral("修 改 成 功"),
         {"1,1,300", "1,2,50", "2,1,900", "2,2,70"},
         true},
        {"an amount typed over an absent one stored",
         {"insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values (2, 0, 1, 2, 70)"},
         QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n2 年級 午餐費"),
         {"1,1,300", "1,2,50", "2,1,800", "2,2,70"},
         true,
         "20"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::TempRoot root;
        GradeFixture::seed();
        test::seed_item(3, QStringLiteral("制服費"));
        offer(1, 1);
        offer(1, 2);
        amount(1, 0, 1, 1, 300);
        amount(1, 0, 1, 2, 50);
        amount(2, 0, 1, 1, 800);
        // A stored 0 and no row at all look alike in the grid, as the check on the cell below
        // confirms for both. The cases that leave the row out test that the save still tells them
        // apart.
        if (!k.lunch_absent) amount(2, 0, 1, 2, 0);
        auto* win = open();
        w<QTabWidget>("SSTab1")->setCurrentIndex(1);
        pick("CBO_GrpID", QStringLiteral("學費"));
        win->Timer1_Timer();
        ASSERT_EQ(cell("Dgrd_item_group", 1, 2), "0");
        for (const QString& sql : k.meanwhile) {
            db::Connection c;
            test::exec(c, sql);
        }
        // Typed after the other program has written, so the grid holds amounts read before that
        // change.
        type_cell("Dgrd_item_group", 1, 1, "900");
        if (!k.lunch.isEmpty()) type_cell("Dgrd_item_group", 1, 2, k.lunch);
        test::click(win, "Cmd_confirm");
        EXPECT_EQ(dialogs::script::texts().last(), k.told);
        EXPECT_EQ(rows("select Grade, ItemID, ItemAmt from KIV13_ClsGrpItem order by Grade, ItemID"), k.stored);
        // Closes the window while this case's root still exists; root is destroyed at the end of
        // the loop body.
        window_.reset();
    }
}

// A grid saved as it was loaded writes nothing and tells the save's success.
TEST_F(Kiv1600Test, AGradeGridSavedUnchangedWritesNothingAndTellsItsSuccess) {
    GradeFixture::seed();
    offer(1, 1);
    amount(1, 0, 1, 1, 300);
    auto* win = open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(1);
    pick("CBO_GrpID", QStringLiteral("學費"));
    win->Timer1_Timer();
    // Typing the same 300 opens and edits the cell without changing its value. What counts for the
    // save is the difference from the amount loaded, not that a cell was touched.
    type_cell("Dgrd_item_group", 0, 1, "300");
    test::click(win, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("修 改 成 功"));
    EXPECT_EQ(rows("select rowid, Grade, ItemID, ItemAmt from KIV13_ClsGrpItem"), QStringList{"1,1,1,300"});
    // Nothing is left unsaved: the tab may be left.
    w<QTabWidget>("SSTab1")->setCurrentIndex(2);
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 2);
}

// An amount too large for its column names the grade and the item it stands at; nothing is written.
TEST_F(Kiv1600Test, AnOverflowNamesTheGradeAndTheItem) {
    // Grade 1 gets a valid 100 and grade 2 an amount no column can hold. The valid one must not be
    // stored either, so the table stays empty.
    GradeFixture::seed();
    offer(1, 1);
    auto* win = open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(1);
    pick("CBO_GrpID", QStringLiteral("學費"));
    win->Timer1_Timer();
    auto* grid = w<QTableWidget>("Dgrd_item_group");
    ASSERT_GE(grid->rowCount(), 2);
    type_cell("Dgrd_item_group", 0, 1, "100");
    // Set directly on the item because typing is limited in length; row 1, column 1 is then the
    // place the message has to name.
    grid->item(1, 1)->setText(QStringLiteral("99999999999999999999"));  // past what a cell takes by typing
    alt(Qt::Key_S);
    // The expected text is put together from the grid after the failed save, which also requires
    // that a refusal leaves the grid filled.
    EXPECT_EQ(dialogs::script::texts().last(),
              QStringLiteral("溢位:") + cell("Dgrd_item_group", 1, 0) + QLatin1Char(' ') + grid->horizontalHeaderItem(1)->text());
    EXPECT_EQ(rows("select count(*) from KIV13_ClsGrpItem"), QStringList{"0"});
}

// Follows what the editor accepts and what the save makes of it. "-5a" ends as 5, "500-" is read
// as 500, and 1234567 is cut by a click to 123456; the last check finds these three amounts in
// grades 1 to 3.
TEST_F(Kiv1600Test, GradeGridMinusSignFollowsTheCellText) {
    GradeFixture::seed();
    offer(1, 1);
    auto* win = open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(1);
    pick("CBO_GrpID", QStringLiteral("學費"));
    win->Timer1_Timer();

    type_cell("Dgrd_item_group", 0, 1, "-5a");               // minus into an empty cell, a letter: both dropped
    test::key(QApplication::focusWidget(), Qt::Key_Return);  // Enter in the last item column: next row
    QApplication::processEvents();
    // With one item offered, column 1 is the last, so Enter goes from row 0 to row 1 in the same
    // column.
    EXPECT_EQ(w<QTableWidget>("Dgrd_item_group")->currentIndex(), w<QTableWidget>("Dgrd_item_group")->model()->index(1, 1));
    type_cell("Dgrd_item_group", 1, 1, "500-");     // minus after a number is taken, and read as 500
    type_cell("Dgrd_item_group", 2, 1, "1234567");  // typing alone keeps seven digits
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), "1234567");
    type_cell("Dgrd_item_group", 2, 1, "", false);  // a click cuts the cell to six characters
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), "123456");
    test::click(win, "Cmd_confirm");
    EXPECT_EQ(cell("Dgrd_item_group", 0, 1), QString());  // the grid is cleared after a save
    EXPECT_EQ(rows("select Grade, ItemAmt from KIV13_ClsGrpItem order by Grade"), (QStringList{"1,5", "2,500", "3,123456"}));
}

TEST_F(Kiv1600Test, GradeSaveUsesTheGroupTheGridWasLoadedFor) {
    // Item 1 belongs to group 1 and item 2 to group 2, so a save that mixed the grid with the
    // newly chosen group would show in the stored ids.
    GradeFixture::seed();
    offer(1, 1);
    offer(2, 2);
    auto* win = open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(1);

    // Without a loaded grid the save only asks for a query.
    test::click(win, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("必 須 查 尋 後 才 能 確 認"));

    pick("CBO_GrpID", QStringLiteral("學費"));
    win->Timer1_Timer();
    type_cell("Dgrd_item_group", 0, 1, "100");
    pick("CBO_GrpID", QStringLiteral("代辦費"));  // chosen, not yet loaded
    test::click(win, "Cmd_confirm");
    EXPECT_EQ(rows("select Grade, GrpID, ItemID, ItemAmt from KIV13_ClsGrpItem"), QStringList{"1,1,1,100"});
}

TEST_F(Kiv1600Test, GradeRowWithSixteenPositiveAmountsIsRefused) {
    // The sixteen positive amounts are seeded straight into grade 13, past the check a save makes.
    // Only grade 1 is edited, yet the save looks at every row of the grid, names grade 13 and
    // leaves the valid 5 of grade 1 unwritten too.
    group_of_sixteen_items();
    for (int i = 1; i <= 16; ++i) amount(13, 0, 1, i, 10);
    auto* win = open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(1);
    pick("CBO_GrpID", QStringLiteral("學費"));
    win->Timer1_Timer();
    // One column for the grade and sixteen for the items.
    ASSERT_EQ(w<QTableWidget>("Dgrd_item_group")->columnCount(), 17);
    type_cell("Dgrd_item_group", 0, 1, "5");
    test::click(win, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("第 13 年 級 所 選 項 目 超 過 15 個, 不 能 存 檔"));
    EXPECT_EQ(rows("select count(*) from KIV13_ClsGrpItem where Grade = 1"), QStringList{"0"});
}

TEST_F(Kiv1600Test, GradeGridLoadsByTheTimer) {
    // The only test that loads the grade grid through the timers instead of calling the handler.
    // The tab is not switched either: the grid fills while tab 0 is shown.
    GradeFixture::seed();
    offer(1, 1);
    open();
    pick("CBO_GrpID", QStringLiteral("學費"));
    EXPECT_EQ(w<QTableWidget>("Dgrd_item_group")->rowCount(), 0);
    // Guards against a check that passes for the wrong reason: at least one timer must have run
    // before the rows are counted.
    ASSERT_GT(test::run_timers(), 0);  // the window's timers tick
    EXPECT_EQ(w<QTableWidget>("Dgrd_item_group")->rowCount(), 15);
}

// ---------------------------------------------------------------------------
// Tab 2: amounts of special classes

class ClassAmounts : public Kiv1600Test {
protected:
    // Group 1 offers three items, so a query lists three rows. Grade 2 has classes 1, 2, 3 and 5;
    // the gap lets an open range from 3 reach 5. Tests call this themselves, since those that loop
    // have to seed each new root again.
    void seed() {
        GradeFixture::seed();
        test::seed_item(3, QStringLiteral("雜費"));
        for (int i = 1; i <= 3; ++i) offer(1, i);
        for (int c : {1, 2, 3, 5}) cls(2, c);
        cls(13, 1);
    }
    // Makes the choices in the order they depend on one another and then presses Alt+Q. An empty
    // to-class leaves the range open at the top: from 3 it covers classes 3 and 5.
    void query(const QString& grade, const QString& from, const QString& to, const QString& group) {
        w<QTabWidget>("SSTab1")->setCurrentIndex(2);
        pick("CBO_Grade", grade);
        // The grade must be chosen first, because its classes are what the lists receive. Before
        // the list is opened it has no entries, and the pick of the from-class below would fail.
        w<kiv::ui::RefillComboBox>("CBO_ClsID")->showPopup();  // opening the list fills both class lists
        w<kiv::ui::RefillComboBox>("CBO_ClsID")->hidePopup();
        // alt() sends its key to the focused widget, so the focus is moved to a control of this
        // tab before Alt+Q.
        test::focus(w("CBO_ClsID"));
        pick("CBO_ClsID", from);
        w<QComboBox>("CBO_ClsID_End")->lineEdit()->setText(to);
        pick("CBO_GrpID2", group);
        alt(Qt::Key_Q);
        QTest::qWait(200);  // the caption's mnemonic presses the button as an animated click
    }
};

// 查詢 Q on the special-class tab reads only: on a file that cannot be written it lists
// as on a free file, the same cells and the same picture, nothing told and nothing
// written; the save after it still says why it cannot write.
TEST_F(ClassAmounts, TheQueryListsOnAFileThatCannotBeWritten) {
    seed();
    for (int c : {2, 3}) {
        amount(2, c, 1, 1, 400);
        amount(2, c, 1, 2, -10);
    }
    open();
    auto* grid = w<QTableWidget>("DGRD_ClsGrpItm2");
    // Collects item number, name and amount of each row, one after another, so two listings can be
    // compared as a whole.
    const auto cells = [this, grid] {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < 3; ++c) out << cell("DGRD_ClsGrpItm2", r, c);
        return out;
    };
    query("2", "2", "3", QStringLiteral("學費"));
    const QStringList listed = cells();
    EXPECT_EQ(listed, (QStringList{"1", "書籍費", "400", "2", "午餐費", "-10", "3", "雜費", ""}));
    // Taken from the listing on a free file; the listing under each fault has to match it pixel by
    // pixel.
    const QImage picture = grid->grab().toImage();
    for (const test::Fault f : test::kFaults) {
        SCOPED_TRACE(test::fault_name(f));
        const QByteArray before = test::database_bytes();
        dialogs::script::clear_shown();
        {
            // The fault lasts for the query only and has ended when the bytes of the file are read
            // for comparison.
            test::FileFault fault(f, 0);
            query("2", "2", "3", QStringLiteral("學費"));
        }
        EXPECT_EQ(dialogs::script::texts(), QStringList{});
        EXPECT_EQ(cells(), listed);
        EXPECT_EQ(grid->grab().toImage(), picture);
        EXPECT_EQ(test::database_bytes(), before);
    }
    type_cell("DGRD_ClsGrpItm2", 0, 2, "450");
    {
        // Set after the edit, so that nothing but the save meets the file that cannot be written.
        // Exactly one box must come of it.
        test::FileFault fault(test::Fault::ReadOnly, 0);
        dialogs::script::clear_shown();
        alt(Qt::Key_S);
    }
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("資料庫檔案唯讀,無法寫入(8)")});
}

TEST_F(ClassAmounts, UniformRangeShowsStoredAmountsAndSaveReplacesThem) {
    // Both classes have 400 and -10, so the grid can show one amount for the range. Item 3 has no
    // rows and appears blank. Item 7 is not offered and gets no row in the grid.
    seed();
    for (int c : {2, 3}) {
        amount(2, c, 1, 1, 400);
        amount(2, c, 1, 2, -10);
    }
    // An item no longer in the group: its rows stay (and, agreeing, keep the range uniform).
    amount(2, 2, 1, 7, 5);
    amount(2, 3, 1, 7, 5);
    open();
    query("2", "2", "3", QStringLiteral("學費"));
    auto* grid = w<QTableWidget>("DGRD_ClsGrpItm2");
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(cell("DGRD_ClsGrpItm2", 0, 2), "400");
    EXPECT_EQ(cell("DGRD_ClsGrpItm2", 1, 2), "-10");
    EXPECT_EQ(cell("DGRD_ClsGrpItm2", 2, 2), "");
    EXPECT_EQ(rows("select count(*) from KIV1600_tmp"), QStringList{"0"});  // the query wrote nothing

    type_cell("DGRD_ClsGrpItm2", 0, 2, "450");
    type_cell("DGRD_ClsGrpItm2", 1, 2, "");    // blank next to filled ones: stored as 0
    type_cell("DGRD_ClsGrpItm2", 2, 2, "-3");  // a minus into an empty amount is taken here
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("修 改 成 功"));
    // Both classes receive the same three amounts: 450, 0 for the blank and -3. Item 7 keeps its 5
    // in each, since a save replaces only the items listed.
    EXPECT_EQ(rows("select ClsID, ItemID, ItemAmt from KIV13_ClsGrpItem order by ClsID, ItemID"),
              (QStringList{"2,1,450", "2,2,0", "2,3,-3", "2,7,5", "3,1,450", "3,2,0", "3,3,-3", "3,7,5"}));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(w<QComboBox>("CBO_Grade")->currentText().isEmpty());
    // The class list empties along with the grade, so another query has to open it again to fill
    // it.
    EXPECT_EQ(w<QComboBox>("CBO_ClsID")->count(), 0);
}

// A fault of the file met by a save of any tab: nothing of it is written, one box names
// the fault and no success is told. The few short rows fit the pages the file has, so
// a nearly full disk lets the save through whole.
TEST_F(ClassAmounts, AFaultOfTheFileSavesNothingOfATab) {
    seed();
    // Group 2 starts with item 1, which leaves items 2 and 3 for the first save below to add.
    offer(2, 1);
    amount(2, 0, 1, 1, 300);
    amount(2, 2, 1, 1, 400);
    // Builds the save step for a button: it forgets earlier boxes, clicks, and returns what was
    // shown. window_ is read when the step runs, not here, so it clicks in the window opened last.
    const auto save = [this](const char* button) {
        return [this, button] {
            dialogs::script::clear_shown();
            test::click(window_.get(), button);
            return dialogs::script::texts();
        };
    };
    // Each entry has a name, the steps up to the unsaved edit, the save itself and the texts of a
    // success. The order matters for the final rows: the class amounts come after those of the
    // grades, and clearing grade 2 comes last.
    const std::vector<test::SaveRoad> roads = {
        {"items of a group",
         [this] {
             auto* win = open();
             pick("CBO_GrpID4", QStringLiteral("代辦費"));
             win->Timer2_Timer();
             for (int i = 0; i < 2; ++i) {
                 // Row 0 both times: once item 2 has been moved, item 3 takes its place at the
                 // top.
                 w<ui::CodeGrid>("Dgrd_item")->set_current(0, 0);
                 test::click(win, "Cmd_insert");
             }
         },
         save("Cmd_conform1"), QStringList{QStringLiteral("存 檔 成 功")}},
        {"amounts of the grades",
         [this] {
             auto* win = open();
             w<QTabWidget>("SSTab1")->setCurrentIndex(1);
             pick("CBO_GrpID", QStringLiteral("學費"));
             win->Timer1_Timer();
             type_cell("Dgrd_item_group", 0, 1, "500");
             type_cell("Dgrd_item_group", 1, 2, "600");
         },
         save("Cmd_confirm"), QStringList{QStringLiteral("修 改 成 功")}},
        {"amounts of classes",
         [this] {
             open();
             query("2", "2", "3", QStringLiteral("學費"));
             type_cell("DGRD_ClsGrpItm2", 0, 2, "450");
             type_cell("DGRD_ClsGrpItm2", 1, 2, "20");
         },
         save("Cmd_conform2"), QStringList{QStringLiteral("修 改 成 功")}},
        {"clearing a grade",
         [this] {
             open();
             w<QTabWidget>("SSTab1")->setCurrentIndex(3);
             pick("CBO_Grade2", QStringLiteral("2"));
             pick("CBO_GrpID3", QStringLiteral("學費"));
             // The clear asks before it deletes, so the answer has to be waiting when the button
             // is clicked.
             dialogs::script::queue(Answer::Yes);
         },
         save("Cmd_clear3"), QStringList{QStringLiteral("清 除 成 功")}},
    };
    test::sweep_saves(roads, {}, {QStringLiteral("您確定將此年級的繳費群組金額清為0")});
    EXPECT_EQ(rows("select GrpID, ItemID from KIV16_Group_Item where GrpID = 2 order by ItemID"),
              (QStringList{"2,1", "2,2", "2,3"}));
    // Grade 2 was cleared last.
    EXPECT_EQ(rows("select Grade, ClsID, GrpID, ItemID, ItemAmt from KIV13_ClsGrpItem order by Grade, ClsID, ItemID"),
              (QStringList{"1,0,1,1,500", "1,0,1,2,0", "1,0,1,3,0"}));
}

// Two windows: the second one's query, or the year end emptying the work table,
// comes between the first one's query and its save. The first writes to the classes it
// listed, over the amounts it read; a change since of one of those refuses whole.
TEST_F(ClassAmounts, ASaveWritesTheClassesItsWindowListed) {
    // What happens between the first window's query and its save, the text expected last, and the
    // rows afterwards as grade, class, item, amount.
    struct Case {
        const char* name;
        QStringList meanwhile;
        QString told;
        QStringList stored;
    };
    // The first window lists classes 1 and 2 at 300, then types 350 for item 1 and 60 for item 2.
    // A success stores 350, 60 and 0 for both classes. When class 1's 300 has become 444, the save
    // is refused as a whole and class 2 keeps its 300. The work table's content has no bearing on
    // which classes are written.
    const Case cases[] = {
        {"another window's query",
         {},
         QStringLiteral("修 改 成 功"),
         {"2,1,1,350", "2,1,2,60", "2,1,3,0", "2,2,1,350", "2,2,2,60", "2,2,3,0"}},
        {"the work table emptied",
         {"delete from KIV1600_tmp"},
         QStringLiteral("修 改 成 功"),
         {"2,1,1,350", "2,1,2,60", "2,1,3,0", "2,2,1,350", "2,2,2,60", "2,2,3,0"}},
        {"another class's amount",
         {"insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values (2, 3, 1, 1, 444)"},
         QStringLiteral("修 改 成 功"),
         {"2,1,1,350", "2,1,2,60", "2,1,3,0", "2,2,1,350", "2,2,2,60", "2,2,3,0", "2,3,1,444"}},
        {"the same amount",
         {"update KIV13_ClsGrpItem set ItemAmt = 444 where ClsID = 1 and ItemID = 1"},
         QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n2 年 1 班 書籍費"),
         {"2,1,1,444", "2,2,1,300"}},
        // 雜費 was absent and is left blank, which is 0: another program's amount stays.
        {"an absent amount left blank",
         {"insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values (2, 1, 1, 3, 70)"},
         QStringLiteral("修 改 成 功"),
         {"2,1,1,350", "2,1,2,60", "2,1,3,70", "2,2,1,350", "2,2,2,60", "2,2,3,0"}},
        {"an absent amount typed",
         {"insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values (2, 1, 1, 2, 70)"},
         QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n2 年 1 班 午餐費"),
         {"2,1,1,300", "2,1,2,70", "2,2,1,300"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::TempRoot root;
        seed();
        amount(2, 1, 1, 1, 300);
        amount(2, 2, 1, 1, 300);
        open();
        query("2", "1", "2", QStringLiteral("學費"));
        ASSERT_EQ(cell("DGRD_ClsGrpItm2", 0, 2), "300");
        type_cell("DGRD_ClsGrpItm2", 0, 2, "350");
        type_cell("DGRD_ClsGrpItm2", 1, 2, "60");
        // Moved out so that the next open() does not destroy it; from here to the swap, w() and
        // query() work on the second window.
        std::unique_ptr<KIV1600F1> first = std::move(window_);
        open();
        // The second window asks for another grade, so a save that followed the latest query of
        // any window would write to the wrong classes.
        query(QStringLiteral("幼小"), "1", "", QStringLiteral("學費"));
        ASSERT_EQ(w<QTableWidget>("DGRD_ClsGrpItm2")->rowCount(), 3);
        for (const QString& sql : k.meanwhile) {
            db::Connection c;
            test::exec(c, sql);
        }
        // window_ is the first window again, and the second stays open in the other pointer during
        // the save.
        std::swap(window_, first);
        test::click(window_.get(), "Cmd_conform2");
        EXPECT_EQ(dialogs::script::texts().last(), k.told);
        EXPECT_EQ(rows("select Grade, ClsID, ItemID, ItemAmt from KIV13_ClsGrpItem order by Grade, ClsID, ItemID"), k.stored);
        window_.reset();
    }
}

// A range shows amounts only when its classes agree on every item; one difference blanks all rows.
// Blank therefore does not mean that nothing is stored.
TEST_F(ClassAmounts, RangesThatDisagreeOrHaveNoRowsShowBlanks) {
    seed();
    amount(2, 0, 1, 1, 999);  // whole-grade amounts are not offered here
    amount(2, 1, 1, 1, 100);
    amount(2, 2, 1, 1, 100);
    amount(2, 3, 1, 1, 100);
    amount(2, 5, 1, 1, 200);  // differs
    amount(2, 3, 1, 2, 70);   // class 1 and 2 lack it
    open();
    struct Case {
        QString from, to;
        QStringList shown;
    };
    // Item 1 is 100 in classes 1 to 3, yet 1-3 shows blanks, because class 3 alone has an amount
    // for item 2. Narrowed to 1-2 the same 100 appears. The range 3 to the end compares 100 with
    // 200 and is blank too.
    const Case cases[] = {
        {"1", "3", {"", "", ""}},     // item 2 missing in classes 1 and 2
        {"1", "2", {"100", "", ""}},  // agree; item 2 has no rows there
        {"3", "", {"", "", ""}},      // empty to-class: 3 and 5, which differ
        {"5", "5", {"200", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.from + "-" + c.to).toStdString());
        // One window serves all cases in turn, so amounts of an earlier query must not remain in a
        // later listing.
        query("2", c.from, c.to, QStringLiteral("學費"));
        QStringList shown;
        for (int r = 0; r < w<QTableWidget>("DGRD_ClsGrpItm2")->rowCount(); ++r) shown << cell("DGRD_ClsGrpItm2", r, 2);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ClassAmounts, QueryAndSaveRefusals) {
    seed();
    open();
    test::click(window_.get(), "Cmd_conform2");
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("必 須 查 詢 後 才 能 確 認"));

    query("2", "3", "1", QStringLiteral("學費"));  // from above to: no class
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("查無資料"));
    EXPECT_EQ(w<QTableWidget>("DGRD_ClsGrpItm2")->rowCount(), 0);

    query("2", "1", "2", QStringLiteral("學費"));
    ASSERT_EQ(w<QTableWidget>("DGRD_ClsGrpItm2")->rowCount(), 3);
    // The grid is loaded but all its amounts are blank, which is refused with a text of its own,
    // different from that for a grid never loaded.
    test::click(window_.get(), "Cmd_conform2");
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("請 設 定 繳 費 項 目 之 金 額"));

    // Any change of the selection empties the grid; nothing is left to save.
    type_cell("DGRD_ClsGrpItm2", 0, 2, "10");
    // Changing the to-class empties the grid at once and without a question, although an amount
    // was typed; the listing would no longer fit the selection.
    w<QComboBox>("CBO_ClsID_End")->lineEdit()->setText("3");
    EXPECT_EQ(w<QTableWidget>("DGRD_ClsGrpItm2")->rowCount(), 0);
    EXPECT_EQ(rows("select count(*) from KIV13_ClsGrpItem"), QStringList{"0"});
}

TEST_F(ClassAmounts, SixteenAmountsAreRefusedFifteenSaved) {
    // Used in place of seed(), whose group offers only three items.
    group_of_sixteen_items();
    cls(13, 1);
    open();
    query(QStringLiteral("幼小"), "1", "", QStringLiteral("學費"));
    ASSERT_EQ(w<QTableWidget>("DGRD_ClsGrpItm2")->rowCount(), 16);
    // Fills the rows with 1 to 16, one amount more than allowed.
    for (int r = 0; r < 16; ++r) type_cell("DGRD_ClsGrpItm2", r, 2, QString::number(r + 1));
    test::click(window_.get(), "Cmd_conform2");
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("繳 費 項 目 之 金 額,\n\n最 多 不 可 超 過 15 項"));
    EXPECT_EQ(rows("select count(*) from KIV13_ClsGrpItem"), QStringList{"0"});

    // The refused save left the grid as it was, so blanking the last amount is enough to come down
    // to fifteen.
    type_cell("DGRD_ClsGrpItm2", 15, 2, "");
    test::click(window_.get(), "Cmd_conform2");
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("修 改 成 功"));
    // All sixteen items get a row, the blank one as 0: the limit counts amounts, not rows. The sum
    // is 1 + 2 + ... + 15 = 120.
    EXPECT_EQ(rows("select Grade, ClsID, count(*), sum(ItemAmt) from KIV13_ClsGrpItem group by Grade, ClsID"),
              QStringList{"13,1,16,120"});
}

TEST_F(ClassAmounts, GridKeysAndTheUnsavedFlag) {
    // One class is queried with an open range from 1, which gives the three rows that Enter walks
    // through below.
    seed();
    open();
    query("2", "1", "", QStringLiteral("學費"));
    auto* grid = w<QTableWidget>("DGRD_ClsGrpItm2");
    ASSERT_EQ(grid->rowCount(), 3);

    // Reaching a cell by keyboard does not mark the tab; a click does.
    grid->setFocus();
    // Asks for column 0, but the grid moves the current cell on to the amount in column 2.
    grid->setCurrentCell(0, 0);
    EXPECT_EQ(grid->currentColumn(), 2) << "only the amount column is current";
    w<QTabWidget>("SSTab1")->setCurrentIndex(3);
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 3);
    w<QTabWidget>("SSTab1")->setCurrentIndex(2);

    type_cell("DGRD_ClsGrpItm2", 0, 2, "12");
    // Enter takes the 12 into the cell and goes one row down; on the last row it has nowhere to go
    // and passes the focus on.
    test::key(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(cell("DGRD_ClsGrpItm2", 0, 2), "12");
    grid->setCurrentCell(2, 2);
    test::key(grid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_NE(test::focused(), grid) << "Enter on the last row leaves the grid";
    EXPECT_TRUE(window_->testAttribute(Qt::WA_KeyboardFocusChange)) << "the control reached shows its focus";

    w<QTabWidget>("SSTab1")->setCurrentIndex(1);
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 2);
    EXPECT_EQ(dialogs::script::texts().last(), kNotSaved);

    dialogs::script::queue(Answer::No);
    // No to the question keeps the tab and starts no other program.
    test::click(window_.get(), "Cmd_exit2");
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 2);
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    dialogs::script::queue(Answer::Yes);
    alt(Qt::Key_X);  // the clear of tab 2 asks, then empties the selection
    EXPECT_EQ(dialogs::script::shown().last().text, QStringLiteral("資 料 已 修 改, 你 要 清 除 嗎?"));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(w<QComboBox>("CBO_GrpID2")->currentText().isEmpty());
}

// The open editor covers the clicked cell: a click on it is a click in the grid.
TEST_F(ClassAmounts, AClickOnTheAmountBeingTypedCutsItToSixBytes) {
    // Typing alone does not shorten the text; the click inside the open editor does, so 12345678
    // becomes 123456.
    seed();
    open();
    query("2", "1", "", QStringLiteral("學費"));
    type_cell("DGRD_ClsGrpItm2", 0, 2, "12345678");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(editor->text(), "123456");
    // A click in the middle would normally leave the cursor there; it must stand at the end,
    // behind the sixth character.
    EXPECT_EQ(editor->cursorPosition(), 6);
}

TEST_F(ClassAmounts, ListOnlyCombosRefuseTyping) {
    seed();
    open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(2);
    pick("CBO_GrpID2", "學費");
    auto* group = w<QComboBox>("CBO_GrpID2");
    // A letter, a digit and then Backspace: none of them may change the chosen group.
    test::type(group, QStringLiteral("x1"));
    test::key(group, Qt::Key_Backspace);
    EXPECT_EQ(group->currentText(), "學費");
    // The grade list takes no digit, no letter and no Backspace.
    pick("CBO_Grade", "2");
    auto* grade = w<QComboBox>("CBO_Grade");
    test::type(grade, QStringLiteral("x1"));
    test::key(grade, Qt::Key_Backspace);
    EXPECT_EQ(grade->currentText(), "2");
    test::key(grade, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(test::focused(), grade) << "Enter stays in the list";
    EXPECT_EQ(grade->currentIndex(), grade->findText("2"));

    // The to-class takes any text.
    test::type(w("CBO_ClsID_End"), "12");
    EXPECT_EQ(w<QComboBox>("CBO_ClsID_End")->currentText(), "12");
}

// ---------------------------------------------------------------------------
// Tab 3: clearing

TEST_F(Kiv1600Test, ClearRemovesTheGradesAmountsOfTheGroup) {
    // Four rows, of which two match grade 13 and group 1: the whole-grade row and that of class 2.
    // Both go with one clear; the row of grade 14 and the one of group 2 must stay.
    GradeFixture::seed();
    amount(13, 0, 1, 1, 100);
    amount(13, 2, 1, 1, 150);
    amount(14, 0, 1, 1, 100);
    amount(13, 0, 2, 1, 100);
    auto* win = open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(3);

    // With neither grade nor group chosen the button does nothing at all, not even ask.
    test::click(win, "Cmd_clear3");
    EXPECT_TRUE(dialogs::script::texts().isEmpty()) << "nothing chosen: no question";

    pick("CBO_Grade2", QStringLiteral("幼小"));
    pick("CBO_GrpID3", QStringLiteral("學費"));
    dialogs::script::queue(Answer::No);
    alt(Qt::Key_X);
    EXPECT_EQ(dialogs::script::shown().last().text, QStringLiteral("您確定將此年級的繳費群組金額清為0"));
    EXPECT_EQ(dialogs::script::shown().last().title, QString());
    EXPECT_EQ(rows("select count(*) from KIV13_ClsGrpItem"), QStringList{"4"});

    dialogs::script::queue(Answer::Yes);
    alt(Qt::Key_X);
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("清 除 成 功"));
    EXPECT_EQ(rows("select Grade, GrpID from KIV13_ClsGrpItem order by Grade, GrpID"), (QStringList{"13,2", "14,1"}));
    // The clear keeps the chosen grade, which the attempt with a typed group below relies on.
    EXPECT_EQ(w<QComboBox>("CBO_Grade2")->currentText(), QStringLiteral("幼小"));

    // A group text typed that names no group deletes nothing.
    w<QComboBox>("CBO_GrpID3")->setCurrentIndex(-1);
    type_text(w("CBO_GrpID3"), QStringLiteral("學"));
    dialogs::script::queue(Answer::Yes);
    test::click(win, "Cmd_clear3");
    // The success of the clear before is still the last text recorded, so this passes only if the
    // new attempt shows something else after it.
    EXPECT_NE(dialogs::script::texts().last(), QStringLiteral("清 除 成 功"));
    EXPECT_EQ(rows("select count(*) from KIV13_ClsGrpItem"), QStringList{"2"});
}

// The clearing grade takes what is typed: 「12」 by keys is grade 12, and a text
// that is no grade clears no grade's rows.
TEST_F(Kiv1600Test, ATypedClearingGradeClearsThatGradeOnly) {
    // Grade 2 has rows that a 12 read as just its last digit would delete. 99 and x match nothing
    // and still report success, with no row gone; only the row of grade 12 is removed in the end.
    GradeFixture::seed();
    amount(2, 0, 1, 1, 100);
    amount(2, 3, 1, 2, 150);
    amount(12, 0, 1, 1, 200);
    auto* win = open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(3);
    auto* grade = w<QComboBox>("CBO_Grade2");
    pick("CBO_GrpID3", QStringLiteral("學費"));
    for (const QString& typed : {QStringLiteral("99"), QStringLiteral("x"), QStringLiteral("12")}) {
        // Empties the field, so that the typed text is not added to that of the turn before.
        grade->setCurrentIndex(-1);
        type_text(grade, typed);
        // Tab leaves the field as a user would, and the check after it requires that leaving does
        // not change the text.
        test::key(grade, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(grade->currentText(), typed);
        dialogs::script::queue(Answer::Yes);
        test::click(win, "Cmd_clear3");
        EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("清 除 成 功")) << typed.toStdString();
    }
    EXPECT_EQ(rows("select Grade, ClsID from KIV13_ClsGrpItem order by Grade, ClsID"), (QStringList{"2,0", "2,3"}));
}

TEST_F(Kiv1600Test, SharedGroupArrayOfTabsOneAndThree) {
    // Two groups share one name, so the text cannot tell them apart and the position in the list
    // must. pick() would find group 4, the first; index 1 has to lead to group 9, whose row is the
    // one deleted.
    test::seed_group(4, QStringLiteral("代辦費"));
    test::seed_group(9, QStringLiteral("代辦費"));
    amount(3, 0, 9, 1, 100);
    amount(3, 0, 4, 1, 100);
    auto* win = open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(3);
    pick("CBO_Grade2", "3");
    w<QComboBox>("CBO_GrpID3")->setCurrentIndex(1);  // the second 代辦費 is group 9
    dialogs::script::queue(Answer::Yes);
    test::click(win, "Cmd_clear3");
    EXPECT_EQ(rows("select GrpID from KIV13_ClsGrpItem"), QStringList{"4"});
}

// ---------------------------------------------------------------------------
// Frame: keys, leaving and clearing

TEST_F(Kiv1600Test, AcceleratorsFollowTheTabShown) {
    // The same Alt keys act only where the tab shown has a matching button. Each unused key is
    // pressed on its tab, and a single check afterwards proves that none of them opened a box.
    GradeFixture::seed();
    amount(1, 0, 1, 1, 100);
    auto* win = open();
    auto* tabs = w<QTabWidget>("SSTab1");

    alt(Qt::Key_X);  // tab 0: no clear
    tabs->setCurrentIndex(1);
    alt(Qt::Key_X);  // tab 1: no clear
    alt(Qt::Key_Q);  // tab 1: no query
    tabs->setCurrentIndex(3);
    alt(Qt::Key_S);  // tab 3: no confirm
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    // Ctrl held along with Alt+E is another key and must not leave the window.
    test::key(win, Qt::Key_E, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());

    alt(Qt::Key_E);  // nothing unsaved: straight to the menu
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    // Only the end of the path is compared, and without regard to case, as the folder in front of
    // it varies.
    EXPECT_TRUE(dialogs::process_script::started().first().program.endsWith("Kiv0000P1", Qt::CaseInsensitive));
}

TEST_F(Kiv1600Test, ExitAndClearAskAboutUnsavedTabs) {
    // Leaving and clearing ask when tab 1 has edits. No must change nothing: no program started,
    // the same tab, the grid still filled. Yes to the clear empties the grid and lifts the block
    // on changing tabs.
    GradeFixture::seed();
    offer(1, 1);
    auto* win = open();
    auto* tabs = w<QTabWidget>("SSTab1");
    tabs->setCurrentIndex(1);
    pick("CBO_GrpID", QStringLiteral("學費"));
    win->Timer1_Timer();
    type_cell("Dgrd_item_group", 0, 1, "5");

    dialogs::script::queue(Answer::No);
    test::click(win, "Cmd_exit");
    EXPECT_EQ(dialogs::script::shown().last().text, QStringLiteral("資 料 已 修 改,你 要 離 開?"));
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    EXPECT_EQ(tabs->currentIndex(), 1);

    // The hidden clear of tab 1 asks too; No keeps the grid.
    dialogs::script::queue(Answer::No);
    // click() is called on the button itself because a simulated mouse click needs a visible
    // target.
    w<QPushButton>("Cmd_clear")->click();
    EXPECT_EQ(dialogs::script::shown().last().text, QStringLiteral("資 料 已 修 改, 你 要 清 除 嗎?"));
    EXPECT_EQ(w<QTableWidget>("Dgrd_item_group")->rowCount(), 15);
    dialogs::script::queue(Answer::Yes);
    w<QPushButton>("Cmd_clear")->click();
    EXPECT_EQ(w<QTableWidget>("Dgrd_item_group")->rowCount(), 0);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 0);

    // Unsaved moves of tab 0 do not keep the program open.
    pick("CBO_GrpID4", QStringLiteral("學費"));
    win->Timer2_Timer();
    test::click(win, "Cmd_insert");
    // Earlier questions are still recorded, so the exit is judged by the count staying the same.
    const int before = int(dialogs::script::shown().size());
    test::click(win, "Cmd_exit4");
    EXPECT_EQ(int(dialogs::script::shown().size()), before);
    // The one program started comes from this exit; the exit answered with No had started none.
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
}

}  // namespace

TEST_F(Kiv1600Test, OpeningWhileTheFileIsHeldTellsTheListsOnceInChinese) {
    // Seeded before the file is held; the list found empty at the end is thus due to the hold and
    // not to an empty table.
    test::seed_group(1, QStringLiteral("學費"));
    {
        // Held only while the window is built and shown, which is when it reads its lists.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        open();
    }
    const QStringList shown = dialogs::script::texts();
    // However many lists fail to load, the user gets a single box.
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("錯誤:資料庫正由其他程式使用中"))) << shown.first().toStdString();
    EXPECT_FALSE(shown.first().contains(QStringLiteral("locked")));
    EXPECT_EQ(w<QComboBox>("CBO_GrpID4")->count(), 0);
}

namespace {

// The amount grid stands on its amounts only: Shift+Tab walks them up, a typed
// amount kept on the way, and leaves the grid from the first, as Ctrl+Home then
// Shift+Tab does.
TEST_F(ClassAmounts, ShiftTabWalksTheAmountsUpAndLeavesFromTheFirst) {
    // The listing has three rows, so the walk goes from row 2 over 1 to 0 and then out of the
    // grid.
    seed();
    open();
    query("2", "2", "3", QStringLiteral("學費"));
    auto* grid = w<QTableWidget>("DGRD_ClsGrpItm2");
    ASSERT_EQ(grid->rowCount(), 3);
    // Sent to the focused widget because the key arrives at the open editor, not at the grid,
    // while an amount is being typed. Qt reports Shift+Tab as Key_Backtab with Shift.
    const auto back = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::processEvents();
    };
    type_cell("DGRD_ClsGrpItm2", 2, 2, "450");
    back();
    EXPECT_EQ(cell("DGRD_ClsGrpItm2", 2, 2), "450");
    // The first step up is already done before the loop. Row 1 is checked and left, row 0 is only
    // checked, and the step after the loop is the one that has to leave the grid.
    for (int row : {1, 0}) {
        EXPECT_EQ(grid->currentRow(), row);
        EXPECT_EQ(grid->currentColumn(), 2);
        EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));
        if (row > 0) back();
    }
    back();
    EXPECT_FALSE(grid->isAncestorOf(QApplication::focusWidget()));
    test::focus(grid);
    grid->setCurrentCell(2, 2);
    // Ctrl+Home would normally lead to the first column; here the current cell must end on an
    // amount, or the next Shift+Tab would start from a column that takes no input.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->currentColumn(), 2);
    back();
    EXPECT_FALSE(grid->isAncestorOf(QApplication::focusWidget()));
}

}  // namespace
