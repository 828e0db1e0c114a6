/*
 * Runs the code grid, its model and the paired lists against a temporary database and on screen.
 * The usual path is to seed a table with sql(), load the rows, edit them in the model, save
 * through a callback that writes the collected edits, and read the table back with rows(). Edits
 * stay pending until a save succeeds, and a save is refused whole when a listed row no longer
 * stands as it was. The key tests follow the cursor between real rows and the blank line below
 * them, while the list tests move rows between two grids that share an owner.
 */
#include "ui/code_grid.h"
#include "db/database.h"
#include "db/listed_edits.h"
#include "dialogs/message_box.h"
#include "support/grid.h"
#include "support/held_file.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"
#include "ui/listed_grid.h"
#include "ui/two_lists.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace kiv;
using kiv::ui::CodeGrid;
using kiv::ui::GridColumn;
using kiv::ui::GridSetup;

namespace {

QList<QVariantList> rows(const QString& query) {
    db::Connection c;
    return test::select_rows(c, query);
}

// ASSERT_TRUE leaves only this helper, which must therefore return void. A failed statement marks
// the test as failed, but the calling test goes on.
void sql(const QString& statement) {
    db::Connection c;
    ASSERT_TRUE(db::exec(c, statement).ok) << statement.toStdString();
}

// Rows loaded under this setup follow its column order: code, name, mark. The mark is hidden and
// locked for the user but is still part of the row, and it decides whether the key may be edited.
GridSetup groups(int max_rows = 0) {
    GridColumn code{"GrpID", "代號"};
    code.numeric = true;
    code.digits_only = true;
    GridColumn mark{"Can_del", ""};
    mark.hidden = true;
    mark.editable = false;
    GridSetup s;
    s.columns = {code, GridColumn{"GrpName", "名稱"}, mark};
    s.key_column = "GrpID";
    s.in_use_column = "Can_del";
    s.allow_add = true;
    s.max_rows = max_rows;
    return s;
}

// The grid's save as a core writes a code table.
db::Outcome save(ui::GridModel& m, db::Connection& c, const QString& in_use = {}) {
    // The model collects the edits and the callback writes them. in_use is an SQL condition on the
    // row being written, so use is judged at the time of the save and not as listed.
    const db::Guarded w =
        m.save("KIV6_Group", [&](const db::ListedEdits& e) { return db::write_listed(c, "KIV6_Group", e, in_use); });
    db::Outcome o = w.outcome;
    // A refusal leaves outcome.ok true, because no statement failed. Folding it into ok lets the
    // tests check a single flag.
    if (w.refused()) o.ok = false;
    return o;
}

// A null mark reads as "-", which keeps a mark never written apart from a stored "0".
QList<QVariantList> stored_groups() { return rows("select GrpID,GrpName,ifnull(Can_del,'-') from KIV6_Group order by 1"); }

class Grid : public ::testing::Test {
protected:
    // Stores the groups and loads them into model_ as a window does.
    void load_groups(const QString& values) {
        // Can_del is not given here, so the marks start as null unless the table sets its own.
        sql("insert into KIV6_Group (GrpID,GrpName) values " + values);
        model_.set_setup(groups());
        db::Connection c;
        model_.load(test::select_rows(c, "select GrpID,GrpName,Can_del from KIV6_Group order by 1"));
    }

