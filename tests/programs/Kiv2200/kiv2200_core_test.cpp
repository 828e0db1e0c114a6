// The collection work of program 2200 called directly: generation, the guards,
// deletion, re-dating and re-collection, and their rollback on failure.
#include "kiv2200_core.h"

#include "app/lists.h"
#include "db/database.h"
#include "support/file_faults.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

// Texts print readably when an expectation fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p2200;

namespace {

// No source to copy from: the run stops, nothing shown.
bool stopped_silently(const RunResult& r) { return !r.ending && !r.ending.shows(); }

const QDate kDay(2026, 9, 1);
const QDate kLater(2026, 10, 1);

// Turns each row into one comma-joined text so that whole tables compare as string lists. NULL
// becomes "-" and an empty text stays empty, so the end ",,1,-" of a payment means an empty
// CVSItem, Check_DL 1 and a NULL TranDay2.
QStringList rows_of(const QString& sql, const QVariantList& params = {}) {
    db::Connection c;
    QStringList out;
    for (const QVariantList& r : test::select_rows(c, sql, params)) {
        QStringList fields;
        for (const QVariant& v : r) fields << (v.isNull() ? QStringLiteral("-") : v.toString());
        out << fields.join(QLatin1Char(','));
    }
    return out;
}

// Everything of a collection in the three tables.
QStringList collection_rows(const QDate& day, int group) {
    // Takes every column of the rows, so comparing two of these lists notices a change in any
    // field, not just in the row count. A collection with one payment of one item gives three
    // entries, the agency row first.
    QStringList all;
    for (const char* table : {"KIV10_Agency", "KIV8_Payment", "KIV9_PayItem"})
        all << rows_of(
            QStringLiteral("SELECT * FROM %1 WHERE TranDay = ? AND GrpID = ? ORDER BY 1, 2, 3, 4").arg(QLatin1String(table)),
            {day, group});
    return all;
}

// StdID, PayAmt, Fee, PreWay, lock_data, NetFee, NetATMfee, CanUseCVS, CVSFee, CVSItem, Check_DL, TranDay2 of each payment.
QStringList payments(const QDate& day, int group) {
    return rows_of(QStringLiteral("SELECT StdID, PayAmt, Fee, PreWay, lock_data, NetFee, NetATMfee, CanUseCVS, CVSFee, CVSItem, "
                                  "Check_DL, TranDay2 FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? ORDER BY StdID"),
                   {day, group});
}

QStringList items(const QDate& day, int group) {
    return rows_of(QStringLiteral("SELECT StdID, ItemID, ItemAmt FROM KIV9_PayItem WHERE TranDay = ? AND GrpID = ? "
                                  "ORDER BY StdID, ItemID"),
                   {day, group});
}

void sql(const QString& statement) {
    db::Connection c;
    // An ASSERT ends just the function it stands in, so after a failed statement the calling test
    // is marked failed but still runs on. It also needs the helper to return void.
    ASSERT_TRUE(db::exec(c, statement).ok) << statement.toStdString();
}

// Gives a student a status and that status a rule for one item. The status row and the student's
// link to it are added when missing, so several calls can add rules for other items to the same
// status without duplicate rows.
void identity(const QString& student, int sts, int item, const QVariantMap& values) {
    db::Connection c;
    if (db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV3_Status WHERE StsID = ?"), {sts})) == 0)
        test::seed_status(sts, QStringLiteral("身分%1").arg(sts));
    if (db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV14_StuStas WHERE StdID = ? AND StsID = ?"),
                                {student, sts})) == 0)
        test::seed_row(QStringLiteral("KIV14_StuStas"), {{QStringLiteral("StdID"), student}, {QStringLiteral("StsID"), sts}});
    // Works on a copy, and the keys are inserted last, so the two number arguments win over equal
    // names in the caller's map.
    QVariantMap row = values;
    row.insert(QStringLiteral("StsID"), sts);
    row.insert(QStringLiteral("ItemID"), item);
    test::seed_row(QStringLiteral("KIV5_StsItem"), row);
}

