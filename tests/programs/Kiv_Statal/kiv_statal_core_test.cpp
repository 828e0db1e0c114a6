// The item-amount utility's rules and saves called directly.
#include "kiv_statal_core.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace, where QString is declared. A failed comparison then prints the Chinese text itself.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::pstatal;

namespace {

const QDate kDay(2026, 9, 1);

// Reads through a connection of its own, opened after the save has returned, and turns each row
// into one comma-joined string so that whole tables compare as a QStringList.
QStringList rows_of(const QString& statement) {
    db::Connection c;
    QStringList out;
    for (const QVariantList& r : test::select_rows(c, statement)) {
        QStringList fields;
        for (const QVariant& v : r) fields << v.toString();
        out << fields.join(QLatin1Char(','));
    }
    return out;
}

// One string per payment: student, group, total, fee, way. "00001,1,1500,7,1" is student 00001 in
// group 1 with 1500 to pay, fee 7, way 1.
QStringList payments() {
    return rows_of(QStringLiteral("SELECT trim(StdID), GrpID, PayAmt, Fee, PreWay FROM KIV8_Payment ORDER BY GrpID, StdID"));
}
// Only the amounts are returned, so an item is known by its place in the order group, student,
// item.
QStringList items() { return rows_of(QStringLiteral("SELECT ItemAmt FROM KIV9_PayItem ORDER BY GrpID, StdID, ItemID")); }

// Keeps the order and number of the listed rows. write_changed depends on that, since it pairs the
// two lists by index.
QList<SaveRow> save_rows(const QList<QVariantList>& rows) {
    QList<SaveRow> out;
    for (const QVariantList& r : rows) out << collection::save_row(r);
    return out;
}

// Writes the listed amounts that differ from the stored ones, by item row.
WriteItems write_changed(const QList<QVariantList>& listed, const QList<SaveRow>& rows) {
    // Both lists are captured by value, so an amount has to be set in rows before write_changed is
    // called; a later change would not reach the write.
    return [listed, rows](db::Connection& c) {
        for (int i = 0; i < rows.size(); ++i) {
            // rows may be shorter than listed, as in the failing-write test, but never longer,
            // because index i is used in both.
            if (rows[i].amount == db::number(listed[i][kItemAmt])) continue;
            // The row key taken from the listing addresses exactly one stored item, so group,
            // student and item number need not be matched again.
            const db::Outcome o = db::exec(c, QStringLiteral("UPDATE KIV9_PayItem SET ItemAmt = ? WHERE rowid = ?"),
                                           {rows[i].amount, listed[i][kRowKey]});
            // Stops at the first failure and leaves the rows already updated as they are; undoing
            // them is the business of the save that called this function.
            if (!o) return db::Guarded::failed(o);
        }
        return db::Guarded::unchanged();
    };
}

// Under these values a transfer (way 1) costs 7 whatever the total. At the counter (way 2) a total
// of 80 costs 10, since 80 + 10 stays below 100, and a total of 300 costs 15, since 315 lies
// between 100 and 1000.
const QVariantMap kSnapshot{{"TranFee", 7},   {"SndAmt", 100}, {"TrdAmt", 1000},
                            {"SmallFee", 10}, {"BtwnFee", 15}, {"ExcdFee", 20}};

class StatalCore : public ::testing::Test {
protected:
    void SetUp() override {
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        for (int i = 1; i <= 3; ++i) test::seed_item(i, QStringLiteral("項目%1").arg(i));
    }
    // As a member it is built before SetUp seeds anything, and GoogleTest makes a new fixture
    // object for each test, so no test sees another's data.
    test::TempRoot root;
};

}  // namespace

