// Program 2320's listing, save and delete called directly.
#include "kiv2320_core.h"

#include "app/clock.h"
#include "db/database.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

// Exercises listing, saving and deleting of payments against a freshly seeded database, with the
// clock held at a known instant. Each test seeds students and collections, reads them back as
// listing rows, turns those into save rows with edited amounts, and passes both to a save along
// with a callback that writes the items. A listing and its save rows are matched by position, so
// neither may be reordered or filtered on its own. Results are checked by reading tables straight
// from SQL as comma-joined text, with a dash for Null.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p2320;
using test::CollectionSeed;
using test::PaymentSeed;

namespace {

const QDate kDay(2026, 9, 1);
// The 600 ms are deliberate: the log stamps expected below read 14:30:15, so a fraction must be
// dropped, not rounded up to 16.
const QDateTime kNow(QDate(2026, 10, 5), QTime(14, 30, 15, 600));

// Opens its own connection, so it sees what is stored and not the state of a caller's objects.
// Null becomes "-", which keeps it apart from an empty string (nothing between two commas) and
// from 0. A statement that finds no rows gives an empty list.
QStringList rows_of(const QString& statement, const QVariantList& params = {}) {
    db::Connection c;
    QStringList out;
    for (const QVariantList& r : test::select_rows(c, statement, params)) {
        QStringList fields;
        for (const QVariant& v : r) fields << (v.isNull() ? QStringLiteral("-") : v.toString());
        out << fields.join(QLatin1Char(','));
    }
    return out;
}

// Keeps the order and length of the listing, because write() below finds the key of rows[i] in
// listing[i].
QList<SaveRow> save_rows(const QList<QVariantList>& listing) {
    QList<SaveRow> rows;
    for (const QVariantList& v : listing) rows << save_row(v);
    return rows;
}

// Writes the amounts as the grid would, by the item row's key.
WriteItems write(const QList<QVariantList>& listing, const QList<SaveRow>& rows) {
    // Captures copies of both lists, so amounts must be edited before write() is called; later
    // edits would not reach the database.
    return [=](db::Connection& c) {
        db::Outcome o;
        // The loop ends at the first failed update, and that outcome is the one returned. Rows
        // whose amount equals the listed one are skipped, so an unedited save updates no item
        // here.
        for (int i = 0; i < rows.size() && o; ++i)
            if (rows[i].amount != db::number(listing[i][kItemAmt]))
                o = db::exec(c, QStringLiteral("UPDATE KIV9_PayItem SET ItemAmt = ? WHERE rowid = ?"),
                             {rows[i].amount.value_or(0), listing[i][kRowKey]});
        return db::Guarded::of(o);
    };
}

// Leaves way, name and std_no at their defaults; a test that needs to narrow further sets them on
// the returned value.
Search seat(int seat, int grade = 1, int cls = 1) {
    return {.day = kDay, .group = 1, .grade = QString::number(grade), .cls = QString::number(cls), .seat = QString::number(seat)};
}

// The temp root is a member, so it is in place before SetUp seeds anything and goes away after
// TearDown. The clock is set before seeding and reset afterwards so that the fixed time does not
// carry over into later tests.
class Kiv2320CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::clock::set(kNow);
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
    }
    void TearDown() override { app::clock::reset(); }
    test::TempRoot root;
};

}  // namespace

