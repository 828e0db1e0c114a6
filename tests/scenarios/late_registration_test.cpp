// A late-registration day, through the windows only: two latecomers are added
// to an open collection (one pays at the counter and has an identity), a
// student who left is taken out of another, and the first collection's amounts
// are changed for one item of one group at once and in the grid, then saved.

#include "KIV2210F1.h"
#include "KIV2300F1.h"

#include "app/clock.h"
#include "support/grid.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/code_grid.h"

#include <QLabel>

using namespace kiv;
using dialogs::Answer;

namespace {

const QDate kToday(2026, 9, 1);
const QDate kLunch(2026, 9, 8);
constexpr int kAmount = 7;  // 2300's 金額

class LateRegistrationScenario : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(kToday, QTime(10, 0)));
        test::seed_school();  // TranFee 10; counter fees 10 / 15 / 20 at 1,000 and 10,000
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
        test::seed_item(3, QStringLiteral("餐費"));
        test::seed_amount(1, 1, 1, 5000);
        test::seed_amount(1, 2, 1, 800);
        test::seed_amount(2, 3, 1, 1200);
        test::seed_status(1, QStringLiteral("低收入戶"));
        test::seed_row(QStringLiteral("KIV5_StsItem"),
                       {{QStringLiteral("StsID"), 1}, {QStringLiteral("ItemID"), 1}, {QStringLiteral("subamt"), 1000}});
        const QVariantMap old_text{{QStringLiteral("Str_Grade"), QStringLiteral("x")}};
        test::seed_student({.id = QStringLiteral("00001"), .seat = 1, .name = QStringLiteral("林志明"), .more = old_text});
        test::seed_student({.id = QStringLiteral("00002"), .seat = 2, .name = QStringLiteral("張美玲"), .more = old_text});
        test::seed_student({.id = QStringLiteral("00003"), .seat = 3, .name = QStringLiteral("黃建國"), .more = old_text});
        test::seed_student(
            {.id = QStringLiteral("00004"), .seat = 4, .name = QStringLiteral("吳淑芬"), .giro = true, .more = old_text});
        test::seed_row(QStringLiteral("KIV14_StuStas"),
                       {{QStringLiteral("StdID"), QStringLiteral("00004")}, {QStringLiteral("StsID"), 1}});
        test::seed_student(
            {.id = QStringLiteral("00005"), .seat = 5, .name = QStringLiteral("李文華"), .deleted = true, .more = old_text});
        test::seed_collection({.day = kToday,
                               .payments = {{.id = QStringLiteral("00001"), .items = {{1, 5000}, {2, 800}}},
                                            {.id = QStringLiteral("00002"), .items = {{1, 5000}, {2, 800}}}}});
        test::seed_collection({.day = kLunch,
                               .group = 2,
                               .payments = {{.id = QStringLiteral("00001"), .items = {{3, 1200}}},
                                            {.id = QStringLiteral("00002"), .items = {{3, 1200}}},
                                            {.id = QStringLiteral("00005"), .items = {{3, 1200}}}}});
    }

    // Opens a list as the clerk does (it may refill) and picks an entry.
    void choose(const char* combo, const QString& text) {
        auto* c = f<QComboBox>(combo);
        ASSERT_NE(c, nullptr);
        c->showPopup();
        c->hidePopup();
        pick(combo, text);
    }
    ui::CodeGrid* grid(const char* name) { return f<ui::CodeGrid>(name); }
};

}  // namespace