    test::TempRoot root_;
    test::Scripted script_;
    ui::GridModel model_;
};

TEST_F(Grid, SaveWritesDeletionsRecodingsMarksAndNewRowsInOneBatch) {
    load_groups("(1,'甲'),(2,'乙'),(3,'丙')");
    ui::GridModel& m = model_;
    db::Connection c;
    // Every later index counts from after this removal: 乙 is now row 0, 丙 row 1 and the blank line
    // row 2.
    m.remove_row(0);                 // 1 goes
    m.setData(m.index(0, 0), "2");   // unchanged text: not an edit
    // Code 1 is still in the table until the save, so the deletion has to be written before this
    // re-coding or the two would clash.
    m.setData(m.index(1, 0), "1");   // 3 is re-coded to the code just freed
    m.set_value(0, "Can_del", "0");  // a mark set by the program
    m.setData(m.index(2, 0), "9");   // typed into the blank line: a new row
    m.setData(m.index(2, 1), "壬");
    ASSERT_TRUE(m.has_pending());
    ASSERT_TRUE(save(m, c).ok);
    EXPECT_FALSE(m.has_pending());
    // 丙 has taken code 1, 乙 keeps code 2 and gains its mark, and 壬 is the new row. Code 3 is gone
    // because its row was re-coded, not copied.
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{1, "丙", "-"}, {2, "乙", "0"}, {9, "壬", "-"}}));
}

TEST_F(Grid, AFailedSaveWritesNothingAndKeepsEveryChangePending) {
    load_groups("(1,'甲'),(2,'乙')");
    ui::GridModel& m = model_;
    db::Connection c;
    m.remove_row(0);
    m.setData(m.index(0, 1), "改");
    // One row is left after the removal, so r is 1 and the second row with code 5 stands at r + 1.
    const int r = m.append_row({5, "戊"});
    m.append_row({5, "重"});
    const db::Outcome o = save(m, c);
    EXPECT_EQ(o.kind, db::ErrorKind::Duplicate);
    // The deletion of 1 and the renaming of 2 clash with nothing, yet they are not stored either:
    // one duplicate undoes the whole batch.
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{1, "甲", "-"}, {2, "乙", "-"}}));
    // Giving the second row its own code is the only repair. The next save can store the deletion,
    // the renaming and both new rows only because they were all still pending.
    m.setData(m.index(r + 1, 0), "6");
    ASSERT_TRUE(save(m, c).ok);
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{2, "改", "-"}, {5, "戊", "-"}, {6, "重", "-"}}));
}

TEST_F(Grid, ASaveWhileAnotherProgramHoldsTheFileSaysWhy) {
    load_groups("(1,'甲')");
    ui::GridModel& m = model_;
    m.setData(m.index(0, 1), "改");
    // A program that only reads the file must stop the save just as a writing one does.
    for (const auto by : {test::HeldFile::By::Writer, test::HeldFile::By::Reader}) {
        // The hold ends with each pass of the loop, so the file is free again for the reads and
        // the last save below.
        test::HeldFile held(by);
        db::Connection c;
        const db::Outcome o = save(m, c);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.description, QStringLiteral("database is locked"));
    }
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{1, "甲", "-"}}));
    db::Connection c;
    ASSERT_TRUE(save(m, c).ok);
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{1, "改", "-"}}));
}

