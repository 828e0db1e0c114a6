#include "KIV1500F1.h"

#include "app/ending.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/fault_sweep.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/program_fixture.h"
#include "support/temp_root.h"
#include "support/widgets.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace kiv;
using kiv::dialogs::Answer;
using kiv::p1500::KIV1500F1;
using kiv::ui::CodeGrid;

namespace {

// Columns of the adjustment grid.
enum { kItemID, kItemName, kAllsub, kSubamt, kAddamt, kRate, kOneThird, kTwoThirds };

class Kiv1500 : public test::ProgramTest<KIV1500F1> {
protected:
    // The user opens the identity list, picks the entry named `name`, and the timer loads it.
    void choose(const QString& name) {
        w_->SSTab1->setCurrentIndex(1);
        w_->CBO_StsID->refill();
        w_->CBO_StsID->setCurrentIndex(w_->CBO_StsID->findText(name));
        w_->follow_choice();
    }
    // The identity `name` chosen in `w` as the user does, its lists loaded.
    static void choose_in(KIV1500F1* w, const QString& name) {
        w->SSTab1->setCurrentIndex(1);
        w->CBO_StsID->refill();
        w->CBO_StsID->setCurrentIndex(w->CBO_StsID->findText(name));
        w->follow_choice();
    }
    void seed_adjustments() {
        sql("insert into KIV3_Status (StsID,StsName) values (1,'低收入戶'),(2,'原住民')");
        sql("insert into KIV4_Item (ItemID,ItemName) values (1,'學費'),(2,'雜費'),(3,'代辦費')");
    }
};

TEST_F(Kiv1500, ANewCategoryTypedIntoTheEmptyLineIsSavedWithoutAMark) {
    auto* w = open();
    CodeGrid* g = w->Dgrd_Status;
    test::click(w, "Cmd_confirm");  // nothing at all still saves
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    dialogs::script::clear_shown();
    test::type_cell(g, 0, 0, "1");
    test::grid_key(g, Qt::Key_Tab);
    test::type_cell(g, 0, 1, "清寒");
    test::grid_key(g, Qt::Key_Return);  // a new empty row, dropped by the save
    EXPECT_EQ(g->grid()->data_rows(), 2);
    EXPECT_TRUE(w->status_changed());
    QTest::keyClick(g, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_FALSE(w->status_changed());
    EXPECT_EQ(rows("select StsID,StsName,Can_del is null from KIV3_Status"), (QList<QVariantList>{{1, "清寒", 1}}));
}

TEST_F(Kiv1500, CategoriesOfStudentsOrAdjustmentsCannotBeDeletedOrRecoded) {
    sql("insert into KIV3_Status (StsID,StsName,Can_del) values (1,'學生用','0'),(2,'調整用',null),(3,'空閒','1')");
    sql("insert into KIV14_StuStas (StdID,StsID) values ('00001',1)");
    sql("insert into KIV5_StsItem (StsID,ItemID,allsub) values (2,9,'V')");
    auto* w = open();
    CodeGrid* g = w->Dgrd_Status;
    test::click_cell(g, 0, 1);
    test::click(w, "Cmd_del_status");
    g->set_current(1, 1);
    test::grid_key(g, Qt::Key_Delete);
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{"此 筆 記 錄 已 有 相 關 資 料,不 能 刪 除", "此 筆 記 錄 已 有 相 關 資 料,不 能 刪 除"}));
    for (int row : {0, 1}) {
        test::type_cell(g, row, 0, "7");
        EXPECT_EQ(g->open_editor(), nullptr);
    }
    // Category 3 was stored as in use but is not: its mark is recomputed and it goes.
    test::click_cell(g, 2, 0);
    test::click(w, "Cmd_del_status");
    dialogs::script::clear_shown();
    test::click(w, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_EQ(rows("select StsID,Can_del from KIV3_Status order by 1"), (QList<QVariantList>{{1, "1"}, {2, "1"}}));
}

TEST_F(Kiv1500, SaveChecksRowsFromTheFirstAndRefusesDuplicates) {
    struct Case {
        QStringList cells;
        QString message;
        int row;
    };
    const QList<Case> cases = {
        {{"1", "", "", "乙", "3", "丙"}, "身 分 名 稱 不 能 空 白", 0},
        {{"", "", "", "乙", "3", ""}, " 身 分 代 號 不 能 空 白", 0},  // the blank first row is dropped first
        {{"4", "甲", "4", "乙"}, "更 新 重 覆", -1},
    };
    for (const Case& k : cases) {
        test::TempRoot root;
        dialogs::script::clear_shown();
        auto* w = open();
        CodeGrid* g = w->Dgrd_Status;
        test::fill_rows(g, k.cells);
        test::click(w, "Cmd_confirm");
        EXPECT_EQ(dialogs::script::texts(), QStringList{k.message}) << k.cells.join(',').toStdString();
        if (k.row >= 0) {
            EXPECT_EQ(g->current_row(), k.row);
        }
        EXPECT_TRUE(w->status_changed());
        EXPECT_TRUE(rows("select * from KIV3_Status").isEmpty());
    }
}

TEST_F(Kiv1500, TheCategoryGridTakesTypingAsSoonAsTheWindowOpens) {
    auto* w = open();
    w->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(test::focused(), w->Dgrd_Status);
}

TEST_F(Kiv1500, ANameCellHoldsItsTwentyBytesWhileTyping) {
    auto* w = open();
    CodeGrid* g = w->Dgrd_Status;
    test::fill_rows(g, {"5", "一二三四五六七八九十一二三四五六七八九十一"});  // 21 characters, never clicked
    EXPECT_EQ(g->grid()->text(0, 1), "一二三四五六七八九十");
    test::click(w, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_EQ(rows("select StsName from KIV3_Status"), (QList<QVariantList>{{"一二三四五六七八九十"}}));
}

TEST_F(Kiv1500, AClickCutsTheCodeToThreeCharacters) {
    auto* w = open();
    CodeGrid* g = w->Dgrd_Status;
    test::enter_cell(g, 0, 0, "9876");
    EXPECT_EQ(g->grid()->text(0, 0), "987");  // held to three bytes while typing
    test::click_cell(g, 0, 0);
    EXPECT_EQ(g->grid()->text(0, 0), "987");
}

TEST_F(Kiv1500, ExitAsksAboutEachTabAndNoToTheSecondShowsTheAdjustments) {
    seed_adjustments();
    auto* w = open();
    test::click_cell(w->Dgrd_Status, 0, 1);
    choose("低收入戶");
    w->Dgrd_item->set_current(0, 0);
    test::click(w, "Cmd_insert");
    w->SSTab1->setCurrentIndex(0);
    dialogs::script::queue(Answer::Yes);
    dialogs::script::queue(Answer::No);
    test::click(w, "Cmd_exit");
    EXPECT_EQ(dialogs::script::texts(), (QStringList{"繳 費 群 組 設 定 的 資 料 已 修 改,\n\n你 要 離 開 嗎?",
                                                     "資 料 已 修 改 未 儲 存,\n\n你 要 離 開 嗎?"}));
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
}

TEST_F(Kiv1500, AnItemMovedInIsWaivedEntirelyAndTheTabClearsAfterTheSave) {
    seed_adjustments();
    auto* w = open();
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"必 須 查 出 資 料"});
    dialogs::script::clear_shown();

