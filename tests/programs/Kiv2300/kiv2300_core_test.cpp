// Program 2300's listing and saves called directly.
#include "kiv2300_core.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

// Must stay in the global namespace, where QString is declared, or googletest would not find it
// and failures would not show the text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p2300;

namespace {

const QDate kDay(2026, 9, 1);

// Turns each row into one string with commas between the fields, so that a whole result can be
// compared at once. A null becomes "-", which keeps it apart from an empty text.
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

// Keeps the order and number of the rows, because write() matches a save row to its listing row by
// position.
QList<SaveRow> save_rows(const QList<QVariantList>& listing) {
    QList<SaveRow> rows;
    for (const QVariantList& v : listing) rows << collection::save_row(v);
    return rows;
}

// Writes the amounts as the grid would, by the item row's key.
WriteItems write(const QList<QVariantList>& listing, const QList<SaveRow>& rows) {
    // Captures copies of both lists. A row changed afterwards is not seen by a function already
    // made, so a test calls write() again after each change. Only amounts that differ from the
    // listing are updated, and the first failure ends the loop and is handed back to the save.
    return [=](db::Connection& c) {
        db::Outcome o;
        for (int i = 0; i < rows.size() && o; ++i)
            if (rows[i].amount != db::number(listing[i][kItemAmt]))
                o = db::exec(c, QStringLiteral("UPDATE KIV9_PayItem SET ItemAmt = ? WHERE rowid = ?"),
                             {rows[i].amount, listing[i][kRowKey]});
        return db::Guarded::of(o);
    };
}

// Calls the search and save functions without a window, on a school with two groups and three
// items.
class Kiv2300CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
        test::seed_item(3, QStringLiteral("書籍費"));
    }
    // As a member it is constructed before SetUp runs, so it is in place when the seeding starts.
    test::TempRoot root;
};

}  // namespace

// Seven of the ten students have a payment, and just two of those may be listed. The others each
// differ in some way that keeps them out.
TEST_F(Kiv2300CoreTest, ListsOnlyOpenPaymentsAndRewritesTheGradeTextsSearched) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_student({.id = QStringLiteral("00002"), .seat = 2});
    test::seed_student({.id = QStringLiteral("00003"), .seat = 3});
    test::seed_student({.id = QStringLiteral("00004"), .seat = 4});
    test::seed_student({.id = QStringLiteral("00005"), .seat = 5});
    test::seed_student({.id = QStringLiteral("00006"), .seat = 6, .deleted = true});
    test::seed_student({.id = QStringLiteral("00007"), .seat = 7});
    test::seed_student({.id = QStringLiteral("00008"), .grade = 3});
    test::seed_student({.id = QStringLiteral("00009"), .grade = 3, .deleted = true});
    test::seed_student({.id = QStringLiteral("00010"), .grade = 4});
    // 00001 is locked, 00002 paid, 00003 has a failure code, 00004 is marked Unusual, and 00005
    // has pre_way 3 and no items. 00006 is a deleted student but still listed, and 00007 has two
    // items and so gives two rows.
    test::seed_collection(
        {.day = kDay,
         .payments = {
             {.id = QStringLiteral("00001"), .items = {{1, 100}}, .lock = QStringLiteral("1")},
             {.id = QStringLiteral("00002"), .items = {{1, 100}}, .paid = true},
             {.id = QStringLiteral("00003"), .items = {{1, 100}}, .fail_fac = QStringLiteral("01")},
             {.id = QStringLiteral("00004"), .items = {{1, 100}}, .more = {{QStringLiteral("Unusual"), QStringLiteral("a")}}},
             {.id = QStringLiteral("00005"), .pre_way = QStringLiteral("3")},
             {.id = QStringLiteral("00006"), .items = {{1, 100}}},
             {.id = QStringLiteral("00007"), .items = {{1, 100}, {2, 5}}, .pre_way = QStringLiteral("2")}}});
    Listing l = search({.day = kDay}).value();
    QStringList ids;
    for (const QVariantList& r : l.rows) ids << db::text(r[kStdID]) + QLatin1Char('/') + db::text(r[kItemID]);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("00006/1"), QStringLiteral("00007/1"), QStringLiteral("00007/2")}));

    // The item narrows the rows to 00007/2, but the statement returned with them still covers all
    // 3 item rows. A one-item save needs it to find the amounts that are not on the grid.
    l = search({.day = kDay, .item = 2}).value();
    EXPECT_EQ(l.rows.size(), 1);
    db::Connection c;
    EXPECT_EQ(test::select_rows(c, l.all_items_sql, l.all_items_params).size(), 3);
}

// The search itself writes to KIV7_Student. No payment is seeded here, so the rewrite cannot
// depend on the listing finding any rows.
TEST_F(Kiv2300CoreTest, AGradeSearchRewritesOnlyItsLiveStudents) {
    test::seed_student({.id = QStringLiteral("00001"), .grade = 3});
    test::seed_student({.id = QStringLiteral("00002"), .grade = 3, .deleted = true});
    test::seed_student({.id = QStringLiteral("00003"), .grade = 4});
    db::Connection c;
    // The same odd mark on every student shows afterwards which rows the search touched.
    ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV7_Student SET Str_Grade = 'x'")).ok);
    ASSERT_TRUE(search({.day = kDay, .grade = QStringLiteral("3")}).ok());
    // Only 00001 turns from x to 3: 00002 has the grade but is deleted, and 00003 is in grade 4.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT Str_Grade FROM KIV7_Student ORDER BY StdID")),
              (QStringList{QStringLiteral("3"), QStringLiteral("x"), QStringLiteral("x")}));
}

