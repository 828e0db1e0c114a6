/*
 * Runs the receipt program of the tests against a seeded database: transfers are selected,
 * composed into rows of KIV2800_tmp, numbered, and printed on a layout chosen by parts, mode and
 * family. A test first writes its collection and adjusts the school row, then goes one of two
 * ways: compose_with or compose checks the composition alone, while print drives the whole run and
 * captures the documents in memory. What was written is read back by SQL over separate
 * connections, so the checks see committed data. The school row's prefix and counter, the
 * payments' serials and KIV2800_tmp are the shared state that one composition leaves to the next.
 */
#include "kiv2800_core.h"
#include "fixture.h"
#include "layouts_fixture.h"

#include "slips/receipt_rows.h"
#include "support/held_file.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QStringList>

using namespace kiv;
using namespace kiv::p2800;
using namespace kiv::p2800::testing;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// Carriage return. In the expected Memo1 texts it ends the fee line and the identity line, while
// the note that closes the block has none.
const QChar cr(13);

// GoogleTest builds a new object for each test, so docs and modal_previews start empty there but
// add up over several print calls within one test. A test that counts documents per case has to
// clear docs itself.
class Kiv2800Core : public ::testing::Test {
protected:
    void SetUp() override {
        // The note is stored with a blank at either end and compose_with passes it on as read, so
        // the note block test, which expects it bare, covers the trimming too.
        test::seed_school({{"TranNote", u(" 本收據請妥善保存 ")}});
        fee_tables();
    }
    // Opens its own connection for each call. A check therefore sees what has been committed, even
    // while the test still holds another connection open.
    QList<QVariantMap> select(const QString& sql, const QVariantList& params = {}) {
        db::Connection c;
        return test::select(c, sql, params);
    }
    // The assertion inside this void helper ends only the helper: a refused statement marks the
    // test as failed, but the test body goes on after the call.
    void exec(const QString& sql, const QVariantList& params = {}) {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, sql, params).ok) << sql.toStdString();
    }
    // value(0) gives an empty map when the table has no row, so a check then fails on a null value
    // instead of reading outside the list.
    QVariantMap school() { return select("select * from KIV2_School").value(0); }
    // The order is fixed because tests address receipts by index: rows[0] is the lowest seat of
    // the lowest class, and a filler with seat 500 lands behind the students of its class.
    QList<QVariantMap> receipts() { return select("select * from KIV2800_tmp order by Grade, Clsid, Seatno"); }
    QStringList serials() {
        QStringList s;
        for (const auto& r : receipts()) s << r.value("autonum").toString();
        return s;
    }
    // Reads the payments of all collections by student id, where serials() reads the receipts by
    // class and seat. The two lists can be compared only because the seeded ids rise in the same
    // order as the seats. A null serial comes out as an empty string.
    QStringList stored_serials() {
        QStringList s;
        for (const auto& r : select("select flow_number from KIV8_Payment order by StdID"))
            s << r.value("flow_number").toString();
        return s;
    }
    Selection whole() {
        Selection s;
        s.tranday = kDay;
        s.grpid = kGroup;
        return s;
    }
    // Composes the whole collection with the given settings.
    ComposeResult compose_with(ComposeInput in) {
        db::Connection c;
        // Rows, date, group and note are filled in here and overwrite what the caller set;
        // identities are read only when they are to be shown. A caller chooses just the serial,
        // layout and display settings. The calls to value() presume that the reads succeed.
        in.rows = select_transfers(c, whole()).value();
        if (in.show_identity) in.identities = select_identities(c, whole()).value();
        in.tranday = kDay;
        in.grpid = kGroup;
        in.tran_note = school().value("TranNote").toString();
        return compose(c, in);
    }
    // A print run on the standard one-part receipt, captured.
    RunResult print(RunInput in) {
        in.selection = whole();
        // The date in the Minguo calendar, whose year is the Gregorian one less 1911: 2013 - 1911
        // = 102, so this is the same day as kDay.
        in.tranday_text = u("102/06/20");
        Output out;
        // Reports the printing as done, so the run carries on as after a real print-out. The
        // lambdas capture this, and both append to docs, so docs counts prints and previews alike
        // while modal_previews has an entry for previews only.
        out.print = [this](const report::Document& d) {
            docs << d;
            return report::Printed::done();
        };
        out.preview = [this](const report::Document& d, bool modal) {
            docs << d;
            modal_previews << modal;
        };
        db::Connection c;
        return run(c, in, out);
    }
    // As a member it is constructed before SetUp seeds the first table, and it lasts until the
    // test object is destroyed.
    test::TempRoot root_;
    QList<report::Document> docs;
    QList<bool> modal_previews;
};

}  // namespace

TEST_F(Kiv2800Core, ComputerSerialsCountOnAcrossThePrefixAndAreKeptForReprints) {
    // Flow_number is the last number given out, not the next one. From 99997 the three students
    // get 99998 and 99999 under A, then 1 under B, and the row ends at B and 1.
    exec("update KIV2_School set Flow_abc = 'A', Flow_number = 99997");
    written_off(
        {transfer("30101", 1, 1, {{1, 1000}}), transfer("30102", 1, 2, {{1, 1000}}), transfer("30103", 1, 3, {{1, 1000}})});
    RunInput in;
    in.serial_mode = slips::SerialMode::Computer;
    const RunResult r = print(in);
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    const QStringList expected = {"A 99998", "A 99999", "B 00001"};
    EXPECT_EQ(serials(), expected);
    EXPECT_EQ(stored_serials(), expected);
    EXPECT_EQ(school().value("Flow_abc").toString(), "B");
    EXPECT_EQ(school().value("Flow_number").toInt(), 1);
    EXPECT_EQ(r.prefix_box, "B");

    // The reprint shows the same serials and leaves the counter alone.
    exec("update KIV2_School set Flow_number = 40");
    // The counter was moved to 40 first, so a reprint that drew new numbers would show up as 41 to
    // 43 on the receipts and as 43 in the school row.
    ASSERT_FALSE(print(in).ending.failed);
    EXPECT_EQ(serials(), expected);
    EXPECT_EQ(school().value("Flow_number").toInt(), 40);
    EXPECT_EQ(docs.size(), 2);
}

