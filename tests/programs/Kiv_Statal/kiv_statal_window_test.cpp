// The item-amount utility driven as the office uses it.
#include "KIV_StatalF1.h"

#include "db/database.h"
#include "dialogs/message_box.h"
#include "support/fault_sweep.h"
#include "support/grid.h"
#include "support/item_listing_test.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/code_grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using dialogs::Answer;
using kiv::pstatal::KIV_StatalF1;

namespace {

const QDate kDay(2026, 9, 1);
const QVariantMap kSnapshot{{"TranFee", 7},   {"SndAmt", 100}, {"TrdAmt", 1000},
                            {"SmallFee", 10}, {"BtwnFee", 15}, {"ExcdFee", 20}};

class Statal : public test::ItemListingTest<KIV_StatalF1> {
protected:
    // The base version has to be called by name, because this override would otherwise replace it.
    void SetUp() override {
        ItemListingTest::SetUp();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
        test::seed_student({.id = QStringLiteral("00001")});
        test::seed_student({.id = QStringLiteral("00002"), .seat = 2});
        // Two paid students with two items each give four grid rows in the order student, item.
        // Row 2 is therefore the first item of 00002.
        test::seed_collection(
            {.day = kDay,
             .written_off = true,
             .agency = kSnapshot,
             .payments = {
                 {.id = QStringLiteral("00001"), .items = {{1, 1000}, {2, 300}}, .paid = true},
                 {.id = QStringLiteral("00002"), .items = {{1, 1000}, {2, 300}}, .pre_way = QStringLiteral("2"), .paid = true}}});
        // An older collection, neither paid nor written off. It adds a second entry to the date
        // list, 115/08/01: the year shown is 2026 - 1911 = 115.
        test::seed_collection(
            {.day = kDay.addMonths(-1), .agency = kSnapshot, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 50}}}}});
    }
    // Lists the whole collection. The answer is queued before the press because the question comes
    // up during it. A failed ASSERT here leaves only this helper, not the test that called it.
    void list_all() {
        pick("CBO_TranDay", QStringLiteral("115/09/01"));
        dialogs::script::queue(Answer::Yes);
        ASSERT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("你要顯示全校名冊嗎?")});
    }
};

}  // namespace

