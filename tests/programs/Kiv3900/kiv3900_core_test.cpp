/*
 * Drives the reprint run of program 3900 without its window: each test seeds a school row and paid
 * payments, fills a RunInput, calls run and then reads the database back. The results appear in
 * three places, the receipt rows of KIV3500_tmp, the lock and serial on KIV8_Payment, and the
 * serial counter on KIV2_School. The fixture's small query helpers read these, while the output
 * callbacks count previewed pages or send the document to the scripted printer. Several tests run
 * more than once on the same database, so what an earlier run stored is part of the later run's
 * starting point.
 */
#include "kiv3900_core.h"
#include "fixture.h"

#include "report/window/printing.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p3900;
using namespace kiv::p3900::testing;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// Carriage return that ends each line of the memo, the last one included.
const QChar kCr(13);

// The temporary root and the script guard are members, so they are constructed before SetUp seeds
// anything and live until the test has ended.
class Kiv3900Core : public ::testing::Test {
protected:
    // The note is seeded with a blank on either side, so the memo texts expected below also show
    // that it is trimmed. Sixteen items are named because a receipt shows fifteen, which leaves
    // one to overflow.
    void SetUp() override {
        test::seed_school({{QStringLiteral("GiroNote"), u(" 請妥善保存 ")}});
        for (int i = 1; i <= 16; ++i) test::seed_item(i, QStringLiteral("費%1").arg(i));
    }
    // Selects the whole seeded collection by day and group, with nothing ticked and the serial
    // mode left at its default. Tests change only the fields they are about; pass false to print
    // instead of preview.
    RunInput input(bool preview = true) const {
        RunInput in;
        in.selection.tranday = kDay;
        in.selection.grpid = kGroup;
        in.preview = preview;
        return in;
    }
    // Opens a connection of its own for the one query, so a test holds none open between its runs
    // through this helper.
    QList<QVariantMap> select(const QString& sql, const QVariantList& params = {}) {
        db::Connection c;
        return test::select(c, sql, params);
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        db::Connection c;
        return test::scalar(c, sql, params);
    }
    // The ASSERT returns from this helper only: a failed statement is reported, but the calling
    // test goes on.
    void exec(const QString& sql) {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, sql).ok) << sql.toStdString();
    }
    // Sorted by grade, class and seat, so the index of a row follows from the class and seat a
    // test gave its payers, not from the order of writing.
    QList<QVariantMap> receipts() { return select(QStringLiteral("select * from KIV3500_tmp order by grade, Clsid, seatno")); }
    // Counts the payments a run has marked. Previews mark them as well as prints, so this is the
    // quickest sign that a run was carried through.
    int locked() { return value(QStringLiteral("select count(*) from KIV8_Payment where lock_data = '1'")).toInt(); }
    // A payment without a serial reads as an empty string, whether the column is null or blank.
    QString serial_of(const char* id) {
        return value(QStringLiteral("select flow_number from KIV8_Payment where StdID = ?"), {QLatin1String(id)}).toString();
    }
    // The prefix and the last number given out. Without a school row this yields an empty prefix
    // and 0 instead of failing.
    QPair<QString, int> counter() {
        const auto r = select(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0);
        return {r.value(QStringLiteral("Flow_abc")).toString(), r.value(QStringLiteral("Flow_number")).toInt()};
    }
    // Runs with both outputs connected: a print goes to the default printer without a parent
    // window, a preview only adds its page count. The lambda captures this, which is fine because
    // Output does not outlive the call.
    RunResult run_it(const RunInput& in) {
        Output o;
        o.print = [](const report::Document& doc) {
            return report::print_document(doc, report::PrintMode::DefaultPrinter, nullptr);
        };
        o.preview = [this](const report::Document& doc) { previewed += int(doc.pages.size()); };
        return run(in, o);
    }
    test::TempRoot root_;
    test::Scripted script_;
    // Adds up over all runs of one test and is never reset, so compare it after a single run or
    // allow for the earlier ones.
    int previewed = 0;
};

}  // namespace