    choose("原住民");
    ASSERT_TRUE(w->loaded());
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 3);
    EXPECT_EQ(w->Dgrd_Stsitem->grid()->data_rows(), 0);
    w->Dgrd_item->set_current(1, 0);
    test::click(w, "Cmd_insert");
    CodeGrid* r = w->Dgrd_Stsitem;
    EXPECT_EQ(r->grid()->row_values(0).mid(0, 8), (QVariantList{2, "雜費", "V", 0, 0, 0, "", ""}));
    EXPECT_TRUE(w->adjustments_changed());
    QTest::keyClick(w->Dgrd_item, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_EQ(rows("select StsID,ItemID,allsub,subamt is null,addamt is null,reviserate is null,"
                   "onethird is null,twothirds is null from KIV5_StsItem"),
              (QList<QVariantList>{{2, 2, "V", 1, 1, 1, 1, 1}}));
    EXPECT_EQ(w->CBO_StsID->currentText(), "");
    EXPECT_FALSE(w->loaded());
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 0);
    EXPECT_EQ(r->grid()->data_rows(), 0);
    EXPECT_FALSE(w->adjustments_changed());

    choose("原住民");  // the saved state comes back
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 2);
    EXPECT_EQ(r->grid()->text(0, kAllsub), "V");
}

