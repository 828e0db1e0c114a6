// A school office on a new installation sets up its whole fee structure
// through the windows alone, program after program, as it would on its first
// morning; then the database must hold exactly what was typed, and hold
// together: every amount belongs to an item its group offers.

#include "KIV1100F1.h"
#include "KIV1300F1.h"
#include "KIV1400F1.h"
#include "KIV1500F1.h"
#include "KIV1600F1.h"
#include "Kiv1410F1.h"

#include "app/session.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/grid.h"
#include "support/scenario.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "support/widgets.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>

using namespace kiv;
using p1100::KIV1100F1;
using p1300::KIV1300F1;
using p1400::KIV1400F1;
using p1410::Kiv1410F1;
using p1500::KIV1500F1;
using p1600::KIV1600F1;
using ui::CodeGrid;

namespace {

const QString kSchool = QStringLiteral("市立和平國民小學");
// The numbers are typed and stored as bare digits, while the window shows a dash before the last
// one: 7052807 reads 705280-7. The checks on the fields and on the database therefore expect
// different texts.
const QString kAcctno = QStringLiteral("7052807");
const QString kGirono = QStringLiteral("30169529");
const QString kFeeGirono = QStringLiteral("20950710");

// Each step works through windows on one shared database and builds on rows saved by the steps
// before it. The helpers and steps that assert return void, because a fatal assertion returns from
// the function it stands in, and no further.
class OfficeMorningScenario : public test::Scenario {
protected:
    // A code grid: the code and the name of one new row, then Enter for the next line.
    void add_code_row(CodeGrid* g, int row, const QString& code, const QString& name) {
        // The row given must be the grid's empty last line. Tab closes the code cell and moves on
        // to the name; Return finishes the line so that the next call finds a new one.
        test::type_cell(g, row, 0, code);
        test::grid_key(g, Qt::Key_Tab);
        test::type_cell(g, row, 1, name);
        test::grid_key(g, Qt::Key_Return);
    }

    // The row of a grid whose named column shows `text`; -1 when none does.
    static int row_showing(CodeGrid* g, const QString& column, const QString& text) {
        // The first match wins. Callers must check for -1 before they click.
        for (int r = 0; r < g->grid()->data_rows(); ++r)
            if (g->grid()->text(r, column) == text) return r;
        return -1;
    }

    // Clicks an amount cell, replaces its text and presses Enter.
    void type_amount(QTableWidget* g, int row, int column, const QString& text) {
        // The click goes to the middle of the cell as it is drawn on the viewport, so the cell has
        // to be visible.
        const QRect r = g->visualRect(g->model()->index(row, column));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        // The editor exists only while the cell is being edited, so it is found through the
        // keyboard focus. Events are processed first to let it open. If the check fails, only this
        // helper returns and the caller's loop goes on.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "a click opens the amount cell";
        // The old text is removed first; otherwise 5000 typed into a cell showing 0 could end up
        // joined to it.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        // Return commits the amount, and the events run so that the grid holds it before the next
        // click or save.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    // A column without a header item yields a null pointer, hence the test before its text is
    // read. The result is -1 when no header matches.
    static int column_headed(QTableWidget* g, const QString& header) {
        for (int c = 0; c < g->columnCount(); ++c)
            if (g->horizontalHeaderItem(c) && g->horizontalHeaderItem(c)->text() == header) return c;
        return -1;
    }

    // The steps are declared in the order the test runs them. The three steps of program 1600 also
    // share one open window: the first opens it and the third leaves it.
    void school_record();
    void groups_and_items();
    void items_of_each_group();
    void amounts_per_grade();
    void amounts_of_special_classes();
    void identities_and_adjustments();
    void handling_fees();
    void store_collection();
    void looks_again();
};

// Program 1100: the school record, typed once and found again.
void OfficeMorningScenario::school_record() {
    auto* w = open<KIV1100F1>();
    // With no school row yet, the window starts in the mode for adding.
    EXPECT_EQ(w->mode(), QStringLiteral("新增"));
    enter("T_Schname", kSchool);
    enter("T_Schid", QStringLiteral("351"));
    // Typed in small letters on purpose for the later check: the window and the database must both
    // give AB12.
    enter("T_Stopid", QStringLiteral("ab12"));
    enter("T_unitno", QStringLiteral("5678"));
    enter("Msk_Acctno", kAcctno);
    enter("T_Acctoff", QStringLiteral("和平郵局"));
    enter("T_GiroName", QStringLiteral("和平國小代收專戶"));
    enter("Msk_Girono", kGirono);
    enter("Msk_FeeGirono", kFeeGirono);
    enter("T_SchTel", QStringLiteral("02-2345-6789"));
    enter("T_SchAdd", QStringLiteral("台北市和平東路一段1號"));
    show_tab(1);
    enter("T_Presidet", QStringLiteral("王大明"));
    enter("T_Treasure", QStringLiteral("李會計"));
    enter("T_Cashier", QStringLiteral("張出納"));
    // The result lists the messages shown, so equality also demands that nothing else popped up.
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("新 增 成 功")});
    leave("cmd_exit");

