#include "KIV1300F1.h"

#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/fault_sweep.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/temp_root.h"
#include "support/widgets.h"
#include "ui/code_grid.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTabWidget>

using namespace kiv;
using kiv::dialogs::Answer;
using kiv::p1300::KIV1300F1;
using kiv::ui::CodeGrid;

namespace {

class Kiv1300 : public test::ProgramTest<KIV1300F1> {
protected:
    void seed_groups() {
        for (int g : {1, 2, 3, 4})
            sql("insert into KIV6_Group (GrpID,GrpName) values (?,?)", {g, QStringLiteral("群組%1").arg(g)});
    }
};

TEST_F(Kiv1300, GroupsInUseAreRefusedForDeletionAndRecodingAndMarkedWhenSaved) {
    seed_groups();
    sql("insert into KIV13_ClsGrpItem (Grade,ClsID,GrpID,ItemID,ItemAmt) values (1,1,1,5,100)");
    sql("insert into KIV10_Agency (TranDay,GrpID) values ('2024-09-01',2)");
    sql("insert into KIV16_Group_Item (GrpID,ItemID) values (3,5)");
    sql("insert into KIV10_Agency (TranDay,GrpID) values ('2024-09-02',77)");  // no such group: marks nothing
    auto* w = open();
    CodeGrid* g = w->Dgrd_Group;

    // Groups 1 (amounts) and 2 (a collection) are refused; nothing is asked.
    for (int row : {0, 1}) {
        dialogs::script::clear_shown();
        test::click_cell(g, row, 1);
        test::click(w, "Cmd_del_group");
        EXPECT_EQ(dialogs::script::texts(), QStringList{"此 筆 記 錄 已 有 相 關 資 料,不 能 刪 除"});
        // Their codes do not change, their names do.
        test::type_cell(g, row, 0, "9");
        EXPECT_EQ(g->open_editor(), nullptr);
        EXPECT_EQ(g->grid()->text(row, 0), QString::number(row + 1));
    }
    test::enter_cell(g, 0, 1, "新名");
    EXPECT_EQ(g->grid()->text(0, 1), "新名");

    // Group 3 is only offered items (KIV16_Group_Item): it is free and goes after Yes.
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::Yes);
    test::click_cell(g, 2, 1);
    test::click(w, "Cmd_del_group");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"你 確 定 要 刪 除 嗎?"});
    EXPECT_EQ(dialogs::script::shown().at(0).buttons, dialogs::Buttons::YesNo);

    dialogs::script::clear_shown();
    test::click(w, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_TRUE(w->Cmd_confirm->isEnabled());
    EXPECT_EQ(rows("select GrpID,GrpName,Can_del from KIV6_Group order by 1"),
              (QList<QVariantList>{{1, "新名", "1"}, {2, "群組2", "1"}, {4, "群組4", "0"}}));
    // Its item list goes with it: no row names a group that is gone.
    EXPECT_EQ(rows("select count(*) from KIV16_Group_Item where GrpID=3"), (QList<QVariantList>{{0}}));
}

TEST_F(Kiv1300, ItemsUsedByAmountsCollectionsOrAdjustmentsAreInUse) {
    for (int i : {1, 2, 3, 4}) sql("insert into KIV4_Item (ItemID,ItemName) values (?,?)", {i, QStringLiteral("項目%1").arg(i)});
    sql("insert into KIV13_ClsGrpItem (Grade,ClsID,GrpID,ItemID,ItemAmt) values (1,1,1,1,100)");
    sql("insert into KIV9_PayItem (StdID,TranDay,GrpID,ItemID,ItemAmt) values ('00001','2023-02-01',1,2,500)");
    sql("insert into KIV5_StsItem (StsID,ItemID,allsub) values (1,3,'V')");
    auto* w = open();
    w->SSTab1->setCurrentIndex(1);
    CodeGrid* g = w->Dgrd_item;
    for (int row : {0, 1, 2, 3}) EXPECT_EQ(g->grid()->in_use(row), row < 3) << row;

    for (int row : {0, 1, 2, 3}) {
        if (row == 3) dialogs::script::queue(Answer::Yes);
        test::click_cell(g, row, 0);
        test::click(w, "Cmd_del_item");
    }
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{"此 筆 記 錄 已 有 相 關 資 料,不 能 刪 除", "此 筆 記 錄 已 有 相 關 資 料,不 能 刪 除",
                           "此 筆 記 錄 已 有 相 關 資 料,不 能 刪 除", "你 確 定 要 刪 除 嗎?"}));
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(rows("select ItemID,Can_del from KIV4_Item order by 1"), (QList<QVariantList>{{1, "1"}, {2, "1"}, {3, "1"}}));
}