// The arguments are the ticked and the listed items. None of 5 and all 5 of 5 give the plain
// receipt; only a real division, such as 2 of 5, gives the split one.
TEST(Kiv3900Layout, SplitOnlyForSomeTicked) {
    EXPECT_EQ(layout_for(0, 5), QStringLiteral("Kiv3900R1"));
    EXPECT_EQ(layout_for(5, 5), QStringLiteral("Kiv3900R1"));
    EXPECT_EQ(layout_for(2, 5), QStringLiteral("Kiv3900R3"));
}

// Six payers owe the same 2000 + 380 = 2380 and differ in the way they paid. Way 2 adds its fee,
// 2380 + 20 = 2400. Way 5 adds NetATMfee, 2380 + 12 = 2392, but only when NetFee is not 0. Ways 4,
// 6 and 7 add nothing, although their payments carry a fee of 20 too.
TEST_F(Kiv3900Core, FeeLineAndTotalsFollowTheWayPaid) {
    const QList<QPair<int, qint64>> items = {{1, 2000}, {2, 380}};
    paid_collection({
        {QStringLiteral("30101"), 1, 1, items, QStringLiteral("2"), true, 20, {}},
        {QStringLiteral("30201"), 2, 1, items, QStringLiteral("5"), true, 20, {{"NetFee", 5}, {"NetATMfee", 12}}},
        {QStringLiteral("30301"), 3, 1, items, QStringLiteral("5"), true, 20, {{"NetFee", 0}, {"NetATMfee", 12}}},
        {QStringLiteral("30401"), 4, 1, items, QStringLiteral("4"), true, 20, {}},
        {QStringLiteral("30501"), 5, 1, items, QStringLiteral("6"), true, 20, {}},
        {QStringLiteral("30601"), 6, 1, items, QStringLiteral("7"), true, 20, {}},
    });
    const RunResult r = run_it(input());
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.layout, QStringLiteral("Kiv3900R1"));
    // One page for each receipt, six payers in all.
    EXPECT_EQ(previewed, 6);
    // The memo ends with this note in every case; a fee line, where there is one, stands before
    // it.
    const QString note = u("請妥善保存") + kCr;
    struct Want {
        QString memo, barcode, all_total;
    };
    // In the order of the payers, since they sit in classes 1 to 6 and receipts() sorts by class.
    const Want want[] = {
        {u("另收臨櫃手續費 20 元") + kCr + note, QStringLiteral("*2400*"), u("貳仟肆佰")},
        {u("另收網路ATM手續費 12 元") + kCr + note, QStringLiteral("*2392*"), u("貳仟參佰玖拾貳")},
        {note, QStringLiteral("*2380*"), u("貳仟參佰捌拾")},
        {note, QStringLiteral("*2380*"), u("貳仟參佰捌拾")},
        {note, QStringLiteral("*2380*"), u("貳仟參佰捌拾")},
        {note, QStringLiteral("*2380*"), u("貳仟參佰捌拾")},
    };
    const auto rows = receipts();
    ASSERT_EQ(rows.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].value(QStringLiteral("Memo1")).toString(), want[i].memo);
        EXPECT_EQ(rows[i].value(QStringLiteral("Totalamt1")).toString(), want[i].barcode);
        EXPECT_EQ(rows[i].value(QStringLiteral("AllTotalName")).toString(), want[i].all_total);
        // Totalamt and TotalName stay at the sum of the items; the fee goes only into the barcode
        // and AllTotalName.
        EXPECT_EQ(rows[i].value(QStringLiteral("Totalamt")).toInt(), 2380);
        EXPECT_EQ(rows[i].value(QStringLiteral("TotalName")).toString(), u("貳仟參佰捌拾"));
        // A reprint writes no store section.
        EXPECT_TRUE(rows[i].value(QStringLiteral("CVSBarcode1")).isNull());
    }
    // The payer code without a deadline: "7", unit, student, day of year, group and its check digit.
    EXPECT_TRUE(rows[0].value(QStringLiteral("mailid")).toString().startsWith(QStringLiteral("*7")));
    // This separate line names the fee as already contained in the amount, and is checked for the
    // payer of way 2.
    EXPECT_EQ(rows[0].value(QStringLiteral("stdfee")).toString(), u("上列繳款金額已含手續費 20 元"));
    // The run was a preview, and still every payment it showed is locked.
    EXPECT_EQ(locked(), 6);
}