class CoreTest : public ::testing::Test {
protected:
    // The tiers read as lower bound, upper bound and three fees. With counter 100/1000 an amount
    // of 99 costs 5, 100 and 1000 both cost 10, and 1001 costs 15. Many expected rows below depend
    // on these figures, so changing one here means recalculating them.
    void SetUp() override {
        // TranFee 8; counter 100/1000 with 5, 10, 15; Net 0/500 with 0, 3, 6; NetATM 0/10000 with 0, 10, 15.
        test::seed_school({{QStringLiteral("TranFee"), 8},
                           {QStringLiteral("SndAmt"), 100},
                           {QStringLiteral("TrdAmt"), 1000},
                           {QStringLiteral("SmallFee"), 5},
                           {QStringLiteral("BtwnFee"), 10},
                           {QStringLiteral("ExcdFee"), 15},
                           {QStringLiteral("NetTrdAmt"), 500},
                           {QStringLiteral("NetBtwnFee"), 3},
                           {QStringLiteral("NetExcdFee"), 6}});
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        for (int i = 1; i <= 4; ++i) test::seed_item(i, QStringLiteral("項目%1").arg(i));
    }
    // Members are constructed before SetUp runs, so the temporary root exists by the time the
    // first row is seeded.
    test::TempRoot root_;
    test::Scripted script_;
};

// One student stands for each branch. 00001 owes 600 + 500 = 1100 by transfer with fee 8. 00002
// pays half of item 1, 300 + 500 = 800, at the counter: fee 10, Net 6 because 800 is over 500,
// NetATM 10. 00004 is deleted and gets no row at all. 00005 has 200 - 200 = 0 and 00006 has no
// amounts; both still get a payment row with PreWay 3.
TEST_F(CoreTest, GeneratesItemsPaymentsNothingDueRowsAndTheSnapshot) {
    test::seed_student({.id = QStringLiteral("00001"), .grade = 1, .cls = 1});                // transfer
    test::seed_student({.id = QStringLiteral("00002"), .grade = 1, .cls = 1, .giro = true});  // counter
    test::seed_student({.id = QStringLiteral("00003"), .grade = 1, .cls = 2});                // class rows: item 3 only
    test::seed_student({.id = QStringLiteral("00004"), .grade = 1, .cls = 1, .deleted = true});
    test::seed_student({.id = QStringLiteral("00005"), .grade = 2, .cls = 1});  // items sum to 0
    test::seed_student({.id = QStringLiteral("00006"), .grade = 3, .cls = 1});  // no fee rows
    test::seed_amount(1, 1, 1, 600);
    test::seed_amount(1, 2, 1, 500);
    // The last argument limits this amount to class 2. Student 00003 then owes this 300 alone: a
    // class with its own rows does not also get the rows for the whole grade.
    test::seed_amount(1, 3, 1, 300, 2);
    test::seed_amount(1, 1, 2, 200);
    test::seed_amount(1, 4, 2, -200);
    identity(QStringLiteral("00002"), 1, 1, {{QStringLiteral("reviserate"), 50}});

    // The third field asks for the deadline check. It shows as Check_DL 1 on rows with something
    // due and stays 0 on the PreWay 3 rows.
    const RunResult r = generate({kDay, 1, true});
    ASSERT_TRUE(r.ending) << r.outcome.description.toStdString();
    EXPECT_EQ(payments(kDay, 1), (QStringList{
                                     "00001,1100,8,1,0,0,0,0,0,,1,-",
                                     "00002,800,10,2,0,6,10,0,0,,1,-",
                                     "00003,300,8,1,0,0,0,0,0,,1,-",
                                     "00005,0,0,3,-,-,-,0,-,-,0,-",
                                     "00006,0,0,3,-,-,-,0,-,-,0,-",
                                 }));
    // Student 00005 has no item rows, although two of its amounts are not zero: a payment that
    // sums to 0 keeps no items.
    EXPECT_EQ(items(kDay, 1), (QStringList{"00001,1,600", "00001,2,500", "00002,1,300", "00002,2,500", "00003,3,300"}));
    EXPECT_EQ(r.totals.transfer_count, 2);
    // The totals include the fees: 1108 + 308 = 1416 for the transfers, 800 + 10 = 810 at the
    // counter.
    EXPECT_EQ(r.totals.transfer_total, 1100 + 8 + 300 + 8);
    EXPECT_EQ(r.totals.counter_count, 1);
    EXPECT_EQ(r.totals.counter_total, 810);
    // The agency row carries the school's fee table.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee, NetTrdAmt, NetATMTrdAmt, "
                                     "PayStas, Make, IsUseCVS, CVSName FROM KIV10_Agency")),
              QStringList{"8,100,1000,5,10,15,500,10000,0,0,0,-"});
}