// A code put in use, or a row another connection changed, after the listing:
// the save refuses whole, names the row, and writes nothing.
TEST_F(Grid, ASaveOverARowChangedSinceTheListingWritesNothingAndNamesIt) {
    // The condition names KIV6_Group from inside the subquery, which ties it to the row being
    // deleted or re-coded.
    const QString in_use = "exists (select 1 from KIV13_ClsGrpItem a where a.GrpID = KIV6_Group.GrpID)";
    const struct {
        const char* what;
        std::function<void(ui::GridModel&)> edit;
        const char* meanwhile;
        QString named;
    } cases[] = {
        {"delete of a code put in use", [](ui::GridModel& m) { m.remove_row(1); },
         "insert into KIV13_ClsGrpItem (Grade,ClsID,GrpID,ItemID,ItemAmt) values (1,1,2,1,100)", "2 乙"},
        {"delete of a row renamed", [](ui::GridModel& m) { m.remove_row(1); }, "update KIV6_Group set GrpName='丁' where GrpID=2",
         "2 乙"},
        {"update of a row renamed", [](ui::GridModel& m) { m.setData(m.index(0, 1), "改"); },
         "update KIV6_Group set GrpName='丁' where GrpID=1", "1 甲"},
        {"update of a row deleted", [](ui::GridModel& m) { m.setData(m.index(0, 1), "改"); },
         "delete from KIV6_Group where GrpID=1", "1 甲"},
        {"re-code of a code put in use", [](ui::GridModel& m) { m.setData(m.index(1, 0), "5"); },
         "insert into KIV13_ClsGrpItem (Grade,ClsID,GrpID,ItemID,ItemAmt) values (1,1,2,1,100)", "2 乙"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Both tables are emptied for each case. A row left in KIV13_ClsGrpItem would keep code 2
        // in use and make a later case refuse for the wrong reason.
        sql("delete from KIV6_Group");
        sql("delete from KIV13_ClsGrpItem");
        load_groups("(1,'甲'),(2,'乙')");
        k.edit(model_);
        // This new row conflicts with nothing. Its absence after the save shows that the refusal
        // covers the whole batch and not just the changed row.
        model_.append_row({9, "壬"});
        sql(k.meanwhile);
        // Taken after the other connection's change, so the comparison below looks only at what
        // the save did.
        const auto before = rows("select GrpID,GrpName,ifnull(Can_del,'-') from KIV6_Group order by 1");
        db::Connection c;
        // The edits are taken by value so that name_column can be set. With it a refused row is
        // named by code and name as listed: "2 乙", even where the name stored by then is 丁.
        const db::Guarded w = model_.save("KIV6_Group", [&](db::ListedEdits e) {
            e.name_column = "GrpName";
            return db::write_listed(c, "KIV6_Group", e, in_use);
        });
        EXPECT_TRUE(w.refused());
        EXPECT_TRUE(w.outcome.ok);
        EXPECT_EQ(w.changed, QStringList{k.named});
        EXPECT_EQ(rows("select GrpID,GrpName,ifnull(Can_del,'-') from KIV6_Group order by 1"), before);
        EXPECT_TRUE(model_.has_pending());
    }
}

// A code not in use is still deleted and re-coded under the same condition.
TEST_F(Grid, ACodeNotInUseIsDeletedAndReCodedUnderTheInUseCondition) {
    // Only code 3 is in use. Codes 1 and 2 can be deleted and re-coded, and row 3 can still be
    // renamed, since the condition guards the code and not the name.
    sql("insert into KIV13_ClsGrpItem (Grade,ClsID,GrpID,ItemID,ItemAmt) values (1,1,3,1,100)");
    load_groups("(1,'甲'),(2,'乙'),(3,'丙')");
    model_.remove_row(0);
    model_.setData(model_.index(0, 0), "7");
    model_.setData(model_.index(1, 1), "改");
    db::Connection c;
    ASSERT_TRUE(save(model_, c, "exists (select 1 from KIV13_ClsGrpItem a where a.GrpID = KIV6_Group.GrpID)").ok);
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{3, "改", "-"}, {7, "乙", "-"}}));
}

// A mark of "1" locks the key cell alone: the name in that row stays editable, and so does the key
// of a row marked "0". setData refuses as well, so the lock does not rest on the view respecting
// the flags.
TEST_F(Grid, ARowInUseKeepsItsKey) {
    ui::GridModel m;
    m.set_setup(groups());
    m.load({{1, "甲", "1"}, {2, "乙", "0"}});
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.setData(m.index(0, 0), "7"));
    EXPECT_EQ(m.text(0, 0), "1");
}

// The limit counts data rows, and the blank line shows only below it. Two rows and the blank line
// make 3; typing turns the blank line into the third row and none follows; removing a row gives
// two and a blank line again.
TEST_F(Grid, TheBlankLineForNewRowsGoesAtTheLimitAndComesBack) {
    ui::GridModel m;
    m.set_setup(groups(3));
    m.load({{1, "甲"}, {2, "乙"}});
    EXPECT_EQ(m.rowCount(), 3);
    m.setData(m.index(2, 0), "3");  // the last row the grid takes
    EXPECT_EQ(m.data_rows(), 3);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_FALSE(m.adding());
    m.remove_row(0);
    EXPECT_TRUE(m.adding());
    EXPECT_EQ(m.rowCount(), 3);
    m.setData(m.index(2, 1), QString());  // nothing typed: no row
    EXPECT_EQ(m.data_rows(), 2);
}

