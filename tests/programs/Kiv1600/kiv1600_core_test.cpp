#include "kiv1600_core.h"

#include "support/held_file.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p1600;

namespace {

QList<QVariantList> rows(const QString& query, const QVariantList& params = {}) {
    db::Connection c;
    return test::select_rows(c, query, params);
}

TEST(Kiv1600Core, ClassRangesReadTheirEndsAsLeadingNumbers) {
    const struct {
        const char* from;
        const char* to;
        const char* condition;
        QVariantList params;
    } cases[] = {
        {"3", "", "ClsID >= ?", {3}},    // no end: from the first class on
        {"3", "  ", "ClsID >= ?", {3}},  // blanks are no end
        {"", "", "ClsID >= ?", {0}},     // nothing chosen: every class
        {"2", "5", "ClsID >= ? and ClsID <= ?", {2, 5}},
        {"5", "2", "ClsID >= ? and ClsID <= ?", {5, 2}},  // a reversed range names none, as typed
        {"0", "5", "", {}},                               // a range needs both ends above 0
        {"2", "x", "", {}},
        {"1 2", "1 5", "ClsID >= ? and ClsID <= ?", {12, 15}},  // blanks inside count for nothing
    };
    for (const auto& c : cases) {
        QVariantList params;
        EXPECT_EQ(class_condition(QStringLiteral("ClsID"), QString::fromUtf8(c.from), QString::fromUtf8(c.to), &params),
                  QString::fromUtf8(c.condition))
            << c.from << ".." << c.to;
        EXPECT_EQ(params, c.params) << c.from << ".." << c.to;
    }
}

TEST(Kiv1600Core, LeadingNumbers) {
    const struct {
        const char* text;
        std::optional<qint64> want;
    } cases[] = {{"", 0},
                 {"abc", 0},
                 {"120", 120},
                 {" -35", -35},
                 {"+7x", 7},
                 {"2 5", 25},

                 {"2147483647", 2147483647},
                 {"2147483648", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(leading_number(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(Kiv1600Core, AGradeRowWithMoreThanFifteenPositiveAmountsIsRefused) {
    QStringList fifteen;
    for (int i = 0; i < 15; ++i) fifteen << QStringLiteral("10");
    QStringList sixteen = fifteen;
    sixteen << QStringLiteral("5");
    QStringList with_zero_and_negative = fifteen;
    with_zero_and_negative << QStringLiteral("0") << QStringLiteral("-5");
    EXPECT_EQ(check_grade_rows({fifteen, with_zero_and_negative}), QString());
    EXPECT_EQ(check_grade_rows({fifteen, fifteen, sixteen}), QStringLiteral("第 3 年 級 所 選 項 目 超 過 15 個, 不 能 存 檔"));
}

class Kiv1600CoreDb : public ::testing::Test {
protected:
    void SetUp() override {
        test::seed_group(1, QStringLiteral("一般"));
        for (int i : {1, 2, 3}) test::seed_item(i, QStringLiteral("項目%1").arg(i));
        for (int i : {1, 2}) test::seed_row(QStringLiteral("KIV16_Group_Item"), {{"GrpID", 1}, {"ItemID", i}});
        for (int cls : {1, 2, 3}) test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", 2}, {"ClsID", cls}});
    }
    test::TempRoot root_;
};

TEST_F(Kiv1600CoreDb, GradeAmountsAreStagedPerGradeAndWrittenBack) {
    test::seed_row(QStringLiteral("KIV13_ClsGrpItem"),
                   {{"Grade", 2}, {"ClsID", 0}, {"GrpID", 1}, {"ItemID", 2}, {"ItemAmt", 300}});
    db::Connection c;
    const db::Read<GradeGrid> read = load_grade_grid(c, 1);
    ASSERT_TRUE(read.ok());
    const GradeGrid& g = *read;
    EXPECT_EQ(g.items, (std::vector<Item>{{"1", "項目1"}, {"2", "項目2"}}));
    ASSERT_EQ(g.rows.size(), 15);
    EXPECT_EQ(g.rows[1], (QVariantList{"2", 0, 300}));

    QList<QStringList> amounts(15, QStringList{"0", "0"});
    amounts[0] = {"100", "0"};
    amounts[2] = {"-20", "abc"};  // no positive amount: the grade gets none
    ASSERT_TRUE(save_grade_amounts(c, 1, g.items, amounts).ok);
    EXPECT_EQ(rows("select Grade,ItemID,ItemAmt from KIV13_ClsGrpItem order by 1,2"),
              (QList<QVariantList>{{1, 1, 100}, {1, 2, 0}}));

    amounts[0] = {"99999999999", "0"};
    const db::Outcome too_big = save_grade_amounts(c, 1, g.items, amounts);
    EXPECT_FALSE(too_big.ok);
    EXPECT_EQ(too_big.description, kOverflow);
    EXPECT_EQ(rows("select count(*) from KIV13_ClsGrpItem"), (QList<QVariantList>{{2}}));  // nothing written
}

TEST_F(Kiv1600CoreDb, AClassRangeOffersStoredAmountsOnlyWhenEveryClassHasTheSame) {
    for (int cls : {1, 2})
        test::seed_row(QStringLiteral("KIV13_ClsGrpItem"),
                       {{"Grade", 2}, {"ClsID", cls}, {"GrpID", 1}, {"ItemID", 1}, {"ItemAmt", 50}});
    db::Connection c;
    ClassQuery q = query_classes(c, 2, 1, "1", "2");
    ASSERT_EQ(q.result, ClassQuery::Shown);
    EXPECT_EQ(q.rows, (QList<QStringList>{{"1", "項目1", "50"}, {"2", "項目2", ""}}));

    q = query_classes(c, 2, 1, "1", "3");  // class 3 has none
    ASSERT_EQ(q.result, ClassQuery::Shown);
    EXPECT_EQ(q.rows, (QList<QStringList>{{"1", "項目1", ""}, {"2", "項目2", ""}}));

    ASSERT_TRUE(save_class_amounts(c, {{"1", "70"}, {"2", ""}}).ok);
    EXPECT_EQ(rows("select ClsID,ItemID,ItemAmt from KIV13_ClsGrpItem order by 1,2"),
              (QList<QVariantList>{{1, 1, 70}, {1, 2, 0}, {2, 1, 70}, {2, 2, 0}, {3, 1, 70}, {3, 2, 0}}));

    EXPECT_EQ(query_classes(c, 2, 1, "7", "").result, ClassQuery::NoClasses);
    EXPECT_EQ(query_classes(c, 2, 1, "0", "3").result, ClassQuery::NoClasses);
    EXPECT_EQ(query_classes(c, 2, 9, "1", "").result, ClassQuery::NoItems);

    ASSERT_TRUE(clear_amounts(c, 1, 2).ok);
    EXPECT_EQ(rows("select count(*) from KIV13_ClsGrpItem"), (QList<QVariantList>{{0}}));
}

TEST_F(Kiv1600CoreDb, AWriteRefusedByAnotherProgramSaysWhy) {
    test::HeldFile held(test::HeldFile::By::Writer);
    db::Connection c;
    const db::Outcome o = clear_amounts(c, 1, 2);
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.description.isEmpty());
}

// A group whose lists or amounts cannot be read gives no lists and no grid to save over.
TEST_F(Kiv1600CoreDb, AHeldFileGivesNoListsAndNoGrid) {
    test::HeldFile held(test::HeldFile::By::Exclusive);
    db::Connection c;
    EXPECT_FALSE(read_item_lists(c, 1).ok());
    EXPECT_FALSE(load_grade_grid(c, 1).ok());
}

}  // namespace