// Hiding the note drops the fee line from the memo and nothing else: the barcode and the words
// still say 2380 + 20 = 2400.
TEST_F(Kiv3900Core, HiddenFeeNoteKeepsTheFeeInTheTotals) {
    paid_collection({{QStringLiteral("30101"), 1, 1, {{1, 2000}, {2, 380}}, QStringLiteral("2"), true, 20, {}}});
    RunInput in = input();
    in.hide_fee_note = true;
    ASSERT_FALSE(run_it(in).ending.failed);
    const auto rows = receipts();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Memo1")).toString(), u("請妥善保存") + kCr);
    EXPECT_EQ(rows[0].value(QStringLiteral("Totalamt1")).toString(), QStringLiteral("*2400*"));
    EXPECT_EQ(rows[0].value(QStringLiteral("AllTotalName")).toString(), u("貳仟肆佰"));
}

// Five payers, of whom four each miss one condition: ways 1 and 3 are not reprinted, 30103 has not
// paid, and 30105 owes 0. Only 30104, with way 6, is left.
TEST_F(Kiv3900Core, OnlyPaidCounterWaysAreReprinted) {
    paid_collection({
        {QStringLiteral("30101"), 1, 1, {{1, 100}}, QStringLiteral("1"), true, 0, {}},
        {QStringLiteral("30102"), 1, 2, {{1, 100}}, QStringLiteral("3"), true, 0, {}},
        {QStringLiteral("30103"), 1, 3, {{1, 100}}, QStringLiteral("2"), false, 20, {}},
        {QStringLiteral("30104"), 1, 4, {{1, 100}}, QStringLiteral("6"), true, 0, {}},
        {QStringLiteral("30105"), 1, 5, {{1, 0}}, QStringLiteral("2"), true, 0, {}},
    });
    ASSERT_FALSE(run_it(input()).ending.failed);
    const auto rows = receipts();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Seatno")).toInt(), 4);
    // Only the payment that got a receipt is locked; the ones passed over stay as they were.
    EXPECT_EQ(value(QStringLiteral("select StdID from KIV8_Payment where lock_data = '1'")).toString(), QStringLiteral("30104"));

    // An item of 0 counts only with Chk_zero; nothing at all found says so and writes nothing.
    RunInput zero = input();
    // Now 30105 joins 30104, which the first run has already locked: a lock does not keep a
    // payment out of a later reprint. The count is 2 and not 3 because each run replaces the
    // earlier receipt rows.
    zero.selection.zero_items = true;
    ASSERT_FALSE(run_it(zero).ending.failed);
    EXPECT_EQ(receipts().size(), 2);
    RunInput nobody = input();
    nobody.selection.name = u("學生3010");  // a prefix of a name is no name
    const RunResult r = run_it(nobody);
    EXPECT_TRUE(r.ending.failed);
    EXPECT_EQ(r.ending.text, u("查 無 資 料"));
}

// The payment alone would qualify, so it is the missing school row that ends the run, before any
// lock is set.
TEST_F(Kiv3900Core, WithoutASchoolRowNothingRuns) {
    paid_collection({{QStringLiteral("30101"), 1, 1, {{1, 100}}, QStringLiteral("2"), true, 20, {}}});
    exec(QStringLiteral("delete from KIV2_School"));
    const RunResult r = run_it(input());
    EXPECT_TRUE(r.ending.failed);
    EXPECT_EQ(r.ending.text, u("查 無 學 校 資 料 資 料"));
    EXPECT_EQ(locked(), 0);
}

