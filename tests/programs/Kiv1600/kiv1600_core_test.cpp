/*
 * Exercises the fee-amount core on two levels: first the pure helpers that parse typed numbers,
 * build class conditions and check grade rows, then the database calls on a small seeded group.
 * The database tests follow one path: load a grade grid or query a class range, let other
 * statements change the tables, save over what was listed, and compare both the reported end and
 * the rows left in KIV13_ClsGrpItem. What a load or query returns is also the baseline of the
 * later save, so the order of load, outside change and save is what gives most cases their
 * meaning. The last tests repeat the listings while the database file is faulted or held.
 */
#include "kiv1600_core.h"

#include "support/file_faults.h"
#include "support/held_file.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p1600;

namespace {

// Opens a connection for each call, so expectations are read apart from the connection the tested
// code was given.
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
    // An empty condition is the answer for a range that can't be used, and it comes with no
    // parameters. For "2".."x" the end reads as 0, which is not above 0, so nothing is built; a
    // blank end is different and simply drops the upper bound.
    for (const auto& c : cases) {
        // Starts empty for each case, since class_condition fills it through the pointer; a
        // leftover value would spoil the comparison for the cases that expect none.
        QVariantList params;
        EXPECT_EQ(class_condition(QStringLiteral("ClsID"), QString::fromUtf8(c.from), QString::fromUtf8(c.to), &params),
                  QString::fromUtf8(c.condition))
            << c.from << ".." << c.to;
        EXPECT_EQ(params, c.params) << c.from << ".." << c.to;
    }
}

TEST(Kiv1600Core, LeadingNumbers) {
    // Text without a leading number gives 0, not nullopt. Only a number past the 32-bit maximum
    // gives nullopt: 2147483647 is still accepted, 2147483648 is not. Reading stops at the first
    // character that is neither part of the number nor a blank, so "+7x" gives 7, while "2 5" runs
    // on across the blank to 25.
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
    // Seventeen entries of which only fifteen are positive: the limit counts amounts above 0, not
    // the length of the row.
    QStringList with_zero_and_negative = fifteen;
    with_zero_and_negative << QStringLiteral("0") << QStringLiteral("-5");
    // An empty string means the rows are accepted.
    EXPECT_EQ(check_grade_rows({fifteen, with_zero_and_negative}), QString());
    // The grade in the message is the row's position counted from 1: the row with sixteen amounts
    // is at index 2, so grade 3 is named.
    EXPECT_EQ(check_grade_rows({fifteen, fifteen, sixteen}), QStringLiteral("第 3 年 級 所 選 項 目 超 過 15 個, 不 能 存 檔"));
}

// Googletest builds a new fixture for each test, so each one gets its own root_ before SetUp seeds
// it, and rows written by one test don't reach the next. Within a test nothing is reset, which
// matters to the table-driven tests that loop over cases.
class Kiv1600CoreDb : public ::testing::Test {
protected:
    void SetUp() override {
        test::seed_group(1, QStringLiteral("一般"));
        for (int i : {1, 2, 3}) test::seed_item(i, QStringLiteral("項目%1").arg(i));
        // Item 3 exists but stays outside group 1. Later tests depend on that: one adds it to the
        // group midway, others store amounts for it that the grid doesn't show as a column.
        for (int i : {1, 2}) test::seed_row(QStringLiteral("KIV16_Group_Item"), {{"GrpID", 1}, {"ItemID", i}});
        // Only grade 2 has classes here; a test that queries another grade must seed a class for
        // it first.
        for (int cls : {1, 2, 3}) test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", 2}, {"ClsID", cls}});
    }
    test::TempRoot root_;
};