TEST_F(Statal, BatchUpdateGridCorrectionTotalsAndSave) {
    open();
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("郵匯局Morvane"));
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("收款日期必須輸入")});
    // A typed date names no collection.
    w<QComboBox>("CBO_TranDay")->setEditText(QStringLiteral("115"));
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("收款日期必須輸入")});
    list_all();
    ASSERT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 1);
    EXPECT_EQ(w<QLabel>("Label10")->text(), QStringLiteral("115/09/01"));
    EXPECT_EQ(amounts(), (QStringList{"1000", "300", "1000", "300"}));

    // The button stays enabled while a list is reopened (which empties it): the click refuses.
    pick("CBO_GrpID2", QStringLiteral("註冊費"));
    pick("CBO_Itemid", QStringLiteral("雜費"));
    w<QLineEdit>("Txt_Itemamt")->setText(QStringLiteral("9"));
    ASSERT_TRUE(w<QPushButton>("Cmd_updateamt")->isEnabled());
    w<QComboBox>("CBO_Itemid")->showPopup();
    w<QComboBox>("CBO_Itemid")->hidePopup();
    EXPECT_EQ(press("Cmd_updateamt"), QStringList{QStringLiteral("繳費項目必須選取")});
    // Both lists are empty by now, and the message names the group, so the group is checked before
    // the item.
    w<QComboBox>("CBO_GrpID2")->showPopup();
    w<QComboBox>("CBO_GrpID2")->hidePopup();
    EXPECT_EQ(press("Cmd_updateamt"), QStringList{QStringLiteral("繳費群組必須選取")});
    pick("CBO_GrpID2", QStringLiteral("註冊費"));
    pick("CBO_Itemid", QStringLiteral("雜費"));
    w<QLineEdit>("Txt_Itemamt")->clear();
    // A minus sign or a point is no amount.
    test::focus(w("Txt_Itemamt"));
    // The keys go through the box's key handling, which setText would bypass. The minus sign and
    // the point are dropped one by one, so "-5.0" ends as 50.
    test::type_keys(w("Txt_Itemamt"), QStringLiteral("-5.0"));
    EXPECT_EQ(w<QLineEdit>("Txt_Itemamt")->text(), QStringLiteral("50"));
    EXPECT_TRUE(w<QPushButton>("Cmd_updateamt")->isEnabled());
    EXPECT_TRUE(press("Cmd_updateamt").isEmpty());
    // Only the chosen item changes, for every listed student; the 1000 of the other item stays.
    EXPECT_EQ(amounts(), (QStringList{"1000", "50", "1000", "50"}));
    EXPECT_TRUE(w_->modified());
    EXPECT_TRUE(w<QLineEdit>("Txt_Itemamt")->text().isEmpty());

    press("Cmd_Total");
    // The four rows belong to two students, hence 2; the sum is 1000 + 50 + 1000 + 50 = 2100.
    EXPECT_EQ(w<QLabel>("Label11")->text(), QStringLiteral("2"));
    EXPECT_EQ(w<QLabel>("Label14")->text(), QStringLiteral("2100"));
    EXPECT_TRUE(w<QLabel>("Label14")->isVisible());
    // Saves a picture only when the variable names a folder; no check depends on it.
    if (qEnvironmentVariableIsSet("KIV_SHOT"))
        w_->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv_statal_adjust.png"));

    // Column 7 holds the amount. With 40 in row 2, student 00002 has 40 + 50 = 90 to pay.
    test::enter_cell(grid(), 2, 7, QStringLiteral("40"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存檔成功")});
    EXPECT_FALSE(w_->modified());
    // 00002 at the counter: 90 + 15 lies in the middle tier.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT trim(StdID), PayAmt, Fee, PreWay FROM KIV8_Payment WHERE TranDay = '2026-09-01' "
                                     "ORDER BY StdID")),
              (QStringList{"00001,1050,7,1", "00002,90,15,2"}));
    EXPECT_EQ(rows_of(QStringLiteral("SELECT ItemAmt FROM KIV9_PayItem WHERE TranDay = '2026-09-01' ORDER BY StdID, ItemID")),
              (QStringList{"1000", "50", "40", "50"}));
}

TEST_F(Statal, TheAmountBoxRuleAndTheTimersRule) {
    open();
    list_all();
    pick("CBO_GrpID2", QStringLiteral("註冊費"));
    pick("CBO_Itemid", QStringLiteral("學費"));
    auto* amount = w<QLineEdit>("Txt_Itemamt");
    auto* batch = w<QPushButton>("Cmd_updateamt");
    // A zero typed into the box does not enable the button, but the timer asks only whether the
    // box has text. The button's state therefore depends on which of the two ran last.
    amount->setText(QStringLiteral("0"));
    EXPECT_FALSE(batch->isEnabled());
    // Called directly, so the test need not wait for the timer to fire.
    w_->Timer1_Timer();
    EXPECT_TRUE(batch->isEnabled());
    // A zero is a valid batch amount once the button is enabled.
    press("Cmd_updateamt");
    EXPECT_EQ(amounts(), (QStringList{"0", "300", "0", "300"}));
    w_->Timer1_Timer();  // the box was emptied
    EXPECT_FALSE(batch->isEnabled());
}