// The lower limit is exclusive and the upper one inclusive: 89 + 10 = 99 is below 100 and costs
// 10, while 90 + 10 reaches 100 and moves on to 15. 985 + 15 = 1000 still costs 15, and 986 + 15 =
// 1001 costs 20. A total of 0 gives fee 0 and way 3 whichever way it had.
TEST(FeeRule, EachCounterTierIsTestedOnTheTotalWithItsOwnFee) {
    const Snapshot a{.tran_fee = 30, .snd_amt = 100, .trd_amt = 1000, .small_fee = 10, .btwn_fee = 15, .excd_fee = 20};
    const Snapshot b{.tran_fee = 30, .snd_amt = 500, .trd_amt = 2000, .small_fee = 12, .btwn_fee = 18, .excd_fee = 25};
    // The middle fee is below the small one here, which opens a gap: 92 + 10 = 102 is too much for
    // the first tier, 92 + 5 = 97 too little for the second, so the total falls through to the
    // highest fee, 20.
    const Snapshot c{.tran_fee = 30, .snd_amt = 100, .trd_amt = 1000, .small_fee = 10, .btwn_fee = 5, .excd_fee = 20};
    const struct {
        const Snapshot& s;
        qint64 total;
        const char* way;
        qint64 fee;
        const char* new_way;
    } cases[] = {
        {a, 89, "2", 10, "2"},  {a, 90, "2", 15, "2"},   {a, 985, "2", 15, "2"},  {a, 986, "2", 20, "2"}, {b, 487, "2", 12, "2"},
        {b, 488, "2", 18, "2"}, {b, 1982, "2", 18, "2"}, {b, 1983, "2", 25, "2"}, {a, 0, "2", 0, "3"},    {a, 0, "1", 0, "3"},
        {c, 92, "2", 20, "2"},  {a, 1500, "1", 30, "1"}, {a, 5, "1", 30, "1"},
    };
    for (const auto& k : cases) {
        const NewFee f = recompute_fee(k.total, QLatin1String(k.way), k.s);
        EXPECT_EQ(f.fee, k.fee) << k.total << " way " << k.way;
        EXPECT_EQ(f.way, QLatin1String(k.new_way)) << k.total << " way " << k.way;
    }
}

// With limit 6, a text over 6 characters is cut to 6 characters and its bytes are not looked at,
// so six Chinese characters stay. From 4 to 6 characters the bytes count, two for a Chinese
// character: "123中文" has 3 + 4 = 7 and loses its last character.
TEST(Maxlen2, CutsByCharactersAboveTheLimitAndByBytesAboveHalfOfIt) {
    const struct {
        QString text;
        QString kept;
        // The length of the kept text when the text was examined, cut or not, and -1 when it had
        // at most 3 characters.
        int caret;
    } cases[] = {
        {"123456", "123456", 6},
        {"1234567", "123456", 6},
        {"12中文", "12中文", 4},
        {"123中文", "123中", 4},
        {"中文字元", "中文字", 3},
        {"中文字", "中文字", -1},  // not examined
        {"一二三四五六七", "一二三四五六", 6},
        {"12", "12", -1},
    };
    for (const auto& c : cases) {
        const Cut cut = maxlen2(c.text, 6);
        EXPECT_EQ(cut.text, c.kept) << c.text.toStdString();
        EXPECT_EQ(cut.caret, c.caret) << c.text.toStdString();
    }
}

TEST_F(StatalCore, ListsPaidTransferAndCounterPaymentsWithinTheConditions) {
    // The numbers 9 and 10 tell a text comparison from a numeric one: as text "10" sorts before
    // "9", so the range from "9" to "10" holds neither student.
    test::seed_student({.id = "00001", .more = {{"StdSex", "女"}, {"StdNo", "9"}}});
    test::seed_student({.id = "00002", .seat = 2, .more = {{"StdSex", "男"}, {"StdNo", "10"}}});
    test::seed_student({.id = "00003", .seat = 3, .deleted = true, .more = {{"StdSex", "男"}, {"StdNo", "3"}}});
    // This student's payment is unpaid and the next one's has way 3; both are there to be left out
    // of every listing.
    test::seed_student({.id = "00004", .seat = 4});
    test::seed_student({.id = "00005", .seat = 5});
    test::seed_collection({.day = kDay,
                           .agency = kSnapshot,
                           .payments = {{.id = "00001", .items = {{1, 100}}, .paid = true},
                                        {.id = "00002", .items = {{1, 100}}, .pre_way = "2", .paid = true},
                                        {.id = "00003", .items = {{1, 100}}, .paid = true, .lock = "1"},
                                        {.id = "00004", .items = {{1, 100}}},
                                        {.id = "00005", .items = {{1, 100}}, .pre_way = "3", .paid = true}}});
    // A listing has one row per item, so a student would appear once for each item. Every payment
    // here has a single item, which makes the ids unique.
    auto ids = [](const Search& s) {
        QStringList out;
        const Listing l = search(s).value();
        for (const QVariantList& r : l.rows) out << db::text(r[kStdID]).trimmed();
        return out;
    };
    const struct {
        Search s;
        QStringList expected;
    } cases[] = {
        {{.day = kDay}, {"00001", "00002", "00003"}},  // paid, way 1 or 2, locked or not, deleted or not
        {{.day = kDay, .way = "1"}, {"00001", "00003"}},
        {{.day = kDay, .way = "2"}, {"00002"}},
        {{.day = kDay, .sex = "女"}, {"00001"}},
        {{.day = kDay, .std_no_from = "9", .std_no_to = "10"}, {}},     // compared as texts
        {{.day = kDay, .cls_from = "2"}, {"00001", "00002", "00003"}},  // a class without a grade is ignored
        {{.day = kDay, .seat_to = "2"}, {"00001", "00002"}},
        {{.day = kDay, .name = "王小明 "}, {"00001", "00002", "00003"}},
        {{.day = kDay, .name = "王小"}, {}},
        {{.day = kDay.addDays(1)}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.s), c.expected) << c.s.way.toStdString() << c.s.name.toStdString();
}