TEST_F(Kiv1600CoreDb, GradeAmountsAreStagedPerGradeAndWrittenBack) {
    // ClsID 0 marks an amount of the grade as a whole; rows with a higher ClsID belong to a single
    // class.
    test::seed_row(QStringLiteral("KIV13_ClsGrpItem"),
                   {{"Grade", 2}, {"ClsID", 0}, {"GrpID", 1}, {"ItemID", 2}, {"ItemAmt", 300}});
    db::Connection c;
    const db::Read<GradeGrid> read = load_grade_grid(c, 1);
    ASSERT_TRUE(read.ok());
    const GradeGrid& g = *read;
    EXPECT_EQ(g.items, (std::vector<Item>{{"1", "項目1"}, {"2", "項目2"}}));
    ASSERT_EQ(g.rows.size(), 15);
    // A grid row holds the grade, then one amount per item in the order of g.items. Grade 2 has no
    // stored amount for item 1, which shows as 0, and 300 for item 2.
    EXPECT_EQ(g.rows[1], (QVariantList{"2", 0, 300}));

    // One row for each of the 15 grades and one text per item. Leaving grade 2 at zeros also drops
    // its stored 300, because no positive amount remains there.
    QList<QStringList> amounts(15, QStringList{"0", "0"});
    // One positive amount is enough for the grade to be stored with all its items, so item 2 gets
    // a row with 0 as well.
    amounts[0] = {"100", "0"};
    amounts[2] = {"-20", "abc"};  // no positive amount: the grade gets none
    ASSERT_TRUE(save_grade_amounts(c, g, amounts).wrote());
    EXPECT_EQ(rows("select Grade,ItemID,ItemAmt from KIV13_ClsGrpItem order by 1,2"),
              (QList<QVariantList>{{1, 1, 100}, {1, 2, 0}}));

    // Too large for an amount, so the save ends as failed with kOverflow instead of being cut to
    // fit or treated as 0. The two rows counted below are those of the first save.
    amounts[0] = {"99999999999", "0"};
    const db::Guarded too_big = save_grade_amounts(c, g, amounts);
    EXPECT_TRUE(too_big.failed());
    EXPECT_EQ(too_big.outcome.description, kOverflow);
    EXPECT_EQ(rows("select count(*) from KIV13_ClsGrpItem"), (QList<QVariantList>{{2}}));  // nothing written
}

TEST_F(Kiv1600CoreDb, AClassRangeOffersStoredAmountsOnlyWhenEveryClassHasTheSame) {
    // Item 1 has 50 in both classes and is offered; item 2 has no amount in either and stays blank
    // rather than showing 0.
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

    // Saves over the second query, which listed classes 1 to 3: 70 replaces the 50 of classes 1
    // and 2 and is added for class 3. The blank text of item 2 is stored as 0, making six rows.
    ASSERT_TRUE(save_class_amounts(c, q.listed, {{"1", "70"}, {"2", ""}}).wrote());
    EXPECT_EQ(rows("select ClsID,ItemID,ItemAmt from KIV13_ClsGrpItem order by 1,2"),
              (QList<QVariantList>{{1, 1, 70}, {1, 2, 0}, {2, 1, 70}, {2, 2, 0}, {3, 1, 70}, {3, 2, 0}}));

    EXPECT_EQ(query_classes(c, 2, 1, "7", "").result, ClassQuery::NoClasses);
    // A start of 0 with an end given yields no usable condition, so this finds no classes,
    // although classes 1 to 3 exist.
    EXPECT_EQ(query_classes(c, 2, 1, "0", "3").result, ClassQuery::NoClasses);
    EXPECT_EQ(query_classes(c, 2, 9, "1", "").result, ClassQuery::NoItems);

    // The six rows all belong to group 1 and grade 2 and carry class numbers above 0, so clearing
    // a grade takes its class amounts too.
    ASSERT_TRUE(clear_amounts(c, 1, 2).ok);
    EXPECT_EQ(rows("select count(*) from KIV13_ClsGrpItem"), (QList<QVariantList>{{0}}));
}

// Runs on a connection apart from the one under test, which lets the tests play another program
// writing between a listing and its save.
void exec(const QString& sql) {
    db::Connection c;
    test::exec(c, sql);
}

