/*
 * Checks program 2900's rules on plain values first, then its database steps on seeded data:
 * turning failed transfers into counter payments, starting the computer serial, reading the school
 * row for print and writing failure notices. Each wrapper below opens a connection for one call
 * and drops it on return, and payment() and maps() read the tables back over another one. A test
 * therefore seeds, calls a step, and compares both the returned result and what the tables hold,
 * including after a refusal, when the earlier rows must still be there.
 */
#include "kiv2900_core.h"
#include "fixture.h"

#include "KIV2900F1.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/reads.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p2900;
using namespace kiv::p2900::testing;

namespace {

// The runs on a connection of their own, as a window action opens one.
FlowResult write_failure_notices(const NoticeInput& in) {
    // The wrapper shares its name with the function in kiv::p2900 and lacks the connection
    // argument, so the number of arguments decides which one a call means.
    db::Connection c;
    return kiv::p2900::write_failure_notices(c, in);
}
SerialStart start_computer_serial() {
    db::Connection c;
    return kiv::p2900::start_computer_serial(c);
}

// The school row on a connection of its own; a failed read fails the test.
std::optional<QVariantMap> print_school_row(bool overprint, bool with_school, bool with_account) {
    db::Connection c;
    const auto r = kiv::p2900::print_school_row(c, overprint, with_school, with_account);
    // EXPECT records a failure but cannot end the calling test; the returned optional is what
    // tells the caller whether there is a row.
    EXPECT_TRUE(r.ok()) << r.outcome().description.toStdString();
    return r.shown_or(std::nullopt);
}

ConversionResult convert(const Selection& s) {
    db::Connection c;
    return convert_failed_transfers(c, s);
}

class Kiv2900Core : public test::ProgramTest<KIV2900F1> {
protected:
    // Names a day but no group, so the selection spans both groups' collections. With zero_items
    // set, the conversion test counts a payment whose only item is 0 among those converted.
    Selection day() {
        Selection s;
        s.tranday = kDay;
        s.zero_items = true;
        return s;
    }
    // A missing payment gives an empty map, whose values read as an empty string or 0. An expected
    // 0 therefore proves little unless another check on the same row expects something else.
    QVariantMap payment(const char* id, int group = kGroup) {
        return maps(QStringLiteral("select * from KIV8_Payment where StdID = '%1' and GrpID = %2")
                        .arg(QLatin1String(id))
                        .arg(group),
                    true)
            .value(0);
    }
    QList<QVariantMap> maps(const QString& sql, bool) {
        db::Connection c;
        return test::select(c, sql);
    }
};

}  // namespace

TEST(Kiv2900Rules, DeadlineEntry) {
    struct Case {
        const char *y, *m, *d;
        const char* refusal;
        QDate date;
    };
    // Three empty fields mean no deadline: no refusal and no date. Otherwise the year must lie in
    // 80 to 150, and adding 1911 gives the western year, so 80 becomes 1991 and 150 becomes 2061.
    // A good year with an impossible or empty day, such as 94/02/30, gets the date refusal; a
    // missing year gets the year refusal even when month and day are filled.
    const Case cases[] = {
        {"", "", "", "", {}},
        {"79", "01", "01", "年 度 錯 誤", {}},
        {"151", "01", "01", "年 度 錯 誤", {}},
        {"80", "01", "01", "", QDate(1991, 1, 1)},
        {"150", "12", "31", "", QDate(2061, 12, 31)},
        {"94", "02", "30", "日 期 錯 誤", {}},
        {"94", "02", "28", "", QDate(2005, 2, 28)},
        {"", "02", "28", "年 度 錯 誤", {}},
        {"94", "", "", "日 期 錯 誤", {}},
    };
    for (const Case& c : cases) {
        const DeadlineEntry e = read_deadline(u(c.y), u(c.m), u(c.d));
        EXPECT_EQ(e.refusal, u(c.refusal)) << c.y << "/" << c.m << "/" << c.d;
        // An absent date turns into an invalid QDate, which equals the table's empty one, so a
        // single comparison serves accepted and refused entries.
        EXPECT_EQ(e.date.value_or(QDate()), c.date) << c.y << "/" << c.m << "/" << c.d;
    }
}

