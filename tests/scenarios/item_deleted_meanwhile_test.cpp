// 1600's grade amounts are open on the screen with an item that has no amount yet;
// 1300 deletes that item (allowed: nothing uses it), and the clerk then types its
// amount and saves. The save is refused by name and writes no amount of the item
// gone, so the next generation bills only the items that exist.

#include "kiv1300_core.h"
#include "kiv1600_core.h"
#include "kiv2200_core.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

class ItemDeletedMeanwhile : public test::Scenario {};

TEST_F(ItemDeletedMeanwhile, AnAmountOfAnItemGoneIsRefusedAndNotBilled) {
    test::seed_school();
    test::seed_group(1, QStringLiteral("學費"));
    test::seed_item(1, QStringLiteral("書籍費"));
    test::seed_item(3, QStringLiteral("制服費"));
    for (int i : {1, 3}) test::seed_row(QStringLiteral("KIV16_Group_Item"), {{"GrpID", 1}, {"ItemID", i}});
    test::seed_row(QStringLiteral("KIV13_ClsGrpItem"),
                   {{"Grade", 1}, {"ClsID", 0}, {"GrpID", 1}, {"ItemID", 1}, {"ItemAmt", 500}});
    test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", 1}, {"ClsID", 1}});
    test::seed_student({.id = QStringLiteral("10001"), .grade = 1, .cls = 1, .seat = 1});
    test::seed_student({.id = QStringLiteral("10002"), .grade = 1, .cls = 1, .seat = 2});

    db::Connection c;
    const db::Read<p1600::GradeGrid> grid = p1600::load_grade_grid(c, 1);
    ASSERT_TRUE(grid.ok());
    ASSERT_EQ(grid->items.size(), 2u);

    // 1300 deletes 制服費 as it stores a deletion: over the listed code and name, while not in use.
    db::ListedEdits gone;
    gone.columns = {"ItemID", "ItemName", "Can_del"};
    gone.key_column = "ItemID";
    gone.deleted = {db::ListedEdits::Row{3, {3, QStringLiteral("制服費"), QVariant()}, {}}};
    ASSERT_TRUE(p1300::save_codes(c, QStringLiteral("KIV4_Item"), gone).wrote());

    QList<QStringList> amounts(15, QStringList{QStringLiteral("0"), QStringLiteral("0")});
    amounts[0] = {QStringLiteral("500"), QStringLiteral("70")};
    const db::Guarded saved = p1600::save_grade_amounts(c, *grid, amounts);
    EXPECT_TRUE(saved.refused());
    EXPECT_EQ(saved.changed, QStringList{QStringLiteral("1 年級 制服費(繳費項目 已刪除)")});
    EXPECT_EQ(test::select_rows(c, QStringLiteral("select count(*) from KIV13_ClsGrpItem where ItemID = 3")),
              (QList<QVariantList>{{0}}));

    const p2200::RunResult r = p2200::generate({QDate(2026, 9, 1), 1, false});
    ASSERT_TRUE(r.ending) << r.ending.text.toStdString();
    EXPECT_EQ(test::select_rows(c, QStringLiteral("select ItemID, count(*), sum(ItemAmt) from KIV9_PayItem group by ItemID")),
              (QList<QVariantList>{{1, 2, 1000}}));
}

}  // namespace
