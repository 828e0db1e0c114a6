// Program 2210's work called directly: adding ticked students to a collection,
// the refusals before it, and removing students again.
#include "kiv2210_core.h"

#include "db/database.h"
#include "support/file_faults.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace
// where QString lives. Moved into the anonymous namespace below, it would no longer be picked up
// when a failed comparison prints its values.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p2210;

namespace {

// Every collection here falls on this one day, so tests that need several collections tell them
// apart by group number alone.
const QDate kDay(2026, 9, 1);

// Ticked students as a list shows them; the seeded name is the default one.
QList<Listed> students(const QStringList& ids) {
    // Only the id varies. The name matters where a refusal quotes the ticked student, as the
    // removal test checks.
    QList<Listed> out;
    for (const QString& id : ids) out << Listed{.std_id = id, .name = QStringLiteral("王小明")};
    return out;
}

// ASSERT_TRUE returns from this helper only, so after a failed statement the calling test is
// marked failed but still runs on. The connection closes on return, so no statement made here
// shares one with the code under test.
void sql(const QString& statement, const QVariantList& params = {}) {
    db::Connection c;
    ASSERT_TRUE(db::exec(c, statement, params).ok) << statement.toStdString();
}

// Flattens each row to one comma-joined string, so a whole result compares against a QStringList
// literal. NULL turns into "-", which keeps it distinct from an empty string.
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

// Takes every column of the agency, payment and item rows of one collection, so comparing two
// calls shows a change in any of them. The columns differ by table, hence the sort by position;
// the fixed table order keeps two snapshots comparable.
QStringList collection_rows(const QDate& day, int group) {
    QStringList all;
    for (const char* table : {"KIV10_Agency", "KIV8_Payment", "KIV9_PayItem"})
        all << rows_of(
            QStringLiteral("SELECT * FROM %1 WHERE TranDay = ? AND GrpID = ? ORDER BY 1, 2, 3, 4").arg(QLatin1String(table)),
            {day, group});
    return all;
}

// Each string reads id, amount, fee, PreWay, lock_data: "00003,700,10,2,0" is 700 due plus a fee
// of 10, with PreWay 2 for the counter, where 1 means transfer.
QStringList payments(int group = 1) {
    return rows_of(QStringLiteral("SELECT trim(StdID), PayAmt, Fee, PreWay, lock_data FROM KIV8_Payment WHERE TranDay = ? "
                                  "AND GrpID = ? ORDER BY StdID"),
                   {kDay, group});
}

QStringList items(int group = 1) {
    return rows_of(QStringLiteral("SELECT trim(StdID), ItemID, ItemAmt FROM KIV9_PayItem WHERE TranDay = ? AND GrpID = ? "
                                  "ORDER BY StdID, ItemID"),
                   {kDay, group});
}

// GoogleTest builds a new fixture object for each test, and the member root is constructed before
// SetUp runs, so it is in place before the first seed and lasts until the test body is over.
class AddTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
    }
    test::TempRoot root;
};

}  // namespace