// The grid holds item 3 alone, yet the payment's total must cover all three items, and the fee
// must follow from that full total.
TEST_F(Kiv2300CoreTest, OneItemSaveSumsTheOtherItemsFromTheDatabase) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_collection(
        {.day = kDay,
         .agency = {{QStringLiteral("SmallFee"), 5}, {QStringLiteral("SndAmt"), 1000}, {QStringLiteral("BtwnFee"), 15}},
         .payments = {{.id = QStringLiteral("00001"), .items = {{1, 300}, {2, 400}, {3, 500}}, .pre_way = QStringLiteral("2")}}});
    const Listing l = search({.day = kDay, .item = 3}).value();
    ASSERT_EQ(l.rows.size(), 1);
    QList<SaveRow> rows = save_rows(l.rows);
    // The listing keeps its 500, and that difference from 700 is what makes write() update the
    // row.
    rows[0].amount = 700;
    const SaveResult r = save_one(kDay, rows, l.all_items_sql, l.all_items_params, write(l.rows, rows));
    ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
    // 300 + 400 from the database and 700 from the grid make 1400. That is above the SndAmt of
    // 1000, and the fee is the 15 of BtwnFee; the 700 alone would lie below 1000.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT PayAmt, Fee, PreWay FROM KIV8_Payment")), QStringList{QStringLiteral("1400,15,2")});
    EXPECT_EQ(rows_of(QStringLiteral("SELECT ItemAmt FROM KIV9_PayItem ORDER BY ItemID")),
              (QStringList{QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("700")}));
}

// One payment with a zero total must stop the save for every student in it, even those whose own
// totals are fine.
TEST_F(Kiv2300CoreTest, ATotalOfZeroRefusesAndWritesNothing) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_student({.id = QStringLiteral("00002"), .grade = 3, .cls = 2, .seat = 15});
    test::seed_collection({.day = kDay,
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 300}, {2, -100}}},
                                        {.id = QStringLiteral("00002"), .items = {{1, 300}}}}});
    const QStringList before = rows_of(QStringLiteral("SELECT * FROM KIV8_Payment ORDER BY StdID"));
    const Listing l = search({.day = kDay}).value();
    QList<SaveRow> rows = save_rows(l.rows);
    // Two item rows for 00001 and one for 00002, so index 2 below is the only item of 00002.
    ASSERT_EQ(rows.size(), 3);
    rows[2].amount = 0;  // 00002 (grade 3) comes after grade 1
    SaveResult r = save_all(kDay, rows, write(l.rows, rows));
    EXPECT_FALSE(r.ok());
    // The message names the student by grade 3, class 2 and seat 15, the values seeded for 00002.
    EXPECT_EQ(r.ending.text, QStringLiteral("3年2班15號\r 繳費總金額必須大於零,才能存檔"));
    // The stored 300 remains although write() was given a 0 for this row. The payment rows are
    // compared in full as well, since 00001 must not have been totalled either.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT ItemAmt FROM KIV9_PayItem WHERE StdID = '00002'")),
              QStringList{QStringLiteral("300")});
    EXPECT_EQ(rows_of(QStringLiteral("SELECT * FROM KIV8_Payment ORDER BY StdID")), before);
    // One above the refused total. write() is called anew, because the earlier function still
    // holds the 0.
    rows[2].amount = 1;
    r = save_all(kDay, rows, write(l.rows, rows));
    ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
    // A negative item stays as long as its payment's total is above 0.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT trim(StdID), PayAmt FROM KIV8_Payment ORDER BY StdID")),
              (QStringList{QStringLiteral("00001,200"), QStringLiteral("00002,1")}));
}

// The same student owes on the same day in two groups, so a fee taken from the wrong schedule
// would show as a swapped 7 or 9.
TEST_F(Kiv2300CoreTest, EachGroupWithItsOwnScheduleAndNoScheduleIsSilent) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_collection({.day = kDay,
                           .agency = {{QStringLiteral("TranFee"), 7}},
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 300}}}}});
    test::seed_collection({.day = kDay,
                           .group = 2,
                           .agency = {{QStringLiteral("TranFee"), 9}},
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 50}}}}});
    // No group is given, so the search returns both payments, one item row each.
    const Listing l = search({.day = kDay, .name = QStringLiteral("王小明")}).value();
    ASSERT_EQ(l.rows.size(), 2);
    // An empty write step is accepted: no item amount changes, but total and fee are still worked
    // out and stored for each payment.
    ASSERT_TRUE(save_all(kDay, save_rows(l.rows), {}).ok());
    EXPECT_EQ(rows_of(QStringLiteral("SELECT GrpID, PayAmt, Fee FROM KIV8_Payment ORDER BY GrpID")),
              (QStringList{QStringLiteral("1,300,7"), QStringLiteral("2,50,9")}));
    db::Connection c;
    // The payment of group 2 stays while its schedule goes, and the rows listed earlier are saved
    // once more.
    ASSERT_TRUE(db::exec(c, QStringLiteral("DELETE FROM KIV10_Agency WHERE GrpID = 2")).ok);
    const SaveResult r = save_all(kDay, save_rows(l.rows), {});
    EXPECT_FALSE(r.ok());
    // The failure carries no text, so a caller has to go by ok() and cannot take an empty message
    // for success.
    EXPECT_TRUE(r.ending.text.isEmpty());
}