    // Opened again later: the record is there, in change mode.
    w = open<KIV1100F1>();
    // The row saved a moment ago turns the same window to changing instead of adding.
    EXPECT_EQ(w->mode(), QStringLiteral("修改"));
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    // These are the texts as displayed, with dashes and capitals. T_mast1 was not typed above; its
    // title comes with the record.
    const std::pair<const char*, QString> shown[] = {
        {"T_Schname", kSchool},
        {"T_Schid", QStringLiteral("351")},
        {"T_Stopid", QStringLiteral("AB12")},
        {"T_unitno", QStringLiteral("5678")},
        {"Msk_Acctno", QStringLiteral("705280-7")},
        {"Msk_Girono", QStringLiteral("3016952-9")},
        {"Msk_FeeGirono", QStringLiteral("2095071-0")},
        {"T_GiroName", QStringLiteral("和平國小代收專戶")},
        {"T_mast1", QStringLiteral("校長")},
        {"T_Presidet", QStringLiteral("王大明")},
        {"T_Cashier", QStringLiteral("張出納")},
    };
    for (const auto& [field, text] : shown) EXPECT_EQ(f<QLineEdit>(field)->text(), text) << field;
    leave("cmd_exit");
}

// Program 1300: two fee groups and three fee items, each tab confirmed.
void OfficeMorningScenario::groups_and_items() {
    auto* w = open<KIV1300F1>();
    auto* groups = f<CodeGrid>("Dgrd_Group");
    // The row numbers passed below count from an empty grid.
    ASSERT_EQ(groups->grid()->data_rows(), 0) << "a new installation has no groups";
    // The codes typed here become the GrpID values 1 and 2 that the database checks at the end
    // rely on.
    add_code_row(groups, 0, QStringLiteral("1"), QStringLiteral("註冊費"));
    add_code_row(groups, 1, QStringLiteral("2"), QStringLiteral("課後輔導費"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存 檔 成 功")});

    show_tab(1);
    auto* items = f<CodeGrid>("Dgrd_item");
    add_code_row(items, 0, QStringLiteral("1"), QStringLiteral("學費"));
    add_code_row(items, 1, QStringLiteral("2"), QStringLiteral("雜費"));
    add_code_row(items, 2, QStringLiteral("3"), QStringLiteral("午餐費"));
    // The item tab has its own confirm button, so each tab is saved by itself.
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{QStringLiteral("存 檔 成 功")});
    // Neither tab may still count as changed after its save.
    EXPECT_FALSE(w->group_changed());
    EXPECT_FALSE(w->item_changed());
    leave("Cmd_exit2");
}

// Program 1600, tab 0: 註冊費 offers 學費 and 雜費; 課後輔導費 offers 午餐費.
void OfficeMorningScenario::items_of_each_group() {
    auto* w = open<KIV1600F1>();
    ASSERT_EQ(f<QTabWidget>("SSTab1")->currentIndex(), 0);
    // The left list holds items to choose from, the other those the chosen group offers.
    auto* all = f<CodeGrid>("Dgrd_item");
    auto* offered = f<CodeGrid>("Dgrd_Stsitem");

    const std::pair<QString, QStringList> offers[] = {
        {QStringLiteral("註冊費"), {QStringLiteral("學費"), QStringLiteral("雜費")}},
        {QStringLiteral("課後輔導費"), {QStringLiteral("午餐費")}},
    };
    for (const auto& [group, names] : offers) {
        SCOPED_TRACE(group.toStdString());
        pick("CBO_GrpID4", group);
        // The lists follow the choice on the window's timer.
        ASSERT_GT(test::run_timers(), 0);
        // All three items are listed for both groups: what 註冊費 took in the first round does not
        // shorten the list for 課後輔導費.
        ASSERT_EQ(all->grid()->data_rows(), 3);
        EXPECT_EQ(offered->grid()->data_rows(), 0);
        for (const QString& name : names) {
            // The row is looked up again for each name, so the loop does not depend on positions
            // staying the same after a move.
            const int row = row_showing(all, QStringLiteral("ItemName"), name);
            ASSERT_GE(row, 0) << name.toStdString();
            // The click makes the row current, and the insert button then acts on it.
            test::click_cell(all, row, 1);
            test::click(w, QStringLiteral("Cmd_insert"));
        }
        EXPECT_EQ(offered->grid()->data_rows(), names.size());
        EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存 檔 成 功")});
        // Saving clears the group box, so each round has to pick its group anew.
        EXPECT_TRUE(f<QComboBox>("CBO_GrpID4")->currentText().isEmpty());
    }
}

// Program 1600, tab 1: whole-grade amounts of both groups.
void OfficeMorningScenario::amounts_per_grade() {
    // Works in the window that items_of_each_group left open.
    show_tab(1);
    auto* grid = f<QTableWidget>("Dgrd_item_group");
    // Rows count from 0, so row 0 is grade 1. The entry {0, 學費, 5000} is stored as 1,0,1,1,5000:
    // grade 1, class 0 for the whole grade, group 1, item 1.
    struct GradeAmounts {
        QString group;
        QList<std::tuple<int, QString, QString>> cells;  // grade row, item header, amount
    };
    const GradeAmounts plan[] = {
        {QStringLiteral("註冊費"),
         {{0, QStringLiteral("學費"), QStringLiteral("5000")},
          {0, QStringLiteral("雜費"), QStringLiteral("1200")},
          {1, QStringLiteral("學費"), QStringLiteral("5000")},
          {1, QStringLiteral("雜費"), QStringLiteral("1300")}}},
        {QStringLiteral("課後輔導費"),
         {{0, QStringLiteral("午餐費"), QStringLiteral("800")}, {1, QStringLiteral("午餐費"), QStringLiteral("800")}}},
    };
    for (const GradeAmounts& g : plan) {
        SCOPED_TRACE(g.group.toStdString());
        pick("CBO_GrpID", g.group);
        ASSERT_GT(test::run_timers(), 0);
        // The grid has 15 grade rows although classes were seeded for grades 1 and 2 alone.
        ASSERT_EQ(grid->rowCount(), 15);
        for (const auto& [row, header, amount] : g.cells) {
            // The item columns depend on the group picked, so the column is found by its header
            // each time.
            const int column = column_headed(grid, header);
            // Column 0 is no item column, so the bound rejects it along with the -1 of a missing
            // header.
            ASSERT_GT(column, 0) << header.toStdString();
            type_amount(grid, row, column, amount);
        }
        EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("修 改 成 功")});
        // The save empties the grid; the next group's rows come from its own choice.
        EXPECT_EQ(grid->rowCount(), 0);
    }
}