TEST_F(CoreTest, ProgressCountsEveryFifthRowAndTheLast) {
    // Seven students make the two rules visible separately: rows 1 and 6 come from the step of
    // five, row 7 from being the last.
    for (int i = 1; i <= 7; ++i) test::seed_student({.id = QStringLiteral("0000%1").arg(i), .seat = i});
    test::seed_amount(1, 1, 1, 100);
    QStringList said;
    ASSERT_TRUE(generate({kDay, 1, false}, [&](const QString& s) { said << s; }).ending);
    EXPECT_EQ(said, (QStringList{"執行刪資料", "查詢學生資料", "執行第1筆", "執行第6筆", "執行第7筆", "執 行 中, 請 稍 後"}));
    said.clear();
    // The collection just generated is the source here, so the same seven students are counted and
    // the messages must be identical.
    ASSERT_TRUE(redate(kDay, kLater, 1, [&](const QString& s) { said << s; }).ending);
    EXPECT_EQ(said, (QStringList{"執行刪資料", "查詢學生資料", "執行第1筆", "執行第6筆", "執行第7筆", "執 行 中, 請 稍 後"}));
}

TEST_F(CoreTest, SummaryGroupsThousands) {
    EXPECT_EQ(
        summary_text({1, 12355, 0, 0}),
        QStringLiteral("轉 帳 總 數       1 筆\r\r轉 帳 總 金 額  12,355 元\r\r臨 櫃 總 數       0 筆\r\r臨 櫃 總 金 額  0 元"));
    // This total does not fit into 32 bits, so the sum and its formatting have to work on a 64-bit
    // value.
    EXPECT_TRUE(summary_text({1006, 1234567890123, 0, 0}).contains(QStringLiteral("1,006 筆")));
    EXPECT_TRUE(summary_text({1006, 1234567890123, 0, 0}).contains(QStringLiteral("1,234,567,890,123 元")));
}

TEST_F(CoreTest, CounterFeesAndStoreTiersFollowTheSnapshot) {
    sql(
        QStringLiteral("UPDATE KIV2_School SET IsUseCVS = 1, CVSName = '超商', CVSItem1 = 'A01', CVSItem2 = '', "
                       "CVSSmallamt = 1000, CVSSmallUserFee = 20, CVSSmallGiroFee = 10, CVSBtwnAmt = 5000"));
    // Amounts on both sides of each tier limit, with the expected Fee, NetFee, NetATMfee,
    // CanUseCVS, CVSFee and CVSItem. The store is offered for 99 and 100 at the user fee of 20; an
    // amount of 1000, equal to CVSSmallamt, is already outside.
    const std::pair<int, const char*> cases[] = {
        {99, "5,3,10,1,20,A01"},
        {100, "10,3,10,1,20,A01"},
        {1000, "10,6,10,0,0,"},
        {1001, "15,6,10,0,0,"},
    };
    int n = 0;
    for (const auto& [amount, expected] : cases) {
        // Padding gives 10001 to 10004, so sorting by StdID returns the rows in the order of the
        // cases and got[i] belongs to cases[i]. Each student is alone in a grade, so one
        // generation covers all four amounts.
        const QString id = QStringLiteral("1%1").arg(++n, 4, 10, QLatin1Char('0'));
        test::seed_student({.id = id, .grade = n, .cls = 1, .giro = true});
        test::seed_amount(1, 1, n, amount);
        (void)expected;
    }
    test::seed_student({.id = QStringLiteral("20000"), .grade = 9, .cls = 1});  // transfer after counter rows
    test::seed_amount(1, 1, 9, 1001);
    ASSERT_TRUE(generate({kDay, 1, false}).ending);
    const QStringList got =
        rows_of(QStringLiteral("SELECT Fee, NetFee, NetATMfee, CanUseCVS, CVSFee, CVSItem FROM KIV8_Payment "
                               "ORDER BY StdID"));
    ASSERT_EQ(got.size(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], QLatin1String(cases[i].second)) << cases[i].first;
    // The transfer row is written after counter rows that had store values; the zeros and the
    // empty item show that nothing is carried over from them.
    EXPECT_EQ(got[4], QStringLiteral("8,0,0,0,0,"));
    // A store with tier 1 only: tier 2 and 3 values of the snapshot are 0.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT IsUseCVS, CVSItem1, CVSSmallamt, CVSBtwnAmt FROM KIV10_Agency")),
              QStringList{"1,A01,1000,0"});
}