// With all sixteen items ticked there is nothing to divide, so the plain layout is used. It has
// fifteen lines, and the sixteenth item, worth 160, is missing from the total as well as from the
// names.
TEST_F(Kiv3900Core, AllItemsTickedPrintsAsNoneTickedAndSixteenItemsShowFifteen) {
    QList<QPair<int, qint64>> items;
    // Item i costs 10 times i, so the total tells exactly which items were counted.
    for (int i = 1; i <= 16; ++i) items << qMakePair(i, qint64(10 * i));
    paid_collection({{QStringLiteral("30101"), 1, 1, items, QStringLiteral("4"), true, 0, {}}});
    RunInput in = input();
    for (int i = 1; i <= 16; ++i) {
        in.listed_items << i;
        in.ticked_items << i;
    }
    const RunResult r = run_it(in);
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.layout, QStringLiteral("Kiv3900R1"));
    const auto rows = receipts();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("itemname15")).toString(), u("費15"));
    EXPECT_TRUE(rows[0].value(QStringLiteral("itemname16")).isNull());
    EXPECT_EQ(rows[0].value(QStringLiteral("Totalamt")).toInt(), 1200);  // 10 + 20 + ... + 150
    // The group sums belong to the split layout and stay null here.
    EXPECT_TRUE(rows[0].value(QStringLiteral("Stotalamt1")).isNull());
}

// The counter holds the last number given, so 99998 leads to B 99999 for the first payer. The
// second keeps the serial he already has and uses up no number. The third passes the five digits,
// which moves the prefix from B to C and starts again at 1.
TEST_F(Kiv3900Core, ComputerSerialsAdvanceThePrefixAndAreKept) {
    exec(QStringLiteral("update KIV2_School set Flow_abc = 'B', Flow_number = 99998"));
    paid_collection({
        {QStringLiteral("30101"), 1, 1, {{1, 100}}, QStringLiteral("2"), true, 20, {}},
        {QStringLiteral("30102"), 1, 2, {{1, 100}}, QStringLiteral("2"), true, 20, {{"flow_number", "A 00007"}}},
        {QStringLiteral("30103"), 1, 3, {{1, 100}}, QStringLiteral("2"), true, 20, {}},
    });
    RunInput in = input();
    in.serial_mode = slips::SerialMode::Computer;
    const RunResult r = run_it(in);
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    const auto rows = receipts();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value(QStringLiteral("autonum")).toString(), QStringLiteral("B 99999"));
    EXPECT_EQ(rows[1].value(QStringLiteral("autonum")).toString(), QStringLiteral("A 00007"));
    EXPECT_EQ(rows[2].value(QStringLiteral("autonum")).toString(), QStringLiteral("C 00001"));
    // The serials are also written to the payments, which is what lets a later run print the same
    // ones.
    EXPECT_EQ(serial_of("30101"), QStringLiteral("B 99999"));
    EXPECT_EQ(serial_of("30102"), QStringLiteral("A 00007"));
    EXPECT_EQ(serial_of("30103"), QStringLiteral("C 00001"));
    // The school row holds the last serial given, C with 1, not the next one.
    EXPECT_EQ(counter(), qMakePair(QStringLiteral("C"), 1));
    EXPECT_EQ(r.prefix_box, QStringLiteral("C"));

    // A second run prints the same serials and gives none.
    ASSERT_FALSE(run_it(in).ending.failed);
    // All three payments have their serials by now, so nothing is drawn from the counter and it
    // stays at C with 1.
    EXPECT_EQ(receipts()[2].value(QStringLiteral("autonum")).toString(), QStringLiteral("C 00001"));
    EXPECT_EQ(counter(), qMakePair(QStringLiteral("C"), 1));
}