TEST_F(Kiv1500, ClicksAndDoubleClicksKeepOneAdjustmentPerRow) {
    seed_adjustments();
    auto* w = open();
    choose("低收入戶");
    w->Dgrd_item->set_current(0, 0);
    test::click(w, "Cmd_insert");
    CodeGrid* r = w->Dgrd_Stsitem;
    auto row = [r] {
        QStringList t;
        for (int c = kAllsub; c <= kTwoThirds; ++c) t << r->grid()->text(0, c);
        return t.join('|');
    };
    test::click_cell(r, 0, kItemName);  // the current cell never rests on the fixed columns
    EXPECT_EQ(r->current_column(), kSubamt);

    test::enter_cell(r, 0, kSubamt, "500");
    EXPECT_EQ(row(), "V|500|0|0||");  // typed, not yet clicked
    test::click_cell(r, 0, kSubamt);
    EXPECT_EQ(row(), "|500|0|0||");
    test::click_cell(r, 0, kAddamt);
    EXPECT_EQ(row(), "V|0|0|0||");

    test::enter_cell(r, 0, kSubamt, "500");
    test::double_click_cell(r, 0, kOneThird);
    EXPECT_EQ(row(), "|0|0|0|V|");
    test::double_click_cell(r, 0, kTwoThirds);
    EXPECT_EQ(row(), "|0|0|0||V");
    test::double_click_cell(r, 0, kTwoThirds);
    EXPECT_EQ(row(), "V|0|0|0||");
}

// The cell still being typed in is covered by its editor: a click on it is a click in the grid.
TEST_F(Kiv1500, AClickOnTheCellBeingTypedIsAClickInTheGrid) {
    seed_adjustments();
    auto* w = open();
    auto click_editor = [](CodeGrid* g) {
        QWidget* editor = g->open_editor();
        if (!editor) return;
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
        QApplication::processEvents();
    };
    CodeGrid* s = w->Dgrd_Status;
    test::type_cell(s, 2, 0, "9876");
    click_editor(s);
    ASSERT_NE(s->open_editor(), nullptr);  // typing goes on in the same cell
    EXPECT_EQ(qobject_cast<QLineEdit*>(s->open_editor())->text(), "987");
    EXPECT_TRUE(w->status_changed());

    choose("低收入戶");
    w->Dgrd_item->set_current(0, 0);
    test::click(w, "Cmd_insert");
    CodeGrid* r = w->Dgrd_Stsitem;
    test::type_cell(r, 0, kSubamt, "500");
    click_editor(r);
    EXPECT_EQ(r->grid()->text(0, kSubamt), "500");
    EXPECT_EQ(r->grid()->text(0, kAllsub), "");
}

TEST_F(Kiv1500, TypedAdjustmentsAreChangesAndAreMadeConsistentBeforeSaving) {
    seed_adjustments();
    auto* w = open();
    choose("低收入戶");
    test::click(w, "Cmd_insert_all");
    CodeGrid* r = w->Dgrd_Stsitem;
    ASSERT_EQ(r->grid()->data_rows(), 3);
    test::click(w, "Cmd_confirm2");  // saved as moved in
    dialogs::script::clear_shown();

    choose("低收入戶");
    EXPECT_FALSE(w->adjustments_changed());
    // Typed without a click in between: the amount typed last is the row's adjustment.
    test::enter_cell(r, 0, kSubamt, "500");
    test::enter_cell(r, 0, kAddamt, "20");
    test::enter_cell(r, 1, kRate, "80");
    test::enter_cell(r, 2, kRate, "150");
    EXPECT_TRUE(w->adjustments_changed());  // leaving now would ask
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_EQ(rows("select ItemID,allsub,ifnull(subamt,-1),ifnull(addamt,-1),ifnull(reviserate,-1) "
                   "from KIV5_StsItem where StsID=1 order by ItemID"),
              (QList<QVariantList>{{1, "", -1.0, 20.0, -1.0}, {2, "", -1.0, -1.0, 80.0}, {3, "", -1.0, -1.0, 150.0}}));

    // A rate of "0" or nothing is stored as Null, and the row is waived entirely again.
    choose("低收入戶");
    test::enter_cell(r, 1, kRate, "0");
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(rows("select allsub,reviserate is null from KIV5_StsItem where StsID=1 and ItemID=2"),
              (QList<QVariantList>{{"V", 1}}));
}