TEST_F(CoreTest, NothingDueEverywhereStillWritesTheAgencyRow) {
    test::seed_student({.id = QStringLiteral("00001")});
    // An amount row exists but is 0. That still counts as something to generate, so the run ends
    // well and writes the agency row, unlike a group with no amount rows at all.
    test::seed_amount(1, 1, 1, 0);
    const RunResult r = generate({kDay, 1, false});
    EXPECT_TRUE(r.ending);
    EXPECT_EQ(summary_text(r.totals),
              QStringLiteral("轉 帳 總 數       0 筆\r\r轉 帳 總 金 額  0 元\r\r臨 櫃 總 數       0 筆\r\r臨 櫃 總 金 額  0 元"));
    EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV10_Agency")), QStringList{"1"});
    EXPECT_EQ(payments(kDay, 1), QStringList{"00001,0,0,3,-,-,-,0,-,-,0,-"});
}

// The fee groups' list at the start: a group without a name, more groups than the list holds.
TEST_F(CoreTest, AGroupListThatCannotBeShownIsNamed) {
    db::Connection c;
    EXPECT_TRUE(check_group_list(c).ok);
    // Groups 1 and 2 are already there, and this adds 3 up to the capacity plus one, so the table
    // holds exactly one group more than the list can take.
    sql(QStringLiteral("WITH RECURSIVE n(g) AS (SELECT 3 UNION ALL SELECT g + 1 FROM n WHERE g < %1) "
                       "INSERT INTO KIV6_Group (GrpID, GrpName) SELECT g, '群組' || g FROM n")
            .arg(app::kListCapacity + 1));
    EXPECT_EQ(check_group_list(c).description, QStringLiteral("繳費群組超過清單可列出的 501 筆"));
    // The table is still over the limit here, so the text expected next also fixes the order: a
    // missing name is reported before the count.
    sql(QStringLiteral("UPDATE KIV6_Group SET GrpName = NULL WHERE GrpID = 3"));
    EXPECT_EQ(check_group_list(c).description, QStringLiteral("繳費群組名稱空白,請先在 1.3 繳費項目資料設定 中輸入"));
}

TEST_F(CoreTest, ATierTheSchoolNeverSetCountsAs0) {
    sql(QStringLiteral("UPDATE KIV2_School SET NetSndAmt = NULL, NetExcdFee = NULL"));
    test::seed_student({.id = QStringLiteral("00001"), .giro = true});
    // 600 lies above the Net limit of 500, so NetFee comes from the emptied NetExcdFee. The run
    // has to treat that NULL as 0 and also store 0 in the snapshot, where a later re-collection
    // would stop on a NULL.
    test::seed_amount(1, 1, 1, 600);
    ASSERT_TRUE(generate({kDay, 1, false}).ending);
    EXPECT_EQ(rows_of(QStringLiteral("SELECT Fee, NetFee FROM KIV8_Payment")), QStringList{"10,0"});
    EXPECT_EQ(rows_of(QStringLiteral("SELECT NetSndAmt, NetExcdFee FROM KIV10_Agency")), QStringList{"0,0"});
}

TEST_F(CoreTest, NoFeeRowsAtAllGeneratesNothingButKeepsTheNothingDueRows) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_amount(2, 1, 1, 500);  // another group
    // The run reports that there is nothing to generate and yet keeps what it wrote: the PreWay 3
    // payment stays, without an agency row beside it.
    EXPECT_EQ(generate({kDay, 1, false}).ending.text, kNothingToGenerate);
    EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV10_Agency")), QStringList{"0"});
    EXPECT_EQ(payments(kDay, 1), QStringList{"00001,0,0,3,-,-,-,0,-,-,0,-"});
}