TEST_F(Kiv1300, NewRowsTypedIntoTheBlankLineAndAddedByEnterAreSaved) {
    auto* w = open();
    CodeGrid* g = w->Dgrd_Group;
    test::type_cell(g, 0, 0, "5");
    test::grid_key(g, Qt::Key_Tab);
    test::type_cell(g, 0, 1, "註冊費");
    test::grid_key(g, Qt::Key_Return);  // last row, name column, code given: a new row
    EXPECT_EQ(g->grid()->data_rows(), 2);
    EXPECT_EQ(g->current_row(), 1);
    EXPECT_EQ(g->current_column(), 0);
    EXPECT_TRUE(w->group_changed());
    test::type_cell(g, 1, 0, "6");
    test::grid_key(g, Qt::Key_Tab);
    test::type_cell(g, 1, 1, "代收費");
    test::grid_key(g, Qt::Key_Return);  // the blank row added by Enter is dropped by the save
    EXPECT_EQ(g->grid()->data_rows(), 3);

    test::click(w, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_FALSE(w->group_changed());
    EXPECT_EQ(rows("select GrpID,GrpName,Can_del is null from KIV6_Group order by 1"),
              (QList<QVariantList>{{5, "註冊費", 1}, {6, "代收費", 1}}));
}

// The clerk types as soon as the window opens: the keys reach the group grid.
TEST_F(Kiv1300, TypingAtOnceAfterOpeningGoesIntoTheGroupGrid) {
    auto* w = open();
    w->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(w->focusWidget(), w->Dgrd_Group);
    for (QChar c : QStringLiteral("12")) {
        test::type_char(w->focusWidget(), c);
        QApplication::processEvents();
    }
    test::grid_key(w->Dgrd_Group, Qt::Key_Return);
    EXPECT_EQ(w->Dgrd_Group->grid()->text(0, 0), "12");
    EXPECT_EQ(w->Dgrd_Group->current_column(), 1);
}

TEST_F(Kiv1300, ADuplicateCodeSavesNothing) {
    seed_groups();
    auto* w = open();
    CodeGrid* g = w->Dgrd_Group;
    test::enter_cell(g, 3, 1, "改名");  // a pending change that must not reach the table
    test::enter_cell(g, 4, 0, "7");
    test::enter_cell(g, 4, 1, "甲");
    test::enter_cell(g, 5, 0, "7");  // two new rows with one code
    test::enter_cell(g, 5, 1, "乙");
    test::click(w, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"更 新 重 覆"});
    EXPECT_TRUE(w->group_changed());
    EXPECT_EQ(g->grid()->data_rows(), 6);
    EXPECT_EQ(rows("select GrpID,GrpName from KIV6_Group where GrpID in (4,7) order by 1"), (QList<QVariantList>{{4, "群組4"}}));

    // A new row with the code of a stored row, once the first duplicate is mended.
    dialogs::script::clear_shown();
    test::enter_cell(g, 5, 0, "2");
    test::click(w, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"更 新 重 覆"});
    EXPECT_TRUE(w->Cmd_confirm->isEnabled());

    dialogs::script::clear_shown();
    test::enter_cell(g, 5, 0, "8");
    test::click(w, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_EQ(rows("select GrpID,GrpName from KIV6_Group where GrpID>=4 order by 1"),
              (QList<QVariantList>{{4, "改名"}, {7, "甲"}, {8, "乙"}}));
}