TEST(Kiv2900Rules, ReportChoice) {
    const struct {
        ReportKind kind;
        bool split, cvs;
        const char* report;
    } cases[] = {
        {ReportKind::Notice, false, true, "Kiv2900R5"},         {ReportKind::Notice, true, false, "Kiv2900R50"},
        {ReportKind::Slip, false, false, "Kiv2900R1"},          {ReportKind::Slip, false, true, "Kiv2900R3"},
        {ReportKind::Slip, true, false, "Kiv2900R4"},           {ReportKind::Slip, true, true, "Kiv2900R2"},
        {ReportKind::SlipOverprint, false, false, "Kiv2900R6"}, {ReportKind::SlipOverprint, false, true, "Kiv2900R7"},
        {ReportKind::SlipOverprint, true, false, "Kiv2900R8"},  {ReportKind::SlipOverprint, true, true, "Kiv2900R9"},
    };
    for (const auto& c : cases) EXPECT_EQ(report_for(c.kind, c.split, c.cvs), QLatin1String(c.report));
    // None or all of the whole is no split; 1 out of 3 is.
    EXPECT_FALSE(is_split(0, 3));
    EXPECT_FALSE(is_split(3, 3));
    EXPECT_TRUE(is_split(1, 3));
}

// Each group takes its own snapshot; failure code, serial and lock stay; a second run changes nothing.
TEST_F(Kiv2900Core, ConversionUsesEachGroupsSnapshot) {
    school();
    student("10425", 3, 21);
    student("10426", 3, 22, true);
    student("10427", 3, 23);
    // 10425 owes 12000 + 500 = 12500, between the bounds 1000 and 20000, hence the fee of 15 and
    // net fee of 2 expected below.
    collection(kGroup, {failed("10425", {{1, 12000}, {2, 500}}), failed("10426", {{1, 500}}), failed("10427", {{1, 0}})});
    QVariantMap other = snapshot();
    // With the lower bound at 100, the 700 owed in this group falls in the middle band and costs
    // 40. Group 7's snapshot would put it in the small band at 10, so a mixed-up snapshot shows.
    other.insert("SndAmt", 100);
    other.insert("SmallFee", 30);
    other.insert("BtwnFee", 40);
    collection(kOtherGroup, {failed("10425", {{3, 700}})}, other);
    const ConversionResult r = convert(day());
    ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
    EXPECT_EQ(r.converted, 4);
    const QVariantMap a = payment("10425");
    EXPECT_EQ(a.value("PreWay").toString(), QStringLiteral("2"));
    EXPECT_EQ(a.value("Fee").toInt(), 15);
    EXPECT_EQ(a.value("NetFee").toInt(), 2);
    EXPECT_EQ(a.value("FailFac").toString(), QStringLiteral("03"));
    EXPECT_EQ(a.value("flow_number").toString(), QStringLiteral("A 00007"));
    EXPECT_EQ(a.value("lock_data").toString(), QStringLiteral("1"));
    EXPECT_EQ(a.value("Pay_record").toString(), QStringLiteral("0"));
    EXPECT_TRUE(a.value("PayDay").isNull());
    EXPECT_EQ(payment("10425", kOtherGroup).value("Fee").toInt(), 40);
    EXPECT_EQ(payment("10426").value("PreWay").toString(), QStringLiteral("2"));  // counter-only students too
    EXPECT_EQ(payment("10427").value("Fee").toInt(), 10);                         // a total of 0: the small fee
    EXPECT_EQ(payment("10427").value("CanUseCVS").toInt(), 0);

    // The first run moved these payments to PreWay 2, so none is left to convert. Finding nothing
    // counts as success, not as a refusal.
    const ConversionResult again = convert(day());
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.converted, 0);
}