// Covers the preparation of the serial boxes, which happens before any transfer is read. The test
// writes no collection on purpose, so each run ends with the "no data" text and the changes left
// in the school row can come only from that preparation.
TEST_F(Kiv2800Core, TheCounterPastItsLastNumberTakesTheNextPrefixBeforeTheSelection) {
    struct Case {
        QVariant abc, number;
        const char* prefix;
        int stored_number;
        const char* box;
    };
    // At 99999 the counter goes to 0 and the number box shows 0 + 1 = 1. B moves on to C, while 9,
    // AB and a missing prefix all give A. The last case does not roll over: C stays, 41 stays, and
    // the box shows 42.
    const Case cases[] = {
        {"B", 99999, "C", 0, "1"},  {"9", 99999, "A", 0, "1"}, {"AB", 99999, "A", 0, "1"}, {QVariant(), QVariant(), "A", 0, "1"},
        {" C ", 41, "C", 41, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.abc.toString().toStdString());
        exec("update KIV2_School set Flow_abc = ?, Flow_number = ?", {c.abc, c.number});
        RunInput in;
        in.serial_mode = slips::SerialMode::Computer;
        // Nothing is selected: the serial step has written all the same.
        const RunResult r = print(in);
        EXPECT_EQ(r.ending.text, u("查 無 資 料"));
        // Trimmed because the " C " case may keep its blanks in the table; the prefix box below
        // has to be bare.
        EXPECT_EQ(school().value("Flow_abc").toString().trimmed(), QLatin1String(c.prefix));
        EXPECT_EQ(school().value("Flow_number").toInt(), c.stored_number);
        EXPECT_EQ(r.prefix_box, QLatin1String(c.prefix));
        EXPECT_EQ(r.number_box, QLatin1String(c.box));
    }
}