// What the run makes of the stored prefix and number before it gives a serial. A full counter,
// 99999, moves to the next prefix and restarts; a number with room left is kept.
TEST_F(Kiv3900Core, PreparingTheComputerSerial) {
    // The first two fields are what the school row holds beforehand, the others what the result's
    // boxes and the row show afterwards.
    struct Case {
        QVariant abc, number;
        QString prefix, box;
        int stored;
    };
    // B is followed by C. The digit 9, the two letters AB and an empty row have no following
    // letter and fall back to A. D with 41 has room, so the box offers 42 while the row keeps 41.
    const Case cases[] = {
        {QStringLiteral("B"), 99999, QStringLiteral("C"), QStringLiteral("1"), 0},
        {QStringLiteral("9"), 99999, QStringLiteral("A"), QStringLiteral("1"), 0},
        {QStringLiteral("AB"), 99999, QStringLiteral("A"), QStringLiteral("1"), 0},
        {QVariant(), QVariant(), QStringLiteral("A"), QStringLiteral("1"), 0},
        {QStringLiteral("D"), 41, QStringLiteral("D"), QStringLiteral("42"), 41},
    };
    // Every payment already holds its serial: the preparation alone shows in the school row.
    paid_collection({{QStringLiteral("30101"), 1, 1, {{1, 100}}, QStringLiteral("2"), true, 20, {{"flow_number", "Z 00001"}}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString() + "/" + c.box.toStdString());
        db::Connection con;
        // Each case overwrites what the one before it stored, so the order of the cases does not
        // matter.
        ASSERT_TRUE(db::exec(con, QStringLiteral("update KIV2_School set Flow_abc = ?, Flow_number = ?"), {c.abc, c.number}).ok);
        RunInput in = input();
        in.serial_mode = slips::SerialMode::Computer;
        const RunResult r = run_it(in);
        ASSERT_FALSE(r.ending.failed);
        EXPECT_EQ(r.prefix_box, c.prefix);
        EXPECT_EQ(r.number_box, c.box);
        // The box shows the next number and the row the last one, so they differ by one: 42 and
        // 41, or 1 and 0 after a restart.
        EXPECT_EQ(counter(), qMakePair(c.prefix, c.stored));
    }
}

// The serial modes that do not use the school's counter. They fill autonum on the receipt but
// write neither to the payments nor to the counter.
TEST_F(Kiv3900Core, TypedStudentAndNoSerials) {
    paid_collection({
        {QStringLiteral("30101"), 1, 1, {{1, 100}}, QStringLiteral("2"), true, 20, {}},
        {QStringLiteral("30102"), 1, 2, {{1, 100}}, QStringLiteral("2"), true, 20, {}},
    });
    struct Case {
        slips::SerialMode mode;
        QString prefix, number, first, second;
    };
    // A typed start of 12 counts on by receipt, 00012 and then 00013, padded to five digits. After
    // AB a blank follows, while a prefix of seven letters joins the digits directly. In student
    // mode the student's number takes the place of the counted one and the number box plays no
    // part. Without serials the prefix is dropped too.
    const Case cases[] = {
        {slips::SerialMode::Typed, QStringLiteral("AB"), QStringLiteral("12"), QStringLiteral("AB 00012"),
         QStringLiteral("AB 00013")},
        {slips::SerialMode::Typed, QStringLiteral("ABCDEFG"), QStringLiteral("1"), QStringLiteral("ABCDEFG00001"),
         QStringLiteral("ABCDEFG00002")},
        {slips::SerialMode::StudentId, QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("S 30101"),
         QStringLiteral("S 30102")},
        {slips::SerialMode::None, QStringLiteral("S"), QStringLiteral("1"), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        RunInput in = input();
        in.serial_mode = c.mode;
        in.prefix_box = c.prefix;
        in.number_box = c.number;
        ASSERT_FALSE(run_it(in).ending.failed);
        const auto rows = receipts();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].value(QStringLiteral("autonum")).toString(), c.first);
        EXPECT_EQ(rows[1].value(QStringLiteral("autonum")).toString(), c.second);
        // Checked after every case: because nothing was kept on the payment, the next case starts
        // from the same state.
        EXPECT_EQ(serial_of("30101"), QString());
        EXPECT_EQ(counter(), qMakePair(QStringLiteral("A"), 0));
    }
}

