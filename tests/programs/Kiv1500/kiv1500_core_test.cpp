/*
 * Fixes the rules for fee adjustments and identity rows without a window. An adjustment row is a
 * plain list indexed by column constants; one_kind works out what changes when a column is chosen,
 * kept_kind finds the adjustment a row holds, and saved_values turns the row into database values.
 * The last test reads the lists from a seeded temporary database.
 */
#include "kiv1500_core.h"

#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p1500;

namespace {

// A row of the adjustment list: subamt, addamt, rate, 1/3, 2/3 and the kind last set.
QVariantList row(const QVariant& sub, const QVariant& add, const QVariant& rate, const QString& third, const QString& two_thirds,
                 const QVariant& kind = {}) {
    // The waived mark starts blank, so a V there afterwards was put in by one_kind. The last entry
    // is the column last set, and without a value the row counts as never touched.
    return {5, QStringLiteral("學費"), QString(), sub, add, rate, third, two_thirds, 1, kind};
}

// one_kind returns column and value pairs, not a whole row. They are laid over a copy here, so
// columns it does not mention keep their old value.
QVariantList applied(QVariantList r, int column) {
    for (const auto& [col, value] : one_kind(r, column)) r[col] = value;
    return r;
}

// In the expected rows an amount that had to be cleared becomes the text "0", while one that was
// already zero stays the number 0. In the first case 50 turns into "0" and the rate keeps its 0.
// "abc" is left as typed but counts as zero, so that row ends up waived.
TEST(Kiv1500Core, OneKindKeepsTheChosenAdjustmentAndClearsTheOthers) {
    const QString V = QStringLiteral("V");
    const struct {
        const char* what;
        QVariantList before;
        int column;
        QVariantList after;
    } cases[] = {
        {"an amount clears the other amounts and both marks",
         row(100, 50, 0, V, QString()),
         kSubamt,
         {5, "學費", QString(), 100, "0", 0, QString(), QString(), 1, kSubamt}},
        {"the rate clears the amounts",
         row(100, 50, 20, QString(), QString()),
         kRate,
         {5, "學費", QString(), "0", "0", 20, QString(), QString(), 1, kRate}},
        {"one third (just marked) clears two thirds and the amounts",
         row(100, 0, 0, V, V),
         kOneThird,
         {5, "學費", QString(), "0", 0, 0, V, QString(), 1, kOneThird}},
        {"two thirds set keeps itself",
         row(0, 0, 0, V, V),
         kTwoThirds,
         {5, "學費", QString(), 0, 0, 0, QString(), V, 1, kTwoThirds}},
        {"a zero amount leaves the row waived entirely",
         row(0, 0, 0, QString(), QString()),
         kAddamt,
         {5, "學費", V, 0, 0, 0, QString(), QString(), 1, kAddamt}},
        {"text that is no number reads as zero",
         row("abc", " 30", 0, QString(), QString()),
         kSubamt,
         {5, "學費", V, "abc", "0", 0, QString(), QString(), 1, kSubamt}},
    };
    for (const auto& c : cases) EXPECT_EQ(applied(c.before, c.column), c.after) << c.what;
    // The code, the name and the waived mark are no adjustment: nothing changes.
    EXPECT_TRUE(one_kind(row(100, 0, 0, QString(), QString()), kAllsub).isEmpty());
}

TEST(Kiv1500Core, ARowNeverTouchedKeepsItsFirstAdjustment) {
    const QString V = QStringLiteral("V");
    EXPECT_EQ(kept_kind(row(0, 0, 0, QString(), QString())), kSubamt);
    // With 40 and a rate of 10 both present, the amount wins: the search goes by column order. The
    // row with nothing in it falls back to the first amount column.
    EXPECT_EQ(kept_kind(row(0, 40, 10, QString(), QString())), kAddamt);
    EXPECT_EQ(kept_kind(row(0, 0, 10, V, QString())), kRate);
    EXPECT_EQ(kept_kind(row(0, 0, 0, QString(), V)), kTwoThirds);
    // The column last set wins over what the row holds.
    EXPECT_EQ(kept_kind(row(100, 0, 0, QString(), QString(), kOneThird)), kOneThird);
}

TEST(Kiv1500Core, SavedValuesWriteOnlyTheAdjustmentHeld) {
    // The amount arrives as the text "12.5" and must leave as a number. The other adjustments
    // become NULL rather than 0, and the waived mark an empty text.
    const QVariantMap v = saved_values(applied(row(QStringLiteral("12.5"), 0, 0, QString(), QString()), kSubamt));
    EXPECT_EQ(v.value("ItemID"), QVariant(5LL));
    EXPECT_EQ(v.value("subamt"), QVariant(12.5));
    EXPECT_TRUE(v.value("addamt").isNull());
    EXPECT_TRUE(v.value("reviserate").isNull());
    EXPECT_TRUE(v.value("onethird").isNull());
    EXPECT_EQ(v.value("allsub"), QString());
    const QVariantMap waived = saved_values(applied(row(0, 0, 0, QString(), QString()), kSubamt));
    EXPECT_EQ(waived.value("allsub"), QStringLiteral("V"));
}

TEST(Kiv1500Core, StatusRowsAndFailures) {
    // A wholly blank row is no error: the text is empty and the flag tells the caller apart from a
    // valid row. The flag is also set back to false for rows with content, so one variable can
    // serve many rows.
    bool blank = false;
    EXPECT_EQ(check_status_row("", "", &blank), QString());
    EXPECT_TRUE(blank);
    EXPECT_EQ(check_status_row("", "清寒", &blank), QStringLiteral(" 身 分 代 號 不 能 空 白"));
    EXPECT_FALSE(blank);
    EXPECT_EQ(check_status_row("1", "", &blank), QStringLiteral("身 分 名 稱 不 能 空 白"));
    EXPECT_EQ(check_status_row("1", "清寒", &blank), QString());
    EXPECT_FALSE(blank);
    for (const auto kind : {db::ErrorKind::Duplicate, db::ErrorKind::TooLong}) {
        db::Outcome o;
        o.ok = false;
        o.kind = kind;
        o.description = QStringLiteral("engine");
        EXPECT_EQ(status_save_failure_text(o), QStringLiteral("更 新 重 覆"));
    }
    // The kind keeps its default here, so the text shown comes from the engine's description.
    db::Outcome locked;
    locked.ok = false;
    locked.description = QStringLiteral("database is locked");
    EXPECT_EQ(status_save_failure_text(locked), QStringLiteral("資料庫正由其他程式使用中,請稍後再試(5)"));
}

TEST(Kiv1500Core, AnIdentitysListsSplitTheItemsAndWorkOutTheWaivedMark) {
    test::TempRoot root;
    test::seed_status(1, QStringLiteral("清寒"));
    for (int i : {1, 2, 3}) test::seed_item(i, QStringLiteral("項目%1").arg(i));
    // Item 1 is waived, item 3 has 200 added and item 2 has no row, so item 2 alone must land in
    // the free list.
    test::seed_row(QStringLiteral("KIV5_StsItem"), {{"StsID", 1}, {"ItemID", 1}, {"allsub", "V"}});
    test::seed_row(QStringLiteral("KIV5_StsItem"), {{"StsID", 1}, {"ItemID", 3}, {"addamt", 200}});
    test::seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", "00001"}, {"StsID", 1}});
    db::Connection c;
    const db::Read<Adjustments> r = read_adjustments(c, 1);
    ASSERT_TRUE(r.ok());
    const Adjustments& a = r.value();
    EXPECT_EQ(a.free, (QList<QVariantList>{{2, QStringLiteral("項目2")}}));
    ASSERT_EQ(a.adjusted.size(), 2);
    EXPECT_EQ(a.adjusted[0].value(kAllsub), QStringLiteral("V"));
    // subamt was never seeded; the list shows a missing amount as 0.
    EXPECT_EQ(a.adjusted[0].value(kSubamt), QVariant(0LL));
    // The mark is worked out from the row: 200 in addamt means it is not waived.
    EXPECT_EQ(a.adjusted[1].value(kAllsub), QString());
    EXPECT_EQ(a.adjusted[1].value(kAddamt), QVariant(200LL));
    // Identity 1 appears once although three seeded rows refer to it.
    EXPECT_EQ(statuses_in_use(c).value(), (QList<QVariantList>{{1}}));
}

}  // namespace
