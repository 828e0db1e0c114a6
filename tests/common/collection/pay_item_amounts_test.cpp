#include "collection/pay_item_amounts.h"

#include "collection/item_listing.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

// An item amount goes in over the amount the listing showed; an item row
// another program changed since fails the write, and nothing of it stays.
TEST(PayItemAmounts, AnAmountGoesInOnlyOverTheAmountListed) {
    test::TempRoot root;
    db::Connection c;
    ASSERT_TRUE(db::exec(c,
                         "insert into KIV9_PayItem (StdID,TranDay,GrpID,ItemID,ItemAmt) values "
                         "('00001','2026-09-01',1,1,500),('00002','2026-09-01',1,1,500)")
                    .ok);
    const auto edits = [](qint64 rowid, const QVariant& listed, qint64 now) {
        db::ListedEdits e;
        e.columns = {"ItemAmt"};
        e.key_column = "rowid";
        e.updated = {{rowid, {listed}, {now}}};
        return e;
    };
    const auto amounts = [&c] { return test::select_rows(c, "select ItemAmt from KIV9_PayItem order by rowid"); };
    // The listing's rows as the grid holds them: the student beside each item row's rowid.
    const auto listed_row = [](qint64 rowid, int seat, const char* name) {
        QVariantList r(collection::kListingColumns);
        r[collection::kGrade] = 3;
        r[collection::kClsID] = 2;
        r[collection::kSeatNo] = seat;
        r[collection::kStdName] = QString::fromUtf8(name);
        r[collection::kRowKey] = rowid;
        return r;
    };
    const QList<QVariantList> listed = {listed_row(1, 15, "王小明"), listed_row(2, 16, "李小華")};

    db::ListedEdits two = edits(1, 500, 800);
    two.updated << edits(2, 400, 900).updated;  // the second row held 500, not 400
    const db::Guarded refused = collection::write_item_amounts(c, two, listed);
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.changed, QStringList{"3-2-16 李小華"});
    EXPECT_EQ(amounts(), (QList<QVariantList>{{500}, {500}}));

    EXPECT_TRUE(collection::write_item_amounts(c, edits(1, 500, 800), listed).wrote());
    EXPECT_EQ(amounts(), (QList<QVariantList>{{800}, {500}}));

    // The payment regenerated with the same values: its item rows are new rows, and
    // the refusal names the student of the row listed.
    ASSERT_TRUE(db::exec(c, "delete from KIV9_PayItem where StdID = '00001'").ok);
    ASSERT_TRUE(
        db::exec(c, "insert into KIV9_PayItem (StdID,TranDay,GrpID,ItemID,ItemAmt) values ('00001','2026-09-01',1,1,800)").ok);
    const db::Guarded regenerated = collection::write_item_amounts(c, edits(1, 800, 700), listed);
    EXPECT_TRUE(regenerated.refused());
    EXPECT_EQ(regenerated.changed, QStringList{"3-2-15 王小明"});
}

}  // namespace