// Three failures at different points of a run, each of which must leave locks, serials and counter
// as they were, with no print job. The last run then shows that the same input works once the
// cause is gone.
TEST_F(Kiv3900Core, AFailureLeavesNoLockSerialOrCounter) {
    exec(QStringLiteral("update KIV2_School set Flow_abc = 'B', Flow_number = 5"));
    paid_collection({
        {QStringLiteral("30101"), 1, 1, {{1, 100}}, QStringLiteral("2"), true, 20, {}},
        {QStringLiteral("30102"), 1, 2, {{1, 100}}, QStringLiteral("2"), true, 20, {}},
    });
    // Shared check after each failure. The counter must still read B with 5, the values set above,
    // though two payments were waiting for a number.
    const auto untouched = [this] {
        EXPECT_EQ(locked(), 0);
        EXPECT_EQ(serial_of("30101"), QString());
        EXPECT_EQ(counter(), qMakePair(QStringLiteral("B"), 5));
        EXPECT_TRUE(report::print_script::jobs().isEmpty());
    };
    // A print and not a preview, because the printer's failure is one of the cases.
    RunInput in = input(false);
    in.serial_mode = slips::SerialMode::Computer;
    {
        SCOPED_TRACE("the second payment refuses its lock");
        // The trigger refuses only student 30102, so a lock already set for 30101 would have to be
        // undone along with it. The word refused must reach the text of the ending.
        exec(
            QStringLiteral("create trigger refuse after update of lock_data on KIV8_Payment when new.StdID = '30102'"
                           " begin select raise(abort, 'refused'); end"));
        const RunResult r = run_it(in);
        EXPECT_TRUE(r.ending.failed);
        EXPECT_TRUE(r.ending.text.contains(QStringLiteral("refused"))) << r.ending.text.toStdString();
        untouched();
        // Removed again, or the remaining cases would stop here before reaching their own failure.
        exec(QStringLiteral("drop trigger refuse"));
    }
    {
        SCOPED_TRACE("the small seal's picture is gone");
        // No file is ever written under this name. The ending quotes the path, so it has to be the
        // same string in both places.
        const QString path = root_.path() + QStringLiteral("/seal.png");
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("update KIV2_School set mast_pic5 = ?"), {path}).ok);
        const RunResult r = run_it(in);
        EXPECT_EQ(r.ending.text, u("找不到小官章檔案路徑") + path);
        untouched();
        // Clears the path so that the next case gets as far as the printer.
        exec(QStringLiteral("update KIV2_School set mast_pic5 = null"));
    }
    {
        SCOPED_TRACE("the printer fails");
        // Applies to the next print only, which is why the final run below succeeds without
        // resetting anything. The printer's own words are replaced by a fixed message.
        report::print_script::fail_next(QStringLiteral("no printer"));
        const RunResult r = run_it(in);
        EXPECT_EQ(r.ending.text, u("印表機未安裝,無法列印"));
        untouched();
    }
    // No number was lost to the failed runs: counting goes on from 5, so 30101 gets 6 and 30102
    // gets 7.
    ASSERT_FALSE(run_it(in).ending.failed);
    EXPECT_EQ(locked(), 2);
    EXPECT_EQ(serial_of("30102"), QStringLiteral("B 00007"));
}

