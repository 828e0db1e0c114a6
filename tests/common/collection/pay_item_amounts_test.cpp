#include "collection/pay_item_amounts.h"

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

    db::ListedEdits two = edits(1, 500, 800);
    two.updated << edits(2, 400, 900).updated;  // the second row held 500, not 400
    EXPECT_TRUE(collection::write_item_amounts(c, two).refused());
    EXPECT_EQ(amounts(), (QList<QVariantList>{{500}, {500}}));

    EXPECT_TRUE(collection::write_item_amounts(c, edits(1, 500, 800)).wrote());
    EXPECT_EQ(amounts(), (QList<QVariantList>{{800}, {500}}));
}

}  // namespace