TEST_F(AddTest, OneTransferStudentGivesTheSummaryAndTheAgencyRowOfANewCollection) {
    sql(
        QStringLiteral("UPDATE KIV2_School SET IsUseCVS = 1, CVSItem1 = 'A1', CVSSmallamt = 20001, CVSBtwnAmt = 40000, "
                       "CVSBtwnUserFee = 20, CVSSmallUserFee = 15, CVSSmallGiroFee = 10"));
    // Two items of 750000 make the 1500000 in the payment row. The summary adds the fee of 10 to
    // that, giving 1,500,010.
    test::seed_amount(1, 1, 1, 750000);
    test::seed_amount(1, 2, 1, 750000);
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_student({.id = QStringLiteral("00002"), .seat = 2});  // not ticked
    // The fourth argument is the giro box, which sends every payment to the counter; the fifth
    // allows existing payments to be replaced.
    const AddResult r = add_students(kDay, 1, students({QStringLiteral("00001")}), false, false);
    ASSERT_TRUE(r.ending.wrote && !r.ending.failed) << r.outcome.description.toStdString();
    EXPECT_EQ(collection::summary_text(r.totals),
              QStringLiteral("轉 帳 總 數       1 筆\r\r轉 帳 總 金 額  1,500,010 元\r\r臨 櫃 總 數       0 筆\r\r"
                             "臨 櫃 總 金 額  0 元"));
    EXPECT_EQ(payments(), QStringList{QStringLiteral("00001,1500000,10,1,0")});
    // One row per item for the ticked student. Four rows would mean the unticked 00002 was charged
    // as well.
    EXPECT_EQ(items().size(), 2);
    // The school's fees with the store; tiers 2 and 3 do not exist without CVSItem2.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT TranFee, IsUseCVS, CVSSmallamt, CVSBtwnAmt, CVSBtwnUserFee FROM KIV10_Agency")),
              QStringList{QStringLiteral("10,1,20001,0,0")});
}

TEST_F(AddTest, ClassAmountsGiroBoxIdentitiesAndNothingDue) {
    test::seed_amount(1, 1, 1, 1000);  // whole grade 1
    test::seed_amount(1, 2, 1, 500);
    // Having any amount of its own takes a class off the whole-grade amounts for all items, not
    // just the matching one. So 00002 owes 800 for item 1 and nothing for item 2, rather than 800
    // + 500.
    test::seed_amount(1, 1, 1, 800, 2);  // class 2 has its own amounts: no whole-grade rows
    test::seed_status(1, QStringLiteral("低收入戶"));
    // A partial reduction: item 1 falls from 1000 to 700 for a student holding this identity.
    test::seed_row(QStringLiteral("KIV5_StsItem"),
                   {{QStringLiteral("StsID"), 1}, {QStringLiteral("ItemID"), 1}, {QStringLiteral("subamt"), 300}});
    // A full waiver: item 2 falls from 500 to 0 whatever its amount is.
    test::seed_row(
        QStringLiteral("KIV5_StsItem"),
        {{QStringLiteral("StsID"), 1}, {QStringLiteral("ItemID"), 2}, {QStringLiteral("allsub"), QStringLiteral("V")}});
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_student({.id = QStringLiteral("00002"), .cls = 2});
    test::seed_student({.id = QStringLiteral("00003"), .seat = 3, .giro = true});
    test::seed_row(QStringLiteral("KIV14_StuStas"),
                   {{QStringLiteral("StdID"), QStringLiteral("00003")}, {QStringLiteral("StsID"), 1}});
    // A zero total yields no payment row at all, so 00004 is missing from the results below. That
    // differs from a zero item inside a payment that still has something due.
    test::seed_amount(1, 1, 3, 0);  // grade 3: nothing due
    test::seed_student({.id = QStringLiteral("00004"), .grade = 3});
    test::seed_student({.id = QStringLiteral("00005"), .deleted = true});

    QStringList all = {QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003"), QStringLiteral("00004"),
                       QStringLiteral("00005")};
    // The list offers no deleted student: one ticked was deleted after the listing, and nothing is written.
    const AddResult deleted = add_students(kDay, 1, students(all), true, false);
    EXPECT_TRUE(deleted.ending.failed && !deleted.ending.wrote);
    EXPECT_TRUE(deleted.ending.text.startsWith(QStringLiteral("資料在查詢後已被其他程式異動")));
    EXPECT_TRUE(payments().isEmpty());
    // Drops 00005, so the deleted student has to stay last in the list.
    all.removeLast();
    const AddResult r = add_students(kDay, 1, students(all), true, false);
    ASSERT_TRUE(r.ending.wrote && !r.ending.failed) << r.outcome.description.toStdString();
    // Chk_giro puts every payment at the counter; 00003 pays 700 + 0.
    EXPECT_EQ(payments(), (QStringList{QStringLiteral("00001,1500,15,2,0"), QStringLiteral("00002,800,10,2,0"),
                                       QStringLiteral("00003,700,10,2,0")}));
    // The waived item of 00003 keeps its row with amount 0, and 00002 has no row for item 2.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("00001,1,1000"), QStringLiteral("00001,2,500"), QStringLiteral("00002,1,800"),
                                    QStringLiteral("00003,1,700"), QStringLiteral("00003,2,0")}));
    EXPECT_EQ(r.totals.counter_count, 3);
    // The total counts each payment with its fee: 1500 + 15, 800 + 10 and 700 + 10 make 3035.
    EXPECT_EQ(r.totals.counter_total, 1515 + 810 + 710);
    EXPECT_EQ(r.totals.transfer_count, 0);
}