TEST_F(Kiv2800Core, TypedStudentIdAndNoSerials) {
    written_off({transfer("93001", 1, 1, {{1, 1000}})});
    struct Case {
        slips::SerialMode mode;
        const char* prefix;
        const char* number;
        const char* serial;
    };
    // The number is filled with zeros to five digits, so 12 becomes 00012, while the six digits of
    // 123456 are kept whole. In the student id mode the 1 in the number box has no effect, and
    // without serials neither box is used.
    const Case cases[] = {
        {slips::SerialMode::Typed, "A", "12", "A 00012"},
        {slips::SerialMode::Typed, "ABCDEFG", "12", "ABCDEFG00012"},
        {slips::SerialMode::Typed, "A", "123456", "A 123456"},
        {slips::SerialMode::StudentId, "", "1", " 93001"},
        {slips::SerialMode::None, "A", "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        ComposeInput in;
        in.serial_mode = c.mode;
        in.prefix_box = QLatin1String(c.prefix);
        in.number_box = QLatin1String(c.number);
        const ComposeResult r = compose_with(in);
        ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
        // One serial in each pass, though the previous pass left its own receipt in the table: a
        // composition replaces the table's rows and does not add to them.
        EXPECT_EQ(serials(), QStringList{QLatin1String(c.serial)});
        EXPECT_EQ(stored_serials(), QStringList{QString()});  // only computer serials are stored
    }
}

TEST_F(Kiv2800Core, FillerRowsStartEachClassOnANewSheet) {
    // The classes have three, two and one students. With two rows to a sheet, class 1 leaves half
    // a sheet open and gets a filler, class 2 comes out even, and class 3 is odd but last, so
    // nothing has to be pushed to a new sheet. That makes 6 + 1 rows.
    written_off({transfer("30101", 1, 1, {{1, 100}}), transfer("30102", 1, 2, {{1, 100}}), transfer("30103", 1, 3, {{1, 100}}),
                 transfer("30201", 2, 1, {{1, 100}}), transfer("30202", 2, 2, {{1, 100}}), transfer("30301", 3, 1, {{1, 100}})});
    // Only class 1 is given a name here, so the checks below see both forms: the number with the
    // name in brackets for class 1 and the bare number for class 2.
    exec("insert or replace into KIV11_Class (Grade, ClsID, ClsID_name) values (3, 1, ?)", {u("忠")});
    exec("insert or replace into KIV15_Grade (Grade, Grade_name) values (3, ?)", {u("三年級")});
    struct Case {
        Parts parts;
        Family family;
        int fillers;
    };
    const Case cases[] = {{Parts::One, Family::Standard, 1},
                          {Parts::Two, Family::Standard, 1},
                          {Parts::Three, Family::Standard, 0},
                          {Parts::One, Family::Itemized, 0}};
    for (const Case& c : cases) {
        ComposeInput in;
        in.parts = c.parts;
        in.family = c.family;
        in.listed_items = {1, 2};
        in.ticked_items = {2};
        ASSERT_TRUE(compose_with(in).ok());
        const auto rows = receipts();
        ASSERT_EQ(rows.size(), 6 + c.fillers);
        if (c.fillers == 0) continue;
        // Index 3 is the place after the three students of class 1. The filler carries their grade
        // and class, and its seat 500 sorts it behind them and ahead of class 2.
        const QVariantMap& f = rows[3];
        EXPECT_EQ(f.value("Seatno").toInt(), 500);
        EXPECT_EQ(f.value("Clsid").toInt(), 1);
        EXPECT_EQ(f.value("Grade").toInt(), 3);
        EXPECT_EQ(f.value("grade_name").toString(), u("三(三年級)"));
        // Null and not merely empty: the filler takes up a place on the sheet without a name or a
        // note.
        EXPECT_TRUE(f.value("Stdname").isNull());
        EXPECT_TRUE(f.value("Memo1").isNull());
        EXPECT_EQ(rows[0].value("Clsid_name").toString(), u("1(忠)"));
        EXPECT_EQ(rows[4].value("Clsid_name").toString(), u("2"));
    }
}

TEST_F(Kiv2800Core, NoteBlockOfTheStandardReceipt) {
    test::seed_status(1, u("低收入戶"));
    test::seed_status(2, u("原住民"));
    // The second student's Fee of 0 takes the place of the 20 that transfer() sets. That student
    // gets no fee line even in the cases where the line is switched on.
    written_off({transfer("30101", 1, 1, {{1, 1000}}), transfer("30102", 1, 2, {{1, 1000}}, {{"Fee", 0}}),
                 transfer("30103", 1, 3, {{1, 1000}})});
    // Inserted with status 2 first, yet the expected text lists status 1 first: the order of the
    // identities must not depend on the order of insertion. The third student has none and so gets
    // no identity line at all.
    exec("insert into KIV14_StuStas (StdID, StsID) values ('30101', 2), ('30101', 1)");
    struct Case {
        bool fee_line, identity;
        QStringList memo;
    };
    const QString note = u("本收據請妥善保存");
    const QString fee = u("另收手續費 20 元") + cr;
    const QString ids = u("身分別:低收入戶,原住民") + cr;
    // Each list holds the notes of the three students in seat order. The first shows all the parts
    // in their order, fee line, identities, note; the second has the note alone in each case.
    const Case cases[] = {
        {true, true, {fee + ids + note, note, fee + note}},
        {false, true, {ids + note, note, note}},
        {true, false, {fee + note, note, fee + note}},
    };
    for (const Case& c : cases) {
        ComposeInput in;
        in.fee_line = c.fee_line;
        in.show_identity = c.identity;
        ASSERT_TRUE(compose_with(in).ok());
        QStringList memo;
        for (const auto& r : receipts()) memo << r.value("Memo1").toString();
        EXPECT_EQ(memo, c.memo);
    }
}

TEST_F(Kiv2800Core, StandardReceiptItemsTotalAndWords) {
    // Takes item 3 out of the item table while a transfer still refers to it, which is what the
    // last check of this test needs.
    exec("delete from KIV4_Item where ItemID = 3");
    written_off({transfer("30101", 1, 1, {{1, 1000}, {2, 500}, {3, 0}}, {{"PayDay", QDate(2013, 6, 26)}})});
    ComposeInput in;
    ASSERT_TRUE(compose_with(in).ok());
    const QVariantMap r = receipts().value(0);
    EXPECT_EQ(r.value("itemname1").toString(), u("費1"));
    EXPECT_EQ(r.value("itemamt2").toInt(), 500);
    // Item 3 has amount 0 and is not selected, so the third place is unused. The name column of an
    // unused place is still not null, whereas the amount column of one, checked next, is.
    EXPECT_TRUE(r.value("itemname3").isNull() == false);
    EXPECT_TRUE(r.value("itemamt4").isNull());
    // 1000 + 500 = 1500. The words on the next line spell out the same sum.
    EXPECT_EQ(r.value("Totalamt").toInt(), 1500);
    EXPECT_EQ(r.value("TotamtName").toString(), u("壹仟伍佰"));
    EXPECT_EQ(r.value("PayDay").toString(), "2013-06-26");
    EXPECT_EQ(r.value("Stdname").toString(), u("學生30101"));
    EXPECT_EQ(r.value("grade_name").toString(), u("三"));
    // Items of amount 0 are selected only on request; a deleted item prints by its id.
    db::Connection c;
    Selection s = whole();
    s.zero_items = true;
    const auto rows = select_transfers(c, s).value();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].itemname, u("代號:3已刪除"));
}

// Listed items that are not ticked fill the places from 1 on, ticked ones the places from 15 on,
// each section with its own sum and words. The three students cover a mixture, a transfer without
// ticked items, and one with more rows than the receipt takes in.
TEST_F(Kiv2800Core, ItemizedReceiptSplitsTheTickedItemsIntoTheSecondSection) {
    QList<QPair<int, qint64>> sixteen;
    for (int i = 1; i <= 16; ++i) sixteen << qMakePair(i, qint64(10));
    written_off({transfer("30101", 1, 1, {{1, 1000}, {2, 2000}, {3, 3000}, {4, 400}, {5, 500}, {6, 60}}),
                 transfer("30102", 1, 2, {{1, 1000}, {2, 2000}}), transfer("30103", 1, 3, sixteen)});
    ComposeInput in;
    in.family = Family::Itemized;
    in.listed_items = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};  // item 6 is not listed
    in.ticked_items = {4, 5};
    ASSERT_TRUE(compose_with(in).ok());
    const auto rows = receipts();
    ASSERT_EQ(rows.size(), 3);
    const QVariantMap& a = rows[0];
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(a.value(QStringLiteral("itemname%1").arg(i)).toString(), QStringLiteral("費%1").arg(i));
    EXPECT_EQ(a.value("itemamt1").toString(), "1000");
    EXPECT_TRUE(a.value("itemamt4").isNull());
    EXPECT_EQ(a.value("itemname15").toString(), u("費4"));
    EXPECT_EQ(a.value("itemname16").toString(), u("費5"));
    EXPECT_EQ(a.value("itemamt16").toInt(), 500);
    // Items 1 to 3 make 1000 + 2000 + 3000 = 6000 and the ticked items 4 and 5 make 400 + 500 =
    // 900. The total adds the 60 of item 6: 6000 + 900 + 60 = 6960.
    EXPECT_EQ(a.value("Stotalamt1").toInt(), 6000);
    EXPECT_EQ(a.value("Stotalamt2").toInt(), 900);
    EXPECT_EQ(a.value("Totalamt").toInt(), 6960);  // item 6 counts in the total only
    EXPECT_EQ(a.value("StotalName1").toString(), u("陸仟"));
    EXPECT_EQ(a.value("StotalName2").toString(), u("玖佰"));
    const QVariantMap& b = rows[1];
    // With no ticked item in the transfer the second sum is a real 0, but its words and its first
    // amount stay null.
    EXPECT_EQ(b.value("Stotalamt2").toInt(), 0);
    EXPECT_TRUE(b.value("StotalName2").isNull());
    EXPECT_TRUE(b.value("itemamt15").isNull());
    const QVariantMap& c = rows[2];
    // The sixteenth row is in no sum; of the first fifteen, items 4 and 5 go to
    // the second section and 6 (not listed) to the total only.
    EXPECT_EQ(c.value("Totalamt").toInt(), 150);
    // Fifteen rows of 10 make 150. Taking off 20 for items 4 and 5 and 10 for item 6 leaves 120,
    // that is twelve items in the first section: 1 to 3 and 7 to 15. Item 15 is therefore in place
    // 12, and place 13 is empty.
    EXPECT_EQ(c.value("Stotalamt1").toInt(), 120);
    EXPECT_EQ(c.value("Stotalamt2").toInt(), 20);
    EXPECT_EQ(c.value("itemname12").toString(), u("費15"));
    EXPECT_EQ(c.value("itemname13").toString(), QString());
}