TEST_F(Kiv2900Core, MissingSnapshotRollsTheConversionBack) {
    school();
    student("10425", 3, 21);
    student("10426", 3, 22);
    collection(kGroup, {failed("10425", {{1, 1200}})});
    collection(kOtherGroup, {failed("10426", {{1, 1200}})});
    {
        db::Connection c;
        // Only group 8 loses its snapshot. Group 7's payment could be converted by itself, so
        // finding it unchanged below shows that the run is all or nothing.
        ASSERT_TRUE(db::exec(c, QStringLiteral("delete from KIV10_Agency where GrpID = ?"), {kOtherGroup}));
    }
    const ConversionResult r = convert(day());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.ending.text, u("查無手續費"));
    EXPECT_EQ(payment("10425").value("PreWay").toString(), QStringLiteral("1"));
    EXPECT_EQ(payment("10425").value("Fee").toInt(), 5);
}

TEST_F(Kiv2900Core, ComputerSerialStart) {
    school();
    struct Case {
        QVariant abc, number;
        const char *prefix, *next;
        // The number left in the school row is one less than the next serial in each case:
        // starting does not use up a number.
        qint64 stored;
    };
    // At 99999 the prefix moves on and counting restarts at 1: A to B, Z to the digit 1, and 9
    // back round to A. An empty prefix, or one of two characters at the limit, starts at A.
    const Case cases[] = {
        {QVariant(), QVariant(), "A", "1", 0},
        {"A", 99998, "A", "99999", 99998},
        {"A", 99999, "B", "1", 0},
        {"Z", 99999, "1", "1", 0},
        {"9", 99999, "A", "1", 0},
        {"XY", 99999, "A", "1", 0},
    };
    for (const Case& c : cases) {
        {
            db::Connection con;
            ASSERT_TRUE(db::exec(con, QStringLiteral("update KIV2_School set Flow_abc = ?, Flow_number = ?"), {c.abc, c.number}));
        }
        const SerialStart s = start_computer_serial();
        ASSERT_TRUE(s.ok()) << s.refusal.toStdString();
        EXPECT_EQ(s.prefix, QLatin1String(c.prefix)) << c.abc.toString().toStdString();
        EXPECT_EQ(s.number, QLatin1String(c.next));
        const QVariantMap row = maps(QStringLiteral("select Flow_abc, Flow_number from KIV2_School"), true).value(0);
        EXPECT_EQ(row.value("Flow_abc").toString(), QLatin1String(c.prefix));
        EXPECT_EQ(row.value("Flow_number").toLongLong(), c.stored);
    }
}

TEST_F(Kiv2900Core, OverprintSchoolRowBlanksWhatIsNotTicked) {
    school({{"SchName", u("郵政國小")}, {"GiroName", u("郵政國小代收")}, {"Girono", QStringLiteral("12345678")}});
    // Without overprint both ticks are off and the name still comes through, so the ticks matter
    // only when overprinting.
    auto plain = print_school_row(false, false, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->value("SchName").toString(), u("郵政國小"));
    EXPECT_TRUE(plain->contains("FailNote"));
    auto over = print_school_row(true, true, false);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->value("SchName").toString(), u("郵政國小"));
    // toString() is empty for a null, an empty or a missing column alike; only contains(), used
    // for FailNote, tells that a column is gone.
    EXPECT_EQ(over->value("Girono").toString(), QString());
    EXPECT_EQ(over->value("GiroName").toString(), QString());
    EXPECT_FALSE(over->contains("FailNote"));
    over = print_school_row(true, false, true);
    EXPECT_EQ(over->value("SchName").toString(), QString());
    EXPECT_EQ(over->value("Girono").toString(), QStringLiteral("12345678"));
}