TEST_F(Kiv1300, SaveDropsBlankRowsAndReportsTheIncompleteRowNearestTheEnd) {
    struct Case {
        QStringList cells;  // code,name pairs of rows typed into an empty grid
        QString message;
        int row;
    };
    const QList<Case> cases = {
        {{"1", "甲", "", "", "3", "丙"}, "存 檔 成 功", -1},
        {{"1", "甲", "2", "", "3", "丙"}, "繳 費 群 組 不 能 空 白", 1},
        {{"", "甲", "2", "乙", "3", ""}, "繳 費 群 組 不 能 空 白", 2},
        {{"3", "", "", "乙", "", ""}, " 繳 費 群 組 代 號 不 能 空 白", 1},
    };
    for (const Case& k : cases) {
        test::TempRoot root;
        dialogs::script::clear_shown();
        auto* w = open();
        CodeGrid* g = w->Dgrd_Group;
        test::fill_rows(g, k.cells);
        test::click(w, "Cmd_confirm");
        EXPECT_EQ(dialogs::script::texts(), QStringList{k.message}) << k.cells.join(',').toStdString();
        if (k.row >= 0) {
            EXPECT_EQ(g->current_row(), k.row);
            EXPECT_TRUE(rows("select * from KIV6_Group").isEmpty());
        } else {
            EXPECT_EQ(rows("select GrpID from KIV6_Group order by 1"), (QList<QVariantList>{{1}, {3}}));
        }
    }
}

TEST_F(Kiv1300, CodeCellsTakeDigitsOnlyAndAClickCutsThem) {
    sql("insert into KIV4_Item (ItemID,ItemName) values (1,'學費')");
    auto* w = open();
    w->SSTab1->setCurrentIndex(1);
    CodeGrid* g = w->Dgrd_item;
    test::enter_cell(g, 1, 0, "1a2-3");
    EXPECT_EQ(g->grid()->text(1, 0), "12");  // the cell holds its two bytes while typing
    test::click_cell(g, 1, 0);
    EXPECT_EQ(g->grid()->text(1, 0), "12");
    test::enter_cell(g, 1, 1, "一二三四五六七八");
    EXPECT_EQ(g->grid()->text(1, 1), "一二三四五六七");
    test::click_cell(g, 1, 1);
    EXPECT_EQ(g->grid()->text(1, 1), "一二三四五六七");
}

// A name within its 14 bytes but longer than the column's 7 characters, and one
// with a character Big5 cannot hold set behind the typing's back: the save refuses
// with the suite's message, makes the cell current and writes nothing.
TEST_F(Kiv1300, ATextThatDoesNotFitItsColumnIsRefusedAtItsCell) {
    struct Case {
        QString name;
        bool typed;
        QString message;
    };
    const QList<Case> cases = {
        {"ABCDEFGH", true, "「繳費項目名稱」太長,最多 7 個字,無法儲存"},
        {"学费", false, "「学」無法以 Big5 儲存"},
    };
    for (const Case& k : cases) {
        test::TempRoot root;
        dialogs::script::clear_shown();
        auto* w = open();
        w->SSTab1->setCurrentIndex(1);
        CodeGrid* g = w->Dgrd_item;
        test::fill_rows(g, {"1", "學費", "2", k.typed ? k.name : "雜費"});
        if (!k.typed) g->grid()->set_value(1, 1, k.name);
        g->set_current(0, 0);
        test::click(w, "Cmd_confirm2");
        EXPECT_EQ(dialogs::script::texts(), QStringList{k.message});
        EXPECT_EQ(g->current_row(), 1);
        EXPECT_EQ(g->current_column(), 1);
        EXPECT_TRUE(rows("select * from KIV4_Item").isEmpty());
    }
}