TEST_F(Kiv2320CoreTest, ListsOneSeatsUnpaidAndFailedPaymentsDeletedStudentFirst) {
    test::seed_student({.id = QStringLiteral("00009")});  // the live student of seat 1
    test::seed_student({.id = QStringLiteral("00001"), .deleted = true});
    test::seed_student({.id = QStringLiteral("00002"), .deleted = true});
    test::seed_student({.id = QStringLiteral("00003"), .deleted = true});
    test::seed_student({.id = QStringLiteral("00004"), .deleted = true});
    test::seed_student({.id = QStringLiteral("00005"), .seat = 2});
    test::seed_student({.id = QStringLiteral("00006"), .cls = 2, .deleted = false});
    // Each payment differs in one reason to be listed or not. 00002 and 00003 are paid, the latter
    // with a null failure code, and must stay out, while 00001 is paid with code 01 and must
    // appear. 00005 sits in another seat and 00006 in another class. The items of 00009 are seeded
    // 2 before 1 to show that the listing sorts them.
    test::seed_collection(
        {.day = kDay,
         .written_off = true,
         .payments = {
             {.id = QStringLiteral("00009"), .items = {{2, 20}, {1, 10}}, .lock = QStringLiteral("1")},
             {.id = QStringLiteral("00001"), .items = {{1, 100}}, .paid = true, .fail_fac = QStringLiteral("01")},
             {.id = QStringLiteral("00002"), .items = {{1, 100}}, .paid = true},
             {.id = QStringLiteral("00003"), .items = {{1, 100}}, .paid = true, .more = {{QStringLiteral("FailFac"), QString()}}},
             {.id = QStringLiteral("00004"), .items = {{1, 100}, {2, 50}}, .pre_way = QStringLiteral("2")},
             {.id = QStringLiteral("00005"), .items = {{1, 100}}},
             {.id = QStringLiteral("00006"), .items = {{1, 100}}}}});
    db::Connection c;
    // Marks every student after seeding and before the search, so that any grade text other than x
    // found later was written by the search itself. The rewrite covers the class and not just the
    // seat: 00005 in seat 2 is expected to change too.
    ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV7_Student SET Str_Grade = 'x'")).ok);

    QStringList ids;
    const QList<QVariantList> listed = search(seat(1)).value();
    for (const QVariantList& r : listed) ids << db::text(r[kStdID]) + QLatin1Char('/') + db::text(r[kItemID]);
    // The paid one with a code, the locked one and the deleted students'; each payment's rows together.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("00001/1"), QStringLiteral("00004/1"), QStringLiteral("00004/2"),
                                QStringLiteral("00009/1"), QStringLiteral("00009/2")}));
    // Only the live students of the class searched get their grade text.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT trim(StdID), Str_Grade FROM KIV7_Student WHERE Str_Grade <> 'x' ORDER BY 1")),
              (QStringList{QStringLiteral("00005,1"), QStringLiteral("00009,1")}));

    // 00004 is the one payment seeded with pre_way 2, and its two items make the two rows.
    Search counter = seat(1);
    counter.way = QStringLiteral("2");
    EXPECT_EQ(list_rows(counter).value().size(), 2);
    Search by_no = seat(1);
    by_no.name = QStringLiteral("王小明");
    by_no.std_no = QStringLiteral("zzz");
    EXPECT_TRUE(list_rows(by_no).value().isEmpty());
}

