/*
 * Fills a fresh database through the seed helpers and reads the rows back with plain SQL, so that
 * tests built on these helpers can rely on what they store.
 */
#include "support/seed.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(Seed, FillsASmallSchool) {
    test::TempRoot root;
    test::seed_school({{QStringLiteral("unitno"), QStringLiteral("1234")}});
    test::seed_student({QStringLiteral("40001"), 3, 2, 7});
    test::seed_student({.id = QStringLiteral("40002"), .giro = true});
    test::seed_group(1, QStringLiteral("學雜費"));
    test::seed_item(1, QStringLiteral("代辦費"));
    test::seed_amount(1, 1, 3, 500);
    db::Connection c;
    EXPECT_EQ(db::text(test::scalar(c, QStringLiteral("SELECT unitno FROM KIV2_School"))), QStringLiteral("1234"));
    // No call here names a class, so both rows must have come along with the other seeds.
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV11_Class"))), 2);
    EXPECT_EQ(
        db::number(test::scalar(c, QStringLiteral("SELECT Giro FROM KIV7_Student WHERE StdID = ?"), {QStringLiteral("40002")})),
        1);
    // seed_amount is given no class, and its row is stored under ClsID 0.
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT ItemAmt FROM KIV13_ClsGrpItem WHERE Grade = 3 AND ClsID = 0"))),
              500);
    EXPECT_THROW(test::seed_student({QStringLiteral("400031")}), std::runtime_error);  // too long an id
}
