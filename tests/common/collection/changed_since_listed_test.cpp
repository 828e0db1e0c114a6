/*
 * Checks that a listing's rows are compared with the database as it stands now and that the
 * payments changed since are named by student. Each case seeds a day's payments, keeps the rows as
 * a listing would hold them, alters student 7 behind the listing's back, and then asks
 * changed_values for the differences. The whole table of cases runs once for each listing size, so
 * both ways of reading must give the same answer.
 */
#include "collection/item_listing.h"

#include "db/database.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

const QDate kDay(2026, 9, 1);
constexpr qint64 kFee = 500;

// Pads with zeros to five digits, so 7 becomes "00007"; the seeds, the listed rows and the SQL
// parameters share this form and would not match without it.
QString id_of(int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

// `students` payments of two items, 300 and 500 (PayAmt 800), listed as they stand.
QList<collection::SaveRow> seed_and_list(int students) {
    test::seed_group(1, QStringLiteral("註冊費"));
    QList<test::PaymentSeed> payments;
    QList<collection::SaveRow> listed;
    for (int n = 1; n <= students; ++n) {
        test::seed_student({.id = id_of(n), .seat = n, .name = QStringLiteral("學生%1").arg(n)});
        payments << test::PaymentSeed{.id = id_of(n), .items = {{1, 300}, {2, kFee}}};
        // The int cast keeps both pairs of one type; with kFee's qint64 the braced list would have
        // no common element type and would not compile.
        for (const auto& [item, amount] : {std::pair{1, 300}, std::pair{2, int(kFee)}}) {
            collection::SaveRow r;
            r.std_id = id_of(n);
            r.group = 1;
            r.grade = 1, r.cls = 1, r.seat = n;
            r.item = item;
            // Both amounts start equal, so a row carries no edit of its own and a reported
            // difference can come from the database alone.
            r.amount = r.listed_amount = amount;
            r.listed_total = 800;
            r.name = QStringLiteral("學生%1").arg(n);
            listed << r;
        }
    }
    test::seed_collection({.day = kDay, .payments = payments});
    return listed;
}

void write(const QString& sql, const QVariantList& params) {
    db::Connection c;
    // A failed assertion here leaves this helper but not the calling test, which runs on with the
    // failure recorded.
    ASSERT_TRUE(db::exec(c, sql, params).ok) << sql.toStdString();
}

// What another window did to student 7 since the listing, and whether it is found:
// a small listing reads its payments one by one, a large one the day's payments at once.
struct Case {
    const char* what;
    std::function<void()> meanwhile;
    QStringList named;
};

class ChangedSinceListed : public testing::TestWithParam<int> {};

TEST_P(ChangedSinceListed, NamesExactlyThePaymentsChangedSinceTheListing) {
    const int students = GetParam();
    const QString seventh = QStringLiteral("1-1-7 學生7");
    // Student 7 has two listed rows, one for each item, yet is expected once in the names. The
    // cases on KIV8_Payment do not touch the item rows in their statement, so the payment itself
    // has to be compared too.
    const Case cases[] = {
        {"nothing changed", [] {}, {}},
        {"an item's amount",
         [] { write("UPDATE KIV9_PayItem SET ItemAmt = 600 WHERE StdID = ? AND ItemID = 2", {id_of(7)}); },
         {seventh}},
        {"the payment's total", [] { write("UPDATE KIV8_Payment SET PayAmt = 900 WHERE StdID = ?", {id_of(7)}); }, {seventh}},
        {"an item deleted", [] { write("DELETE FROM KIV9_PayItem WHERE StdID = ? AND ItemID = 1", {id_of(7)}); }, {seventh}},
        {"the payment deleted", [] { write("DELETE FROM KIV8_Payment WHERE StdID = ?", {id_of(7)}); }, {seventh}},
        {"another day's payment of the student",
         [] { write("UPDATE KIV8_Payment SET TranDay = '2026-09-02' WHERE StdID = ?", {id_of(7)}); },
         {seventh}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new root for each case keeps one case's change out of the next.
        test::TempRoot root;
        const QList<collection::SaveRow> listed = seed_and_list(students);
        k.meanwhile();
        db::Connection c;
        const db::Read<QList<collection::NamedRow>> changed = collection::changed_values(c, kDay, listed, true);
        ASSERT_TRUE(changed.ok());
        EXPECT_EQ(collection::row_names(*changed), k.named);
    }
}

// Below and above the size from which the day's payments are read at once.
INSTANTIATE_TEST_SUITE_P(Sizes, ChangedSinceListed, testing::Values(8, 80));

}  // namespace