TEST_F(StatalCore, OneItemSaveTotalsTheStoredItemsWithTheListedOne) {
    test::seed_student({.id = "00001"});
    test::seed_student({.id = "00002", .seat = 2});
    test::seed_collection({.day = kDay,
                           .agency = kSnapshot,
                           .payments = {{.id = "00001", .items = {{1, 1000}, {2, 500}, {3, 200}}, .paid = true},
                                        {.id = "00002", .items = {{1, 40}, {3, 40}}, .pre_way = "2", .paid = true}}});
    // The item condition narrows the listing to one row, although the save must still total all
    // the items of the day's payments.
    const Listing l = search({.day = kDay, .item = 2}).value();
    ASSERT_EQ(l.rows.size(), 1);
    QList<SaveRow> rows = save_rows(l.rows);
    // Replaces the stored 500, so 00001 comes to 1000 + 300 + 200 = 1500. Adding up the stored
    // items alone would give 1700.
    rows[0].amount = 300;
    // The listing's own statement and parameters are handed over so that the save can read the
    // items that were not listed.
    const SaveResult r = save_one(kDay, rows, l.all_items_sql, l.all_items_params, write_changed(l.rows, rows));
    EXPECT_TRUE(r.ok()) << r.ending.text.toStdString();
    // The payment without the item is recomputed from its stored items: 80 + 10 < 100.
    EXPECT_EQ(payments(), (QStringList{"00001,1,1500,7,1", "00002,1,80,10,2"}));
    EXPECT_EQ(items(), (QStringList{"1000", "300", "200", "40", "40"}));
}

TEST_F(StatalCore, AllItemsSaveCoversBothGroupsOfAStudentAndZeroTotals) {
    test::seed_student({.id = "00001"});
    test::seed_student({.id = "00002", .seat = 2});
    test::seed_collection({.day = kDay,
                           .agency = kSnapshot,
                           .payments = {{.id = "00001", .items = {{1, 100}}, .paid = true},
                                        {.id = "00002", .items = {{1, 100}, {2, 100}}, .pre_way = "2", .paid = true}}});
    // Group 2 differs only in its middle fee, so a save that used one group's snapshot for both
    // would show as 15 where 16 is expected.
    QVariantMap other = kSnapshot;
    other["BtwnFee"] = 16;
    test::seed_collection({.day = kDay,
                           .group = 2,
                           .agency = other,
                           .payments = {{.id = "00002", .items = {{1, 300}}, .pre_way = "2", .paid = true}}});
    const Listing l = search({.day = kDay}).value();
    QList<SaveRow> rows = save_rows(l.rows);
    // One row for 00001, two for 00002 in group 1 and one in group 2; the indexes below rely on
    // this order.
    ASSERT_EQ(rows.size(), 4);
    rows[0].amount = 0;    // 00001's only item
    rows[2].amount = 200;  // 00002's second item of group 1
    const SaveResult r = save_all(kDay, rows, write_changed(l.rows, rows));
    EXPECT_TRUE(r.ok()) << r.ending.text.toStdString();
    // 00001 falls to a total of 0 and so to fee 0 and way 3. 00002 has 100 + 200 = 300 in group 1
    // and an unchanged 300 in group 2, each with its own group's middle fee.
    EXPECT_EQ(payments(), (QStringList{"00001,1,0,0,3", "00002,1,300,15,2", "00002,2,300,16,2"}));
    EXPECT_EQ(items(), (QStringList{"0", "100", "200", "300"}));
}