// Notices are written as their rows are read: each student's payment of each
// group is one notice, whatever comes before or after it.
TEST_F(Kiv2900Core, FailureNoticesOnePerStudentAndGroup) {
    school();
    student("10425", 3, 21);
    student("10426", 3, 22, true);
    student("10427", 4, 1);
    student("10428", 3, 21);  // a seat given twice
    test::seed_status(1, u("清寒"));
    test::seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", QStringLiteral("10427")}, {"StsID", 1}});
    collection(kGroup, {failed("10425", {{1, 700}, {2, 450}}), failed("10426", {{1, 500}}), failed("10427", {{1, 300}}),
                        failed("10428", {{3, 90}})});
    QVariantMap other = snapshot();
    // The fee named in a notice's memo must come from that payment's group: 17 here against 12 in
    // group 7.
    other.insert("TranFee", 17);
    collection(kOtherGroup, {failed("10427", {{3, 100}, {2, 40}})}, other);
    NoticeInput in;
    in.selection = day();
    const FlowResult r = write_failure_notices(in);
    ASSERT_TRUE(r.ready) << r.message.toStdString();
    // Five payments are seeded, but the counter-only student 10426 gets no notice, which leaves
    // four.
    EXPECT_EQ(r.rows, 4);
    const QString note = u("請於五日內至郵局繳款");
    const struct {
        const char* name;
        int total;
        QString memo, first, second;
    } want[] = {
        {"學生10425", 1150, u("另收手續費 12 元\r") + note, u("學費"), u("雜費")},
        {"學生10428", 90, u("另收手續費 12 元\r") + note, u("午餐費"), QString()},
        {"學生10427", 300, u("另收手續費 12 元\r減免事由:清寒\r") + note, u("學費"), QString()},
        {"學生10427", 140, u("另收手續費 17 元\r減免事由:清寒\r") + note, u("雜費"), u("午餐費")},
    };
    const auto work =
        rows(QStringLiteral("select Stdname, Totalamt, Memo1, itemname1, itemname2 from KIV3500_tmp order by rowid"));
    // Stops the test on a wrong count, because the loop indexes `work` by the length of `want`.
    ASSERT_EQ(work.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(work[i][0].toString(), u(want[i].name));
        EXPECT_EQ(work[i][1].toInt(), want[i].total);
        EXPECT_EQ(work[i][2].toString(), want[i].memo);
        EXPECT_EQ(work[i][3].toString(), want[i].first);
        EXPECT_EQ(work[i][4].toString(), want[i].second);
    }
}

// A notice refused after others were written leaves the last print's rows; a
// selection with nothing in it says so even while another program writes.
TEST_F(Kiv2900Core, RefusedOrEmptyNoticesLeaveTheWorkTable) {
    school();
    student("10425", 3, 21);
    student("10427", 4, 1);
    QList<QPair<int, qint64>> many;
    // 29 items is one over the limit of 28. They go to the student in class 4, whose notice comes
    // after the valid one in class 3, so the refusal arrives with a row already written.
    for (int k = 1; k <= 29; ++k) many.append({k, 10});
    collection(kGroup, {failed("10425", {{1, 700}}), failed("10427", many)});
    {
        db::Connection c;
        // Stands for the last print. It must survive, so both the clearing of the table and the
        // row written before the refusal have to be undone.
        ASSERT_TRUE(db::exec(c, QStringLiteral("insert into KIV3500_tmp (Grade, Stdname) values (1, 'old')")));
    }
    NoticeInput in;
    in.selection = day();
    FlowResult r = write_failure_notices(in);
    EXPECT_FALSE(r.ready);
    EXPECT_EQ(r.message.toStdString(), u("六 年 4 班 1 號的收費項目超過 28 項,無法列印通知單").toStdString());
    EXPECT_EQ(rows(QStringLiteral("select Stdname from KIV3500_tmp"))[0][0].toString(), QStringLiteral("old"));

    // Holds the database as a writer until the test ends. The next day has no collection, and the
    // answer must be that nothing was found, not a complaint about the busy file.
    test::HeldFile held(test::HeldFile::By::Writer);
    in.selection.tranday = kDay.addDays(1);
    r = write_failure_notices(in);
    EXPECT_FALSE(r.ready);
    EXPECT_EQ(r.message, kNothingFound);
}