// Gives each row as grade/class/item:amount, so "2/3/1:900" is grade 2, class 3, item 1 with 900.
// The ordering makes whole lists comparable; the group is left out because these tests store
// amounts for group 1 only.
QStringList amounts_stored() {
    QStringList out;
    for (const QVariantList& r : rows("select Grade, ClsID, ItemID, ItemAmt from KIV13_ClsGrpItem order by 1, 2, 3"))
        out << QStringLiteral("%1/%2/%3:%4").arg(db::text(r[0]), db::text(r[1]), db::text(r[2]), db::text(r[3]));
    return out;
}

// The grade grid is loaded, another program writes, then the clerk's edits are saved:
// only the amounts that differ from the grid as loaded are written, each over its
// loaded value, and one changed since refuses the whole save.
TEST_F(Kiv1600CoreDb, GradeAmountsWriteOnlyWhatChangedOverWhatWasLoaded) {
    // The grade counts from 1 but the item position from 0: {2, 0, "900"} sets amounts[1][0], the
    // first item of grade 2.
    struct Edit {
        int grade;
        int item;  // position in the grid
        QString text;
    };
    struct Case {
        const char* name;
        QStringList meanwhile;
        QList<Edit> edits;
        db::Guarded::End end;
        QStringList named;   // Refused
        QStringList stored;  // after the save
    };
    // Holds a class row, 2/3/1:900, beside the grade rows, so the cases show when a grade save
    // leaves class amounts alone and when it removes them.
    const QStringList before = {"1/0/1:300", "1/0/2:50", "2/0/1:800", "2/0/2:0", "2/3/1:900"};
    // A refusal is all or nothing. In the case where 800 became 850 meanwhile, the edit of grade 1
    // from 50 to 60 had no conflict of its own, yet 50 stays because grade 2 was refused. Where
    // grade 3 gets 40 for item 1 and item 2 is left at 0, the 5 stored meanwhile survives; typing
    // 7 over that 0 makes it a change and refuses the save.
    const Case cases[] = {
        {"another grade raised meanwhile is kept",
         {"update KIV13_ClsGrpItem set ItemAmt = 350 where Grade = 1 and ClsID = 0 and ItemID = 1"},
         {{2, 0, "900"}},
         db::Guarded::End::Written,
         {},
         {"1/0/1:350", "1/0/2:50", "2/0/1:900", "2/0/2:0", "2/3/1:900"}},
        {"a new item of the group with a grade amount is kept",
         {"insert into KIV16_Group_Item (GrpID, ItemID) values (1, 3)",
          "insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values (1, 0, 1, 3, 70)"},
         {{2, 0, "900"}},
         db::Guarded::End::Written,
         {},
         {"1/0/1:300", "1/0/2:50", "1/0/3:70", "2/0/1:900", "2/0/2:0", "2/3/1:900"}},
        {"the same amount changed meanwhile refuses",
         {"update KIV13_ClsGrpItem set ItemAmt = 850 where Grade = 2 and ClsID = 0 and ItemID = 1"},
         {{1, 1, "60"}, {2, 0, "900"}},
         db::Guarded::End::Refused,
         {"2 年級 項目1"},
         {"1/0/1:300", "1/0/2:50", "2/0/1:850", "2/0/2:0", "2/3/1:900"}},
        {"a grade cleared meanwhile refuses its removal",
         {"delete from KIV13_ClsGrpItem where Grade = 2"},
         {{2, 0, "0"}},
         db::Guarded::End::Refused,
         {"2 年級 項目1", "2 年級 項目2"},
         {"1/0/1:300", "1/0/2:50"}},
        // The grid shows an absent amount as 0: left so, another program's amount stays.
        {"a new grade keeps an amount stored meanwhile where it shows 0",
         {"insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values (3, 0, 1, 2, 5)"},
         {{3, 0, "40"}},
         db::Guarded::End::Written,
         {},
         {"1/0/1:300", "1/0/2:50", "2/0/1:800", "2/0/2:0", "2/3/1:900", "3/0/1:40", "3/0/2:5"}},
        {"a new amount goes in only while still absent",
         {"insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values (3, 0, 1, 2, 5)"},
         {{3, 0, "40"}, {3, 1, "7"}},
         db::Guarded::End::Refused,
         {"3 年級 項目2"},
         {"1/0/1:300", "1/0/2:50", "2/0/1:800", "2/0/2:0", "2/3/1:900", "3/0/2:5"}},
        {"a grade left without a positive amount loses its rows and its class rows",
         {},
         {{2, 0, "0"}},
         db::Guarded::End::Written,
         {},
         {"1/0/1:300", "1/0/2:50"}},
        {"an unchanged grid writes nothing",
         {"insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values (4, 2, 1, 1, 5)"},
         {{1, 0, "300"}},
         db::Guarded::End::Unchanged,
         {},
         {"1/0/1:300", "1/0/2:50", "2/0/1:800", "2/0/2:0", "2/3/1:900", "4/2/1:5"}},
        // Last: the item and then the group stay deleted. No amount names a row gone,
        // and the refusal names what is gone beside the amount.
        {"a new amount of an item deleted meanwhile refuses",
         {"delete from KIV4_Item where ItemID = 2"},
         {{3, 1, "40"}},
         db::Guarded::End::Refused,
         {"3 年級 項目2(繳費項目 已刪除)"},
         {"1/0/1:300", "1/0/2:50", "2/0/1:800", "2/0/2:0", "2/3/1:900"}},
        {"a new amount of a group deleted meanwhile refuses",
         {"delete from KIV13_ClsGrpItem", "delete from KIV6_Group where GrpID = 1"},
         {{3, 0, "40"}},
         db::Guarded::End::Refused,
         // The rows of the item deleted before the listing (no name to show) are gone with it.
         {"1 年級 (繳費項目、繳費群組 一般 已刪除)", "2 年級 (繳費項目、繳費群組 一般 已刪除)",
          "3 年級 項目1(繳費群組 一般 已刪除)"},
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        exec("delete from KIV13_ClsGrpItem");
        // Undoes the group entry that one of the cases adds; without this the later cases would
        // list a third item. Deleted items and groups are not restored here, which is why those
        // cases must run at the end.
        exec("delete from KIV16_Group_Item where ItemID = 3");
        exec(
            "insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values "
            "(1, 0, 1, 1, 300), (1, 0, 1, 2, 50), (2, 0, 1, 1, 800), (2, 0, 1, 2, 0), (2, 3, 1, 1, 900)");
        // Guards the starting point: a case that begins from other rows would make its expected
        // result meaningless.
        ASSERT_EQ(amounts_stored(), before);
        db::Connection c;
        const db::Read<GradeGrid> read = load_grade_grid(c, 1);
        ASSERT_TRUE(read.ok());
        QList<QStringList> amounts;
        // Column 0 is the grade, so the amounts start at column 1. Using value() gives an invalid
        // QVariant past the end of a row where indexing would be out of range, so each grade still
        // gets two texts.
        for (const QVariantList& r : read->rows) amounts << QStringList{db::text(r.value(1)), db::text(r.value(2))};
        // Must run after the load and before the save: the grid then holds the old amounts while
        // the tables hold the new ones.
        for (const QString& sql : k.meanwhile) exec(sql);
        for (const Edit& e : k.edits) amounts[e.grade - 1][e.item] = e.text;
        // The loaded grid is const, so a copy takes the group's name. That name appears in the
        // refusal once the group itself has been deleted.
        GradeGrid listed = *read;
        listed.group_name = QStringLiteral("一般");  // as the window's list shows the group
        const db::Guarded saved = save_grade_amounts(c, listed, amounts);
        EXPECT_EQ(saved.end, k.end);
        EXPECT_EQ(saved.changed, k.named);
        EXPECT_EQ(amounts_stored(), k.stored);
    }
}

// Amounts of an item taken out of the group go with the next save, over what was read.
TEST_F(Kiv1600CoreDb, AGradeSaveRemovesAmountsOfItemsNoLongerInTheGroup) {
    exec(
        "insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values "
        "(1, 0, 1, 1, 300), (1, 0, 1, 2, 0), (1, 0, 1, 3, 20)");
    db::Connection c;
    const db::Read<GradeGrid> read = load_grade_grid(c, 1);
    ASSERT_TRUE(read.ok());
    QList<QStringList> amounts(15, QStringList{"0", "0"});
    // The same amounts the grid shows for grade 1, so the only thing left to write is the removal
    // of item 3's 20, and the save still counts as written.
    amounts[0] = {"300", "0"};
    const db::Guarded saved = save_grade_amounts(c, *read, amounts);
    EXPECT_TRUE(saved.wrote());
    EXPECT_EQ(amounts_stored(), (QStringList{"1/0/1:300", "1/0/2:0"}));
}

// Two listings of one core, a second query between the first one's query and its save:
// the save writes to the classes its own query listed, over the amounts it read.
TEST_F(Kiv1600CoreDb, AClassSaveWritesTheClassesItsQueryListed) {
    // Gives grade 3 a class, so that the second query in the loop has something to list and ends
    // as Shown.
    test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", 3}, {"ClsID", 1}});
    // Each seeded text is a whole value tuple in the order grade, class, group, item, amount.
    struct Case {
        const char* name;
        QStringList seeded;
        QStringList meanwhile;
        db::Guarded::End end;
        QStringList named;
        QStringList stored;
    };
    // Expected rows follow from comparing the typed text with what the query read. With item 2
    // read as 0 and left blank there is no change, so the 7 stored meanwhile for class 2 stays
    // while item 1 goes from 300 to 60. With nothing seeded both items are new, and each listed
    // class gets 60 and 0. Emptying KIV1600_tmp changes nothing, since the save goes by the
    // listing it is handed.
    const Case cases[] = {
        {"another query between", {}, {}, db::Guarded::End::Written, {}, {"2/1/1:60", "2/1/2:0", "2/2/1:60", "2/2/2:0"}},
        {"the same amount changed meanwhile refuses",
         {"(2, 1, 1, 1, 300)", "(2, 2, 1, 1, 300)"},
         {"update KIV13_ClsGrpItem set ItemAmt = 444 where Grade = 2 and ClsID = 1 and ItemID = 1"},
         db::Guarded::End::Refused,
         {"2 年 1 班 項目1"},
         {"2/1/1:444", "2/2/1:300"}},
        {"another class's amount changed meanwhile is kept",
         {"(2, 1, 1, 1, 300)", "(2, 2, 1, 1, 300)", "(2, 3, 1, 1, 300)"},
         {"update KIV13_ClsGrpItem set ItemAmt = 444 where Grade = 2 and ClsID = 3 and ItemID = 1"},
         db::Guarded::End::Written,
         {},
         {"2/1/1:60", "2/1/2:0", "2/2/1:60", "2/2/2:0", "2/3/1:444"}},
        {"another item's amount changed meanwhile is kept",
         {"(2, 1, 1, 1, 300)", "(2, 1, 1, 2, 0)", "(2, 2, 1, 1, 300)", "(2, 2, 1, 2, 0)"},
         {"update KIV13_ClsGrpItem set ItemAmt = 7 where Grade = 2 and ClsID = 2 and ItemID = 2"},
         db::Guarded::End::Written,
         {},
         {"2/1/1:60", "2/1/2:0", "2/2/1:60", "2/2/2:7"}},
        {"the year end's purge of amounts listed refuses",
         {"(2, 1, 1, 1, 300)", "(2, 2, 1, 1, 300)"},
         {"delete from KIV1600_tmp", "delete from KIV13_ClsGrpItem"},
         db::Guarded::End::Refused,
         {"2 年 1 班 項目1", "2 年 2 班 項目1"},
         {}},
        {"the year end's purge of the work table alone writes the listed classes",
         {},
         {"delete from KIV1600_tmp"},
         db::Guarded::End::Written,
         {},
         {"2/1/1:60", "2/1/2:0", "2/2/1:60", "2/2/2:0"}},
        // Last: the item stays deleted.
        {"an item deleted meanwhile refuses its new amounts",
         {},
         {"delete from KIV4_Item where ItemID = 1"},
         db::Guarded::End::Refused,
         {"2 年 1 班 項目1(繳費項目 已刪除)", "2 年 2 班 項目1(繳費項目 已刪除)"},
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Only the amounts are reset between cases; items and classes carry over from one case to
        // the next.
        exec("delete from KIV13_ClsGrpItem");
        for (const QString& v : k.seeded)
            exec(QStringLiteral("insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) values ") + v);
        db::Connection c;
        const ClassQuery mine = query_classes(c, 2, 1, "1", "2");
        ASSERT_EQ(mine.result, ClassQuery::Shown);
        // Another window's query of another grade refills the work table.
        const ClassQuery other = query_classes(c, 3, 1, "1", "");
        ASSERT_EQ(other.result, ClassQuery::Shown);
        for (const QString& sql : k.meanwhile) exec(sql);
        // Passes mine.listed although the query of grade 3 ran later. The pairs are item number
        // and typed text, and they apply to each class listed.
        const db::Guarded saved = save_class_amounts(c, mine.listed, {{"1", "60"}, {"2", ""}});
        EXPECT_EQ(saved.end, k.end);
        EXPECT_EQ(saved.changed, k.named);
        EXPECT_EQ(amounts_stored(), k.stored);
    }
}

// A class another program removed after the query (the year end moves and deletes
// classes): its new amounts would name a class gone, so the save refuses them, named.
TEST_F(Kiv1600CoreDb, AClassRemovedMeanwhileRefusesItsNewAmounts) {
    db::Connection c;
    const ClassQuery mine = query_classes(c, 2, 1, "1", "2");
    ASSERT_EQ(mine.result, ClassQuery::Shown);
    // Class 1 is still there, so the test also shows that one missing class holds back the new
    // amounts of the whole range.
    exec("delete from KIV11_Class where Grade = 2 and ClsID = 2");
    const db::Guarded saved = save_class_amounts(c, mine.listed, {{"1", "60"}, {"2", ""}});
    EXPECT_EQ(saved.end, db::Guarded::End::Refused);
    // Both items are named because both would be new rows: item 1 with 60, and item 2 with the 0
    // that its blank text stands for.
    EXPECT_EQ(saved.changed, (QStringList{"2 年 2 班 項目1(班級 已刪除)", "2 年 2 班 項目2(班級 已刪除)"}));
    EXPECT_EQ(amounts_stored(), QStringList{});
}

TEST_F(Kiv1600CoreDb, AWriteRefusedByAnotherProgramSaysWhy) {
    // Held until the end of the test, so the connection is opened and the clearing tried while the
    // other writer has the file.
    test::HeldFile held(test::HeldFile::By::Writer);
    db::Connection c;
    const db::Outcome o = clear_amounts(c, 1, 2);
    EXPECT_FALSE(o.ok);
    // Only asks for some text, leaving its wording open.
    EXPECT_FALSE(o.description.isEmpty());
}

// Listing the grade grid reads only: a file that cannot be written gives the same grid, and
// stays as it was.
TEST_F(Kiv1600CoreDb, TheGradeGridListsOnAFileThatCannotBeWritten) {
    test::seed_row(QStringLiteral("KIV13_ClsGrpItem"),
                   {{"Grade", 2}, {"ClsID", 0}, {"GrpID", 1}, {"ItemID", 2}, {"ItemAmt", 300}});
    // Item 3 is outside the group, so this amount has no column in the grid but must still be part
    // of what was read, as a later save removes it.
    test::seed_row(QStringLiteral("KIV13_ClsGrpItem"), {{"Grade", 5}, {"ClsID", 0}, {"GrpID", 1}, {"ItemID", 3}, {"ItemAmt", 9}});
    // The reference grid is read before any fault is set, and each faulted listing is compared
    // with it.
    db::Connection free_file;
    const db::Read<GradeGrid> expected = load_grade_grid(free_file, 1);
    ASSERT_TRUE(expected.ok());
    for (const test::Fault f : {test::Fault::ReadOnly, test::Fault::DiskFull, test::Fault::Held}) {
        SCOPED_TRACE(test::fault_name(f));
        const QByteArray before = test::database_bytes();
        // Starts out as failed, so the check after the block can only pass if the load under the
        // fault succeeded.
        db::Read<GradeGrid> read = db::Read<GradeGrid>::failed(db::failed(QStringLiteral("not read")));
        {
            // Declared before the connection, so the connection is closed first and the fault
            // lifted after it. Both are gone before the bytes are compared.
            test::FileFault fault(f, 0);
            db::Connection c;
            read = load_grade_grid(c, 1);
        }
        ASSERT_TRUE(read.ok()) << read.outcome().description.toStdString();
        EXPECT_EQ(read->items, expected->items);
        EXPECT_EQ(read->rows, expected->rows);
        // Pins the number as well as the match with the reference: the 300 of item 2 and the 9 of
        // item 3.
        EXPECT_EQ(read->stored.size(), 2);
        EXPECT_EQ(read->stored.size(), expected->stored.size());
        EXPECT_EQ(test::database_bytes(), before);
    }
}

// The class query reads only too: a file that cannot be written lists the same rows and
// the same listing to save over, and stays as it was.
TEST_F(Kiv1600CoreDb, TheClassQueryListsOnAFileThatCannotBeWritten) {
    for (int cls : {1, 2}) {
        test::seed_row(QStringLiteral("KIV13_ClsGrpItem"),
                       {{"Grade", 2}, {"ClsID", cls}, {"GrpID", 1}, {"ItemID", 1}, {"ItemAmt", 400}});
        // A negative amount shared by all classes of the range is offered as stored, "-10", not
        // blanked or turned into 0.
        test::seed_row(QStringLiteral("KIV13_ClsGrpItem"),
                       {{"Grade", 2}, {"ClsID", cls}, {"GrpID", 1}, {"ItemID", 2}, {"ItemAmt", -10}});
    }
    db::Connection free_file;
    const ClassQuery expected = query_classes(free_file, 2, 1, "1", "2");
    ASSERT_EQ(expected.result, ClassQuery::Shown);
    EXPECT_EQ(expected.rows, (QList<QStringList>{{"1", "項目1", "400"}, {"2", "項目2", "-10"}}));
    // Not every class of the range alike: no amounts offered.
    EXPECT_EQ(query_classes(free_file, 2, 1, "1", "3").rows, (QList<QStringList>{{"1", "項目1", ""}, {"2", "項目2", ""}}));
    for (const test::Fault f : test::kFaults) {
        SCOPED_TRACE(test::fault_name(f));
        const QByteArray before = test::database_bytes();
        // A new result for each fault, so nothing from the previous pass can satisfy the checks.
        ClassQuery q;
        {
            test::FileFault fault(f, 0);
            db::Connection c;
            q = query_classes(c, 2, 1, "1", "2");
        }
        ASSERT_EQ(q.result, ClassQuery::Shown) << q.out.description.toStdString();
        EXPECT_EQ(q.rows, expected.rows);
        // The listing matters as much as the visible rows, because save_class_amounts takes its
        // classes, items and earlier amounts from it.
        EXPECT_EQ(q.listed.classes, expected.listed.classes);
        EXPECT_EQ(q.listed.items, expected.listed.items);
        // Two classes with two items each.
        EXPECT_EQ(q.listed.stored.size(), 4);
        EXPECT_EQ(test::database_bytes(), before);
    }
}

// A group whose lists or amounts cannot be read gives no lists and no grid to save over.
TEST_F(Kiv1600CoreDb, AHeldFileGivesNoListsAndNoGrid) {
    // An exclusive hold blocks reading too, unlike the faults above, under which listing still
    // works. Both calls must then report a failure rather than an empty result, which could be
    // taken for a group without items or amounts.
    test::HeldFile held(test::HeldFile::By::Exclusive);
    db::Connection c;
    EXPECT_FALSE(read_item_lists(c, 1).ok());
    EXPECT_FALSE(load_grade_grid(c, 1).ok());
}

}  // namespace