TEST_F(Kiv2800Core, AFailedCompositionLeavesTableSerialsAndCounterAsTheyWere) {
    QList<QPair<int, qint64>> sixteen;
    for (int i = 1; i <= 16; ++i) sixteen << qMakePair(i, qint64(10));
    QList<QPair<int, qint64>> fifteen = sixteen.mid(0, 15);
    QList<qint64> all_items;
    for (int i = 1; i <= 16; ++i) all_items << i;
    QSet<qint64> fifteen_ticked;
    for (int i = 1; i <= 15; ++i) fifteen_ticked << i;
    struct Case {
        const char* what;
        QList<QPair<int, qint64>> items;
        Family family;
    };
    // The limits differ by family. Sixteen item rows are refused on the standard receipt, though
    // the itemized one composes with them; there it is fifteen ticked items that are refused.
    const Case cases[] = {{"16 item rows", sixteen, Family::Standard}, {"15 ticked items", fifteen, Family::Itemized}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a collection day of its own, and student ids of its own below, so the
        // second does not run into what the first seeded.
        const QDate day = kDay.addDays(++n);
        // The student in seat 1 is harmless and the one in seat 2 cannot be composed. The failure
        // thus comes when there may already be a receipt and a serial for the first student to
        // take back.
        written_off({transfer(QStringLiteral("3020%1").arg(n), 1, 1, {{1, 10}}),
                     transfer(QStringLiteral("3030%1").arg(n), 1, 2, c.items)},
                    day);
        exec("update KIV2_School set Flow_abc = 'A', Flow_number = 99998");
        exec("delete from KIV2800_tmp");
        // A row left by an earlier run. Finding it again afterwards shows that the emptying of the
        // table is undone along with the rest.
        exec("insert into KIV2800_tmp (Grade, Clsid, Seatno, Stdname) values (9, 9, 9, 'earlier run')");
        db::Connection con;
        Selection s = whole();
        s.tranday = day;
        ComposeInput in;
        in.rows = select_transfers(con, s).value();
        in.tranday = day;
        in.grpid = kGroup;
        in.family = c.family;
        in.listed_items = all_items;
        in.ticked_items = c.family == Family::Itemized ? fifteen_ticked : QSet<qint64>{};
        in.serial_mode = slips::SerialMode::Computer;
        in.prefix_box = "A";
        in.number_box = "99999";  // the first student's serial would advance the prefix after it
        const ComposeResult r = compose(con, in);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.ending.text.startsWith(p2800::kInsertError)) << r.ending.text.toStdString();
        // The boxes come back as they went in, so a new attempt starts from A and 99999 again and
        // not from a prefix that was never stored.
        EXPECT_EQ(r.prefix_box, "A");
        EXPECT_EQ(r.number_box, "99999");
        const auto left = receipts();
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left[0].value("Stdname").toString(), "earlier run");
        for (const auto& p : select("select flow_number from KIV8_Payment"))
            EXPECT_TRUE(p.value("flow_number").toString().isEmpty());
        EXPECT_EQ(school().value("Flow_abc").toString(), "A");
        EXPECT_EQ(school().value("Flow_number").toInt(), 99998);
    }
}

namespace {

// What a layout's detail prints: its controls of each form mark, the columns it
// binds, the student-name boxes and the band titles shown.
struct Shape {
    int controls = 0;
    QSet<QString> names;
    // How many controls carry each form mark. A plain layout marks its controls "blank", "overlay"
    // or "both", by which the test works out what the other two layouts must hold.
    QMap<QString, int> forms;
    QSet<QString> fields;
    int student_names = 0;
    int band_titles = 0;
};

// Looks at the controls of the detail section only. Column names are stored in lower case, so
// lookups in fields must be written in lower case too.
Shape shape_of(const report::Report& r, const QString& band_title) {
    Shape s;
    for (const report::Control& c : r.layout().detail.controls) {
        ++s.controls;
        s.names.insert(c.name);
        ++s.forms[c.form];
        // Counted ahead of the next line on purpose: a title is recognised by its caption, and a
        // control without a bound column would be skipped from there on.
        if (c.caption == band_title) ++s.band_titles;
        if (c.field.isEmpty()) continue;
        s.fields.insert(c.field.toLower());
        if (c.field.compare(QLatin1String("Stdname"), Qt::CaseInsensitive) == 0) ++s.student_names;
    }
    return s;
}

}  // namespace