// Program 1600, tab 2: classes 3 to 4 of grade 2 pay less tuition.
void OfficeMorningScenario::amounts_of_special_classes() {
    show_tab(2);
    pick("CBO_Grade", QStringLiteral("2"));
    auto* from = f<ui::RefillComboBox>("CBO_ClsID");
    from->showPopup();  // opening the class list fills it with the grade's classes
    from->hidePopup();
    pick("CBO_ClsID", QStringLiteral("3"));
    // Both ends count: 3 to 4 covers two classes, and each gets its own stored rows.
    test::type(f<QComboBox>("CBO_ClsID_End"), QStringLiteral("4"));
    pick("CBO_GrpID2", QStringLiteral("註冊費"));
    // Drops earlier messages, so that a failed wait below reports just what this query showed.
    dialogs::script::clear_shown();
    alt(Qt::Key_Q);
    auto* grid = f<QTableWidget>("DGRD_ClsGrpItm2");
    // The Alt key presses the query button as an animated click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->rowCount() == 2; }, 2000)) << dialogs::script::texts().join('|').toStdString();
    // Tuition drops from 5000 to 4000. The other fee is typed at its whole-grade 1300, and the
    // class rows must hold it all the same.
    const std::pair<QString, QString> amounts[] = {{QStringLiteral("學費"), QStringLiteral("4000")},
                                                   {QStringLiteral("雜費"), QStringLiteral("1300")}};
    for (const auto& [name, amount] : amounts) {
        // The name is searched in every cell, trimmed, rather than in a fixed column. It stays -1
        // when the item is missing.
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->item(r, c) && grid->item(r, c)->text().trimmed() == name) row = r;
        ASSERT_GE(row, 0) << name.toStdString();
        // The amount sits in column 2 of this grid.
        type_amount(grid, row, 2, amount);
    }
    // One save writes two items for two classes, four rows in all.
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("修 改 成 功")});
    // Closes the window that has served all three steps of program 1600.
    leave("Cmd_exit2");
}