// One save over students of every kind: what each payment row becomes.
TEST_F(Kiv2320CoreTest, SaveRewritesEachPaymentByHowItWasWrittenOff) {
    struct Case {
        const char* what;
        PaymentSeed payment;
        const char* after;  // PayStas, PayAmt, Fee, PreWay, RealAmt, Unusual, Unequal, NetFee ("-": Null, never written)
    };
    // Seeds a payment as already written off, with both mismatch flags raised. A matching save has
    // to clear them, to an empty string and 0, while a mismatch leaves b and 1 standing.
    auto off = [](const char* way, qint64 real) {
        return QVariantMap{{QStringLiteral("PayWay"), QLatin1String(way)},
                           {QStringLiteral("RealAmt"), real},
                           {QStringLiteral("Unusual"), QStringLiteral("b")},
                           {QStringLiteral("Unequal"), true}};
    };
    // Items start at 600 + 300 = 900 and are saved as 600 + 400 = 1000, so 1000 in the second
    // column shows a rewritten row and 900 an untouched one. What counts as received in full
    // depends on PayWay: ways 1 and 2 need amount plus the row's fee (1000 + 10 = 1010, 1000 + 12
    // = 1012), way 4 the bare 1000, and way 5 the amount plus the Net fee (1000 + 5 = 1005). One
    // unit less, as in 1009, turns the status to 0. Way 1 also clears RealAmt on a match, where
    // the others keep it.
    const Case cases[] = {
        {"transfer received with its fee", {.fee = 10, .more = off("1", 1010)}, "1,1000,10,1,-,,0,0"},
        {"transfer received short", {.fee = 10, .more = off("1", 1009)}, "0,1000,10,1,1009,b,1,0"},
        {"counter keeps what it took",
         {.pre_way = QStringLiteral("2"), .fee = 12, .more = off("2", 1012)},
         "1,1000,12,2,1012,,0,5"},
        {"counter received short", {.pre_way = QStringLiteral("2"), .fee = 12, .more = off("2", 900)}, "0,1000,12,2,900,b,1,5"},
        {"ATM received the amount", {.pre_way = QStringLiteral("2"), .fee = 12, .more = off("4", 1000)}, "1,1000,12,2,1000,,0,5"},
        {"ATM received more", {.pre_way = QStringLiteral("2"), .fee = 12, .more = off("4", 1012)}, "0,1000,12,2,1012,b,1,5"},
        {"net ATM received with its Net fee",
         {.pre_way = QStringLiteral("2"), .fee = 12, .more = off("5", 1005)},
         "1,1000,12,2,1005,,0,5"},
        {"cash is left alone", {.fee = 7, .more = off("3", 1000)}, "0,900,7,1,1000,b,1,-"},
        {"store is left alone", {.fee = 7, .more = off("6", 1000)}, "0,900,7,1,1000,b,1,-"},
        {"failed and paid keeps its fee", {.fee = 7, .paid = true, .fail_fac = QStringLiteral("01")}, "1,1000,7,1,-,-,0,0"},
        {"unpaid takes the new fee", {.fee = 7}, "0,1000,10,1,-,-,0,0"},
        {"nothing due stays nothing due", {.pre_way = QStringLiteral("3"), .fee = 0}, "0,0,0,3,-,-,0,0"},
    };
    // This 5 is the Net fee behind the 1005 case, and it is what the rewritten rows with PreWay 2
    // show in their last column.
    CollectionSeed collection{.day = kDay, .written_off = true, .agency = {{QStringLiteral("NetExcdFee"), 5}}};
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives both the id and the seat, so case 7 is student 00007 alone in seat 7,
        // and each case can be listed by itself.
        const QString id = QStringLiteral("%1").arg(++n, 5, 10, QLatin1Char('0'));
        test::seed_student({.id = id, .seat = n});
        PaymentSeed p = c.payment;
        p.id = id;
        p.items = {{1, 600}, {2, 300}};
        collection.payments << p;
    }
    test::seed_collection(collection);

    QList<SaveRow> rows;
    QList<QVariantList> listing;
    // Listing seat by seat appends rows and listing in step, which keeps their positions matched
    // across all cases. The size check after it proves that every case was listed with both its
    // items.
    for (int s = 1; s <= n; ++s) {
        Search one = seat(s);
        const QList<QVariantList> l = list_rows(one).value();
        listing += l;
        rows += save_rows(l);
    }
    ASSERT_EQ(rows.size(), 2 * n);
    // Has to come before write() copies the rows in the save below.
    for (SaveRow& r : rows)
        if (*r.amount == 300) r.amount = 400;
    const SaveResult r = save(kDay, rows, QStringLiteral("58203"), write(listing, rows));
    ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();

    // Restarting the count rebuilds the same ids in the same order as during seeding.
    n = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("%1").arg(++n, 5, 10, QLatin1Char('0'));
        const QStringList after =
            rows_of(QStringLiteral("SELECT PayStas, PayAmt, Fee, PreWay, RealAmt, Unusual, Unequal, NetFee FROM KIV8_Payment "
                                   "WHERE StdID = ?"),
                    {id});
        EXPECT_EQ(after, QStringList{QLatin1String(c.after)}) << c.what;
    }
}

TEST_F(Kiv2320CoreTest, LogsHoldTheOldRowsUnderOneStampPerSave) {
    test::seed_student({.id = QStringLiteral("00001"), .deleted = true});
    test::seed_student({.id = QStringLiteral("00002")});
    test::seed_collection({.day = kDay,
                           .written_off = true,
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 1000}, {2, 500}}},
                                        {.id = QStringLiteral("00002"), .items = {{1, 700}}, .fee = 8}}});
    const QList<QVariantList> listing = search(seat(1)).value();
    QList<SaveRow> rows = save_rows(listing);
    ASSERT_EQ(rows.size(), 3);
    // Index 1 is item 2 of 00001, going from 500 to 800. The item log must still show 500 and the
    // payment log 1500, the sum before the edit. 00002 is not edited, yet it is logged as well,
    // since logging follows the rows saved and not the rows changed.
    rows[1].amount = 800;
    ASSERT_TRUE(save(kDay, rows, QStringLiteral("58203"), write(listing, rows)).ok());
    EXPECT_EQ(rows_of(QStringLiteral("SELECT trim(stdid), TranDay, Grpid, updtime, itemid, itemamt FROM KIV18_Payitem_log "
                                     "ORDER BY stdid, itemid")),
              (QStringList{QStringLiteral("00001,2026-09-01,1,2026-10-05 14:30:15,1,1000"),
                           QStringLiteral("00001,2026-09-01,1,2026-10-05 14:30:15,2,500"),
                           QStringLiteral("00002,2026-09-01,1,2026-10-05 14:30:15,1,700")}));
    EXPECT_EQ(rows_of(QStringLiteral("SELECT trim(stdid), TranDay, Grpid, PayAmt, Fee, Payway, User_id, updtime "
                                     "FROM KIV17_PayMent_log ORDER BY stdid")),
              (QStringList{QStringLiteral("00001,2026-09-01,1,1500,10,-,58203,2026-10-05 14:30:15"),
                           QStringLiteral("00002,2026-09-01,1,700,8,-,58203,2026-10-05 14:30:15")}));
    EXPECT_EQ(rows_of(QStringLiteral("SELECT ItemAmt FROM KIV9_PayItem ORDER BY StdID, ItemID")),
              (QStringList{QStringLiteral("1000"), QStringLiteral("800"), QStringLiteral("700")}));

    // Saved again later: a second set of rows with the amounts as they now are.
    app::clock::set(kNow.addSecs(60));
    // The listing is read again, so the old total is now 1000 + 800 = 1800. An empty item writer
    // is accepted: the save succeeds and still logs.
    ASSERT_TRUE(save(kDay, save_rows(list_rows(seat(1)).value()), QStringLiteral("58203"), {}).ok());
    EXPECT_EQ(rows_of(QStringLiteral("SELECT PayAmt, updtime FROM KIV17_PayMent_log WHERE stdid = '00001' ORDER BY updtime")),
              (QStringList{QStringLiteral("1500,2026-10-05 14:30:15"), QStringLiteral("1800,2026-10-05 14:31:15")}));
}