TEST_F(Kiv1500, LoadShowsStoredRowsByTheirAdjustmentAndDropsRowsOfDeletedItems) {
    seed_adjustments();
    sql("insert into KIV5_StsItem (StsID,ItemID,subamt,allsub) values (1,1,300,'V')");
    sql("insert into KIV5_StsItem (StsID,ItemID,onethird) values (1,2,'V')");
    sql("insert into KIV5_StsItem (StsID,ItemID,allsub) values (1,9,'V')");  // item 9 no longer exists
    auto* w = open();
    choose("低收入戶");
    CodeGrid* r = w->Dgrd_Stsitem;
    ASSERT_EQ(r->grid()->data_rows(), 2);
    EXPECT_EQ(r->grid()->text(0, kAllsub), "");
    EXPECT_EQ(r->grid()->text(0, kSubamt), "300");
    EXPECT_EQ(r->grid()->text(1, kAllsub), "");
    EXPECT_EQ(r->grid()->text(1, kAddamt), "0");
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 1);
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(rows("select StsID,ItemID,allsub,ifnull(subamt,-1),ifnull(onethird,'-') from KIV5_StsItem order by ItemID"),
              (QList<QVariantList>{{1, 1, "", 300.0, "-"}, {1, 2, "", -1.0, "V"}}));
}

TEST_F(Kiv1500, SaveWritesTheIdentityWhoseRowsAreShown) {
    seed_adjustments();
    sql("insert into KIV5_StsItem (StsID,ItemID,allsub) values (2,3,'V')");
    auto* w = open();
    choose("低收入戶");
    test::click(w, "Cmd_insert");
    // Another identity chosen, the timer not yet run: the shown rows are still identity 1's.
    w->CBO_StsID->setCurrentIndex(w->CBO_StsID->findText("原住民"));
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(rows("select StsID,ItemID from KIV5_StsItem order by 1,2"), (QList<QVariantList>{{1, 1}, {2, 3}}));
}

// A fault of the file met by a save of either tab: none of its rows is written, one box
// names the fault and no success is told. The few short rows fit the pages the file has,
// so a nearly full disk lets the save through whole.
TEST_F(Kiv1500, AFaultOfTheFileSavesNoneOfTheTabsRows) {
    seed_adjustments();
    sql("insert into KIV3_Status (StsID,StsName) values (3,'清寒')");
    sql("insert into KIV5_StsItem (StsID,ItemID,allsub) values (2,3,'V')");
    // Identities: one renamed, one deleted, two added.
    const auto identities = [this] {
        auto* w = open();
        CodeGrid* g = w->Dgrd_Status;
        test::enter_cell(g, 0, 1, "中低收入戶");
        test::click_cell(g, 2, 0);
        test::click(w, "Cmd_del_status");
        g->grid()->append_row();
        test::enter_cell(g, 2, 0, "7");
        test::enter_cell(g, 2, 1, "甲");
        g->grid()->append_row();
        test::enter_cell(g, 3, 0, "8");
        test::enter_cell(g, 3, 1, "乙");
    };
    // The adjustments of 原住民: two items moved in beside the one it has.
    const auto adjustments = [this] {
        auto* w = open();
        choose("原住民");
        for (int i = 0; i < 2; ++i) {
            w->Dgrd_item->set_current(0, 0);
            test::click(w, "Cmd_insert");
        }
        ASSERT_EQ(w->Dgrd_Stsitem->grid()->data_rows(), 3);
    };
    const auto save = [this](const char* button) {
        return [this, button] {
            dialogs::script::clear_shown();
            test::click(w_.get(), QLatin1String(button));
            return dialogs::script::texts();
        };
    };
    const QStringList saved{QStringLiteral("存 檔 成 功")};
    test::sweep_saves(
        {{"identities", identities, save("Cmd_confirm"), saved}, {"adjustments", adjustments, save("Cmd_confirm2"), saved}});
    EXPECT_EQ(rows("select StsID,StsName from KIV3_Status order by 1"),
              (QList<QVariantList>{{1, "中低收入戶"}, {2, "原住民"}, {7, "甲"}, {8, "乙"}}));
    EXPECT_EQ(rows("select StsID,ItemID from KIV5_StsItem order by 1,2"), (QList<QVariantList>{{2, 1}, {2, 2}, {2, 3}}));
}