TEST_F(Kiv1300, AtAHundredItemsEnterAddsNothingUntilOneIsDeleted) {
    {
        db::Connection c;
        db::Transaction t(c);
        for (int i = 1; i <= 100; ++i) test::exec(c, "insert into KIV4_Item (ItemID,ItemName) values (?,'x')", {i});
        test::commit(t);
    }
    auto* w = open();
    w->SSTab1->setCurrentIndex(1);
    CodeGrid* g = w->Dgrd_item;
    EXPECT_FALSE(g->grid()->adding());
    g->setFocus();
    g->set_current(99, 1);
    test::grid_key(g, Qt::Key_Return);
    EXPECT_EQ(g->grid()->data_rows(), 100);

    dialogs::script::queue(Answer::Yes);
    test::click_cell(g, 50, 0);
    test::click(w, "Cmd_del_item");
    EXPECT_EQ(g->grid()->data_rows(), 99);
    g->set_current(98, 1);
    test::grid_key(g, Qt::Key_Return);
    EXPECT_EQ(g->grid()->data_rows(), 100);
}

TEST_F(Kiv1300, ExitAsksOnlyAfterAChangeOnEachTab) {
    sql("insert into KIV6_Group (GrpID,GrpName) values (1,'甲')");
    auto* w = open();
    test::click(w, "Cmd_exit");
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started().at(0).program.endsWith("Kiv0000P1", Qt::CaseInsensitive));

    auto* v = open();
    test::click_cell(v->Dgrd_Group, 0, 1);  // a click alone counts as a change
    v->SSTab1->setCurrentIndex(1);
    test::click_cell(v->Dgrd_item, 0, 1);
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::Yes);
    dialogs::script::queue(Answer::No);
    QTest::keyClick(v->Dgrd_item, Qt::Key_E, Qt::AltModifier);  // the exit of the tab shown
    const QString q = "繳 費 群 組 設 定 的 資 料 已 修 改,\n\n你 要 離 開 嗎?";
    EXPECT_EQ(dialogs::script::texts(), (QStringList{q, q}));
    EXPECT_EQ(dialogs::script::shown().at(0).title, "");
    EXPECT_EQ(dialogs::process_script::started().size(), 1);  // No: the window stays
}

TEST_F(Kiv1300, DeleteKeyOnTheGridRemovesBlankRowsWithoutAQuestion) {
    seed_groups();
    auto* w = open();
    CodeGrid* g = w->Dgrd_Group;
    g->grid()->append_row();
    g->setFocus();
    g->set_current(4, 0);
    test::grid_key(g, Qt::Key_Delete);
    EXPECT_EQ(g->grid()->data_rows(), 4);
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    EXPECT_TRUE(w->group_changed());
    dialogs::script::queue(Answer::No);  // No is the default and keeps the row
    g->set_current(0, 0);
    test::grid_key(g, Qt::Key_Delete);
    EXPECT_EQ(dialogs::script::shown().at(0).buttons, dialogs::Buttons::YesNo);
    EXPECT_EQ(g->grid()->data_rows(), 4);
}

TEST_F(Kiv1300, TheInputMethodIsOnForNamesAndOffForCodes) {
    sql("insert into KIV4_Item (ItemID,ItemName) values (1,'學費')");
    auto* w = open();
    w->SSTab1->setCurrentIndex(1);
    CodeGrid* g = w->Dgrd_item;
    g->setFocus();
    g->set_current(0, 0);
    ASSERT_TRUE(w->Timer1->isActive());
    w->Timer1_Timer();  // Timer1 sees the code column
    EXPECT_FALSE(g->testAttribute(Qt::WA_InputMethodEnabled));
    test::type_cell(g, 0, 1, "x");  // the start of an edit switches at once
    ASSERT_NE(g->open_editor(), nullptr);
    EXPECT_TRUE(g->open_editor()->testAttribute(Qt::WA_InputMethodEnabled));
}