// Whatever stops a save, nothing of it remains: logs, payments and items as before.
TEST_F(Kiv2320CoreTest, AStoppedSaveLeavesNothing) {
    test::seed_student({.id = QStringLiteral("00001"), .deleted = true});
    test::seed_student({.id = QStringLiteral("00002"), .grade = 3, .cls = 2, .seat = 15});
    db::Connection c;
    // Puts both students, the deleted one included, into grade 3, class 2, seat 15, so that one
    // search lists them together and the refusal message has a distinctive seat to name.
    ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV7_Student SET Grade = 3, ClsID = 2, SeatNo = 15")).ok);
    test::seed_collection({.day = kDay,
                           .written_off = true,
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 1000}}},
                                        {.id = QStringLiteral("00002"), .items = {{1, 700}}}}});
    const QList<QVariantList> listing = search(seat(15, 3, 2)).value();
    ASSERT_EQ(listing.size(), 2);
    // Whole rows are kept, not chosen columns, so a change to any field by a stopped save would
    // show in the comparisons below.
    const QStringList payments = rows_of(QStringLiteral("SELECT * FROM KIV8_Payment ORDER BY StdID"));
    const QStringList items = rows_of(QStringLiteral("SELECT * FROM KIV9_PayItem ORDER BY StdID"));

    struct Stop {
        const char* what;
        QList<SaveRow> rows;
        WriteItems write;
        QString message;
    };
    // The first student's 900 is a valid change and the second's 0 is not. A save that kept the
    // work done before the refusal would therefore be caught.
    QList<SaveRow> zero = save_rows(listing);
    zero[0].amount = 900;
    zero[1].amount = 0;
    // An amount with no value differs from 0: it has its own message, and that message names no
    // seat.
    QList<SaveRow> empty_cell = save_rows(listing);
    empty_cell[1].amount.reset();
    // 2147483648 is one more than the largest signed 32-bit integer, 2147483647.
    QList<SaveRow> too_big = save_rows(listing);
    too_big[0].amount = 2147483648LL;
    // Plays an item writer that fails inside the save; its error text must come back unchanged as
    // the message of the ending.
    const WriteItems refused = [](db::Connection&) {
        return db::Guarded::failed(db::Outcome{false, db::ErrorKind::Other, 1, QStringLiteral("disk")});
    };
    const Stop stops[] = {
        {"second student at 0", zero, write(listing, zero), QStringLiteral("3年2班15號\r 繳費總金額必須大於零,才能存檔")},
        {"an empty amount", empty_cell, {}, QStringLiteral("繳費項目金額空白,請輸入")},
        {"a total beyond 32 bits", too_big, {}, QStringLiteral("溢位:繳費總金額")},
        {"the items refused", save_rows(listing), refused, QStringLiteral("disk")},
    };
    for (const Stop& s : stops) {
        const SaveResult r = save(kDay, s.rows, QStringLiteral("58203"), s.write);
        EXPECT_FALSE(r.ok()) << s.what;
        EXPECT_EQ(r.ending.text, s.message) << s.what;
        EXPECT_EQ(rows_of(QStringLiteral("SELECT * FROM KIV8_Payment ORDER BY StdID")), payments) << s.what;
        EXPECT_EQ(rows_of(QStringLiteral("SELECT * FROM KIV9_PayItem ORDER BY StdID")), items) << s.what;
        EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV17_PayMent_log UNION ALL "
                                         "SELECT count(*) FROM KIV18_Payitem_log")),
                  (QStringList{QStringLiteral("0"), QStringLiteral("0")}))
            << s.what;
    }
    // A collection without its agency row ends silently.
    ASSERT_TRUE(db::exec(c, QStringLiteral("DELETE FROM KIV10_Agency")).ok);
    // The ending has no text here although the save failed, so a caller must test ok() and not the
    // message.
    const SaveResult r = save(kDay, save_rows(listing), QStringLiteral("58203"), {});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.ending.text.isEmpty());
}

