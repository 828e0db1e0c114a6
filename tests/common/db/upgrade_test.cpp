// The upgrade steps on databases of older layouts: what each adds, widens and
// fills, the exact column-count markers, running twice, and the agency rows
// converted once.
#include "db/upgrade.h"

#include "db/schema.h"
#include "support/old_layout.h"
#include "support/reads.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::db;

namespace {

// Each entry gives a table, the columns the older layout lacks, and the text columns it holds at a
// smaller size. KIV3500_tmp, for example, lacks nothing but has mailid at 20 and autonum at 6,
// which the steps must widen to 25 and 12.
const QList<test::OldTable> kOlder = {
    {"KIV5_StsItem", {"onethird", "twothirds"}, {}},
    {"KIV8_Payment", {"Check_DL"}, {{"flow_number", 6}}},
    {"KIV2_School", {"NetATMTrdAmt", "NetATMBtwnFee", "SIDChgNote", "Deadline_post"}, {{"Flow_abc", 1}}},
    {"KIV7_Student", {"Str_Grade"}, {}},
    {"KIV1800_tmp", {"Str_Grade"}, {}},
    {"Kiv_item_group", {"Grade_Order"}, {}},
    {"KIV6700_tmp", {"Str_Old_grade"}, {}},
    {"KIV3500_tmp", {}, {{"mailid", 20}, {"autonum", 6}}},
    {"KIV10_Agency", {"NetATMTrdAmt", "NetATMBtwnFee"}, {}},
    {"KIV2800_tmp",
     {"itemname16", "itemamt16", "itemname17", "itemamt17",  "itemname18",  "itemamt18",  "itemname19", "itemamt19",
      "itemname20", "itemamt20", "itemname21", "itemamt21",  "itemname22",  "itemamt22",  "itemname23", "itemamt23",
      "itemname24", "itemamt24", "itemname25", "itemamt25",  "itemname26",  "itemamt26",  "itemname27", "itemamt27",
      "itemname28", "itemamt28", "Stotalamt1", "Stotalamt2", "StotalName1", "StotalName2"},
     {{"autonum", 6}}},
};

// GoogleTest builds a new fixture object per test, so each test has a directory of its own.
// Connections are locals of the test bodies and close before dir removes the files.
class UpgradeTest : public ::testing::Test {
protected:
    QString path(const QString& name) { return dir.filePath(name); }
    // The file is created on the first call in a test; later calls return the same one, rows
    // included. ASSERT macros cannot stand in a function that returns a value, hence the EXPECT.
    QString fresh() {
        const QString p = path("current.mdb");
        if (!QFile::exists(p)) {
            EXPECT_TRUE(create_database(p).ok);
        }
        return p;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(UpgradeTest, BringsAnOlderLayoutToTheModelAndTwiceIsOnce) {
    const QString old = path("old.mdb");
    test::write_old_layout(old, kOlder);
    {
        Connection c(old);
        // The blank is a Flow_abc without a letter: the steps must widen the column from 1 to 7
        // and put A in this row.
        ASSERT_TRUE(exec(c, "INSERT INTO KIV2_School (SchID, Flow_abc) VALUES ('001', ' ')"));
        // Only grade 11 is there beforehand, so the steps must add 10 and 12 to 15 without a
        // second 11.
        ASSERT_TRUE(exec(c, "INSERT INTO KIV15_Grade (Grade) VALUES (11)"));
        ASSERT_TRUE(exec(c, "INSERT INTO KIV3500_tmp (mailid) VALUES ('12345678901234567890')"));
        ASSERT_TRUE(
            exec(c,
                 "INSERT INTO KIV10_Agency (TranDay, GrpID, SndAmt, SmallFee, TrdAmt, BtwnFee, NetATMsndamt, NetATMsmallFee) "
                 "VALUES ('2026-09-01', 1, 100, 10, 1000, 15, 500, 12)"));
        ASSERT_TRUE(upgrade::run_steps(c, nullptr).ok);
    }
    for (const Table& t : schema()) {
        if (t.name == "KIV99_Version") continue;
        QStringList model;
        // Names are compared in upper case, the form columns_of returns, and sorted, since a
        // column added later need not stand where the model has it.
        for (const QString& n : t.column_names()) model << n.toUpper();
        QStringList have = test::columns_of(old, t.name);
        model.sort();
        have.sort();
        EXPECT_EQ(have, model) << t.name.toStdString();
    }
    Connection c(old);
    EXPECT_EQ(upgrade::text_size(c, "KIV3500_tmp", "mailid").value(), 25);
    EXPECT_EQ(upgrade::text_size(c, "KIV3500_tmp", "autonum").value(), 12);
    EXPECT_EQ(upgrade::text_size(c, "KIV8_Payment", "flow_number").value(), 12);
    EXPECT_EQ(upgrade::text_size(c, "KIV2_School", "Flow_abc").value(), 7);
    EXPECT_EQ(text(test::scalar(c, "SELECT mailid FROM KIV3500_tmp")), "12345678901234567890") << "rows survive the rebuild";
    EXPECT_EQ(text(test::scalar(c, "SELECT Flow_abc FROM KIV2_School")), "A");
    QStringList grades;
    for (const auto& r : test::select_rows(c, "SELECT Grade FROM KIV15_Grade ORDER BY Grade")) grades << r[0].toString();
    EXPECT_EQ(grades, (QStringList{"10", "11", "12", "13", "14", "15"}));
    // The agency row under the older tier scheme, converted once.
    const auto agency = [&] {
        return test::select_rows(
            c, "SELECT SndAmt, TrdAmt, NetATMTrdAmt, NetATMBtwnFee, NetATMsndamt, NetATMsmallFee FROM KIV10_Agency")[0];
    };
    // The fees have come off the amounts: 100 - 10 = 90 and 1000 - 15 = 985. The old NetATM pair
    // 500 and 12 has become 487 and 12 in the new columns, 487 being one less than 500 - 12, and
    // the old columns are set to 0.
    EXPECT_EQ(agency(), (QVariantList{90, 985, 487, 12, 0, 0}));

    // Taken after the first run, so the second must leave layout, amounts and grades alone. Taking
    // the fee off again would turn 985 into 970.
    const QStringList once = test::layout_of(old);
    ASSERT_TRUE(upgrade::run_steps(c, nullptr).ok);
    EXPECT_EQ(test::layout_of(old), once);
    EXPECT_EQ(agency(), (QVariantList{90, 985, 487, 12, 0, 0}));
    EXPECT_EQ(number(test::scalar(c, "SELECT count(*) FROM KIV15_Grade")), 6);
}

TEST_F(UpgradeTest, TheCurrentLayoutAndItsTemplateStayAsTheyAre) {
    const QString current = fresh();
    const QString templ = path("template.mdb");
    ASSERT_TRUE(create_database(templ).ok);
    // Both files come from create_database, so one snapshot serves for both, and a run that is
    // given the template may change neither.
    const QStringList before = test::layout_of(current);
    {
        Connection c(current);
        Connection t(templ);
        ASSERT_TRUE(upgrade::run_steps(c, &t).ok);
    }
    EXPECT_EQ(test::layout_of(current), before);
    EXPECT_EQ(test::layout_of(templ), before);
}

// update_barcode adds Deadline_post to a table of exactly 107 columns. Leaving out CVSMaxAmt as
// well gives 106, and the column stays missing; the full table has 108 and already holds it.
TEST_F(UpgradeTest, OnlyTheExactMarkerAddsTheColumn) {
    struct Case {
        QStringList without;
        bool gets_deadline;
    } cases[] = {
        {{"Deadline_post"}, true},                // 107
        {{"Deadline_post", "CVSMaxAmt"}, false},  // 106
        {{}, false},                              // 108
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.without.join(",").toStdString());
        const QString p = path("school.mdb");
        test::write_old_layout(p, {{"KIV2_School", k.without, {}}});
        Connection c(p);
        ASSERT_TRUE(upgrade::update_barcode(c).ok);
        const bool has = test::columns_of(p, "KIV2_School").contains("DEADLINE_POST");
        // The full table has the column without gaining it, hence the second half of the
        // condition.
        EXPECT_EQ(has, k.gets_deadline || !k.without.contains("Deadline_post"));
    }
}

TEST_F(UpgradeTest, AFailingWideningStopsTheStepWhereItFails) {
    const QString p = path("noautonum.mdb");
    // KIV3500_tmp has no autonum to widen, so the step fails there, after KIV2_School and
    // KIV2800_tmp and before KIV8_Payment. What was widened earlier stays widened.
    test::write_old_layout(p, {{"KIV2_School", {}, {{"Flow_abc", 1}}},
                               {"KIV2800_tmp", {}, {{"autonum", 6}}},
                               {"KIV3500_tmp", {"autonum"}, {}},
                               {"KIV8_Payment", {}, {{"flow_number", 6}}}});
    Connection c(p);
    EXPECT_FALSE(upgrade::update_autonum(c).ok);
    EXPECT_EQ(upgrade::text_size(c, "KIV2_School", "Flow_abc").value(), 7);
    EXPECT_EQ(upgrade::text_size(c, "KIV2800_tmp", "autonum").value(), 12);
    EXPECT_EQ(upgrade::text_size(c, "KIV8_Payment", "flow_number").value(), 6) << "the statement after the failure did not run";
}

TEST_F(UpgradeTest, AFirstSchoolRowWithAFlowLetterKeepsIt) {
    const QString p = fresh();
    Connection c(p);
    ASSERT_TRUE(exec(c, "INSERT INTO KIV2_School (SchID, Flow_abc) VALUES ('001', 'B')"));
    ASSERT_TRUE(exec(c, "INSERT INTO KIV2_School (SchID, Flow_abc) VALUES ('002', NULL)"));
    ASSERT_TRUE(upgrade::checkKIV2_field2(c).ok);
    // Since the first row has a letter, the step fills nothing, and the NULL of the second row is
    // still there.
    EXPECT_EQ(number(test::scalar(c, "SELECT count(*) FROM KIV2_School WHERE Flow_abc IS NULL")), 1);
}

TEST_F(UpgradeTest, AReceivedAmountKeepsItsHundredthsThroughTheRebuild) {
    // The payment table of the older layout is rebuilt to widen a column: its rows are copied over.
    const QString old = path("old.mdb");
    test::write_old_layout(old, kOlder);
    // Amounts are in hundredths: 100050 is 1000.50 and -2575 is -25.75, while 30000 is the whole
    // amount 300.
    const QList<std::pair<const char*, qint64>> amounts = {
        {"10001", 100050}, {"10002", 101001}, {"10003", 30000}, {"10004", -2575}};
    Connection c(old);
    for (const auto& [id, cents] : amounts)
        ASSERT_TRUE(exec(c, "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, RealAmt) VALUES (?, '2026-09-01', 1, ?)",
                         {QString::fromLatin1(id), amount_value(cents)}));
    ASSERT_TRUE(upgrade::run_steps(c, nullptr).ok);
    // Shows that the rebuild took place; without it the amounts below would prove nothing.
    ASSERT_EQ(upgrade::text_size(c, "KIV8_Payment", "flow_number").value(), 12);
    for (const auto& [id, cents] : amounts)
        EXPECT_EQ(amount_cents(test::scalar(c, "SELECT RealAmt FROM KIV8_Payment WHERE StdID = ?", {QString::fromLatin1(id)})),
                  cents)
            << id;
    // A whole amount is still a whole number, as every reader of it expects.
    EXPECT_EQ(text(test::scalar(c, "SELECT typeof(RealAmt) FROM KIV8_Payment WHERE StdID = '10003'")), "integer");
    // 1000.50 + 1010.01 + 300 - 25.75 = 2284.76, which times 100 is 228476.
    EXPECT_EQ(number(test::scalar(c, "SELECT sum(RealAmt) * 100 FROM KIV8_Payment")), 100050 + 101001 + 30000 - 2575);
}