// A fault of the file met by a grid's save: the rows deleted, renamed and added stay
// unsaved, one box names the fault and no success is told. The few short rows fit the
// pages the file has, so a nearly full disk lets the save through whole.
TEST_F(Kiv1300, AFaultOfTheFileSavesNoneOfTheGridsRows) {
    seed_groups();
    for (int i : {1, 2, 3, 4}) sql("insert into KIV4_Item (ItemID,ItemName) values (?,?)", {i, QStringLiteral("項目%1").arg(i)});
    // Each tab's grid with a row deleted, one renamed and two added.
    const auto changed = [this](int tab, const char* grid, const char* del) {
        return [this, tab, grid, del] {
            auto* w = open();
            w->SSTab1->setCurrentIndex(tab);
            CodeGrid* g = test::find<CodeGrid>(w, QLatin1String(grid));
            dialogs::script::queue(Answer::Yes);
            test::click_cell(g, 3, 1);
            test::click(w, QLatin1String(del));
            test::enter_cell(g, 0, 1, "新名");
            test::enter_cell(g, 3, 0, "7");
            test::enter_cell(g, 3, 1, "甲");
            g->grid()->append_row();
            test::enter_cell(g, 4, 0, "8");
            test::enter_cell(g, 4, 1, "乙");
        };
    };
    const auto save = [this](const char* button) {
        return [this, button] {
            dialogs::script::clear_shown();
            test::click(w_.get(), QLatin1String(button));
            return dialogs::script::texts();
        };
    };
    const QStringList saved{QStringLiteral("存 檔 成 功")};
    test::sweep_saves({{"groups", changed(0, "Dgrd_Group", "Cmd_del_group"), save("Cmd_confirm"), saved},
                       {"items", changed(1, "Dgrd_item", "Cmd_del_item"), save("Cmd_confirm2"), saved}});
    EXPECT_EQ(rows("select GrpID,GrpName from KIV6_Group order by 1"),
              (QList<QVariantList>{{1, "新名"}, {2, "群組2"}, {3, "群組3"}, {7, "甲"}, {8, "乙"}}));
    EXPECT_EQ(rows("select ItemID,ItemName from KIV4_Item order by 1"),
              (QList<QVariantList>{{1, "新名"}, {2, "項目2"}, {3, "項目3"}, {7, "甲"}, {8, "乙"}}));
}

TEST_F(Kiv1300, AListThatCannotBeReadIsToldNotShownEmpty) {
    sql("alter table KIV4_Item rename to KIV4_gone");
    open();
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("錯誤:資料庫中沒有資料表 KIV4_Item")});
}

}  // namespace

// Tab from the code being typed to the name: what is typed next goes where the
// keyboard focus is, which must be the name cell's editor.
TEST_F(Kiv1300, TypingAfterTabGoesIntoTheNameCell) {
    auto* w = open();
    CodeGrid* g = w->Dgrd_Group;
    test::type_cell(g, 0, 0, "1");
    test::grid_key(g, Qt::Key_Tab);
    QWidget* typed_into = QApplication::focusWidget();
    ASSERT_NE(typed_into, nullptr);
    for (QChar c : QStringLiteral("AB")) test::type_char(typed_into, c);
    QApplication::processEvents();
    g->commit_edit();
    EXPECT_EQ(g->grid()->text(0, 1), "AB");
}

