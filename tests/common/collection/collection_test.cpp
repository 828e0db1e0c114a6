/*
 * Checks how much a student owes for an item after identity reductions, and which handling fees
 * and convenience store tier a payment gets. The arithmetic is tried on tables built in memory,
 * with amounts placed on and beside each bound. Other tests go through a temporary database: the
 * school's settings are read into a fee table, the table is stored as a collection's own row, and
 * the schedule read back from that row prices a payment. Values that are missing or too wide must
 * come back as named errors and not as zeros.
 */
#include "collection/codes.h"
#include "collection/fees.h"
#include "collection/identity.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kiv;
using namespace kiv::collection;

namespace {

// One identity's KIV5_StsItem values for an item; unset values stay without value.
struct Identity {
    // The cases set these by designated initializers, which must follow the order of declaration.
    QVariant subamt, addamt, rate, onethird, twothirds, allsub;
};

// The mark that switches on a third, two thirds or a waiver; those three columns hold a flag,
// while the other three hold numbers.
const QVariant V = QStringLiteral("V");

// Folds all identities into one set of terms before an amount is known, so the result depends on
// the combined terms and not on applying one identity after another.
IdentityTerms terms_of(std::initializer_list<Identity> identities) {
    IdentityTerms t;
    for (const Identity& i : identities) t.add(i.subamt, i.addamt, i.rate, i.onethird, i.twothirds, i.allsub);
    return t;
}

}  // namespace

// A negative amount stays as it is, and a waiver gives 0 for the rest. Otherwise the largest
// amount off and the smallest rate compete and the lower result wins; a surcharge counts when
// there is no amount off, and a third takes its place.
TEST(IdentityAdjustment, EachRuleOfTheAdjustment) {
    struct Case {
        const char* what;
        qint64 amount;
        std::initializer_list<Identity> identities;
        qint64 due;
    };
    // A rate is the percentage still to be paid: 2000 at 70 leaves 1400, which beats 500 off at
    // 1500. The smallest rate is picked before 0 is taken as no rate, so 80 together with 0 leaves
    // 1000 whole and not 800. Halves round to the even neighbour: 2001 at 50 is 1000.5 and gives
    // 1000, while 2003 at 50 is 1001.5 and gives 1002.
    const Case cases[] = {
        {"no identity", 1000, {}, 1000},
        {"amount off loses to a rate that takes more", 2000, {{.subamt = 500, .rate = 70}}, 1400},
        {"amount off on one identity beats a surcharge on another", 1000, {{.subamt = 100}, {.addamt = 50}}, 900},
        {"rate half goes to the even neighbour below", 2001, {{.rate = 50}}, 1000},
        {"rate half goes to the even neighbour above", 2003, {{.rate = 50}}, 1002},
        {"one third of a small item", 5, {{.onethird = V}}, 2},
        {"two thirds", 3000, {{.twothirds = V}}, 2000},
        {"a deduction item is untouched", -500, {{.subamt = 100, .allsub = V}}, -500},
        {"a waiver on any identity", 1000, {{.subamt = 100}, {.allsub = V}}, 0},
        {"the largest amount off", 1000, {{.subamt = 300}, {.subamt = 500}}, 500},
        {"the smallest surcharge", 1000, {{.addamt = 200}, {.addamt = 100}}, 1100},
        {"amount off beats a rate that takes less", 1000, {{.subamt = 300, .rate = 80}}, 700},
        {"the smallest rate, 0, is no rate", 1000, {{.rate = 80}, {.rate = 0}}, 1000},
        {"the third that takes more wins", 1000, {{.onethird = V, .twothirds = V}}, 333},
        {"a third replaces a surcharge", 1000, {{.addamt = 200, .onethird = V}}, 333},
        {"never below 0", 1000, {{.subamt = 1500}}, 0},
        {"a surcharge on an item of 0", 0, {{.addamt = 200}}, 200},
        {"a third on an item of 0 cancels the surcharge", 0, {{.addamt = 200, .onethird = V}}, 0},
        {"a rate of 90 on 40,000 is no overflow", 40000, {{.rate = 90}}, 36000},
        {"two thirds of 49,152 is no overflow", 49152, {{.twothirds = V}}, 32768},
        {"a rate of 50 takes more than 300 off", 1000, {{.subamt = 300}, {.rate = 50}}, 500},
        {"300 off takes more than a rate of 80", 1000, {{.subamt = 300}, {.rate = 80}}, 700},
        {"a surcharge alone", 1000, {{.addamt = 200}}, 1200},
        {"an amount off elsewhere drops the surcharge", 1000, {{.addamt = 200}, {.subamt = 100}}, 900},
        {"2.5 rounds to 2", 5, {{.rate = 50}}, 2},
        {"7.5 rounds to 8", 15, {{.rate = 50}}, 8},
        {"one third of 100", 100, {{.onethird = V}}, 33},
        {"two thirds of 100", 100, {{.twothirds = V}}, 67},
        {"both thirds of 100", 100, {{.onethird = V}, {.twothirds = V}}, 33},
        {"a negative item stays", -300, {{.rate = 50}}, -300},
    };
    // The case's text goes with the expectation, so a failure names its rule and the remaining
    // cases still run.
    for (const Case& c : cases) EXPECT_EQ(amount_due(c.amount, terms_of(c.identities)), c.due) << c.what;
}