// Three cases of Enter in the name column: a row with another below it, a last row without a key,
// and a last row with one. Only the last of these adds a row, and the count goes from 2 to 3.
TEST_F(Grid, EnterInTheLastColumnOpensANewRowOnlyWhenTheKeyIsFilled) {
    CodeGrid g;
    GridSetup s = groups();
    s.enter_adds_rows = true;
    g.set_setup(s);
    g.grid()->load({{1, "甲"}, {QVariant(), "乙"}});
    g.show();
    g.setFocus();
    g.set_current(0, 1);
    test::grid_key(&g, Qt::Key_Return);  // an earlier row: the key cell of the next row
    EXPECT_EQ(g.current_row(), 1);
    EXPECT_EQ(g.current_column(), 0);
    g.set_current(1, 1);
    test::grid_key(&g, Qt::Key_Return);  // last row without a key: Tab onto the blank line
    EXPECT_EQ(g.grid()->data_rows(), 2);
    EXPECT_EQ(g.currentIndex().row(), 2);
    test::enter_cell(&g, 1, 0, "4");
    g.set_current(1, 1);
    test::grid_key(&g, Qt::Key_Return);
    EXPECT_EQ(g.grid()->data_rows(), 3);
    EXPECT_EQ(g.current_row(), 2);
    EXPECT_EQ(g.current_column(), 0);
}

// Keys on the blank line as a user gives them: the cursor stays on the row that
// the typing made, so Tab and Enter go on in that row.
TEST_F(Grid, TypingIntoTheBlankLineKeepsTheCursorOnTheNewRow) {
    CodeGrid g;
    GridSetup s = groups();
    s.enter_adds_rows = true;
    g.set_setup(s);
    g.grid()->load({});
    g.show();
    g.activateWindow();
    g.setFocus();
    g.set_current(0, 0);
    // The target is chosen again for each character, because the first one goes to the grid and
    // may open an editor that has to receive the rest.
    const auto type = [&g](const QString& text) {
        for (QChar c : text) {
            test::type_char(g.open_editor() ? g.open_editor() : static_cast<QWidget*>(&g), c);
            QApplication::processEvents();
        }
    };
    type("5");
    test::grid_key(&g, Qt::Key_Tab);
    EXPECT_EQ(g.grid()->data_rows(), 1);
    EXPECT_EQ(g.current_row(), 0);
    EXPECT_EQ(g.current_column(), 1);
    // The header marks the blank line with "*". Once row 0 has become a real row its mark is gone
    // and the star stands at row 1.
    EXPECT_EQ(g.verticalHeader()->model()->headerData(0, Qt::Vertical).toString(), "");
    EXPECT_EQ(g.verticalHeader()->model()->headerData(1, Qt::Vertical).toString(), "*");
    type("甲");
    test::grid_key(&g, Qt::Key_Return);  // name of the last row with its key: a new row
    EXPECT_EQ(g.grid()->text(0, 1), "甲");
    EXPECT_EQ(g.grid()->data_rows(), 2);
    EXPECT_EQ(g.current_row(), 1);
    EXPECT_EQ(g.current_column(), 0);

    // Enter has just added row 1, still empty, so the blank line is now row 2. Typing there makes
    // a third row, and Enter moves on to its name instead of adding another.
    g.set_current(2, 0);  // the blank line again, Enter this time
    type("7");
    test::grid_key(&g, Qt::Key_Return);
    EXPECT_EQ(g.grid()->data_rows(), 3);
    EXPECT_EQ(g.current_row(), 2);
    EXPECT_EQ(g.current_column(), 1);
    type("乙");
    test::grid_key(&g, Qt::Key_Tab);
    // The hidden mark is cut off before comparing. The code is the text "7" because it was typed,
    // not loaded as a number.
    EXPECT_EQ(g.grid()->row_values(2).mid(0, 2), (QVariantList{"7", "乙"}));
}