TEST_F(StatalCore, AMissingSnapshotOrAFailedItemWriteSavesNothing) {
    test::seed_student({.id = "00001"});
    test::seed_collection(
        {.day = kDay, .agency = kSnapshot, .payments = {{.id = "00001", .items = {{1, 100}, {2, 100}}, .paid = true}}});
    test::seed_collection({.day = kDay, .group = 2, .payments = {{.id = "00001", .items = {{1, 100}}, .paid = true}}});
    const QStringList before_payments = payments(), before_items = items();
    const Listing l = search({.day = kDay}).value();
    QList<SaveRow> rows = save_rows(l.rows);
    // Every amount changes, so a single row written by either save below would show in the
    // comparison.
    for (SaveRow& r : rows) r.amount = 1;

    // Group 2's agency row goes: the walk stops there, silently.
    {
        // The inner block closes this connection before the save starts.
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("DELETE FROM KIV10_Agency WHERE GrpID = 2")));
    }
    SaveResult r = save_all(kDay, rows, write_changed(l.rows, rows));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.ending.text.isEmpty());
    EXPECT_EQ(payments(), before_payments);
    EXPECT_EQ(items(), before_items);

    // The item write-back fails after writing one row: the payments stay as they were too.
    rows = rows.mid(0, 2);
    // Only group 1's two rows are left, so the missing agency row no longer ends the save first.
    // The real amounts are written, then a statement on a column that does not exist fails, which
    // leaves written rows to be undone.
    const WriteItems failing = [&](db::Connection& c) {
        const db::Guarded w = write_changed(l.rows, rows)(c);
        if (!w) return w;
        return db::Guarded::of(db::exec(c, QStringLiteral("UPDATE KIV9_PayItem SET NoSuchColumn = 1")));
    };
    r = save_all(kDay, rows, failing);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.ending.text.isEmpty());
    EXPECT_EQ(payments(), before_payments);
    EXPECT_EQ(items(), before_items);
}

// A snapshot fee without value or beyond 16 bits, and a total beyond 32 bits, stop the
// save with nothing written and the value named in Chinese.
TEST_F(StatalCore, AnUnusableFeeOrTotalIsNamed) {
    test::seed_student({.id = "00001"});
    test::seed_collection({.day = kDay, .agency = kSnapshot, .payments = {{.id = "00001", .items = {{1, 100}}, .paid = true}}});
    const QStringList before_payments = payments(), before_items = items();
    const Listing l = search({.day = kDay}).value();
    const struct {
        const char* what;
        const char* agency;  // the snapshot's change, undone after
        // 2147483648 is one more than the largest signed 32-bit value. The other two rows keep the
        // stored 100, so only the fee can stop them.
        qint64 amount;
        QString text;
    } cases[] = {
        {"fee without value", "SmallFee = NULL", 100,
         QStringLiteral("收款資料的手續費不完整(臨櫃手續費(未滿下限)),此項於產生收款資料時由學校手續費設定帶入")},
        {"fee beyond 16 bits", "TranFee = 40000", 100, QStringLiteral("溢位:收款資料的手續費 轉帳手續費")},
        {"total beyond 32 bits", "TranFee = 7", 2147483648LL, QStringLiteral("溢位:繳費總金額")},
    };
    // The payment is a transfer, yet a missing SmallFee stops it: the snapshot must be complete
    // even where the fee is not the one charged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            db::Connection conn;
            ASSERT_TRUE(db::exec(conn, QStringLiteral("UPDATE KIV10_Agency SET ") + QLatin1String(c.agency)));
        }
        // Built anew from the listing in each round, so the amount of the previous case does not
        // carry over.
        QList<SaveRow> rows = save_rows(l.rows);
        rows[0].amount = c.amount;
        const SaveResult r = save_all(kDay, rows, write_changed(l.rows, rows));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.ending.text, c.text);
        EXPECT_EQ(payments(), before_payments);
        EXPECT_EQ(items(), before_items);
        db::Connection conn;
        // The cases share one database, so both columns that a case may have changed are put back
        // before the next one.
        ASSERT_TRUE(db::exec(conn, QStringLiteral("UPDATE KIV10_Agency SET SmallFee = 10, TranFee = 7")));
    }
}