TEST_F(AddTest, ExistingRowsAreReplacedUnlessWrittenOff) {
    test::seed_amount(1, 1, 1, 1000);
    test::seed_student({.id = QStringLiteral("00001")});
    // Class 2 and seat 7 are what the refusal must quote as 1年2班7號.
    test::seed_student({.id = QStringLiteral("00002"), .cls = 2, .seat = 7});
    test::seed_student({.id = QStringLiteral("00003"), .seat = 3});
    // The stored transfer fee of 25 differs on purpose from the school's 10, so the fee on a
    // regenerated payment shows which of the two was used.
    test::seed_collection({.day = kDay,
                           .agency = {{QStringLiteral("TranFee"), 25}},
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 900}}},
                                        {.id = QStringLiteral("00002"), .items = {{1, 900}}, .paid = true}}});
    // Taken before both calls that must write nothing, so the single comparison after them covers
    // the unanswered question about existing rows as well as the refusal.
    const QStringList before = collection_rows(kDay, 1);

    // Without leave to replace, the call only reports that rows exist.
    EXPECT_TRUE(add_students(kDay, 1, students({QStringLiteral("00001")}), false, false).existing);
    // Leave to replace does not extend to a paid payment: 00002 blocks the call, and 00001 with
    // it.
    const AddResult refused = add_students(kDay, 1, students({QStringLiteral("00001"), QStringLiteral("00002")}), false, true);
    EXPECT_TRUE(refused.ending.failed);
    EXPECT_EQ(refused.ending.text, QStringLiteral("1年2班7號\r這 些 學 生 已 銷 帳 , 不 能 產 生 資 料"));
    EXPECT_EQ(collection_rows(kDay, 1), before);

    // The snapshot's fee, not the school's, and the agency row left as it was.
    const AddResult r = add_students(kDay, 1, students({QStringLiteral("00001"), QStringLiteral("00003")}), false, true);
    ASSERT_TRUE(r.ending.wrote && !r.ending.failed);
    // 00001 goes from 900 to 1000 and takes the fee of 25, 00003 is new, and the unticked 00002
    // keeps its 900 and fee of 10.
    EXPECT_EQ(payments(), (QStringList{QStringLiteral("00001,1000,25,1,0"), QStringLiteral("00002,900,10,1,0"),
                                       QStringLiteral("00003,1000,25,1,0")}));
    EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV10_Agency")), QStringList{QStringLiteral("1")});
}

TEST_F(AddTest, NothingToGenerateForANewCollectionWritesNoAgencyRow) {
    // No amount is seeded for any item, so this student owes nothing and the call has no payment
    // to write.
    test::seed_student({.id = QStringLiteral("00001")});
    const AddResult none = add_students(kDay, 1, students({QStringLiteral("00001")}), false, false);
    EXPECT_TRUE(none.ending.failed);
    EXPECT_EQ(none.ending.text, kNothingToGenerate);
    EXPECT_TRUE(rows_of(QStringLiteral("SELECT * FROM KIV10_Agency")).isEmpty());
    // An empty selection is not an error: no failure, no box and no write, unlike a selection that
    // turns out to owe nothing.
    const AddResult unticked = add_students(kDay, 1, students({}), false, false);
    EXPECT_FALSE(unticked.ending.failed || unticked.ending.shows() || unticked.ending.wrote);
}