TEST(IdentityAdjustment, ReadsEveryIdentityOfTheStudentOnce) {
    test::TempRoot root;
    test::seed_status(1, QStringLiteral("低收入戶"));
    test::seed_status(2, QStringLiteral("原住民"));
    test::seed_row(QStringLiteral("KIV14_StuStas"),
                   {{QStringLiteral("StdID"), QStringLiteral("00001")}, {QStringLiteral("StsID"), 1}});
    test::seed_row(QStringLiteral("KIV14_StuStas"),
                   {{QStringLiteral("StdID"), QStringLiteral("00001")}, {QStringLiteral("StsID"), 2}});
    test::seed_row(QStringLiteral("KIV5_StsItem"),
                   {{QStringLiteral("StsID"), 1}, {QStringLiteral("ItemID"), 7}, {QStringLiteral("subamt"), 100}});
    test::seed_row(QStringLiteral("KIV5_StsItem"),
                   {{QStringLiteral("StsID"), 2}, {QStringLiteral("ItemID"), 7}, {QStringLiteral("addamt"), 50}});
    test::seed_row(
        QStringLiteral("KIV5_StsItem"),
        {{QStringLiteral("StsID"), 2}, {QStringLiteral("ItemID"), 8}, {QStringLiteral("allsub"), QStringLiteral("V")}});
    db::Connection c;
    IdentityTable table;
    // The load has to follow the seeding: the lookups below take no connection and answer from
    // what was read here.
    ASSERT_TRUE(table.load(c).ok);
    // Identity 1 takes 100 off and identity 2 adds 50. The amount off drops the surcharge, so 1000
    // becomes 900; adding both up would give 950.
    EXPECT_EQ(table.amount_due(QStringLiteral("00001"), 7, 1000), 900);
    // The waiver belongs to identity 2 and item 8 alone, which is why item 7 above still costs
    // 900.
    EXPECT_EQ(table.amount_due(QStringLiteral("00001"), 8, 1000), 0);
    EXPECT_EQ(table.amount_due(QStringLiteral("00001"), 9, 1000), 1000);  // no terms for the item
    EXPECT_EQ(table.amount_due(QStringLiteral("00002"), 7, 1000), 1000);  // no identity
}

TEST(HandlingFee, ThresholdsBelongToTheBetweenFee) {
    // The two bounds come first, then the fees below, between and above them. Both bounds are
    // inclusive for the middle fee: 500 and 5000 cost 20, while 499 costs 15 and 5001 costs 30.
    const Tiers tiers{500, 5000, 15, 20, 30};
    const std::pair<qint64, qint64> cases[] = {{499, 15}, {500, 20}, {5000, 20}, {5001, 30}};
    for (auto [amount, fee] : cases) EXPECT_EQ(handling_fee(amount, tiers), fee) << amount;
}