// What the layout table must give: every choice the window offers (parts, mode,
// and the family the ticked items make) a layout of its own that opens. The blank
// stock and the overlay are the plain sheet's two shares, the blank binding no
// column; plain paper and overlay print a student's name on every receipt of a
// row (a part each, two receipts to a row where itemized), and the itemized ones
// the section totals and the band titles.
TEST(Kiv2800Layouts, EveryChoiceTheWindowOffersHasAFormOfItsOwnThatFitsIt) {
    const QString band_title = u("核定代收");
    const report::forms::ReceiptContext cx{layouts::school_row(), u("102/06/20"), 0, band_title, u("自行代收")};
    QSet<QString> chosen;
    int choices = 0;
    for (const Family family : {Family::Standard, Family::Itemized})
        for (const Parts parts : {Parts::One, Parts::Two, Parts::Three}) {
            // Keeps the shapes of the three modes until the inner loop is done, because the blank
            // and overlay layouts are then measured against the plain one.
            QMap<PrintMode, Shape> shapes;
            for (const PrintMode mode : {PrintMode::Plain, PrintMode::Blank, PrintMode::Overlay}) {
                const QString name = layout_for(parts, mode, family);
                SCOPED_TRACE(name.toStdString());
                ASSERT_FALSE(name.isEmpty());
                ++choices;
                chosen.insert(name);
                const Shape s = shapes[mode] = shape_of(layouts::opened(name, cx), band_title);
                if (mode == PrintMode::Blank) {
                    EXPECT_EQ(s.fields, QSet<QString>());
                    continue;
                }
                const bool itemized = family == Family::Itemized;
                const int part_count = parts == Parts::One ? 1 : parts == Parts::Two ? 2 : 3;
                // For example, a two-part itemized layout must show the name 2 * 2 = 4 times and a
                // three-part standard one 3 * 1 = 3 times.
                EXPECT_EQ(s.student_names, part_count * (itemized ? 2 : 1));
                EXPECT_EQ(s.fields.contains(QStringLiteral("stotalamt1")), itemized);
                EXPECT_EQ(s.fields.contains(QStringLiteral("totalamt")), !itemized);
                EXPECT_EQ(s.band_titles, itemized ? part_count : 0);
            }
            const Shape& plain = shapes[PrintMode::Plain];
            for (const auto& [mode, mark] : {std::pair{PrintMode::Blank, "blank"}, std::pair{PrintMode::Overlay, "overlay"}}) {
                SCOPED_TRACE(layout_for(parts, mode, family).toStdString());
                EXPECT_GT(plain.forms.value(QLatin1String(mark)), 0);
                // Controls marked "both" belong to the blank stock and to the overlay, so they
                // count towards each. The set difference below must be empty: a share may not
                // contain a control name that the plain sheet lacks.
                EXPECT_EQ(shapes[mode].controls,
                          plain.forms.value(QLatin1String(mark)) + plain.forms.value(QStringLiteral("both")));
                EXPECT_EQ(shapes[mode].names - plain.names, QSet<QString>());
            }
        }
    // chosen is a set, so two choices that led to the same layout would leave it smaller than the
    // 2 * 3 * 3 = 18 choices counted.
    EXPECT_EQ(chosen.size(), choices);
    // A run that asks for nothing else, with no item ticked, prints the standard one-part receipt on plain paper.
    const RunInput plain_run;
    EXPECT_EQ(layout_for(plain_run.parts, plain_run.mode, family_for(0, 5)),
              layout_for(Parts::One, PrintMode::Plain, Family::Standard));
}

TEST(Kiv2800Layouts, AllOrNoneOfTheListedItemsTickedPrintsTheStandardFamily) {
    // The arguments are the number of ticked items and the number of listed ones. Only a count
    // strictly between none and all, such as 2 of 5, gives two sections to print; with nothing
    // listed the result is the standard family as well.
    EXPECT_EQ(family_for(0, 5), Family::Standard);
    EXPECT_EQ(family_for(5, 5), Family::Standard);
    EXPECT_EQ(family_for(2, 5), Family::Itemized);
    EXPECT_EQ(family_for(0, 0), Family::Standard);
}

// An item name longer than the receipt's place (an older file's, which held it): the
// receipt write is refused naming the field as the windows do, not the column.
TEST_F(Kiv2800Core, AnItemTooLongForTheReceiptIsRefusedByItsFieldsName) {
    {
        db::Connection c;
        test::exec(c, "PRAGMA ignore_check_constraints = ON");
        test::exec(c, "update KIV4_Item set ItemName = ? where ItemID = 1", {QString(300, QChar(0x8CBB))});
        test::exec(c, "PRAGMA ignore_check_constraints = OFF");
    }
    written_off({transfer("30101", 1, 1, {{1, 1000}})});
    const ComposeResult r = compose_with(ComposeInput{});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.ending.text, p2800::kInsertError + u("「繳費項目名稱」太長,最多 255 個字,無法儲存"));
    EXPECT_TRUE(receipts().isEmpty());
}