TEST_F(CoreTest, AFailureHalfwayLeavesTheOverwrittenCollectionAsItWas) {
    for (const char* id : {"00001", "00002", "00003"}) test::seed_student({.id = QLatin1String(id)});
    test::seed_amount(1, 1, 1, 700);
    ASSERT_TRUE(generate({kDay, 1, false}).ending);
    // Without this change a fresh generation would give the same rows as the old one, and a run
    // that was not rolled back could pass unnoticed. 650 in place of 700 tells the two apart.
    sql(QStringLiteral("UPDATE KIV9_PayItem SET ItemAmt = 650 WHERE StdID = '00001'"));  // adjusted since
    const QStringList before = collection_rows(kDay, 1);
    // The trigger lets two students through and fails on the third. RAISE(ABORT) undoes just the
    // failing statement, so the deleted old rows and the first two new ones come back only if the
    // run rolls back its transaction.
    sql(
        QStringLiteral("CREATE TRIGGER halfway BEFORE INSERT ON KIV8_Payment WHEN NEW.StdID = '00003' "
                       "BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    const RunResult r = generate({kDay, 1, false});
    EXPECT_FALSE(r.ending);
    EXPECT_TRUE(r.outcome.description.contains(QStringLiteral("forced")));
    EXPECT_EQ(collection_rows(kDay, 1), before);
}

TEST_F(CoreTest, GuardsTellLockedWrittenOffExistingAndMissingCollections) {
    // Group 1 carries a locked payment under an open agency row, group 2 an agency row that is
    // written off. The third argument of check_collection turns the lock test on; the written-off
    // verdict comes with either value.
    test::seed_collection(
        {.day = kDay,
         .group = 1,
         .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}, .paid = true, .lock = QStringLiteral("1")}}});
    test::seed_collection({.day = kDay, .group = 2, .written_off = true, .payments = {{.id = QStringLiteral("00001")}}});
    EXPECT_EQ(check_collection(kDay, 1, true).verdict, Verdict::Locked);
    EXPECT_EQ(check_collection(kDay, 1, false).verdict, Verdict::Exists);  // re-dating onto it: no lock test
    EXPECT_EQ(check_collection(kDay, 2, true).verdict, Verdict::WrittenOff);
    EXPECT_EQ(check_collection(kDay, 2, false).verdict, Verdict::WrittenOff);
    EXPECT_EQ(check_collection(kLater, 1, true).verdict, Verdict::Go);
    QStringList said;
    EXPECT_EQ(check_collection(kDay, 2, true, [&](const QString& s) { said << s; }).verdict, Verdict::WrittenOff);
    // Once the agency row is found written off, no further step is announced.
    EXPECT_EQ(said, (QStringList{"執行 Kiv10_conn", "執行 Kiv10"}));
}