TEST(StoreTier, TiersByAmountAndTheSchoolsFee) {
    StoreTiers t;
    t.use = true;
    t.item1 = QStringLiteral("A01");
    t.item2 = QStringLiteral("B02");
    t.item3 = QStringLiteral("C03");
    // The bounds are not alike: small_amt is the first amount of tier 2, while btwn_amt and
    // max_amt are the last amounts of tiers 2 and 3. So 10000 is still tier 1, 10001 and 20000 are
    // tier 2, and 20001 to 30000 are tier 3.
    t.small_amt = 10001;
    t.btwn_amt = 20000;
    t.max_amt = 30000;
    // An amount must exceed its tier's giro fee for the store to be offered: with 12 here, a
    // payment of 12 is refused and 13 is accepted.
    t.small_giro_fee = t.btwn_giro_fee = t.excd_giro_fee = 12;
    t.small_user_fee = 20;
    t.btwn_user_fee = 25;
    t.excd_user_fee = 30;
    struct Case {
        qint64 amount;
        QString item;  // empty: no store
        qint64 fee;
    };
    const Case cases[] = {{10000, t.item1, 20}, {10001, t.item2, 25}, {20000, t.item2, 25}, {20001, t.item3, 30},
                          {30000, t.item3, 30}, {30001, {}, 0},       {12, {}, 0},          {13, t.item1, 20}};
    for (const Case& c : cases) {
        const StoreChoice s = store_tier(c.amount, t);
        // An empty expected item stands for a refusal, so the one field gives the expectation for
        // both can_use and item.
        EXPECT_EQ(s.can_use, !c.item.isEmpty()) << c.amount;
        EXPECT_EQ(s.item, c.item) << c.amount;
        EXPECT_EQ(s.fee, c.fee) << c.amount;
    }
    StoreTiers no_tier3 = t;
    no_tier3.item3.clear();
    // 20001 falls in tier 3, and without that tier's item the payment is refused instead of
    // dropping back to tier 2.
    EXPECT_FALSE(store_tier(20001, no_tier3).can_use);
    StoreTiers only_tier1 = t;
    only_tier1.item2.clear();
    // Item 3 is still set in this copy, yet 20001 and 30000 are refused as well: a missing item 2
    // closes the tiers above it, not just its own.
    for (qint64 amount : {10001, 20001, 30000}) EXPECT_FALSE(store_tier(amount, only_tier1).can_use) << amount;
    EXPECT_TRUE(store_tier(10000, only_tier1).can_use);
    StoreTiers unused = t;
    unused.use = false;
    EXPECT_FALSE(store_tier(10000, unused).can_use);
}