TEST_F(AddTest, AFeeBeyondItsWidthOrAFailureHalfwayChangesNothing) {
    test::seed_amount(1, 1, 1, 1000);
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_student({.id = QStringLiteral("00002"), .seat = 2});
    // A school row whose fees cannot be used: the box names the value and where it is set.
    const struct {
        const char* school;
        // Puts the school row back to usable values, so that each case meets only its own fault.
        const char* undo;
        const char* text;
    } unusable[] = {
        {"UPDATE KIV2_School SET SndAmt = 40000", "UPDATE KIV2_School SET SndAmt = 1000",
         "溢位:學校手續費設定 臨櫃手續費級距下限,請在 1.4 轉帳及臨櫃之手續費設定 中更正"},
        // A new office's row: the older tier set no window fills in.
        {"UPDATE KIV2_School SET NetSndAmt = NULL, NetTrdAmt = NULL, NetExcdFee = NULL",
         "UPDATE KIV2_School SET NetSndAmt = 0, "
         "NetTrdAmt = 0, NetExcdFee = 0",
         "學校手續費設定不完整(網路郵局手續費級距下限),此項沒有設定畫面,只由 6.3 回復處理 從備份帶入"},
        {"UPDATE KIV2_School SET TranFee = NULL", "UPDATE KIV2_School SET TranFee = 10",
         "學校手續費設定不完整(轉帳手續費),請先在 1.4 轉帳及臨櫃之手續費設定 中輸入"},
    };
    AddResult r;
    // The checks are EXPECT rather than ASSERT, so the undo at the end of a pass runs even when
    // one of them fails.
    for (const auto& u : unusable) {
        sql(QString::fromUtf8(u.school));
        r = add_students(kDay, 1, students({QStringLiteral("00001")}), false, false);
        EXPECT_TRUE(r.ending.failed);
        EXPECT_EQ(r.ending.text, QString::fromUtf8(u.text));
        EXPECT_EQ(r.ending.box, app::Ending::Box::Plain);
        EXPECT_TRUE(payments().isEmpty());
        sql(QString::fromUtf8(u.undo));
    }
    // Makes the agency insert fail, so payments or items written earlier in the same add have to
    // be rolled back. The last undo above must have run, or the fee check would refuse the call
    // before this insert is reached.
    sql(QStringLiteral("CREATE TRIGGER halfway BEFORE INSERT ON KIV10_Agency BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    r = add_students(kDay, 1, students({QStringLiteral("00001"), QStringLiteral("00002")}), false, false);
    EXPECT_TRUE(r.ending.failed);
    EXPECT_TRUE(payments().isEmpty());
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(AddTest, SearchesLeaveOutLockedDeletedAndPaidRowsAsEachTabWants) {
    test::seed_amount(1, 1, 1, 1000);
    // The numbers 9 and 10 are chosen because they sort differently as text and as numbers; the
    // range search below depends on it.
    test::seed_student({.id = QStringLiteral("00001"), .more = {{QStringLiteral("StdNo"), QStringLiteral("9")}}});
    test::seed_student({.id = QStringLiteral("00002"), .seat = 2, .more = {{QStringLiteral("StdNo"), QStringLiteral("10")}}});
    test::seed_student({.id = QStringLiteral("00003"), .seat = 3, .giro = true});
    test::seed_student({.id = QStringLiteral("00004"), .seat = 4, .deleted = true});
    test::seed_student({.id = QStringLiteral("00005"), .grade = 13});
    // One payment per state: locked, paid, at the counter, belonging to a deleted student, and one
    // with PreWay 3 and no items.
    test::seed_collection({.day = kDay,
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 1}}, .lock = QStringLiteral("1")},
                                        {.id = QStringLiteral("00002"), .items = {{1, 1}}, .paid = true},
                                        {.id = QStringLiteral("00003"), .items = {{1, 1}}, .pre_way = QStringLiteral("2")},
                                        {.id = QStringLiteral("00004"), .items = {{1, 1}}},
                                        {.id = QStringLiteral("00005"), .pre_way = QStringLiteral("3")}}});
    auto ids = [](const QList<Listed>& list) {
        QStringList out;
        for (const Listed& l : list) out << l.std_id;
        return out;
    };
    db::Outcome o;
    // The add search drops the locked 00001 and the deleted 00004, yet still lists 00002, whose
    // payment is paid; add_students is what refuses that one.
    EXPECT_EQ(ids(search_to_add(kDay, 1, {}).value()),
              (QStringList{QStringLiteral("00002"), QStringLiteral("00003"), QStringLiteral("00005")}));
    EXPECT_EQ(search_to_add(kDay, 1, {}).value().last().grade_text, QStringLiteral("幼小"));
    EXPECT_EQ(ids(search_to_add(kDay, 2, {}).value()).size(), 4);  // the lock is of the other collection
    EXPECT_EQ(ids(search_to_add(kDay, 1, {.deposit = QStringLiteral("臨櫃")}).value()), QStringList{QStringLiteral("00003")});
    // The range compares as text, where "10" sorts before "9", so 9 to 10 matches nothing. A
    // numeric comparison would return 00002.
    EXPECT_TRUE(
        search_to_add(kDay, 1, {.std_no_from = QStringLiteral("9"), .std_no_to = QStringLiteral("10")}).value().isEmpty());
    // The name has to match in full; the first two characters of 王小明 find nobody.
    EXPECT_TRUE(search_to_add(kDay, 1, {.name = QStringLiteral("王小")}).value().isEmpty());

    // The removal search leaves out locked and paid payments but keeps 00004: a deleted student's
    // payment can still be removed.
    EXPECT_EQ(ids(search_to_remove(kDay, 1, {}).value()), (QStringList{QStringLiteral("00003"), QStringLiteral("00004")}));
    EXPECT_EQ(ids(search_to_remove(kDay, 1, {.deposit = QStringLiteral("轉帳")}).value()), QStringList{QStringLiteral("00004")});
    // A lower bound works without an upper one: seat 3 drops out and seat 4 stays.
    EXPECT_EQ(ids(search_to_remove(kDay, 1, {.seat_from = QStringLiteral("4")}).value()), QStringList{QStringLiteral("00004")});
    EXPECT_TRUE(o.ok);
}