// The split layout has two groups on one receipt row: unticked items fill the columns from 1,
// ticked ones those from 15. Both groups close up, so item 3 moves to the second line when item 2
// is ticked.
TEST_F(Kiv3900Core, SplitPutsTickedItemsInTheSecondGroup) {
    paid_collection({
        {QStringLiteral("30101"), 1, 1, {{1, 100}, {2, 200}, {3, 300}, {4, 400}, {5, 500}}, QStringLiteral("2"), true, 20, {}},
        {QStringLiteral("30102"), 1, 2, {{1, 100}, {3, 300}}, QStringLiteral("2"), true, 20, {}},
    });
    RunInput in = input();
    // Two of the five listed items are ticked, which is what selects the split layout.
    in.listed_items = {1, 2, 3, 4, 5};
    in.ticked_items = {2, 4};
    const RunResult r = run_it(in);
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.layout, QStringLiteral("Kiv3900R3"));
    const auto rows = receipts();
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& a = rows[0];
    QStringList names;
    // All 28 names are compared, so an item in a wrong column or a stray name shows up too. Null
    // columns read as empty strings and match the blanks in want.
    for (int i = 1; i <= 28; ++i) names << a.value(QStringLiteral("itemname%1").arg(i)).toString();
    // Indexes start at 0 while the columns start at 1, so want[14] stands for itemname15, the
    // first line of the second group.
    QStringList want(28);
    want[0] = u("費1");
    want[1] = u("費3");
    want[2] = u("費5");
    want[14] = u("費2");
    want[15] = u("費4");
    EXPECT_EQ(names, want);
    EXPECT_TRUE(a.value(QStringLiteral("itemamt4")).isNull());
    // Unticked 100 + 300 + 500 = 900, ticked 200 + 400 = 600, together 1500. The fee of 20 is in
    // none of them.
    EXPECT_EQ(a.value(QStringLiteral("Stotalamt1")).toInt(), 900);
    EXPECT_EQ(a.value(QStringLiteral("Stotalamt2")).toInt(), 600);
    EXPECT_EQ(a.value(QStringLiteral("Totalamt")).toInt(), 1500);
    EXPECT_EQ(a.value(QStringLiteral("StotalName2")).toString(), u("陸佰"));
    // Without a ticked item the second group is empty.
    EXPECT_EQ(rows[1].value(QStringLiteral("Stotalamt2")).toInt(), 0);
    // The sum is stored as 0, but its words are left null.
    EXPECT_TRUE(rows[1].value(QStringLiteral("StotalName2")).isNull());
}

// The limit of the first group: fifteen items fit as long as the payer has no ticked one. The
// fifteenth then takes column 15, otherwise the first line of the second group, and still counts
// for the first sum, 15 times 10 = 150.
TEST_F(Kiv3900Core, FifteenUntickedItemsFillTheFirstGroup) {
    QList<QPair<int, qint64>> items;
    for (int i = 1; i <= 15; ++i) items << qMakePair(i, qint64(10));
    paid_collection({{QStringLiteral("30101"), 1, 1, items, QStringLiteral("2"), true, 20, {}}});
    RunInput in = input();
    for (int i = 1; i <= 16; ++i) in.listed_items << i;
    // Item 16 is ticked only to get the split layout; the payer does not owe it.
    in.ticked_items = {16};
    ASSERT_FALSE(run_it(in).ending.failed);
    const auto rows = receipts();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("itemname15")).toString(), u("費15"));
    EXPECT_EQ(rows[0].value(QStringLiteral("Stotalamt1")).toInt(), 150);
}

// The second group takes fourteen items. The second payer has fifteen ticked ones, so the whole
// run is refused, including the first payer whose single item would fit.
TEST_F(Kiv3900Core, ASecondGroupOfFifteenIsRefusedBeforeAnythingIsWritten) {
    QList<QPair<int, qint64>> items;
    for (int i = 1; i <= 15; ++i) items << qMakePair(i, qint64(10));
    paid_collection({
        {QStringLiteral("30101"), 1, 1, {{1, 10}}, QStringLiteral("2"), true, 20, {}},
        {QStringLiteral("30102"), 2, 7, items, QStringLiteral("2"), true, 20, {}},
    });
    // A leftover of an earlier run. It must survive the refusal: the check has to come before the
    // receipt table is emptied.
    exec(QStringLiteral("insert into KIV3500_tmp (Stdname) values ('earlier')"));
    RunInput in = input();
    in.serial_mode = slips::SerialMode::Computer;
    for (int i = 1; i <= 16; ++i) in.listed_items << i;
    // Fifteen of the sixteen listed are ticked; ticking all of them would give the plain layout,
    // where this limit does not apply.
    for (int i = 1; i <= 15; ++i) in.ticked_items << i;
    const RunResult r = run_it(in);
    EXPECT_TRUE(r.ending.failed);
    // The message names the payer at fault by grade, class, seat and name, so the clerk can find
    // him among many.
    EXPECT_EQ(r.ending.text, u("三年2班7號 學生30102 分項列印第二聯選印項目超過14項,無法列印"));
    EXPECT_EQ(locked(), 0);
    EXPECT_EQ(counter(), qMakePair(QStringLiteral("A"), 0));
    ASSERT_EQ(receipts().size(), 1);
    EXPECT_EQ(previewed, 0);
}