TEST_F(Kiv1500, TheIdentityBoxTakesNoTypingAndEnterWithoutAChoiceSaysSo) {
    seed_adjustments();
    auto* w = open();
    w->SSTab1->setCurrentIndex(1);
    test::type(w->CBO_StsID, "ab");
    EXPECT_EQ(w->CBO_StsID->currentText(), "");
    QTest::keyClick(w->CBO_StsID, Qt::Key_Return);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"身 分 必 須 選 取"});
    EXPECT_EQ(test::focused(), w->CBO_StsID);
}

TEST_F(Kiv1500, MovesBackAndForthKeepTheListsWhole) {
    seed_adjustments();
    auto* w = open();
    choose("低收入戶");
    test::click(w, "Cmd_insert_all");
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 0);
    EXPECT_EQ(w->Dgrd_Stsitem->grid()->data_rows(), 3);
    w->Dgrd_Stsitem->set_current(1, kSubamt);
    test::click(w, "Cmd_delete");
    EXPECT_EQ(w->Dgrd_item->grid()->row_values(0), (QVariantList{2, "雜費"}));
    test::click(w, "Cmd_delete_all");
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 3);
    EXPECT_EQ(w->Dgrd_Stsitem->grid()->data_rows(), 0);
    test::click(w, "Cmd_confirm2");
    EXPECT_TRUE(rows("select * from KIV5_StsItem").isEmpty());
}

TEST_F(Kiv1500, EnterInTheAdjustmentsMovesOnAndOnlyDigitsAreTyped) {
    seed_adjustments();
    auto* w = open();
    choose("低收入戶");
    test::click(w, "Cmd_insert_all");
    CodeGrid* r = w->Dgrd_Stsitem;
    struct Case {
        int row, column;
        int to_row, to_column;
    };
    // On "增加金額" with a later row: that row's "減免金額", then Tab; elsewhere Tab alone.
    const QList<Case> cases = {{0, kAddamt, 1, kAddamt}, {0, kSubamt, 0, kAddamt}, {2, kAddamt, 2, kRate}};
    for (const Case& k : cases) {
        r->setFocus();
        r->set_current(k.row, k.column);
        test::grid_key(r, Qt::Key_Return);
        EXPECT_EQ(r->current_row(), k.to_row) << k.row << "," << k.column;
        EXPECT_EQ(r->current_column(), k.to_column) << k.row << "," << k.column;
    }
    test::type_cell(r, 1, kSubamt, "4x5.");
    test::grid_key(r, Qt::Key_Return);  // the typed amount is kept, then Enter moves on
    EXPECT_EQ(r->grid()->text(1, kSubamt), "45");
    EXPECT_EQ(r->current_column(), kAddamt);
}