// A click on the current cell and typing at once, as a quick user does: no key is lost.
TEST_F(Grid, KeysTypedRightAfterAClickOnTheCurrentCellAreKept) {
    CodeGrid g;
    GridSetup s = groups();
    s.enter_adds_rows = true;
    g.set_setup(s);
    g.grid()->load({{1, "甲"}});
    g.show();
    g.activateWindow();
    // Row 1 is the blank line below the single loaded row. The first click makes the cell current
    // and the second opens its editor.
    test::click_cell(&g, 1, 0);
    test::click_cell(&g, 1, 0);  // the current cell: its editor opens
    ASSERT_NE(g.open_editor(), nullptr);
    test::type_char(g.open_editor(), QLatin1Char('7'));
    test::grid_key(&g, Qt::Key_Return);
    EXPECT_EQ(g.grid()->text(1, 0), "7");
    EXPECT_EQ(g.current_row(), 1);
    EXPECT_EQ(g.current_column(), 1);
}

// Two grids joined by the four move buttons. The right rows begin with a hidden owner column that
// the left rows lack, so a move has to add the owner on the way in and drop it on the way out.
class Lists : public ::testing::Test {
protected:
    Lists() {
        GridColumn id{"ItemID", "代號"};
        id.numeric = true;
        GridColumn name{"ItemName", "名稱"};
        name.stored = false;
        GridColumn owner{"GrpID", ""};
        owner.hidden = true;
        GridSetup l;
        l.columns = {id, name};
        left.set_setup(l);
        GridSetup r;
        r.columns = {owner, id, name};
        right.set_setup(r);
        ui::TwoListsSetup t;
        t.owner_column = "GrpID";
        t.max_assigned = 15;
        t.too_many = "繳費項目不能超過15項";
        lists = new ui::TwoLists(&left, &right, &in, &out, &in_all, &out_all, t);
    }
    // The destructor body runs before the members are destroyed, so lists goes while the grids and
    // buttons it was given still exist.
    ~Lists() override { delete lists; }

    // Left items count from 1 and right items from 101, so an item's number tells which side it
    // came from.
    void load(int owner, int left_rows, int right_rows) {
        QList<QVariantList> l, r;
        for (int i = 1; i <= left_rows; ++i) l.append({i, QString("L%1").arg(i)});
        for (int i = 1; i <= right_rows; ++i) r.append({owner, 100 + i, QString("R%1").arg(i)});
        lists->load(owner, l, r);
    }

    test::TempRoot root_;
    test::Scripted script_;
    CodeGrid left, right;
    QPushButton in, out, in_all, out_all;
    ui::TwoLists* lists;
};

TEST_F(Lists, MovingAllStopsAtTheLimitWithItsMessage) {
    load(1, 20, 10);
    int moved = 0;
    QObject::connect(lists, &ui::TwoLists::moved, [&] { ++moved; });
    in_all.click();
    // Ten rows are already assigned and the limit is 15, so five of the twenty move and fifteen
    // stay. The signal comes once for the whole move, not once per row.
    EXPECT_EQ(right.grid()->data_rows(), 15);
    EXPECT_EQ(left.grid()->data_rows(), 15);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"繳費項目不能超過15項"});
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(right.grid()->row_values(10), (QVariantList{1, 1, "L1"}));
    in.click();  // full: nothing moves
    EXPECT_EQ(right.grid()->data_rows(), 15);
    EXPECT_EQ(dialogs::script::texts().size(), 2);
}