TEST_F(Kiv2800Core, TheBlankFormRoadReadsNoPaymentAndWritesNoSerial) {
    written_off({transfer("30101", 1, 1, {{1, 1000}})});
    exec("insert into KIV2800_tmp (Grade, Clsid, Seatno) values (9, 9, 9)");
    // Set so that any serial step would show: at 99999 the prefix would move to C and the counter
    // to 0. The row inserted above does the same for the composition, which would replace it.
    exec("update KIV2_School set Flow_abc = 'B', Flow_number = 99999");
    for (const bool preview : {false, true}) {
        RunInput in;
        in.mode = PrintMode::Blank;
        in.serial_mode = slips::SerialMode::Computer;
        in.preview = preview;
        const RunResult r = print(in);
        EXPECT_EQ(r.layout, "Kiv2800R2");
        EXPECT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    }
    // Two frames from the school row each time, on one sheet; the blank preview blocks.
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].pages.size(), 1);
    // Two runs but one entry: the first printed directly and only the second was a preview, which
    // must be modal.
    EXPECT_EQ(modal_previews, QList<bool>{true});
    EXPECT_EQ(receipts().size(), 1);
    EXPECT_EQ(school().value("Flow_abc").toString(), "B");
    EXPECT_EQ(school().value("Flow_number").toInt(), 99999);
    EXPECT_EQ(stored_serials(), QStringList{QString()});

    // The itemized three-part blank form: two sheets from the school row, no serial.
    RunInput three;
    three.mode = PrintMode::Blank;
    three.parts = Parts::Three;
    // One ticked item of two listed makes the family itemized. The serial mode is left at its
    // default here.
    three.listed_items = {1, 2};
    three.ticked_items = {2};
    const RunResult r = print(three);
    EXPECT_EQ(r.layout, "Kiv2800R80");
    EXPECT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(docs.last().pages.size(), 2);
    EXPECT_EQ(stored_serials(), QStringList{QString()});
}

TEST_F(Kiv2800Core, AnOverlayThatWillNotSetUpPrintsNothing) {
    written_off({transfer("30101", 1, 1, {{1, 1000}})});
    // Points the school's picture setting at a file in the temporary folder that this test does
    // not create, so the overlay cannot be set up.
    exec("update KIV2_School set print_select = '3', mast_pic4 = ?", {root_.file("pic/none.png")});
    RunInput in;
    in.mode = PrintMode::Overlay;
    const RunResult r = print(in);
    EXPECT_EQ(r.layout, "Kiv2800R3");
    EXPECT_EQ(r.ending.text, u("資料庫發生異常"));
    // The run must stop before anything reaches the printer, not print an overlay without its
    // picture.
    EXPECT_TRUE(docs.isEmpty());
    in.mode = PrintMode::Plain;  // plain paper prints what its set-up had set
    EXPECT_FALSE(print(in).ending.failed);
    EXPECT_EQ(docs.size(), 1);
}

TEST_F(Kiv2800Core, TheItemizedThreePartReceiptPrintsASheetPerCompositionRow) {
    written_off({transfer("30101", 1, 1, {{1, 1000}})});
    RunInput in;
    in.parts = Parts::Three;
    // One of two listed items is ticked, so the run takes the itemized family although the only
    // transfer holds no ticked item.
    in.listed_items = {1, 2};
    in.ticked_items = {2};
    const RunResult r = print(in);
    EXPECT_EQ(r.layout, "Kiv2800R70");
    EXPECT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(receipts().size(), 1);  // no filler row
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].pages.size(), 1);
}