TEST(FeeTable, SnapshotReadsOnlyTheTiersInUse) {
    test::TempRoot root;
    // Only tier 1 gets an item here. The tier 2 amount and fees are filled in all the same, to
    // show that they are passed over when the tier has no item.
    test::seed_school({{QStringLiteral("IsUseCVS"), true},
                       {QStringLiteral("CVSName"), QStringLiteral(" 超商 ")},
                       {QStringLiteral("CVSItem1"), QStringLiteral("A01")},
                       {QStringLiteral("CVSSmallamt"), 20001},
                       {QStringLiteral("CVSSmallUserFee"), 15},
                       {QStringLiteral("CVSSmallGiroFee"), 10},
                       {QStringLiteral("CVSBtwnAmt"), 40000},  // tier 2 unused: not read
                       {QStringLiteral("CVSBtwnUserFee"), 20},
                       {QStringLiteral("CVSBtwnGiroFee"), 10}});
    db::Connection c;
    const auto school = read_school_fee_table(c);
    // The result has three layers, checked in order: whether the query worked, whether a row was
    // found, and whether that row had all the values needed. Dereferencing before the first two
    // hold would have nothing to read.
    ASSERT_TRUE(school.ok()) << school.outcome().description.toStdString();
    ASSERT_TRUE(school->has_value());
    const FeeTableRead& read = **school;
    ASSERT_TRUE(read.ok()) << read.null_column.toStdString();
    EXPECT_EQ(read.table.store.name, QStringLiteral("超商"));
    EXPECT_EQ(read.table.store.btwn_amt, 0);
    // Stores the table as the row of this day and group; read_agency_fee_table below finds it by
    // the same two keys.
    ASSERT_TRUE(insert_agency_row(c, QDate(2026, 9, 1), 3, read.table).ok);
    const QList<QVariantMap> rows = test::select(c, QStringLiteral("SELECT * FROM KIV10_Agency"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(db::number(rows[0][QStringLiteral("TranFee")]), 10);
    // The stored row carries 0 for the unused tier and not the school's 40000, so the passing over
    // also reaches the snapshot.
    EXPECT_EQ(db::number(rows[0][QStringLiteral("CVSBtwnAmt")]), 0);
    EXPECT_EQ(db::number(rows[0][QStringLiteral("CVSSmallamt")]), 20001);
    EXPECT_EQ(db::number(rows[0][QStringLiteral("PayStas")]), 0);

    // A tier column without value is reported, not read as 0.
    ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV10_Agency SET NetSmallFee = NULL")).ok);
    const auto old = read_agency_fee_table(c, QDate(2026, 9, 1), 3);
    // A missing value fails neither the query nor the search for the row, so both still succeed
    // and the column's name is found one layer further in.
    ASSERT_TRUE(old.ok() && old->has_value());
    EXPECT_EQ((*old)->null_column, QStringLiteral("NetSmallFee"));
}

TEST(Codes, TextsOfFailureAndAnomalyCodes) {
    EXPECT_EQ(fail_fac_text(QStringLiteral("01")), QStringLiteral("結存不足"));
    EXPECT_EQ(fail_fac_text(QStringLiteral("18")), QStringLiteral("檢號錯誤"));
    // A code without a text gives an empty string, which a caller can test for.
    EXPECT_TRUE(fail_fac_text(QStringLiteral("06")).isEmpty());
    EXPECT_EQ(unusual_text(QStringLiteral("d")), QStringLiteral("資料庫中無此繳費記錄且學生資料已刪除"));
}

namespace {

// Each way of paying has its own bounds, far enough apart that one amount can fall in different
// tiers: 1001 is above the counter's bounds, between the net ones and below the net_atm ones. A
// fee taken from the wrong set of tiers therefore shows up.
FeeTable schedule() {
    FeeTable t;
    t.tran_fee = 10;
    t.counter = {100, 1000, 15, 20, 30};
    t.net = {200, 2000, 5, 6, 7};
    t.net_atm = {50000, 60000, 8, 9, 11};
    StoreTiers& s = t.store;
    s.use = true;
    s.item1 = QStringLiteral("A1");
    s.item2 = QStringLiteral("A2");
    s.item3 = QStringLiteral("A3");
    s.small_amt = 20001;
    s.btwn_amt = 40000;
    s.max_amt = 60000;
    s.small_user_fee = 20;
    s.btwn_user_fee = 25;
    s.excd_user_fee = 30;
    s.small_giro_fee = 12;
    s.btwn_giro_fee = 12;
    s.excd_giro_fee = 12;
    return t;
}

}  // namespace

TEST(ComputeFees, TiersBoundsAndStoreOfOnePayment) {
    struct Case {
        const char* what;
        qint64 amount;
        QString way;
        // Alters the case's own table before the fees are computed, so a case can state just what
        // differs from schedule().
        std::function<void(FeeTable&)> change;
        qint64 fee, net, atm;
        bool store;
        QString item;
        qint64 store_fee;
    };
    const QString counter = pre_way::kCounter;
    const auto none = [](FeeTable&) {};
    const auto no_item2 = [](FeeTable& t) { t.store.item2.clear(); };
    const auto no_item3 = [](FeeTable& t) { t.store.item3.clear(); };
    // With the bounds swapped the order of the tests shows. The lower bound is tried first: 999 is
    // below 1000 and costs 15, though it is also above 100. 1000 is not below it but is above 100
    // and costs 30, so the middle fee is out of reach.
    const auto reversed = [](FeeTable& t) {
        t.counter.lower = 1000;
        t.counter.upper = 100;
    };
    const auto no_store = [](FeeTable& t) { t.store.use = false; };
    // To trace one row, 1001 at the counter: above 1000 gives 30, net between 200 and 2000 gives
    // 6, net_atm below 50000 gives 8, and store tier 1, which runs to 20000, gives A1 at 20. A
    // transfer takes tran_fee, 10, and leaves the other ways at 0 and the store closed.
    const Case cases[] = {
        {"below SndAmt", 99, counter, none, 15, 5, 8, true, QStringLiteral("A1"), 20},
        {"at SndAmt", 100, counter, none, 20, 5, 8, true, QStringLiteral("A1"), 20},
        {"at TrdAmt", 1000, counter, none, 20, 6, 8, true, QStringLiteral("A1"), 20},
        {"above TrdAmt", 1001, counter, none, 30, 6, 8, true, QStringLiteral("A1"), 20},
        {"Net below", 199, counter, none, 20, 5, 8, true, QStringLiteral("A1"), 20},
        {"Net at lower", 200, counter, none, 20, 6, 8, true, QStringLiteral("A1"), 20},
        {"Net at upper", 2000, counter, none, 30, 6, 8, true, QStringLiteral("A1"), 20},
        {"Net above", 2001, counter, none, 30, 7, 8, true, QStringLiteral("A1"), 20},
        {"NetATM below", 49999, counter, none, 30, 7, 8, true, QStringLiteral("A3"), 30},
        {"NetATM at lower", 50000, counter, none, 30, 7, 9, true, QStringLiteral("A3"), 30},
        {"NetATM at upper", 60000, counter, none, 30, 7, 9, true, QStringLiteral("A3"), 30},
        {"NetATM above", 60001, counter, none, 30, 7, 11, false, QString(), 0},
        {"reversed bounds below", 999, counter, reversed, 15, 6, 8, true, QStringLiteral("A1"), 20},
        {"reversed bounds at lower", 1000, counter, reversed, 30, 6, 8, true, QStringLiteral("A1"), 20},
        {"store tier 1 top", 20000, counter, none, 30, 7, 8, true, QStringLiteral("A1"), 20},
        {"store tier 2 bottom", 20001, counter, none, 30, 7, 8, true, QStringLiteral("A2"), 25},
        {"store tier 2 top", 40000, counter, none, 30, 7, 8, true, QStringLiteral("A2"), 25},
        {"store tier 3 bottom", 40001, counter, none, 30, 7, 8, true, QStringLiteral("A3"), 30},
        {"store above tier 3", 60001, counter, none, 30, 7, 11, false, QString(), 0},
        {"no CVSItem2 tier 1", 20000, counter, no_item2, 30, 7, 8, true, QStringLiteral("A1"), 20},
        {"no CVSItem2 from 20001", 20001, counter, no_item2, 30, 7, 8, false, QString(), 0},
        {"no CVSItem3 above tier 2", 40001, counter, no_item3, 30, 7, 8, false, QString(), 0},
        {"tier 1 at its giro fee", 12, counter, none, 15, 5, 8, false, QString(), 0},
        {"tier 1 one above", 13, counter, none, 15, 5, 8, true, QStringLiteral("A1"), 20},
        {"store not used", 500, counter, no_store, 20, 6, 8, false, QString(), 0},
        {"transfer", 500, pre_way::kTransfer, none, 10, 0, 0, false, QString(), 0},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since the change is made in place and would otherwise carry
        // over.
        FeeTable t = schedule();
        c.change(t);
        const PaymentFees f = compute_fees(c.amount, c.way, t);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.pre_way, c.way);
        EXPECT_EQ(f.fee, c.fee);
        EXPECT_EQ(f.net_fee, c.net);
        EXPECT_EQ(f.net_atm_fee, c.atm);
        EXPECT_EQ(f.store.can_use, c.store);
        EXPECT_EQ(f.store.item, c.item);
        EXPECT_EQ(f.store.fee, c.store_fee);
    }
}

TEST(ComputeFees, ScheduleOfTheCollectionWithItsWidthsAndThePaymentUpdate) {
    test::TempRoot root;
    db::Connection c;
    const QDate day(2026, 9, 1);
    FeeTable t = schedule();
    ASSERT_TRUE(insert_agency_row(c, day, 3, t).ok);
    // The payment starts with an amount of 5 and no fees, so the values checked after the update
    // can only have come from it.
    ASSERT_TRUE(db::exec(c,
                         QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, PreWay, PayStas, "
                                        "lock_data) VALUES ('S1', ?, 3, 5, '2', 0, '0')"),
                         {day})
                    .ok);

    // Read, or the test stops on the value of a failed read.
    auto schedule = [&](qint64 group) { return read_fee_schedule(c, day, group).value(); };
    // From here on schedule means the lambda, which hides the function that built t and reads the
    // stored row afresh at each call. No row exists for group 4, which is reported as not found
    // and not as a failed read.
    EXPECT_FALSE(schedule(4).found);
    FeeSchedule s = schedule(3);
    ASSERT_TRUE(s.ok()) << s.error.toStdString();
    EXPECT_EQ(s.table.store.max_amt, 60000);  // 32-bit bound
    // 20002 is above the counter's 1000, so the fee is 30, and it lies in store tier 2, from 20001
    // to 40000, which gives A2 at 25.
    ASSERT_TRUE(update_payment_fees(c, QStringLiteral("S1"), day, 3, 20002, compute_fees(20002, pre_way::kCounter, s.table)).ok);
    const QVariantMap row = test::select(c, QStringLiteral("SELECT * FROM KIV8_Payment")).first();
    EXPECT_EQ(db::number(row[QStringLiteral("PayAmt")]), 20002);
    EXPECT_EQ(db::number(row[QStringLiteral("Fee")]), 30);
    EXPECT_EQ(db::text(row[QStringLiteral("CVSItem")]), QStringLiteral("A2"));
    EXPECT_EQ(db::number(row[QStringLiteral("CVSFee")]), 25);
    // Compared with 0 and not with 1, as any other number counts as true.
    EXPECT_NE(db::number(row[QStringLiteral("CanUseCVS")]), 0);
    // The update leaves this column as it was inserted.
    EXPECT_EQ(db::text(row[QStringLiteral("lock_data")]), QStringLiteral("0"));

    // A 16-bit column beyond its width, and a value missing, end the run.
    ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV10_Agency SET SndAmt = 40000")).ok);
    // The database takes 40000, but a signed 16-bit number ends at 32767, so the limit is applied
    // on reading and the error names the field.
    EXPECT_EQ(schedule(3).error, QStringLiteral("溢位:收款資料的手續費 臨櫃手續費級距下限"));
    // SndAmt goes back within its width first; otherwise the overflow would still be there beside
    // the missing value this step is about.
    ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV10_Agency SET SndAmt = 100, TranFee = NULL")).ok);
    EXPECT_FALSE(schedule(3).ok());
    EXPECT_EQ(schedule(3).error, QStringLiteral("收款資料的手續費不完整(轉帳手續費),此項於產生收款資料時由學校手續費設定帶入"));
}