TEST_F(Lists, MovesNeedACurrentRowAndALoadedOwner) {
    // No owner is loaded yet, so the click must do nothing.
    in.click();
    EXPECT_EQ(right.grid()->data_rows(), 0);
    load(1, 3, 2);
    right.set_current(1, 1);
    out.click();
    // R2 was the current right row. It lands after the three left rows, without its owner value.
    EXPECT_EQ(left.grid()->row_values(3), (QVariantList{102, "R2"}));
    out_all.click();
    EXPECT_EQ(left.grid()->data_rows(), 5);
    EXPECT_EQ(right.grid()->data_rows(), 0);
}

// A row just moved is current in its new list: "<" right after ">>" takes it back.
TEST_F(Lists, AMovedRowIsCurrentInItsNewList) {
    load(1, 3, 0);
    in_all.click();
    ASSERT_EQ(right.grid()->data_rows(), 3);
    // The last row moved becomes current, here L3 at row 2. That is why the next click on out
    // takes L3 back, into a left list that is empty by then.
    EXPECT_EQ(right.current_row(), 2);
    out.click();
    EXPECT_EQ(right.grid()->data_rows(), 2);
    EXPECT_EQ(left.grid()->row_values(0), (QVariantList{3, "L3"}));
    EXPECT_EQ(left.current_row(), 0);
    in.click();
    EXPECT_EQ(right.grid()->row_values(2), (QVariantList{1, 3, "L3"}));
}

// What the lists hand their owner's core: the right rows as loaded and as moved,
// written over the owner's rows only while those still read as listed.
class ListsSave : public Lists {
protected:
    // replace_owned reads the owner's rows again and compares them with those listed at the load,
    // then writes the assigned rows in their place. The result is true only if they were written.
    db::Guarded save() {
        db::OwnedRows o;
        o.table = "KIV16_Group_Item";
        o.owner_column = "GrpID";
        o.owner = lists->owner();
        o.listed = lists->listed();
        o.read = [](db::Connection& c) {
            // The query must give the same columns and order as load() made, or unchanged rows
            // would look changed. It rebuilds the made-up names from the number: item 101 becomes
            // 'R1'.
            return db::read_rows(c, "select GrpID,ItemID,'R'||(ItemID-100) from KIV16_Group_Item where GrpID=1 order by 2");
        };
        for (const QVariantList& r : lists->assigned()) {
            o.rows << QVariantMap{{"ItemID", r.at(1)}};
            // row_names runs parallel to rows, so a row its guard refuses can be reported by its
            // item number.
            o.row_names << r.at(1).toString();
        }
        o.owner_name = "1 group";
        // The guard is checked for each row with the value from guard_params, here the item
        // number, so item 3 is refused.
        o.insert_guard = "? <> 3";
        o.guard_params = [](const QVariantMap& v) { return QVariantList{v.value("ItemID")}; };
        db::Connection c;
        return db::replace_owned(c, o);
    }
    QList<QVariantList> stored() { return rows("select GrpID,ItemID from KIV16_Group_Item order by 1,2"); }
};

TEST_F(ListsSave, RewritesTheLoadedOwnersRowsOnly) {
    sql("insert into KIV16_Group_Item (GrpID,ItemID) values (1,101),(1,102),(2,7)");
    load(1, 2, 2);
    // Left row 1 is item 2, which joins 101 and 102 on the right. Moving out right row 0 then
    // takes 101 away and leaves 102 and 2.
    left.set_current(1, 0);
    in.click();
    right.set_current(0, 1);
    out.click();
    // The moves do not touch listed(): it still gives the rows as loaded, which is what the save
    // compares with the table.
    EXPECT_EQ(lists->listed(), (QList<QVariantList>{{1, 101, "R1"}, {1, 102, "R2"}}));
    ASSERT_TRUE(save());
    EXPECT_EQ(stored(), (QList<QVariantList>{{1, 2}, {1, 102}, {2, 7}}));
    lists->clear();
    EXPECT_FALSE(lists->loaded());
    EXPECT_TRUE(lists->listed().isEmpty());
}