TEST_F(Kiv2320CoreTest, DeleteTakesTheAgencyRowWithTheLastPaymentOnly) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_student({.id = QStringLiteral("00002"), .seat = 2});
    // Group 1 gets two payments with three items between them. Group 2 below gets one payment of
    // one item for the same student 00001, which must survive each deletion made in group 1.
    test::seed_collection({.day = kDay,
                           .written_off = true,
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 1000}, {2, 5}}},
                                        {.id = QStringLiteral("00002"), .items = {{1, 1000}}, .lock = QStringLiteral("1")}}});
    test::seed_collection(
        {.day = kDay, .group = 2, .written_off = true, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 9}}}}});
    // Reads as items/payments/agencies/payment log/item log. The seeded state is 4/3/2/0/0, and
    // the last two stay 0 throughout because deleting writes no log rows.
    auto counts = [] {
        return rows_of(
            QStringLiteral("SELECT (SELECT count(*) FROM KIV9_PayItem) || '/' || (SELECT count(*) FROM KIV8_Payment) || '/' || "
                           "(SELECT count(*) FROM KIV10_Agency) || '/' || (SELECT count(*) FROM KIV17_PayMent_log) || '/' || "
                           "(SELECT count(*) FROM KIV18_Payitem_log)"));
    };
    db::Connection c;
    // A failing payment delete brings the deleted items back.
    ASSERT_TRUE(db::exec(c, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON KIV8_Payment BEGIN "
                                           "SELECT RAISE(ABORT, 'payment refused'); END"))
                    .ok);
    // The group is fixed at 1, so a deletion that ignored the group would show up in the counts of
    // group 2's rows.
    const auto del = [](const char* id) { return delete_payment(kDay, 1, QLatin1String(id), QStringLiteral("王小明"), {}); };
    const app::Ending refused = del("00001");
    EXPECT_TRUE(refused.failed);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("payment refused"))) << refused.text.toStdString();
    EXPECT_EQ(counts(), QStringList{QStringLiteral("4/3/2/0/0")});
    // The trigger has to go first, or the deletions that follow would be refused as well.
    ASSERT_TRUE(db::exec(c, QStringLiteral("DROP TRIGGER refuse")).ok);

    // Taken while two payments remain, to show that deleting one of them leaves the agency row
    // unchanged in every column.
    const QStringList agency = rows_of(QStringLiteral("SELECT * FROM KIV10_Agency WHERE GrpID = 1"));
    ASSERT_TRUE(del("00001"));
    EXPECT_EQ(counts(), QStringList{QStringLiteral("2/2/2/0/0")});
    EXPECT_EQ(rows_of(QStringLiteral("SELECT * FROM KIV10_Agency WHERE GrpID = 1")), agency);
    // A payment gone since it was listed is named, and nothing else goes.
    const app::Ending gone = del("00001");
    EXPECT_TRUE(gone.failed);
    EXPECT_TRUE(gone.text.contains(QStringLiteral("王小明"))) << gone.text.toStdString();
    EXPECT_EQ(counts(), QStringList{QStringLiteral("2/2/2/0/0")});
    // The last payment of group 1 takes its item and the group's agency row along, from 2/2/2 to
    // 1/1/1. What is left belongs to group 2.
    ASSERT_TRUE(del("00002"));
    EXPECT_EQ(counts(), QStringList{QStringLiteral("1/1/1/0/0")});
    EXPECT_EQ(rows_of(QStringLiteral("SELECT GrpID FROM KIV10_Agency")), QStringList{QStringLiteral("2")});
}