// Any planned way but transfer and counter is nothing due, whatever the amount.
TEST(ComputeFees, OtherPlannedWaysAreNothingDue) {
    const FeeTable t = schedule();
    // The planned way for nothing due, no way at all, and a code that is none of the known ones
    // all end the same.
    const QString ways[] = {pre_way::kNothingDue, QString(), QStringLiteral("9")};
    for (const QString& way : ways) {
        const DueFees d = compute_due_fees(500, way, t);
        SCOPED_TRACE(way.toStdString());
        EXPECT_EQ(d.amount, 0);
        EXPECT_EQ(d.fees.pre_way, pre_way::kNothingDue);
        EXPECT_EQ(d.fees.fee, 0);
        // The schedule has no negative fee, so a sum of 0 means that each of the three is 0.
        EXPECT_EQ(d.fees.net_fee + d.fees.net_atm_fee + d.fees.store.fee, 0);
        EXPECT_FALSE(d.fees.store.can_use);
    }
    // The blank before the digit is dropped before the way is compared, and the result carries the
    // plain code.
    const DueFees counter = compute_due_fees(500, QStringLiteral(" 2"), t);
    EXPECT_EQ(counter.amount, 500);
    EXPECT_EQ(counter.fees.pre_way, pre_way::kCounter);
    EXPECT_EQ(counter.fees.fee, compute_fees(500, pre_way::kCounter, t).fee);
    EXPECT_EQ(compute_due_fees(500, pre_way::kTransfer, t).fees.fee, 10);
}