// Another window saved the owner since the listing, or a row's guard fails: nothing written.
TEST_F(ListsSave, RefusesWholeOverRowsChangedSinceTheListingOrARowItsGuardRefuses) {
    sql("insert into KIV16_Group_Item (GrpID,ItemID) values (1,101),(2,7)");
    load(1, 3, 1);
    left.set_current(0, 0);
    in.click();
    sql("insert into KIV16_Group_Item (GrpID,ItemID) values (1,103)");
    const db::Guarded stale = save();
    EXPECT_EQ(stale.changed, QStringList{"1 group"});
    EXPECT_TRUE(stale.outcome.ok);
    EXPECT_FALSE(stale);
    EXPECT_EQ(stored(), (QList<QVariantList>{{1, 101}, {1, 103}, {2, 7}}));

    // With 103 gone the table matches the listing again, so the next refusal can come only from
    // the guard.
    sql("delete from KIV16_Group_Item where ItemID=103");
    left.set_current(1, 0);  // item 3, which the guard refuses
    in.click();
    const db::Guarded refused = save();
    EXPECT_EQ(refused.changed, QStringList{"3"});
    // Item 1 passes its guard but is not written either.
    EXPECT_EQ(stored(), (QList<QVariantList>{{1, 101}, {2, 7}}));
}

}  // namespace

TEST_F(Grid, AmountsStandAgainstTheRightEdgeWhileShownAndWhileTyped) {
    CodeGrid g;
    GridSetup s;
    s.columns = {GridColumn{"ItemName", "繳費項目"}, ui::as_amount(GridColumn{"ItemAmt", "金額"})};
    g.set_setup(s);
    g.grid()->load({{"學費", 1500}});
    g.show();
    auto align = [&](int column) { return g.grid()->data(g.grid()->index(0, column), Qt::TextAlignmentRole); };
    // A plain column gives no alignment of its own and leaves it to the view. Only the amount
    // column sets one.
    EXPECT_FALSE(align(0).isValid());
    EXPECT_EQ(align(1).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    test::type_cell(&g, 0, 1, "2");
    auto* editor = qobject_cast<QLineEdit*>(g.open_editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->alignment() & Qt::AlignRight);
}

// A column table as a grid lists it: a held column with a header (a value the
// window fills) sits among the shown ones, as 1200's class grid holds grade and class.
constexpr db::ListedColumn kSeatTable[] = {
    {0, "SeatNo", "SeatNo", "座號", 600},
    {1, "Grade", "Grade", "年級", 15, true},
    {2, "StdName", "StdName", "姓名", 1080},
    {3, "StdID", "StdID"},
};
static_assert(db::in_order(kSeatTable));
// Grade, a held column, stands before the shown StdName. This keeps the table the mixed case the
// test below needs.
static_assert(!db::shown_first(kSeatTable), "a hidden column before a shown one");

TEST_F(Grid, ATablesHeldColumnsStayOutOfSightAndLockedWithOrWithoutAHeader) {
    CodeGrid g;
    GridSetup s;
    s.columns = ui::listed_grid_columns(kSeatTable);
    g.set_setup(s);
    g.grid()->load({{"3", 1, "甲", "00001"}});
    g.show();
    const auto header = [&](int c) { return g.grid()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); };
    const auto editable = [&](int c) { return bool(g.grid()->flags(g.grid()->index(0, c)) & Qt::ItemIsEditable); };
    // Grade is hidden although it has a header, and StdID is hidden without one. Both keep their
    // place, so StdName is still column 2.
    EXPECT_EQ((QList<bool>{g.isColumnHidden(0), g.isColumnHidden(1), g.isColumnHidden(2), g.isColumnHidden(3)}),
              (QList<bool>{false, true, false, true}));
    EXPECT_EQ((QStringList{header(0), header(1), header(2), header(3)}), (QStringList{"座號", "年級", "姓名", ""}));
    EXPECT_EQ((QList<bool>{editable(0), editable(1), editable(2), editable(3)}), (QList<bool>{true, false, true, false}));
    EXPECT_EQ(g.grid()->column_of("StdName"), 2);
}