TEST_F(LateRegistrationScenario, LatecomersAddedLeaverRemovedAmountsAdjusted) {
    // 2210, add tab: the collection of today, the two latecomers' seats.
    open<p2210::KIV2210F1>();
    choose("CBO_GrpID", QStringLiteral("註冊費"));
    choose("CBO_Grade", QStringLiteral("1"));
    choose("CBO_ClsID", QStringLiteral("1"));
    choose("CBO_SeatNo1", QStringLiteral("3"));
    choose("CBO_SeatNo2", QStringLiteral("4"));
    EXPECT_TRUE(press("Cmd_search").isEmpty());
    ASSERT_EQ(grid("DGRD_student")->grid()->data_rows(), 2);
    const QStringList summary = press_alt(Qt::Key_S);
    ASSERT_EQ(summary.size(), 2);
    EXPECT_TRUE(summary[0].startsWith(QStringLiteral("轉 帳 總 數       1 筆"))) << summary[0].toStdString();
    EXPECT_TRUE(summary[0].contains(QStringLiteral("臨 櫃 總 數       1 筆"))) << summary[0].toStdString();
    EXPECT_EQ(summary[1], QStringLiteral("資 料 產 生 完 成"));

    // Delete tab: the lunch collection, the student who left.
    show_tab(1);
    choose("CBO_TranDay2", QStringLiteral("115/09/08"));
    choose("CBO_GrpID2", QStringLiteral("午餐費"));
    choose("CBO_Grade2", QStringLiteral("1"));
    EXPECT_TRUE(press("Cmd_search2").isEmpty());
    auto* leavers = grid("DGRD_student2");
    ASSERT_EQ(leavers->grid()->data_rows(), 3);
    EXPECT_EQ(leavers->grid()->text(2, 3), QStringLiteral("5"));
    test::double_click_cell(leavers, 2, 0);
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_delete").last(), QStringLiteral("刪 除 成 功"));
    leave("Cmd_exit2");

    // 2300: the whole of today's collection.
    open<p2300::KIV2300F1>();
    choose("CBO_TranDay", QStringLiteral("115/09/01"));
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("你要顯示全校名冊嗎?")});
    ASSERT_EQ(grid("DGRD_student")->grid()->data_rows(), 8);
    // 雜費 of 註冊費 goes to 900 for everyone; 黃建國's 學費 is corrected in the grid.
    choose("CBO_GrpID2", QStringLiteral("註冊費"));
    choose("CBO_Itemid", QStringLiteral("雜費"));
    test::focus(f("Txt_Itemamt"));
    test::type_keys(f("Txt_Itemamt"), QStringLiteral("900"));
    EXPECT_TRUE(press("Cmd_updateamt").isEmpty());
    ASSERT_EQ(grid("DGRD_student")->grid()->text(4, QStringLiteral("StdName")), QStringLiteral("黃建國"));
    ASSERT_EQ(grid("DGRD_student")->grid()->text(4, QStringLiteral("ItemName")), QStringLiteral("學費"));
    test::click_cell(grid("DGRD_student"), 4, kAmount);
    test::enter_cell(grid("DGRD_student"), 4, kAmount, QStringLiteral("5200"));
    EXPECT_TRUE(press("Cmd_Total").isEmpty());
    EXPECT_EQ(f<QLabel>("Label11")->text(), QStringLiteral("4"));
    EXPECT_EQ(f<QLabel>("Label14")->text(), QStringLiteral("22800"));  // 5,900 + 5,900 + 6,100 + 4,900
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存檔成功")});
    leave("Cmd_exit2");

    // Each payment of today's collection: the sum of its items, fees from its snapshot.
    EXPECT_EQ(rows(QStringLiteral("SELECT trim(StdID), PreWay, PayAmt, Fee, NetATMfee FROM KIV8_Payment WHERE TranDay = ? "
                                  "ORDER BY StdID"),
                   {kToday}),
              (QStringList{QStringLiteral("00001,1,5900,10,0"), QStringLiteral("00002,1,5900,10,0"),
                           QStringLiteral("00003,1,6100,10,0"), QStringLiteral("00004,2,4900,15,10")}));
    EXPECT_TRUE(rows(QStringLiteral("SELECT p.StdID FROM KIV8_Payment p WHERE p.PayAmt <> (SELECT sum(i.ItemAmt) FROM "
                                    "KIV9_PayItem i WHERE i.StdID = p.StdID AND i.TranDay = p.TranDay AND i.GrpID = p.GrpID)"))
                    .isEmpty());
    // The identity took 1,000 off 吳淑芬's 學費.
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemID, ItemAmt FROM KIV9_PayItem WHERE StdID = '00004' ORDER BY ItemID")),
              (QStringList{QStringLiteral("1,4000"), QStringLiteral("2,900")}));
    // The lunch collection lost the leaver's rows and nothing else.
    EXPECT_EQ(rows(QStringLiteral("SELECT trim(StdID), PayAmt FROM KIV8_Payment WHERE TranDay = ? ORDER BY StdID"), {kLunch}),
              (QStringList{QStringLiteral("00001,1200"), QStringLiteral("00002,1200")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM KIV9_PayItem WHERE StdID = '00005'")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT TranDay, GrpID, PayStas FROM KIV10_Agency ORDER BY TranDay")),
              (QStringList{QStringLiteral("2026-09-01,1,0"), QStringLiteral("2026-09-08,2,0")}));
    // The whole-school listing rewrote the grade text of the live students only.
    EXPECT_EQ(rows(QStringLiteral("SELECT trim(StdID), Str_Grade FROM KIV7_Student ORDER BY StdID")),
              (QStringList{QStringLiteral("00001,1"), QStringLiteral("00002,1"), QStringLiteral("00003,1"),
                           QStringLiteral("00004,1"), QStringLiteral("00005,x")}));
}