TEST_F(Statal, ClearKeepsTheModifiedFlagAndOnlyTheAdjustmentTabsExitAsks) {
    open();
    list_all();
    // The click lands in column 3, but the current cell moves to the amount column, 7.
    test::click_cell(grid(), 0, 3);  // a click on the name counts as a change
    EXPECT_EQ(grid()->current_column(), 7);
    EXPECT_TRUE(w_->modified());
    // Clearing empties the grid and keeps the tab, the two dates and the modified flag, which is
    // why the exit below still asks.
    press("Cmd_clear");
    EXPECT_EQ(grid()->grid()->data_rows(), 0);
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 1);
    EXPECT_EQ(w<QComboBox>("CBO_TranDay")->count(), 2);
    EXPECT_FALSE(w<QPushButton>("Cmd_updateamt")->isEnabled());
    EXPECT_FALSE(w<QLabel>("Label14")->isVisible());
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("Cmd_exit2"), QStringList{QStringLiteral("資料已修改未儲存,你要離開嗎?")});
    EXPECT_EQ(dialogs::script::shown()[0].title, QString());
    EXPECT_TRUE(w_->isVisible());
    // This exit closes at once although the changes are still unsaved; only Cmd_exit2 looks at the
    // flag.
    EXPECT_TRUE(press("Cmd_exit").isEmpty());
    EXPECT_FALSE(w_->isVisible());
}

TEST_F(Statal, QueryRefusalsAndNothingFound) {
    open();
    if (qEnvironmentVariableIsSet("KIV_SHOT"))
        w_->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv_statal_query.png"));
    pick("CBO_TranDay", QStringLiteral("115/09/01"));
    // A from-seat without a grade is refused without a word.
    w<QComboBox>("CBO_SeatNo1")->setEditText(QStringLiteral("1"));
    // Not even the whole-school question appears, so the refusal comes before it.
    EXPECT_TRUE(press("Cmd_Search").isEmpty());
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 0);
    // The seat has to be emptied again, or the next press would end in the same silent refusal.
    w<QComboBox>("CBO_SeatNo1")->setEditText(QString());
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("你要顯示全校名冊嗎?")});
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 0);
    // The older collection is not written off.
    pick("CBO_TranDay", QStringLiteral("115/08/01"));
    // Yes is needed to get past the question; only then does the search run and report that
    // nothing was found.
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_Search"), (QStringList{QStringLiteral("你要顯示全校名冊嗎?"), QStringLiteral("查無資料")}));
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 0);
    // Nothing listed: the batch update (as a tick may have left it enabled) and the save refuse.
    w<QPushButton>("Cmd_updateamt")->setEnabled(true);
    EXPECT_EQ(press("Cmd_updateamt"), QStringList{QStringLiteral("必必須先查出資料")});
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("必必須先查出資料")});
}

TEST_F(Statal, AFaultOfTheFileEndsTheSaveWholeAndIsTold) {
    struct Road {
        const char* name;
        QString item;  // listed alone: the save reads the payments' other items itself
    };
    // With no item chosen every item is listed; with one chosen, only that item of each student.
    // Each road meets both faults.
    const Road roads[] = {{"all items", QString()}, {"one item", QStringLiteral("學費")}};
    // The save only rewrites rows in place and needs no new pages: a full disk does not reach it.
    for (const Road& road : roads) {
        for (const test::Fault f : {test::Fault::ReadOnly, test::Fault::Held}) {
            SCOPED_TRACE(std::string(road.name) + ", " + test::fault_name(f));
            open();
            pick("CBO_TranDay", QStringLiteral("115/09/01"));
            if (!road.item.isEmpty()) {
                pick("CBO_GrpID", QStringLiteral("註冊費"));
                pick("CBO_item", road.item);
            }
            dialogs::script::queue(Answer::Yes);
            press("Cmd_Search");
            // Rows 0 and 1 are both edited below, so a save that stopped between them would leave
            // a difference.
            ASSERT_GT(grid()->grid()->data_rows(), 1);
            test::enter_cell(grid(), 0, 7, QStringLiteral("1200"));
            test::enter_cell(grid(), 1, 7, QStringLiteral("900"));
            // Listing and editing come first and meet no fault; only the press is passed on to run
            // under it.
            test::expect_stopped_whole(f, [this] { press("Cmd_confirm"); });
            // Drops the window with its unsaved edits, so the next round opens a new one.
            w_.reset();
        }
    }
}
