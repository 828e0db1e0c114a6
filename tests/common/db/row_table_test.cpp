// A read into a table hands each text repeated down its column on rather than
// making it again: the rows must still be the read's, value for value.
#include "db/row_table.h"

#include "support/reads.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

TEST(RowTable, AReadIntoATableGivesTheRowsASelectGives) {
    test::TempRoot root;
    db::Connection c;
    // Repeated, changed, emptied, Null and non-ASCII texts, and a number where a text stood.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("學費"), QStringLiteral("A")},
        {2, QStringLiteral("學費"), QStringLiteral("A ")},
        {3, QString(), QStringLiteral("A")},
        {4, QStringLiteral("學費"), QStringLiteral("")},
        {5, QStringLiteral("學費 "), 7},
        {6, QStringLiteral("學費 "), QStringLiteral("7")},
    };
    test::exec(c, QStringLiteral("create temp table Listed (Id, Name, Memo)"));
    for (const QVariantList& r : rows) test::exec(c, QStringLiteral("insert into Listed (Id, Name, Memo) values (?, ?, ?)"), r);
    const QString sql = QStringLiteral("select Name, Id, Memo from Listed order by Id");
    const auto table = db::read_table(c, sql);
    ASSERT_TRUE(table.ok());
    EXPECT_EQ(table->columns(), (QStringList{QStringLiteral("Name"), QStringLiteral("Id"), QStringLiteral("Memo")}));
    EXPECT_EQ(table->maps(), test::select(c, sql));
    EXPECT_EQ(table->value(1, u"name"), QVariant(QStringLiteral("學費")));
    EXPECT_FALSE(table->value(1, u"NoSuchColumn").isValid());
}

}  // namespace