TEST_F(CoreTest, DeletionIsAllOrNothing) {
    test::seed_collection({.day = kDay, .group = 1, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}}}});
    test::seed_collection({.day = kDay, .group = 2, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}}}});
    const QStringList before = collection_rows(kDay, 1);
    // The trigger blocks the agency row's deletion. Whatever was removed before that statement
    // must be back afterwards, so the comparison holds in any order of the three deletions.
    sql(QStringLiteral("CREATE TRIGGER third BEFORE DELETE ON KIV10_Agency BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    const GuardResult failed = delete_collection(kDay, 1);
    EXPECT_EQ(failed.verdict, Verdict::Failed);
    EXPECT_TRUE(failed.outcome.description.contains(QStringLiteral("forced")));
    EXPECT_EQ(collection_rows(kDay, 1), before);
    sql(QStringLiteral("DROP TRIGGER third"));
    EXPECT_EQ(delete_collection(kDay, 1).verdict, Verdict::Go);
    EXPECT_TRUE(collection_rows(kDay, 1).isEmpty());
    EXPECT_EQ(collection_rows(kDay, 2).size(), 3);  // the other group of the day stays
}

class RedateTest : public CoreTest {
protected:
    void SetUp() override {
        // The base part comes first, because the students and the collection below need its
        // school, groups and items.
        CoreTest::SetUp();
        test::seed_student({.id = QStringLiteral("00001")});                   // transfer then, counter now
        test::seed_student({.id = QStringLiteral("00002"), .giro = true});     // counter then, transfer now
        test::seed_student({.id = QStringLiteral("00003"), .deleted = true});  // deleted since
        test::seed_student({.id = QStringLiteral("00004")});                   // added since
        test::seed_student({.id = QStringLiteral("00005")});                   // failed transfer without items
        test::seed_collection({.day = kDay,
                               .group = 1,
                               .payments = {
                                   {.id = QStringLiteral("00001"),
                                    .items = {{1, 600}, {2, 400}},
                                    .paid = true,
                                    .lock = QStringLiteral("1"),
                                    .fail_fac = QStringLiteral("01")},
                                   {.id = QStringLiteral("00002"),
                                    .items = {{1, 99}},
                                    .pre_way = QStringLiteral("2"),
                                    .fee = 5,
                                    .lock = QStringLiteral("1")},
                                   {.id = QStringLiteral("00003"), .items = {{1, 500}}, .fail_fac = QStringLiteral("01")},
                                   {.id = QStringLiteral("00005"), .fail_fac = QStringLiteral("01")},
                               }});
        // Turns the payment way of the first two students round after the collection is seeded, so
        // that the way stored in each payment and the student's way today disagree.
        sql(QStringLiteral("UPDATE KIV7_Student SET Giro = 1 - Giro WHERE StdID IN ('00001', '00002')"));
        // Read after all the seeding; the tests compare with it to prove that the source
        // collection is left alone.
        old_ = collection_rows(kDay, 1);
    }
    QStringList old_;
};

TEST_F(RedateTest, CopiesItemsWithTodaysWaysAndFees) {
    sql(QStringLiteral("UPDATE KIV2_School SET TranFee = 12, BtwnFee = 11"));  // the tiers changed since
    const RunResult r = redate(kDay, kLater, 1);
    ASSERT_TRUE(r.ending) << r.outcome.description.toStdString();
    // 00001 keeps its items, 600 + 400 = 1000, but now pays at the counter with the new middle fee
    // 11. 00002 changes to a transfer with fee 12. The deleted 00003 is dropped, and 00004, who is
    // not in the source, and 00005, who has no items, get nothing-due rows. The old locks and the
    // paid mark are not copied.
    EXPECT_EQ(payments(kLater, 1), (QStringList{
                                       "00001,1000,11,2,0,6,10,0,0,,0,-",
                                       "00002,99,12,1,0,0,0,0,0,,0,-",
                                       "00004,0,0,3,-,-,-,0,-,-,0,-",
                                       "00005,0,0,3,-,-,-,0,-,-,0,-",
                                   }));
    EXPECT_EQ(items(kLater, 1), (QStringList{"00001,1,600", "00001,2,400", "00002,1,99"}));
    EXPECT_EQ(r.totals.transfer_count, 1);
    EXPECT_EQ(r.totals.counter_total, 1011);
    EXPECT_EQ(rows_of(QStringLiteral("SELECT TranDay, TranFee, BtwnFee FROM KIV10_Agency ORDER BY TranDay")),
              (QStringList{"2026-09-01,8,10", "2026-10-01,12,11"}));
    EXPECT_EQ(collection_rows(kDay, 1), old_);
}

TEST_F(RedateTest, AFailureHalfwayLeavesNoRowOfTheNewDate) {
    // 00001 is inserted before 00002 fails, so an empty new date afterwards proves a rollback and
    // not a run that never began.
    sql(
        QStringLiteral("CREATE TRIGGER halfway BEFORE INSERT ON KIV8_Payment WHEN NEW.StdID = '00002' "
                       "BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    const RunResult r = redate(kDay, kLater, 1);
    EXPECT_FALSE(r.ending);
    // These two fields say where the run broke: not while deleting, but at the insert of a
    // payment.
    EXPECT_FALSE(r.in_deletion);
    EXPECT_TRUE(r.statement.startsWith(QStringLiteral("INSERT INTO KIV8_Payment")));
    EXPECT_TRUE(collection_rows(kLater, 1).isEmpty());
    EXPECT_EQ(collection_rows(kDay, 1), old_);
}

TEST_F(RedateTest, AnOldCollectionWithoutItemsHasNothingToApply) {
    // No collection exists on kLater, so it has no items to copy and the run ends with a text.
    // Without the school row, below, the same call ends with no text to show.
    EXPECT_EQ(redate(kLater, QDate(2026, 11, 1), 1).ending.text, kNothingFound);
    EXPECT_TRUE(collection_rows(QDate(2026, 11, 1), 1).isEmpty());
    sql(QStringLiteral("DELETE FROM KIV2_School"));
    EXPECT_TRUE(stopped_silently(redate(kDay, kLater, 1)));
}

// Three of seven payments qualify: failed, unpaid, sent as a transfer, with at least one item, and
// of a student who is not deleted. 00001 is paid, 00002 was for the counter, 00005 has no items
// and 00003 is deleted. 00006 goes through although locked and now set to the counter, and an item
// of 0 is enough for 00007.
TEST_F(RedateTest, RecollectsTheFailedUnpaidTransfersWithTheOldSnapshot) {
    test::seed_student({.id = QStringLiteral("00006"), .giro = true});  // counter-only now
    test::seed_student({.id = QStringLiteral("00007")});
    test::seed_collection(
        {.day = QDate(2026, 9, 2),
         .group = 1,
         .agency = {{QStringLiteral("TranFee"), 9}},
         .payments = {
             {.id = QStringLiteral("00006"), .items = {{1, 1200}}, .lock = QStringLiteral("1"), .fail_fac = QStringLiteral("01")},
             {.id = QStringLiteral("00007"), .items = {{1, 0}}, .fail_fac = QStringLiteral("15")},
             {.id = QStringLiteral("00004"), .items = {{1, 5000}}, .fail_fac = QStringLiteral("01")},
             {.id = QStringLiteral("00001"), .items = {{1, 5000}}, .paid = true, .fail_fac = QStringLiteral("01")},
             {.id = QStringLiteral("00002"),
              .items = {{1, 5000}},
              .pre_way = QStringLiteral("2"),
              .fail_fac = QStringLiteral("01")},
             {.id = QStringLiteral("00005"), .fail_fac = QStringLiteral("01")},  // no items
             {.id = QStringLiteral("00003"), .items = {{1, 5000}}, .fail_fac = QStringLiteral("01")},
         }});
    // With 30 in the school row and 9 in the old agency row, the fee in the result shows which was
    // read. The total is 5000 + 1200 + 0 + 3 * 9 = 6227.
    sql(QStringLiteral("UPDATE KIV2_School SET TranFee = 30"));  // the school's fee is not used
    const RunResult r = recollect(QDate(2026, 9, 2), kLater, 1);
    ASSERT_TRUE(r.ending) << r.outcome.description.toStdString();
    EXPECT_EQ(payments(kLater, 1), (QStringList{
                                       "00004,5000,9,1,0,0,0,0,0,,0,2026-09-02",
                                       "00006,1200,9,1,0,0,0,0,0,,0,2026-09-02",
                                       "00007,0,9,1,0,0,0,0,0,,0,2026-09-02",
                                   }));
    EXPECT_EQ(
        summary_text(r.totals),
        QStringLiteral("轉 帳 總 數       3 筆\r\r轉 帳 總 金 額  6,227 元\r\r臨 櫃 總 數       0 筆\r\r臨 櫃 總 金 額  0 元"));
    EXPECT_EQ(rows_of(QStringLiteral("SELECT TranFee FROM KIV10_Agency WHERE TranDay = ?"), {kLater}), QStringList{"9"});
}

// A value without a number stops the run with nothing written, the value named in
// Chinese as each run shows a failure: re-dating by the reason alone (no statement
// text), re-collecting after "錯誤:".
TEST_F(RedateTest, AValueWithoutNumberStopsTheRunNamingIt) {
    // The second source, on a day of its own, gives the re-collection one valid payment, so that
    // emptying its amount is the sole reason to stop.
    test::seed_collection(
        {.day = QDate(2026, 9, 2),
         .group = 1,
         .payments = {{.id = QStringLiteral("00004"), .items = {{1, 5000}}, .fail_fac = QStringLiteral("01")}}});
    const QString item = QStringLiteral("收款資料的繳費項目金額空白,請先在 2.3 轉帳\\臨櫃費用調整 中輸入");
    const struct {
        const char* what;
        const char* change;
        const char* undo;
        bool redating;
        QDate from;
        QString text;
    } cases[] = {
        {"school fee", "UPDATE KIV2_School SET TranFee = NULL", "UPDATE KIV2_School SET TranFee = 8", true, kDay,
         QStringLiteral("學校手續費設定不完整(轉帳手續費),請先在 1.4 轉帳及臨櫃之手續費設定 中輸入")},
        {"item amount re-dated", "UPDATE KIV9_PayItem SET ItemAmt = NULL WHERE StdID = '00002'",
         "UPDATE KIV9_PayItem SET ItemAmt = 99 WHERE StdID = '00002'", true, kDay, item},
        {"item amount re-collected", "UPDATE KIV9_PayItem SET ItemAmt = NULL WHERE StdID = '00004'",
         "UPDATE KIV9_PayItem SET ItemAmt = 5000 WHERE StdID = '00004'", false, QDate(2026, 9, 2),
         QStringLiteral("錯誤:") + item},
    };
    // The cases share one database, so each takes its change back; otherwise a later run would
    // stop on an earlier case's empty value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QString::fromUtf8(c.change));
        const RunResult r = c.redating ? redate(c.from, kLater, 1) : recollect(c.from, kLater, 1);
        EXPECT_FALSE(r.ending);
        EXPECT_EQ(r.ending.text, c.text);
        EXPECT_TRUE(collection_rows(kLater, 1).isEmpty());
        sql(QString::fromUtf8(c.undo));
    }
}

TEST_F(RedateTest, RecollectingFromASnapshotWithoutNetFeesWritesNothing) {
    sql(QStringLiteral("UPDATE KIV10_Agency SET NetSndAmt = NULL"));
    const RunResult r = recollect(kDay, kLater, 1);
    EXPECT_FALSE(r.ending);
    // An empty tier in an old snapshot is not counted as 0, as it is for the school row; the run
    // stops and gives the column's name for the message.
    EXPECT_EQ(r.null_column, QStringLiteral("NetSndAmt"));
    EXPECT_TRUE(collection_rows(kLater, 1).isEmpty());
    EXPECT_TRUE(stopped_silently(recollect(QDate(2026, 9, 3), kLater, 1)));
}

}  // namespace

// A full disk, a read-only file or another program holding the file, met on the
// way: each road writes nothing and tells the fault in Chinese, never "done".
TEST_F(RedateTest, AFaultOfTheFileEndsEveryRoadWholeAndIsTold) {
    // Enough rows that a nearly full disk fills partway through each copy.
    QList<test::PaymentSeed> more;
    for (int i = 10; i < 90; ++i) {
        const QString id = QStringLiteral("000%1").arg(i);
        test::seed_student({.id = id, .seat = i});
        // Each payment is marked as failed so that the re-collection picks it up too; without the
        // mark that road would have nothing to write.
        more.append({.id = id, .items = {{1, 100 + i}, {2, 200}}, .fail_fac = QStringLiteral("01")});
    }
    test::seed_collection({.day = kDay, .group = 2, .payments = more});
    test::seed_amount(2, 1, 1, 700);
    test::seed_amount(2, 2, 1, 300);
    struct Road {
        const char* name;
        std::function<app::Ending()> run;
        bool grows;  // it needs new pages, so a full disk stops it
    };
    const Road roads[] = {
        {"generate",
         [] {
             return generate({kLater, 2, false}).ending;
         },
         true},
        {"redate", [] { return redate(kDay, kLater, 2).ending; }, true},
        {"recollect", [] { return recollect(kDay, kLater, 2).ending; }, true},
        {"delete",
         [] {
             // Brings the guard's verdict into the form the other roads return, so that one loop
             // can check all four.
             const GuardResult g = delete_collection(kDay, 2);
             return g.verdict == Verdict::Go ? app::Ending::done(QString()) : app::Ending::failure(g.outcome);
         },
         false},
    };
    const QByteArray before = test::database_bytes();
    for (const Road& road : roads) {
        for (const test::Fault f : test::kFaults) {
            if (f == test::Fault::DiskFull && !road.grows) continue;
            SCOPED_TRACE(std::string(road.name) + ", " + test::fault_name(f));
            app::Ending e;
            {
                // The inner block lifts the fault before the database is read for comparison. The
                // ending is declared outside it so that it outlives the block.
                test::FileFault fault(f);
                e = road.run();
            }
            EXPECT_FALSE(e);
            EXPECT_TRUE(e.shows());
            EXPECT_TRUE(e.text.contains(QStringLiteral("磁碟空間已滿")) || e.text.contains(QStringLiteral("唯讀")) ||
                        e.text.contains(QStringLiteral("使用中")))
                << e.text.toStdString();
            // Since each failed road must leave the same bytes, the next one starts from the same
            // data and nothing has to be seeded again.
            EXPECT_EQ(test::database_bytes(), before);
        }
    }
}