TEST_F(AddTest, RemovalKeepsTheAgencyRowWhilePaymentsAreLeftAndIsAllOrNothing) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_student({.id = QStringLiteral("00002"), .seat = 2});
    test::seed_collection({.day = kDay,
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}},
                                        {.id = QStringLiteral("00002"), .items = {{1, 100}}, .paid = true}}});
    // Group 2 has a single payment, so removing it empties the collection and takes the agency row
    // too, the path that group 1 never reaches.
    test::seed_collection({.day = kDay, .group = 2, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}}}});
    test::seed_collection(
        {.day = kDay, .group = 3, .written_off = true, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}}}});
    // The removals run on this connection while the row helpers open their own, so the rows
    // compared below are read independently of it.
    db::Connection c;
    EXPECT_TRUE(written_off(c, kDay, 3).value());
    // Group 1 holds a paid payment and still does not count as written off; one paid payment is
    // not enough.
    EXPECT_FALSE(written_off(c, kDay, 1).value());

    // A ticked payment that is paid (no longer as the list shows it) stops the whole delete, named.
    const QStringList first = collection_rows(kDay, 1);
    const app::Ending refused = remove_students(c, kDay, 1, students({QStringLiteral("00001"), QStringLiteral("00002")}));
    EXPECT_TRUE(refused.failed);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("王小明"))) << refused.text.toStdString();
    EXPECT_EQ(collection_rows(kDay, 1), first);
    ASSERT_TRUE(remove_students(c, kDay, 1, students({QStringLiteral("00001")})));
    // The paid payment stays with its items, and with it the agency row.
    EXPECT_EQ(payments(), QStringList{QStringLiteral("00002,100,10,1,0")});
    EXPECT_EQ(items().size(), 1);
    EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV10_Agency WHERE GrpID = 1")), QStringList{QStringLiteral("1")});

    const QStringList before = collection_rows(kDay, 2);
    // Fires once the agency row is deleted, so the payment and item rows of group 2 must come back
    // with it. Removing from group 1 would not trip it, because its agency row stays.
    sql(QStringLiteral("CREATE TRIGGER third BEFORE DELETE ON KIV10_Agency BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    EXPECT_TRUE(remove_students(c, kDay, 2, students({QStringLiteral("00001")})).failed);
    EXPECT_EQ(collection_rows(kDay, 2), before);
    // The same call has to succeed once the trigger is gone, which shows the failed attempt left
    // nothing in the way.
    sql(QStringLiteral("DROP TRIGGER third"));
    ASSERT_TRUE(remove_students(c, kDay, 2, students({QStringLiteral("00001")})));
    EXPECT_TRUE(collection_rows(kDay, 2).join(QString()).isEmpty());
}

TEST_F(AddTest, AFaultOfTheFileEndsEveryRoadWholeAndIsTold) {
    test::seed_amount(1, 1, 1, 1000);
    test::seed_amount(1, 2, 1, 500);
    // Enough students that a nearly full disk fills partway through an add.
    QStringList listed, fresh;
    // Students 1 to 29 go to listed and 30 to 89 to fresh, so the add under test brings in 60
    // students at once.
    for (int i = 1; i < 90; ++i) {
        // Pads to five digits with zeros, so 7 becomes "00007".
        const QString id = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        test::seed_student({.id = id, .seat = i, .name = QStringLiteral("學生%1").arg(i)});
        (i < 30 ? listed : fresh) << id;
    }
    // The replace and remove roads need these payments to exist already, hence a plain add before
    // any fault is set.
    ASSERT_TRUE(add_students(kDay, 1, students(listed), false, false).ending.wrote);
    // What the window shows of a run: whether it went through, and its box.
    struct Told {
        bool ok;
        QString text;
    };
    struct Road {
        const char* name;
        std::function<Told()> run;
        bool grows;  // it needs new pages, so a full disk stops it
    };
    const auto added = [](const AddResult& r) { return Told{!r.ending.failed, r.ending.text}; };
    const Road roads[] = {
        {"add", [&] { return added(add_students(kDay, 1, students(fresh), false, false)); }, true},
        // The rows it writes again take the pages their deleted rows left.
        {"replace", [&] { return added(add_students(kDay, 1, students(listed), false, true)); }, false},
        {"remove",
         [&] {
             db::Connection c;
             const app::Ending e = remove_students(c, kDay, 1, students(listed));
             return Told{!e.failed, e.text};
         },
         false},
    };
    // One baseline serves all the runs, because each must leave the file byte for byte as it was;
    // the next run then starts from the same state.
    const QByteArray before = test::database_bytes();
    for (const Road& road : roads) {
        for (const test::Fault f : test::kFaults) {
            if (f == test::Fault::DiskFull && !road.grows) continue;
            SCOPED_TRACE(std::string(road.name) + ", " + test::fault_name(f));
            Told told;
            {
                // The inner block ends the fault's lifetime before the file is read back for
                // comparison; told is declared outside so that its result survives.
                test::FileFault fault(f);
                told = road.run();
            }
            EXPECT_FALSE(told.ok);
            // Accepts a message for a full disk, a read-only file or a file in use, without tying
            // each one to its fault; the trace above names the fault that was active.
            EXPECT_TRUE(told.text.contains(QStringLiteral("磁碟空間已滿")) || told.text.contains(QStringLiteral("唯讀")) ||
                        told.text.contains(QStringLiteral("使用中")))
                << told.text.toStdString();
            EXPECT_EQ(test::database_bytes(), before);
        }
    }
}
