/*
 * Checks the launcher's name cleaning, its basic-data query and its repair of student rows without
 * opening a window. The database test uses one connection to a temporary root throughout: it looks
 * at the empty database first, seeds it, then queries and repairs it.
 */
#include "kiv0000_core.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p0000;

// The order shows in the second case: its last blank stands before \r\n, so it is not an end blank
// when blanks are cut, and it stays once the line breaks go.
TEST(LauncherCore, StudentNamesLoseEndBlanksThenLineBreaks) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"王小明", "王小明"}, {" 王小明 \r\n", "王小明 "}, {"王\r\n小明", "王小明"}, {"  王 小明  ", "王 小明"}, {"\n", ""}};
    for (const auto& c : cases) EXPECT_EQ(clean_name(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(LauncherCore, BasicDataAndTheRepairAfterALogin) {
    test::TempRoot root;
    db::Connection c;
    BasicData d = get_basic_data(c);
    EXPECT_TRUE(d.outcome.ok);
    EXPECT_FALSE(d.school);
    EXPECT_FALSE(d.students);
    test::seed_school();
    const QVariantMap no_deposit = {{QStringLiteral("OffNo"), QStringLiteral("123")}, {QStringLiteral("Deposit"), QString()}};
    test::seed_student({.id = QStringLiteral("00001"), .name = QStringLiteral("王\r\n小明"), .more = no_deposit});
    test::seed_student({.id = QStringLiteral("00002"), .deleted = true, .more = no_deposit});
    d = get_basic_data(c);
    EXPECT_TRUE(d.school);
    EXPECT_TRUE(d.students);

    const Repair r = update_data(c);
    EXPECT_TRUE(r.outcome.ok);
    // A repair that succeeds also reports a step, so the step alone is no sign of failure.
    EXPECT_EQ(r.step, QStringLiteral("AS056"));
    EXPECT_EQ(db::text(test::scalar(c, QStringLiteral("SELECT StdName FROM KIV7_Student WHERE StdID = '00001'"))),
              QStringLiteral("王小明"));
    EXPECT_EQ(db::text(test::scalar(c, QStringLiteral("SELECT Deposit FROM KIV7_Student WHERE StdID = '00001'"))),
              QStringLiteral("P"));
    // The same OffNo and empty Deposit as the first student, but the row is marked as deleted and
    // gets no P.
    EXPECT_EQ(db::text(test::scalar(c, QStringLiteral("SELECT Deposit FROM KIV7_Student WHERE StdID = '00002'"))), QString());
}