TEST_F(Kiv1500, AltXClearsTheAdjustmentTabOnlyWhileItIsShown) {
    seed_adjustments();
    auto* w = open();
    choose("原住民");
    test::click(w, "Cmd_insert");
    w->SSTab1->setCurrentIndex(0);
    QTest::keyClick(w->Dgrd_Status, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(w->loaded());
    w->SSTab1->setCurrentIndex(1);
    QTest::keyClick(w->Dgrd_Stsitem, Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(w->loaded());
    EXPECT_FALSE(w->adjustments_changed());
    EXPECT_EQ(w->CBO_StsID->currentText(), "");
    EXPECT_EQ(w->Dgrd_Stsitem->grid()->data_rows(), 0);
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    EXPECT_TRUE(rows("select * from KIV5_StsItem").isEmpty());
}

TEST_F(Kiv1500, TheInputMethodFollowsTheCategoryColumnWhicheverTabIsShown) {
    sql("insert into KIV3_Status (StsID,StsName) values (1,'清寒')");
    auto* w = open();
    CodeGrid* g = w->Dgrd_Status;
    g->setFocus();
    g->set_current(0, 1);
    w->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w->Timer2->isActive());
    w->Timer2_Timer();  // Timer2 sees the name column
    EXPECT_TRUE(g->testAttribute(Qt::WA_InputMethodEnabled));
    g->set_current(0, 0);
    w->Timer2_Timer();
    EXPECT_FALSE(g->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(Kiv1500, AdjustmentsThatCannotBeReadAreToldOnceAndNothingIsLoaded) {
    seed_adjustments();
    open();
    sql("alter table KIV5_StsItem rename to KIV5_gone");
    choose("原住民");
    w_->follow_choice();  // the next tick does not tell it again
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("錯誤:資料庫中沒有資料表 KIV5_StsItem")});
    EXPECT_FALSE(w_->loaded());
}

// Another program changed the categories after the window listed them: the save
// refuses whole with one box naming the code, and the file is left as it was.
TEST_F(Kiv1500, ASaveOverACategoryChangedSinceTheListingNamesItAndWritesNothing) {
    const struct {
        const char* what;
        int row;
        bool del;  // else the name is retyped
        const char* meanwhile;
        const char* named;
    } cases[] = {
        {"put in use by a student", 1, true, "insert into KIV14_StuStas (StdID,StsID) values ('00001',7)", "7 原住民"},
        {"put in use by an adjustment", 1, true, "insert into KIV5_StsItem (StsID,ItemID,allsub) values (7,1,'V')", "7 原住民"},
        {"renamed", 0, false, "update KIV3_Status set StsName='清寒' where StsID=1", "1 低收入戶"},
        {"deleted", 0, false, "delete from KIV3_Status where StsID=1", "1 低收入戶"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        test::TempRoot root;
        dialogs::script::clear_shown();
        sql("insert into KIV3_Status (StsID,StsName) values (1,'低收入戶'),(7,'原住民')");
        auto* w = open();
        CodeGrid* g = w->Dgrd_Status;
        if (k.del) {
            test::click_cell(g, k.row, 1);
            test::click(w, "Cmd_del_status");
        } else {
            test::type_cell(g, k.row, 1, "改名");
        }
        sql(k.meanwhile);
        const QByteArray before = test::database_bytes();
        test::click(w, "Cmd_confirm");
        EXPECT_EQ(dialogs::script::texts(),
                  QStringList{QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n") + k.named});
        EXPECT_EQ(test::database_bytes(), before);
        EXPECT_TRUE(w->status_changed());
    }
}

// Two windows list the categories; the first saves, storing every row's in-use mark.
// The second's save names only a row whose code or name changed since, and a save of
// rows nobody else changed goes through.
TEST_F(Kiv1500, AnotherWindowsMarksAreNoChangeOfTheRows) {
    const struct {
        const char* what;
        int row;  // the row the second window renames
        QString told;
        QList<QVariantList> stored;
    } cases[] = {
        {"another row", 1, QStringLiteral("存 檔 成 功"), {{1, "清寒", "0"}, {2, "山地", "1"}}},
        {"the same row",
         0,
         QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n1 低收入戶"),
         {{1, "清寒", "0"}, {2, "原住民", "1"}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        test::TempRoot root;
        sql("insert into KIV3_Status (StsID,StsName) values (1,'低收入戶'),(2,'原住民')");
        sql("insert into KIV14_StuStas (StdID,StsID) values ('00001',2)");
        auto* first = open();
        std::unique_ptr<KIV1500F1> first_window = std::move(w_);
        auto* second = open();
        test::type_cell(first->Dgrd_Status, 0, 1, "清寒");
        dialogs::script::clear_shown();
        test::click(first, "Cmd_confirm");
        ASSERT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
        test::type_cell(second->Dgrd_Status, k.row, 1, "山地");
        dialogs::script::clear_shown();
        test::click(second, "Cmd_confirm");
        EXPECT_EQ(dialogs::script::texts(), QStringList{k.told});
        EXPECT_EQ(rows("select StsID,StsName,Can_del from KIV3_Status order by 1"), k.stored);
        w_.reset();
        first_window.reset();
    }
}

// Two windows on one identity's adjustments: the second save, listed before the
// first was stored, names the identity and writes nothing.
TEST_F(Kiv1500, TheSecondOfTwoWindowsOnOneIdentitySavesNothingOverTheFirst) {
    seed_adjustments();
    auto* first = open();
    KIV1500F1 second;
    second.show();
    choose_in(first, "低收入戶");
    choose_in(&second, "低收入戶");
    first->Dgrd_item->set_current(0, 0);
    test::click(first, "Cmd_insert");
    test::click(first, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    dialogs::script::clear_shown();

    second.Dgrd_item->set_current(2, 0);
    test::click(&second, "Cmd_insert");
    const QByteArray before = test::database_bytes();
    test::click(&second, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n1 低收入戶"});
    EXPECT_EQ(test::database_bytes(), before);
    EXPECT_EQ(rows("select StsID,ItemID from KIV5_StsItem"), (QList<QVariantList>{{1, 1}}));
    EXPECT_TRUE(second.adjustments_changed());

    // Listed again, the second window saves over what the first stored.
    dialogs::script::clear_shown();
    second.Cmd_Clear->click();  // 清除 X, reached by Alt+X alone
    choose_in(&second, "低收入戶");
    second.Dgrd_item->set_current(1, 0);
    test::click(&second, "Cmd_insert");
    test::click(&second, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_EQ(rows("select StsID,ItemID from KIV5_StsItem order by 2"), (QList<QVariantList>{{1, 1}, {1, 3}}));
}

// An identity or an item deleted after the lists were read: the save writes nothing
// and names each row with what is gone beside it.
TEST_F(Kiv1500, AnAdjustmentSaveNamesWhatWasDeletedSince) {
    const struct {
        const char* what;
        const char* identity;
        int inserted;  // items moved to the right list
        QStringList meanwhile;
        QStringList named;
    } cases[] = {
        {"the identity",
         "原住民",
         2,
         {"delete from KIV3_Status where StsID = 2"},
         {"1 學費(身分別 2 原住民 已刪除)", "2 雜費(身分別 2 原住民 已刪除)"}},
        {"an item", "原住民", 2, {"delete from KIV4_Item where ItemID = 1"}, {"1 學費(繳費項目 已刪除)"}},
        {"an item and the identity",
         "原住民",
         1,
         {"delete from KIV4_Item where ItemID = 1", "delete from KIV3_Status where StsID = 2"},
         {"1 學費(繳費項目、身分別 2 原住民 已刪除)"}},
        {"the identity with its rows",
         "低收入戶",
         1,
         {"delete from KIV5_StsItem", "delete from KIV3_Status where StsID = 1"},
         {"1 低收入戶(身分別 已刪除)"}},
        {"its rows alone: a change since", "低收入戶", 1, {"delete from KIV5_StsItem"}, {"1 低收入戶"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (const char* table : {"KIV5_StsItem", "KIV3_Status", "KIV4_Item"}) sql(QStringLiteral("delete from ") + table);
        seed_adjustments();
        sql("insert into KIV5_StsItem (StsID,ItemID,subamt) values (1,3,100)");
        auto* w = open();
        choose(QString::fromUtf8(k.identity));
        for (int i = 0; i < k.inserted; ++i) {
            w->Dgrd_item->set_current(0, 0);
            test::click(w, "Cmd_insert");
        }
        for (const QString& statement : k.meanwhile) sql(statement);
        const QByteArray before = test::database_bytes();
        dialogs::script::clear_shown();
        test::click(w, "Cmd_confirm2");
        EXPECT_EQ(dialogs::script::texts(), QStringList{app::Ending::changed_since_listed(k.named).text});
        EXPECT_EQ(test::database_bytes(), before);
        w_.reset();
    }
}

// The adjustment grid takes digits, Backspace, Tab and Enter only: Space on a
// cell that takes no typing changes nothing, where a double-click ticks it.
TEST_F(Kiv1500, SpaceInTheAdjustmentsChangesNothing) {
    seed_adjustments();
    sql("insert into KIV5_StsItem (StsID,ItemID,subamt) values (1,2,300)");
    auto* w = open();
    choose("低收入戶");
    CodeGrid* r = w->Dgrd_Stsitem;
    const QVariantList shown = r->grid()->row_values(0);
    for (int c : {kOneThird, kTwoThirds}) {
        r->setFocus();
        r->set_current(0, c);
        test::grid_key(r, Qt::Key_Space);
        EXPECT_EQ(r->grid()->row_values(0), shown) << c;
    }
    EXPECT_FALSE(w->adjustments_changed());
    test::double_click_cell(r, 0, kOneThird);
    EXPECT_EQ(r->grid()->text(0, kOneThird), "V");
}

// After 存 檔 成 功 the category grid shows what is stored: another program's
// rename, kept beside the clerk's, and a category it added or removed.
TEST_F(Kiv1500, AfterASaveTheCategoryGridShowsWhatIsStored) {
    // Marked as the window marks them, so a mark it stores is no write of the test's.
    sql("insert into KIV3_Status (StsID,StsName,Can_del) values (1,'低收入戶','0'),(2,'原住民','0'),(3,'清寒','0')");
    auto* w = open();
    CodeGrid* g = w->Dgrd_Status;
    test::type_cell(g, 0, 1, "低收入戶甲");
    sql("update KIV3_Status set StsName = '原住民乙' where StsID = 2");
    sql("delete from KIV3_Status where StsID = 3");
    sql("insert into KIV3_Status (StsID,StsName,Can_del) values (5,'新增','0')");
    dialogs::script::clear_shown();
    test::click(w, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    const QList<QVariantList> stored{{1, "低收入戶甲"}, {2, "原住民乙"}, {5, "新增"}};
    EXPECT_EQ(rows("select StsID,StsName from KIV3_Status order by 1"), stored);
    QList<QVariantList> shown;
    for (int r = 0; r < g->grid()->data_rows(); ++r) shown << QVariantList{g->grid()->value(r, 0), g->grid()->text(r, 1)};
    EXPECT_EQ(shown, stored);
    const QByteArray before = test::database_bytes();
    dialogs::script::clear_shown();
    test::click(w, "Cmd_confirm");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_EQ(test::database_bytes(), before);
}

}  // namespace

namespace {

// The adjustments grid stands on the amounts and marks only: Shift+Tab from the
// last cell walks every one of them back, over the rows' starts, then leaves the
// grid, as Ctrl+Home then Shift+Tab does.
TEST_F(Kiv1500, ShiftTabWalksTheAdjustmentsBackAndLeavesFromTheFirst) {
    seed_adjustments();
    auto* w = open();
    w->show();
    QApplication::setActiveWindow(w);
    choose("低收入戶");
    test::click(w, "Cmd_insert_all");
    CodeGrid* r = w->Dgrd_Stsitem;
    ASSERT_EQ(r->grid()->data_rows(), 3);
    r->setFocus();
    r->set_current(2, kTwoThirds);
    QList<std::pair<int, int>> walked;
    for (int i = 0; i < 20 && QApplication::focusWidget() == r; ++i) {
        walked << std::pair{r->current_row(), r->current_column()};
        test::grid_key(r, Qt::Key_Backtab, Qt::ShiftModifier);
    }
    QList<std::pair<int, int>> cells;
    for (int row = 2; row >= 0; --row)
        for (int c = kTwoThirds; c >= kSubamt; --c) cells << std::pair{row, c};
    EXPECT_EQ(walked, cells);
    EXPECT_NE(QApplication::focusWidget(), r);

    r->setFocus();
    r->set_current(1, kAddamt);
    test::grid_key(r, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(r->current_column(), kSubamt);
    test::grid_key(r, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), r);
}

}  // namespace
