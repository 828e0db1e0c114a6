#include "ui/code_grid.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "support/grid.h"
#include "support/held_file.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"
#include "ui/two_lists.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace kiv;
using kiv::ui::CodeGrid;
using kiv::ui::GridColumn;
using kiv::ui::GridSetup;

namespace {

QList<QVariantList> rows(const QString& query) {
    db::Connection c;
    return test::select_rows(c, query);
}

void sql(const QString& statement) {
    db::Connection c;
    ASSERT_TRUE(db::exec(c, statement).ok) << statement.toStdString();
}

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

QList<QVariantList> stored_groups() { return rows("select GrpID,GrpName,ifnull(Can_del,'-') from KIV6_Group order by 1"); }

class Grid : public ::testing::Test {
protected:
    // Stores the groups and loads them into model_ as a window does.
    void load_groups(const QString& values) {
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
    m.remove_row(0);                 // 1 goes
    m.setData(m.index(0, 0), "2");   // unchanged text: not an edit
    m.setData(m.index(1, 0), "1");   // 3 is re-coded to the code just freed
    m.set_value(0, "Can_del", "0");  // a mark set by the program
    m.setData(m.index(2, 0), "9");   // typed into the blank line: a new row
    m.setData(m.index(2, 1), "壬");
    ASSERT_TRUE(m.has_pending());
    ASSERT_TRUE(m.save(c, "KIV6_Group").ok);
    EXPECT_FALSE(m.has_pending());
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{1, "丙", "-"}, {2, "乙", "0"}, {9, "壬", "-"}}));
}

TEST_F(Grid, AFailedSaveWritesNothingAndKeepsEveryChangePending) {
    load_groups("(1,'甲'),(2,'乙')");
    ui::GridModel& m = model_;
    db::Connection c;
    m.remove_row(0);
    m.setData(m.index(0, 1), "改");
    const int r = m.append_row({5, "戊"});
    m.append_row({5, "重"});
    const db::Outcome o = m.save(c, "KIV6_Group");
    EXPECT_EQ(o.kind, db::ErrorKind::Duplicate);
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{1, "甲", "-"}, {2, "乙", "-"}}));
    m.setData(m.index(r + 1, 0), "6");
    ASSERT_TRUE(m.save(c, "KIV6_Group").ok);
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{2, "改", "-"}, {5, "戊", "-"}, {6, "重", "-"}}));
}

TEST_F(Grid, ASaveWhileAnotherProgramHoldsTheFileSaysWhy) {
    load_groups("(1,'甲')");
    ui::GridModel& m = model_;
    m.setData(m.index(0, 1), "改");
    for (const auto by : {test::HeldFile::By::Writer, test::HeldFile::By::Reader}) {
        test::HeldFile held(by);
        db::Connection c;
        const db::Outcome o = m.save(c, "KIV6_Group");
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.description, QStringLiteral("database is locked"));
    }
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{1, "甲", "-"}}));
    db::Connection c;
    ASSERT_TRUE(m.save(c, "KIV6_Group").ok);
    EXPECT_EQ(stored_groups(), (QList<QVariantList>{{1, "改", "-"}}));
}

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
    EXPECT_EQ(g.verticalHeader()->model()->headerData(0, Qt::Vertical).toString(), "");
    EXPECT_EQ(g.verticalHeader()->model()->headerData(1, Qt::Vertical).toString(), "*");
    type("甲");
    test::grid_key(&g, Qt::Key_Return);  // name of the last row with its key: a new row
    EXPECT_EQ(g.grid()->text(0, 1), "甲");
    EXPECT_EQ(g.grid()->data_rows(), 2);
    EXPECT_EQ(g.current_row(), 1);
    EXPECT_EQ(g.current_column(), 0);

    g.set_current(2, 0);  // the blank line again, Enter this time
    type("7");
    test::grid_key(&g, Qt::Key_Return);
    EXPECT_EQ(g.grid()->data_rows(), 3);
    EXPECT_EQ(g.current_row(), 2);
    EXPECT_EQ(g.current_column(), 1);
    type("乙");
    test::grid_key(&g, Qt::Key_Tab);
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
    test::click_cell(&g, 1, 0);
    test::click_cell(&g, 1, 0);  // the current cell: its editor opens
    ASSERT_NE(g.open_editor(), nullptr);
    test::type_char(g.open_editor(), QLatin1Char('7'));
    test::grid_key(&g, Qt::Key_Return);
    EXPECT_EQ(g.grid()->text(1, 0), "7");
    EXPECT_EQ(g.current_row(), 1);
    EXPECT_EQ(g.current_column(), 1);
}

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
    ~Lists() override { delete lists; }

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
    in.click();
    EXPECT_EQ(right.grid()->data_rows(), 0);
    load(1, 3, 2);
    right.set_current(1, 1);
    out.click();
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
    EXPECT_EQ(right.current_row(), 2);
    out.click();
    EXPECT_EQ(right.grid()->data_rows(), 2);
    EXPECT_EQ(left.grid()->row_values(0), (QVariantList{3, "L3"}));
    EXPECT_EQ(left.current_row(), 0);
    in.click();
    EXPECT_EQ(right.grid()->row_values(2), (QVariantList{1, 3, "L3"}));
}

TEST_F(Lists, SaveRewritesTheLoadedOwnersRowsOnly) {
    sql("insert into KIV16_Group_Item (GrpID,ItemID) values (1,101),(1,102),(2,7)");
    load(1, 2, 2);
    left.set_current(1, 0);
    in.click();
    right.set_current(0, 1);
    out.click();
    db::Connection c;
    ASSERT_TRUE(lists->save(c, "KIV16_Group_Item").ok);
    EXPECT_EQ(rows("select GrpID,ItemID from KIV16_Group_Item order by 1,2"), (QList<QVariantList>{{1, 2}, {1, 102}, {2, 7}}));
    lists->clear();
    EXPECT_FALSE(lists->loaded());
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
    EXPECT_FALSE(align(0).isValid());
    EXPECT_EQ(align(1).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    test::type_cell(&g, 0, 1, "2");
    auto* editor = qobject_cast<QLineEdit*>(g.open_editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->alignment() & Qt::AlignRight);
}