// A group or item another program put in use, or changed, after the window listed
// it: the save refuses whole with one box naming the code, the file left as it was.
TEST_F(Kiv1300, ASaveOverACodeChangedSinceTheListingNamesItAndWritesNothing) {
    const struct {
        const char* what;
        int tab;
        bool del;  // else the name is retyped
        const char* meanwhile;
        const char* named;
    } cases[] = {
        {"group given amounts", 0, true, "insert into KIV13_ClsGrpItem (Grade,ClsID,GrpID,ItemID,ItemAmt) values (1,1,2,5,100)",
         "2 群組2"},
        {"group given a collection", 0, true, "insert into KIV10_Agency (TranDay,GrpID) values ('2024-09-01',2)", "2 群組2"},
        {"group renamed", 0, false, "update KIV6_Group set GrpName='別名' where GrpID=2", "2 群組2"},
        {"item collected", 1, true,
         "insert into KIV9_PayItem (StdID,TranDay,GrpID,ItemID,ItemAmt) values ('00001','2024-09-01',1,2,100)", "2 雜費"},
        {"item given an adjustment", 1, true, "insert into KIV5_StsItem (StsID,ItemID,allsub) values (1,2,'V')", "2 雜費"},
        {"item deleted", 1, false, "delete from KIV4_Item where ItemID=2", "2 雜費"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        test::TempRoot root;
        dialogs::script::clear_shown();
        seed_groups();
        sql("insert into KIV4_Item (ItemID,ItemName) values (1,'學費'),(2,'雜費')");
        auto* w = open();
        w->SSTab1->setCurrentIndex(k.tab);
        CodeGrid* g = k.tab == 0 ? w->Dgrd_Group : w->Dgrd_item;
        if (k.del) {
            dialogs::script::queue(Answer::Yes, "你 確 定 要 刪 除 嗎?");
            test::click_cell(g, 1, 1);
            test::click(w, k.tab == 0 ? "Cmd_del_group" : "Cmd_del_item");
        } else {
            test::type_cell(g, 1, 1, "改名");
        }
        sql(k.meanwhile);
        const QByteArray before = test::database_bytes();
        dialogs::script::clear_shown();
        test::click(w, k.tab == 0 ? "Cmd_confirm" : "Cmd_confirm2");
        EXPECT_EQ(dialogs::script::texts(),
                  QStringList{QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n") + k.named});
        EXPECT_EQ(test::database_bytes(), before);
        EXPECT_TRUE(g->grid()->has_pending());
    }
}

// After 存 檔 成 功 the grid shows its table as stored: another program's rename,
// which the save kept beside the clerk's, and a row it added or removed. The clerk
// stays on her cell, and a second save has nothing to write.
TEST_F(Kiv1300, AfterASaveTheGridShowsItsTableAsStored) {
    const struct {
        const char* what;
        int tab;
        const char* table;
        const char* code;
        const char* name;
    } tabs[] = {{"groups", 0, "KIV6_Group", "GrpID", "GrpName"}, {"items", 1, "KIV4_Item", "ItemID", "ItemName"}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.what);
        test::TempRoot root;
        const QString table = QString::fromLatin1(t.table);
        const QString code = QString::fromLatin1(t.code);
        const QString name = QString::fromLatin1(t.name);
        // Marked as the window marks them, so a mark it stores is no write of the test's.
        sql(QStringLiteral("insert into %1 (%2,%3,Can_del) values (1,'學費','0'),(2,'雜費','0'),(3,'代辦費','0')")
                .arg(table, code, name));
        auto* w = open();
        w->SSTab1->setCurrentIndex(t.tab);
        CodeGrid* g = t.tab == 0 ? w->Dgrd_Group : w->Dgrd_item;
        test::type_cell(g, 0, 1, "學費甲");
        sql(QStringLiteral("update %1 set %3 = '雜費乙' where %2 = 2").arg(table, code, name));
        sql(QStringLiteral("delete from %1 where %2 = 3").arg(table, code));
        sql(QStringLiteral("insert into %1 (%2,%3,Can_del) values (5,'新增','0')").arg(table, code, name));
        dialogs::script::clear_shown();
        test::click(w, t.tab == 0 ? "Cmd_confirm" : "Cmd_confirm2");
        EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
        const QList<QVariantList> stored{{1, "學費甲"}, {2, "雜費乙"}, {5, "新增"}};
        EXPECT_EQ(rows(QStringLiteral("select %2,%3 from %1 order by 1").arg(table, code, name)), stored);
        QList<QVariantList> shown;
        for (int r = 0; r < g->grid()->data_rows(); ++r) shown << QVariantList{g->grid()->value(r, 0), g->grid()->text(r, 1)};
        EXPECT_EQ(shown, stored);
        EXPECT_EQ(g->current_row(), 0);
        const QByteArray before = test::database_bytes();
        dialogs::script::clear_shown();
        test::click(w, t.tab == 0 ? "Cmd_confirm" : "Cmd_confirm2");
        EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
        EXPECT_EQ(test::database_bytes(), before);
    }
}