// Program 1500: identities, and what each one changes.
void OfficeMorningScenario::identities_and_adjustments() {
    auto* w = open<KIV1500F1>();
    auto* statuses = f<CodeGrid>("Dgrd_Status");
    // Codes 1 and 2 become the StsID values that the adjustments refer to.
    add_code_row(statuses, 0, QStringLiteral("1"), QStringLiteral("低收入戶"));
    add_code_row(statuses, 1, QStringLiteral("2"), QStringLiteral("原住民"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存 檔 成 功")});

    show_tab(1);
    auto* remaining = f<CodeGrid>("Dgrd_item");
    auto* adjusted = f<CodeGrid>("Dgrd_Stsitem");
    // Returns a bool for the caller to assert on, since a fatal assertion cannot stand in a
    // function that returns a value. Three remaining items mean that the identity has no
    // adjustment yet.
    auto choose = [&](const QString& identity) {
        auto* box = f<ui::RefillComboBox>("CBO_StsID");
        box->showPopup();  // the list is filled as it opens
        box->hidePopup();
        pick("CBO_StsID", identity);
        test::run_timers();
        return w->loaded() && remaining->grid()->data_rows() == 3;
    };
    // A failed lookup leaves only this lambda. The row count asserted after each call then stops
    // the step.
    auto move_in = [&](const QString& item) {
        const int row = row_showing(remaining, QStringLiteral("ItemName"), item);
        ASSERT_GE(row, 0) << item.toStdString();
        test::click_cell(remaining, row, 1);
        test::click(w, QStringLiteral("Cmd_insert"));
    };

    // 低收入戶: tuition waived entirely, as an item moved in starts.
    ASSERT_TRUE(choose(QStringLiteral("低收入戶")));
    move_in(QStringLiteral("學費"));
    ASSERT_EQ(adjusted->grid()->data_rows(), 1);
    // An item moved in starts with the full waiver marked, so this identity needs no further
    // typing.
    EXPECT_EQ(adjusted->grid()->text(0, QStringLiteral("allsub")), QStringLiteral("V"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存 檔 成 功")});

    // 原住民: half of the miscellaneous fee, typed into the percentage column.
    ASSERT_TRUE(choose(QStringLiteral("原住民")));
    move_in(QStringLiteral("雜費"));
    ASSERT_EQ(adjusted->grid()->data_rows(), 1);
    // The column is found by its field name, so the test does not depend on the order of columns.
    const int rate = adjusted->grid()->column_of(QStringLiteral("reviserate"));
    test::click_cell(adjusted, 0, rate);
    test::type_cell(adjusted, 0, rate, QStringLiteral("50"));
    test::grid_key(adjusted, Qt::Key_Return);
    test::click_cell(adjusted, 0, rate);  // the click settles the row on the percentage
    // A percentage replaces the full waiver: typing 50 has cleared the V the item came in with.
    EXPECT_EQ(adjusted->grid()->text(0, QStringLiteral("allsub")), QString());
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存 檔 成 功")});
    EXPECT_FALSE(w->adjustments_changed());
    leave("Cmd_exit2");
}

// Program 1400: the handling fees the school charges.
void OfficeMorningScenario::handling_fees() {
    auto* w = open<KIV1400F1>();
    // On failure the messages shown are printed, which tell why the window could not load.
    ASSERT_TRUE(w->loaded()) << dialogs::script::texts().join('|').toStdString();
    // These settings end up in the school row that program 1100 created, so that step must have
    // run.
    enter("Txt_TranFee", QStringLiteral("3"));
    enter("Txt_SndAmt", QStringLiteral("1000"));
    enter("Txt_TrdAmt", QStringLiteral("10000"));
    enter("Txt_SmallFee", QStringLiteral("10"));
    enter("Txt_equalFee", QStringLiteral("15"));
    enter("Txt_ExcdFee", QStringLiteral("20"));
    enter("Txt_netTrdAmt", QStringLiteral("10000"));
    enter("Txt_netequalFee", QStringLiteral("10"));
    enter("Txt_netExcdFee", QStringLiteral("15"));
    // These two boxes are not typed into, yet already show the bounds 1000 and 10000.
    EXPECT_EQ(f<QLineEdit>("Txt_FrsAmt")->text(), QStringLiteral("1000"));
    EXPECT_EQ(f<QLineEdit>("Txt_LstAmt")->text(), QStringLiteral("10000"));
    // The message speaks of a change, not an addition, because the school row exists.
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("修 改 成 功")});
    leave("Cmd_exit");
}

// Program 1410: store collection switched on with the tiers the installation delivers.
void OfficeMorningScenario::store_collection() {
    auto* w = open<Kiv1410F1>();
    ASSERT_TRUE(dialogs::script::texts().isEmpty()) << dialogs::script::texts().join('|').toStdString();
    f<QRadioButton>("IsUseCVSY")->click();
    // The code is typed in small letters and stored in capitals, 6PA.
    enter("txtCVSItem1", QStringLiteral("6pa"));
    // The user fees are set to 0 in all three tiers. Bounds and giro fees are left as found, and
    // the database check later expects 20001, 40000, 60000 and 10 for each giro fee.
    enter("txtCVSSmallUserFee", QStringLiteral("0"));
    enter("txtCVSItem2", QStringLiteral("6pb"));
    enter("txtCVSBtwnUserFee", QStringLiteral("0"));
    enter("txtCVSItem3", QStringLiteral("6pc"));
    enter("txtCVSExcdUserFee", QStringLiteral("0"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("修 改 成 功")});
    EXPECT_FALSE(w->modified());
    leave("Cmd_exit");
}

// Later the office opens the windows again and finds what it typed.
void OfficeMorningScenario::looks_again() {
    // New windows are opened, so what they show has to come from the database and not from widgets
    // still holding typed text.
    open<KIV1600F1>();
    show_tab(1);
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    auto* grades = f<QTableWidget>("Dgrd_item_group");
    ASSERT_GT(test::run_timers(), 0);
    ASSERT_EQ(grades->rowCount(), 15);
    const int tuition = column_headed(grades, QStringLiteral("學費"));
    const int misc = column_headed(grades, QStringLiteral("雜費"));
    ASSERT_GT(tuition, 0);
    ASSERT_GT(misc, 0);
    // One leading column plus 學費 and 雜費. 午餐費 belongs to the other group and must not show.
    EXPECT_EQ(grades->columnCount(), 3) << "the group offers two items";
    // A cell without an item reads as an empty text instead of dereferencing null.
    auto cell = [grades](int r, int c) { return grades->item(r, c) ? grades->item(r, c)->text() : QString(); };
    // The last value is grade 3, for which nothing was typed: it shows 0, and no row for it is
    // stored.
    EXPECT_EQ(QStringList({cell(0, tuition), cell(0, misc), cell(1, tuition), cell(1, misc), cell(2, tuition)}),
              (QStringList{"5000", "1200", "5000", "1300", "0"}));
    leave("Cmd_exit");

    auto* w = open<KIV1500F1>();
    show_tab(1);
    auto* box = f<ui::RefillComboBox>("CBO_StsID");
    box->showPopup();
    box->hidePopup();
    pick("CBO_StsID", QStringLiteral("原住民"));
    auto* adjusted = f<CodeGrid>("Dgrd_Stsitem");
    ASSERT_GT(test::run_timers(), 0);
    ASSERT_TRUE(w->loaded());
    ASSERT_EQ(adjusted->grid()->data_rows(), 1);
    EXPECT_EQ(adjusted->grid()->text(0, QStringLiteral("ItemName")), QStringLiteral("雜費"));
    EXPECT_EQ(adjusted->grid()->text(0, QStringLiteral("reviserate")), QStringLiteral("50"));
    EXPECT_EQ(adjusted->grid()->text(0, QStringLiteral("allsub")), QString());
    leave("Cmd_exit2");
}

// Runs the steps in order and then reads the tables directly. Class rows are seeded first because
// the class list in program 1600 is filled from the grade's classes.
TEST_F(OfficeMorningScenario, TheWholeFeeStructureIsSetUpThroughTheWindows) {
    // The classes come with the student register, which is not part of this morning.
    for (int grade : {1, 2})
        for (int cls = 1; cls <= 4; ++cls) test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", grade}, {"ClsID", cls}});

    {
        SCOPED_TRACE("program 1100");
        // The trace adds the program to any failure reported inside the block.
        school_record();
    }
    // A fatal assertion in a step ends that step alone. Without this check the next program would
    // run against rows that were never saved and bury the first failure under others.
    if (HasFatalFailure()) return;
    {
        SCOPED_TRACE("program 1300");
        groups_and_items();
    }
    if (HasFatalFailure()) return;
    {
        SCOPED_TRACE("program 1600");
        items_of_each_group();
        // The three share a window, so a tab is worked on only if the one before it came through.
        if (!HasFatalFailure()) amounts_per_grade();
        if (!HasFatalFailure()) amounts_of_special_classes();
    }
    if (HasFatalFailure()) return;
    {
        SCOPED_TRACE("program 1500");
        // From here on no check follows the steps, so a failure in one program still lets the
        // others run and report.
        identities_and_adjustments();
    }
    {
        SCOPED_TRACE("program 1400");
        handling_fees();
    }
    {
        SCOPED_TRACE("program 1410");
        store_collection();
    }
    {
        SCOPED_TRACE("looking again");
        looks_again();
    }
    // The last window is destroyed before the tables are read, so nothing it does on closing can
    // come after the checks.
    window.reset();
    // The scenario queues no answers, so no step may have raised a question.
    EXPECT_EQ(dialogs::script::unanswered_questions(), 0);

    // The school row holds what was typed in three programs.
    EXPECT_EQ(rows("SELECT count(*) FROM KIV2_School"), QStringList{"1"});
    // The numbers are stored without dashes. The three titles and print_select were not typed in
    // any step and come with the record.
    EXPECT_EQ(rows("SELECT SchName, Schid, Stopid, unitno, Acctno, Acctoff, GiroName, Girono, FeeGirono, SchTel, SchAdd, "
                   "mast1, mast2, mast3, Presidet, Treasure, Cashier, print_select FROM KIV2_School"),
              QStringList{"市立和平國民小學,351,AB12,5678,7052807,和平郵局,和平國小代收專戶,30169529,20950710,02-2345-6789,"
                          "台北市和平東路一段1號,校長,會計主任,出納組長,王大明,李會計,張出納,1"});
    // NetATMsndamt and NetATMsmallFee were left untouched and stay 0; the other values are those
    // typed in program 1400.
    EXPECT_EQ(rows("SELECT TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee, NetATMsndamt, NetATMTrdAmt, NetATMsmallFee, "
                   "NetATMBtwnFee, NetATMexcdFee FROM KIV2_School"),
              QStringList{"3,1000,10000,10,15,20,0,10000,0,10,15"});
    EXPECT_EQ(rows("SELECT IsUseCVS, CVSItem1, CVSItem2, CVSItem3, CVSSmallamt, CVSBtwnAmt, CVSMaxAmt, CVSSmallUserFee, "
                   "CVSBtwnUserFee, CVSExcdUserFee, CVSSmallGiroFee, CVSBtwnGiroFee, CVSExcdGiroFee FROM KIV2_School"),
              QStringList{"1,6PA,6PB,6PC,20001,40000,60000,0,0,0,10,10,10"});
    // The store tiers are one of the allowed combinations.
    EXPECT_EQ(rows("SELECT count(*) FROM KIV2_School s JOIN KIV12_CVS c ON c.CVSItem1 = s.CVSItem1 AND c.CVSItem2 = s.CVSItem2 "
                   "AND c.CVSItem3 = s.CVSItem3 AND c.CVSSmallamt = s.CVSSmallamt AND c.CVSBtwnAmt = s.CVSBtwnAmt "
                   "AND c.CVSSmallUserFee = s.CVSSmallUserFee AND c.CVSBtwnUserFee = s.CVSBtwnUserFee "
                   "AND c.CVSExcdUserFee = s.CVSExcdUserFee"),
              QStringList{"1"});

    // The fee structure, exactly as typed.
    EXPECT_EQ(rows("SELECT GrpID, GrpName FROM KIV6_Group ORDER BY 1"), (QStringList{"1,註冊費", "2,課後輔導費"}));
    EXPECT_EQ(rows("SELECT ItemID, ItemName FROM KIV4_Item ORDER BY 1"), (QStringList{"1,學費", "2,雜費", "3,午餐費"}));
    EXPECT_EQ(rows("SELECT GrpID, ItemID FROM KIV16_Group_Item ORDER BY 1, 2"), (QStringList{"1,1", "1,2", "2,3"}));
    // Class 0 stands for the whole grade. Ten rows are expected: four for group 1 by grade, four
    // for classes 3 and 4 of grade 2, and two for group 2.
    EXPECT_EQ(rows("SELECT Grade, ClsID, GrpID, ItemID, ItemAmt FROM KIV13_ClsGrpItem ORDER BY GrpID, Grade, ClsID, ItemID"),
              (QStringList{"1,0,1,1,5000", "1,0,1,2,1200", "2,0,1,1,5000", "2,0,1,2,1300", "2,3,1,1,4000", "2,3,1,2,1300",
                           "2,4,1,1,4000", "2,4,1,2,1300", "1,0,2,3,800", "2,0,2,3,800"}));
    EXPECT_EQ(rows("SELECT StsID, StsName FROM KIV3_Status ORDER BY 1"), (QStringList{"1,低收入戶", "2,原住民"}));
    // NULL is turned into a dash, so an amount that was never set is told apart from an empty text
    // or a zero.
    EXPECT_EQ(rows("SELECT StsID, ItemID, allsub, ifnull(subamt,'-'), ifnull(addamt,'-'), ifnull(reviserate,'-'), "
                   "ifnull(onethird,'-'), ifnull(twothirds,'-') FROM KIV5_StsItem ORDER BY 1, 2"),
              (QStringList{"1,1,V,-,-,-,-,-", "2,2,,-,-,50,-,-"}));

    // And it holds together.
    EXPECT_EQ(rows("SELECT count(*) FROM KIV13_ClsGrpItem a WHERE NOT EXISTS "
                   "(SELECT 1 FROM KIV16_Group_Item o WHERE o.GrpID = a.GrpID AND o.ItemID = a.ItemID)"),
              QStringList{"0"})
        << "an amount of an item its group does not offer";
    // For example, 2,3,1,1 for class 3 needs 2,0,1,1 beside it.
    EXPECT_EQ(rows("SELECT count(*) FROM KIV13_ClsGrpItem a WHERE a.ClsID <> 0 AND NOT EXISTS (SELECT 1 FROM KIV13_ClsGrpItem g "
                   "WHERE g.ClsID = 0 AND g.Grade = a.Grade AND g.GrpID = a.GrpID AND g.ItemID = a.ItemID)"),
              QStringList{"0"})
        << "a class amount without its whole-grade amount";
    // Saving must not leave two amounts for one combination of grade, class, group and item.
    EXPECT_EQ(
        rows("SELECT count(*) FROM (SELECT 1 FROM KIV13_ClsGrpItem GROUP BY Grade, ClsID, GrpID, ItemID HAVING count(*) > 1)"),
        QStringList{"0"});
    // NOT IN finds nothing once its list contains a NULL. The exact lists of groups and items
    // checked above rule that out, so the zero here means something.
    EXPECT_EQ(rows("SELECT count(*) FROM KIV16_Group_Item o WHERE o.GrpID NOT IN (SELECT GrpID FROM KIV6_Group) "
                   "OR o.ItemID NOT IN (SELECT ItemID FROM KIV4_Item)"),
              QStringList{"0"});
    EXPECT_EQ(rows("SELECT count(*) FROM KIV5_StsItem a WHERE a.StsID NOT IN (SELECT StsID FROM KIV3_Status) "
                   "OR a.ItemID NOT IN (SELECT ItemID FROM KIV4_Item)"),
              QStringList{"0"});

    // Program 1300 opened again sees the groups and items now carry amounts and keeps them.
    open<KIV1300F1>();
    // Both groups are in use by now, since each offers items and has amounts.
    auto* groups = f<CodeGrid>("Dgrd_Group");
    ASSERT_EQ(groups->grid()->data_rows(), 2);
    EXPECT_TRUE(groups->grid()->in_use(0));
    EXPECT_TRUE(groups->grid()->in_use(1));
    // Deletion applies to the current row, so 註冊費 is clicked first.
    test::click_cell(groups, 0, 1);
    EXPECT_EQ(press("Cmd_del_group"), QStringList{QStringLiteral("此 筆 記 錄 已 有 相 關 資 料,不 能 刪 除")});
    // The refusal must also leave the grid as it was, with both groups still listed.
    EXPECT_EQ(groups->grid()->data_rows(), 2);
}

}  // namespace