TEST_F(Kiv2800Core, SelectionNarrowsByDebitDateAndTheRangesWithBoundValues) {
    // Six transfers, of which the plain selection takes three: 30202 has amount 0, 30203 another
    // PayWay and 30204 a PayStas of false. Each has a single item, so a selected student appears
    // once in the list of ids.
    written_off({transfer("30101", 1, 1, {{1, 100}}), transfer("30102", 1, 2, {{1, 100}}, {{"PayDay", QDate(2013, 6, 27)}}),
                 transfer("30201", 2, 5, {{1, 100}}), transfer("30202", 2, 6, {{1, 0}}),
                 transfer("30203", 2, 7, {{1, 100}}, {{"PayWay", "2"}}),
                 transfer("30204", 2, 8, {{1, 100}}, {{"PayStas", false}})});
    // The quotation mark in the name would break the statement if the selection pasted the value
    // into its SQL text; as a bound value it matches like any other character.
    exec("update KIV7_Student set StdName = ? where StdID = '30201'", {u("王'小明")});
    struct Case {
        const char* what;
        std::function<void(Selection&)> narrow;
        QStringList ids;
    };
    // Each case sets one condition on top of the whole selection. An upper class without a lower
    // one leaves the range open below. The seat range includes both ends and runs across classes:
    // 2 to 5 finds seat 2 of class 1 and seat 5 of class 2.
    const Case cases[] = {
        {"all", [](Selection&) {}, {"30101", "30102", "30201"}},
        {"debit date", [](Selection& s) { s.payday = QDate(2013, 6, 27); }, {"30102"}},
        {"upper class only", [](Selection& s) { s.cls_to = "1"; }, {"30101", "30102"}},
        {"seat range",
         [](Selection& s) {
             s.seat_from = "2";
             s.seat_to = "5";
         },
         {"30102", "30201"}},
        {"name", [](Selection& s) { s.name = u("王'小明"); }, {"30201"}},
        {"zero items", [](Selection& s) { s.zero_items = true; }, {"30101", "30102", "30201", "30202"}},
        {"grade", [](Selection& s) { s.grade = "4"; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection s = whole();
        c.narrow(s);
        db::Connection con;
        const auto read = select_transfers(con, s);
        ASSERT_TRUE(read.ok());
        QStringList ids;
        for (const TransferRow& r : *read) ids << r.stdid;
        EXPECT_EQ(ids, c.ids);
    }
    db::Connection dates;
    const auto days = debit_dates(dates, kDay, kGroup);
    ASSERT_TRUE(days.ok());
    // Each date comes once, in ascending order, although several transfers share the first.
    EXPECT_EQ(*days, (QList<QDate>{kDebit, QDate(2013, 6, 27)}));
}

// A read the file refuses is a failure, not "no school row" or "no dates".
TEST_F(Kiv2800Core, ReadsOfAHeldFileReportTheirFailure) {
    struct Case {
        const char* what;
        std::function<db::Outcome()> read;
    };
    // The lambdas open their connections only when called. They run in the loop after the file is
    // held, so the opening falls under the hold as well.
    const QList<Case> cases = {
        {"notes",
         [] {
             db::Connection c;
             return load_notes(c).outcome();
         }},
        {"debit dates",
         [] {
             db::Connection c;
             return debit_dates(c, kDay, kGroup).outcome();
         }},
        {"school texts",
         [] {
             const slips::SchoolTexts t = slips::load_school_texts();
             // found alone would read the same for a missing school row; the outcome in read is
             // what tells the failure apart.
             EXPECT_FALSE(t.found);
             return t.read;
         }},
    };
    test::HeldFile held(test::HeldFile::By::Exclusive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const db::Outcome o = c.read();
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.file_fault);
    }
}

TEST_F(Kiv2800Core, ItemizedReceiptsInOneTwoAndThreePartsPrintOnTheirLayouts) {
    written_off({transfer("30101", 1, 1, {{1, 1000}, {2, 200}}), transfer("30102", 1, 2, {{1, 1000}, {2, 200}})});
    struct Case {
        // With one part the two students share a sheet; with two or three parts each takes a sheet
        // of its own, hence 1 and 2 pages.
        Parts parts;
        PrintMode mode;
        const char* layout;
        int pages;
        // Cases that name no control get this one. The three-part plain and overlay layouts have
        // the item under another name, and the blank ones are not looked at that closely.
        const char* item15 = "Text44";  // the first group-2 item of the first part
    };
    const QList<Case> cases = {
        {Parts::One, PrintMode::Plain, "Kiv2800R10", 1},
        {Parts::One, PrintMode::Blank, "Kiv2800R20", 1},
        {Parts::One, PrintMode::Overlay, "Kiv2800R30", 1},
        {Parts::Two, PrintMode::Plain, "Kiv2800R40", 2},
        {Parts::Two, PrintMode::Blank, "Kiv2800R50", 2},
        {Parts::Two, PrintMode::Overlay, "Kiv2800R60", 2},
        {Parts::Three, PrintMode::Plain, "Kiv2800R70", 2, "Text67"},
        {Parts::Three, PrintMode::Blank, "Kiv2800R80", 2},
        {Parts::Three, PrintMode::Overlay, "Kiv2800R90", 2, "Text67"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // docs keeps growing from run to run, and the check below wants exactly one document for
        // this case.
        docs.clear();
        RunInput in;
        in.parts = c.parts;
        in.mode = c.mode;
        in.listed_items = {1, 2};
        in.ticked_items = {2};
        // Given with blanks around it and expected without them on Label55 below.
        in.band_title1 = u(" 代收 ");
        in.band_title2 = u("代辦");
        const RunResult r = print(in);
        EXPECT_EQ(r.layout, QLatin1String(c.layout));
        EXPECT_FALSE(r.ending.failed) << r.ending.text.toStdString();
        ASSERT_EQ(docs.size(), 1);
        EXPECT_EQ(docs[0].pages.size(), c.pages);
        if (c.mode == PrintMode::Blank) continue;
        const report::Page& p = docs[0].pages[0];
        EXPECT_EQ(p.find("Text6")->text(), u("費1"));
        // Stops the test here if the control is missing, since the next line dereferences the
        // pointer.
        ASSERT_NE(p.find(QLatin1String(c.item15)), nullptr);
        EXPECT_EQ(p.find(QLatin1String(c.item15))->text(), u("費2"));
        EXPECT_EQ(p.find("Label55")->text(), u("代收"));
        EXPECT_EQ(p.find("Label58")->text(), u("代辦"));
    }
}

// What another program writes after the run selected its transfers and before it
// composes them: a counter moved on is counted on from, never set back, and a
// transfer numbered or changed meanwhile refuses the whole composition by name.
TEST_F(Kiv2800Core, AnotherProgramBetweenTheSelectionAndTheCompositionIsCountedOnFromOrRefuses) {
    struct Case {
        const char* what;
        const char* between;
        QStringList serials;  // the receipts; empty: refused
        int counter;
    };
    // In the first case the counter stands at 40 by the time of composing, so the serials are 41
    // to 43 although the box still says 31. In the second, 31 has gone to a selected transfer and,
    // like the undone write-off in the third, that refuses the run and leaves the counter at 30.
    const Case cases[] = {
        {"another run gave out numbers", "update KIV2_School set Flow_number = 40", {"A 00041", "A 00042", "A 00043"}, 43},
        {"another run numbered a selected transfer",
         "update KIV8_Payment set flow_number = 'A 00031' where StdID = '30102'",
         {},
         30},
        {"the write-off of a selected transfer was undone", "update KIV8_Payment set PayStas = 0 where StdID = '30102'", {}, 30},
    };
    written_off({transfer("30101", 1, 1, {{1, 100}}), transfer("30102", 1, 2, {{1, 100}}), transfer("30103", 1, 3, {{1, 100}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share the same three transfers, so what the previous case numbered or switched
        // off is put back before the next selection.
        exec("update KIV8_Payment set flow_number = null, PayStas = 1");
        exec("update KIV2_School set Flow_abc = 'A', Flow_number = 30");
        exec("delete from KIV2800_tmp");
        db::Connection con;
        ComposeInput in;
        in.rows = select_transfers(con, whole()).value();
        in.tranday = kDay;
        in.grpid = kGroup;
        in.serial_mode = slips::SerialMode::Computer;
        in.prefix_box = "A";
        in.number_box = "31";  // as the preparation left them
        // The order matters: the rows were read above and this change is made over a connection of
        // its own, so compose meets a database that no longer agrees with its input.
        exec(QString::fromUtf8(c.between));
        const ComposeResult r = compose(con, in);
        EXPECT_EQ(serials(), c.serials);
        EXPECT_EQ(school().value("Flow_number").toInt(), c.counter);
        if (c.serials.isEmpty()) {
            EXPECT_FALSE(r.ok());
            // The refusal names the student by grade, class and seat, then name: 3-1-2 is seat 2
            // of class 1 in grade 3.
            EXPECT_EQ(r.ending.text, app::Ending::changed_since_listed({u("3-1-2 學生30102")}).text);
            // In LIKE the underscore stands for one character, so this finds serials such as A
            // 00031 to A 00039. None may remain with the other two students: the refusal covers
            // the whole composition, not just the changed transfer.
            EXPECT_EQ(select("select * from KIV8_Payment where flow_number like 'A 0003_' and StdID <> '30102'").size(), 0);
        } else {
            EXPECT_TRUE(r.ok()) << r.ending.text.toStdString();
            EXPECT_EQ(stored_serials(), c.serials);
        }
    }
}

// A composition hands the layouts the rows it read back before its commit:
// another window's composition right after it cannot change what it prints.
TEST_F(Kiv2800Core, AComposedRunPrintsItsOwnReceiptsWhateverAnotherCompositionWritesAfterIt) {
    exec("update KIV2_School set Flow_abc = 'A', Flow_number = 10");
    written_off(
        {transfer("30101", 1, 1, {{1, 1000}}), transfer("30102", 1, 2, {{1, 1000}}), transfer("30103", 1, 3, {{1, 1000}})});
    ComposeInput in;
    in.serial_mode = slips::SerialMode::Computer;
    const ComposeResult mine = compose_with(in);
    ASSERT_TRUE(mine.ok()) << mine.ending.text.toStdString();
    // Compares the returned rows with the table while nothing else has written to it yet. The
    // columns are named in the order of printed_columns because the rows handed to the layouts
    // hold those and not the whole table.
    EXPECT_EQ(mine.composed.maps(),
              select(QStringLiteral("select %1 from KIV2800_tmp order by Grade, Clsid, Seatno")
                         .arg(slips::ReceiptWriter::printed_columns(slips::ReceiptColumns::Standard).join(QStringLiteral(", ")))))
        << "the rows the layouts get are the table as the composition left it";

    // Another window composes one of the students with a typed serial.
    ComposeInput other;
    {
        db::Connection c;
        // Takes the first student only, so the second composition leaves one receipt where the
        // first had three, and the difference cannot be missed.
        other.rows = select_transfers(c, whole()).value().mid(0, 1);
    }
    other.serial_mode = slips::SerialMode::Typed;
    other.prefix_box = "T";
    other.number_box = "5";
    other.tranday = kDay;
    other.grpid = kGroup;
    {
        db::Connection c;
        ASSERT_TRUE(compose(c, other).ok());
    }
    ASSERT_EQ(receipts().size(), 1);
    QStringList printed;
    for (const QVariantMap& r : mine.composed.maps()) printed << r.value("autonum").toString();
    // 10 + 1 to 10 + 3, read from the result in memory; the table by now holds only the receipt
    // with the typed serial.
    EXPECT_EQ(printed, (QStringList{"A 00011", "A 00012", "A 00013"}));
}

// A prefix stored as bytes that are not UTF-8, a counter missing beside it, or a
// payment's serial stored as an empty blob: the print numbers on, over the values
// as stored, and leaves the prefix's bytes as they stand.
TEST_F(Kiv2800Core, ComputerSerialsNumberOnOverValuesThatReadBackOtherwise) {
    const struct {
        const char* name;
        const char* school;   // Flow_abc and Flow_number
        const char* payment;  // the payment's flow_number
        // Compared in hexadecimal because the byte B0 cannot begin a UTF-8 character, and reading
        // the column as text would not show reliably whether the bytes were kept. For the plain
        // prefix A the value is 41.
        const char* abc_hex;  // Flow_abc after, as stored
        int number;           // Flow_number after
        const char* serial;   // the payment's serial after, or none to skip
    } cases[] = {
        {"a prefix not UTF-8", "Flow_abc = cast(x'b0a1' as text), Flow_number = 10", "null", "B0A1", 11, nullptr},
        {"a prefix not UTF-8, no counter", "Flow_abc = cast(x'b0a1' as text), Flow_number = null", "null", "B0A1", 1, nullptr},
        {"an empty blob serial", "Flow_abc = 'A', Flow_number = 10", "x''", "41", 11, "A 00011"},
    };
    written_off({transfer("30101", 1, 1, {{1, 1000}})});
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        exec(QStringLiteral("update KIV2_School set %1").arg(k.school));
        // Gives the one payment a fresh start in each case. x'' is an empty blob and not null, so
        // a test for null alone would take the payment as numbered already.
        exec(QStringLiteral("update KIV8_Payment set flow_number = %1").arg(k.payment));
        RunInput in;
        in.serial_mode = slips::SerialMode::Computer;
        const RunResult r = print(in);
        ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
        // A missing counter counts as 0, so the first number is 1; from 10 it is 11.
        EXPECT_EQ(select("select hex(Flow_abc) h, Flow_number from KIV2_School").value(0),
                  (QVariantMap{{"h", k.abc_hex}, {"Flow_number", k.number}}));
        // Skipped for the prefix that is not UTF-8, where no serial text is laid down; there the
        // counter and the single receipt are what is checked.
        if (k.serial) {
            EXPECT_EQ(stored_serials(), QStringList{k.serial});
        }
        EXPECT_EQ(serials().size(), 1);
    }
}
