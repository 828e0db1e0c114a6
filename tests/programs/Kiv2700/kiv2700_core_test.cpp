/*
 * Runs p2700::read_data on result files built line by line and checks what it leaves behind: the
 * payment rows, the agency row, the counters and the anomaly file. A test seeds students and
 * payments, encodes detail lines and a trailer to Big5 with write(), runs the file and reads the
 * rows back through row(). Amounts in the lines are in hundredths while PayAmt and Fee are whole,
 * so a payment of 1000 with a fee of 10 is answered by 101000. The trailer must agree with the
 * credited lines, or the run is refused before anything is stored.
 */
#include "kiv2700_core.h"
#include "KIV2700F1.h"
#include "result_lines.h"

#include "app/clock.h"
#include "app/paths.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kiv;
using p2700::RunResult;
namespace result = kiv::test::result;

namespace {

// The collection day, 10 March of ROC year 93 (2004 - 1911), which is how the result lines write
// it.
const QDate kDay(2004, 3, 10);

// Gives every test a school, an agency row for kDay and a fixed clock. Its helpers insert rows
// directly and the tests call read_data themselves, with no window opened.
class Core : public test::ProgramTest<p2700::KIV2700F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The name of the anomaly file is made from this time, so it has to be fixed for the tests
        // to know the name beforehand.
        app::clock::set(QDateTime(QDate(2004, 3, 15), QTime(9, 5, 30)));
        test::seed_school();
        agency(kDay);
    }
    // The clock is shared by the whole process, so the fixed time must not reach tests that run
    // afterwards.
    void TearDown() override { app::clock::reset(); }

    // The agency row stands for one date and group; a run sets its PayStas once results have been
    // stored.
    static void agency(const QDate& day, int grp = 1) {
        test::seed_row(QStringLiteral("KIV10_Agency"), {{QStringLiteral("TranDay"), day}, {QStringLiteral("GrpID"), grp}});
    }
    static void student(const QString& id, int grade, int cls, int seat, bool deleted = false) {
        test::seed_student({.id = id, .grade = grade, .cls = cls, .seat = seat, .deleted = deleted});
    }
    // Inserts an unanswered payment in group 1 with a single item carrying the whole amount.
    // Pay_record and PayWay are left out, so they read as null until a result arrives.
    static void pay(const QString& id, qint64 amount, qint64 fee, const QVariantMap& more = {}, const QDate& day = kDay) {
        QVariantMap v{{QStringLiteral("StdID"), id},      {QStringLiteral("TranDay"), day},
                      {QStringLiteral("GrpID"), 1},       {QStringLiteral("PayAmt"), amount},
                      {QStringLiteral("Fee"), fee},       {QStringLiteral("PreWay"), QStringLiteral("1")},
                      {QStringLiteral("PayStas"), false}, {QStringLiteral("lock_data"), QStringLiteral("1")}};
        // Values in more replace the defaults and add further columns, such as Acctid and offno,
        // which tie the payments of a merged transfer together.
        for (auto it = more.begin(); it != more.end(); ++it) v[it.key()] = it.value();
        test::seed_row(QStringLiteral("KIV8_Payment"), v);
        test::seed_row(QStringLiteral("KIV9_PayItem"), {{QStringLiteral("StdID"), id},
                                                        {QStringLiteral("TranDay"), day},
                                                        {QStringLiteral("GrpID"), 1},
                                                        {QStringLiteral("ItemID"), 1},
                                                        {QStringLiteral("ItemAmt"), amount}});
    }
    // Each call overwrites the same file, and every line gets a line end, the last one too.
    // value() throws if the text can't be encoded in Big5, so such a line fails the test.
    QString write(const QStringList& lines) {
        const QString path = root_.path() + QStringLiteral("/result.dat");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text::big5_encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).value());
        return path;
    }
    // StdID, PayWay, PayDay, Pay_record, PayStas, FailFac, RealAmt, Unequal, Unusual, Fee of a row.
    QVariantList row(const QString& id, const QDate& day = kDay) {
        // Positions in the result: 0 PayWay, 1 PayDay, 2 Pay_record, 3 PayStas, 4 FailFac, 5
        // RealAmt, 6 Unequal, 7 Unusual, 8 Fee. The tests pick single values by these numbers, so
        // a new column belongs at the end.
        const auto r = rows(QStringLiteral("SELECT PayWay, PayDay, Pay_record, PayStas, FailFac, RealAmt, Unequal, Unusual, Fee "
                                           "FROM KIV8_Payment WHERE StdID = ? AND TranDay = ?"),
                            {id, day});
        // An empty list means that the payment isn't there, which the re-collection test uses to
        // show that a row was removed.
        if (r.isEmpty()) return {};
        QVariantList out;
        // Other values become strings so that they compare without regard to the column's type,
        // while null stays an invalid QVariant and so differs from an empty string.
        for (const QVariant& v : r.first()) out << (v.isNull() ? QVariant() : QVariant(v.toString()));
        return out;
    }
    // A payment credited in full: PayStas is 1 and RealAmt stays null, because the amount received
    // is then PayAmt plus Fee.
    static QVariantList paid(const QString& day, const QString& fee) {
        return {QStringLiteral("1"), day, QStringLiteral("1"), QStringLiteral("1"), QString(), QVariant(), QStringLiteral("0"),
                QString(),           fee};
    }
    // A payment credited with a different amount: answered, but PayStas stays 0, RealAmt holds
    // what came in, and Unequal and Unusual mark the difference.
    static QVariantList unequal(const QString& day, const QString& real, const QString& fee,
                                const QString& kind = QStringLiteral("a")) {
        return {
            QStringLiteral("1"), day, QStringLiteral("1"), QStringLiteral("0"), QString(), real, QStringLiteral("1"), kind, fee};
    }
    // A file that can't be opened and one that can't be decoded give different markers, so a
    // failed comparison tells which it was.
    QString log_text(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
        return text::big5_decode(f.readAll()).value_or(QStringLiteral("<not big5>"));
    }
};

}  // namespace

TEST_F(Core, EachRowOfTheDecisionTable) {
    // Students exist for 10001 to 10006 only, and 10004 has no payment. Together with the rows
    // below, every detail line meets a different situation.
    student(QStringLiteral("10001"), 3, 2, 15);
    student(QStringLiteral("10002"), 3, 2, 16);
    student(QStringLiteral("10003"), 3, 2, 17);
    student(QStringLiteral("10004"), 1, 1, 4);
    student(QStringLiteral("10005"), 2, 1, 5);
    student(QStringLiteral("10006"), 2, 1, 6);
    pay(QStringLiteral("10001"), 1000, 10);
    pay(QStringLiteral("10002"), 1000, 10);
    pay(QStringLiteral("10003"), 500, 10);
    // These two are answered already. PayWay tells the cases apart: 3 is reported as paid in cash,
    // 1 as a duplicate write-off.
    pay(QStringLiteral("10005"), 800, 10,
        {{QStringLiteral("Pay_record"), QStringLiteral("1")}, {QStringLiteral("PayWay"), QStringLiteral("3")}});
    pay(QStringLiteral("10006"), 900, 10,
        {{QStringLiteral("Pay_record"), QStringLiteral("1")}, {QStringLiteral("PayWay"), QStringLiteral("1")}});
    pay(QStringLiteral("10007"), 600, 10);  // its student row is gone
    pay(QStringLiteral("10008"), 600, 10);
    // A merged line finds its payments by payer and account, so Acctid and offno must equal the
    // payer and account given in that line.
    const QVariantMap stamp{{QStringLiteral("Acctid"), QStringLiteral("B123456789")},
                            {QStringLiteral("offno"), QStringLiteral("00012340007654")}};
    pay(QStringLiteral("10009"), 700, 10, stamp);
    pay(QStringLiteral("10010"), 800, 10, stamp);

    const QStringList details{
        result::detail({.cents = 101000, .std_id = QStringLiteral("10001")}),
        result::detail({.cents = 100000, .std_id = QStringLiteral("10002")}),
        result::detail({.cents = 51000, .std_id = QStringLiteral("10003"), .fail = QStringLiteral("03")}),
        result::detail({.cents = 70000, .std_id = QStringLiteral("10004")}),
        result::detail({.cents = 81000, .std_id = QStringLiteral("10005")}),
        result::detail({.cents = 91000, .std_id = QStringLiteral("10006")}),
        result::detail({.cents = 61000, .std_id = QStringLiteral("10007")}),
        result::detail({.cents = 61000, .std_id = QStringLiteral("10008"), .fail = QStringLiteral("11")}),
        result::detail({.account = QStringLiteral("00012340007654"),
                        .payer = QStringLiteral("B123456789"),
                        .cents = 152000,
                        .merged = true,
                        .std_id = QStringLiteral("10009")}),
    };
    // Sums the seven lines without a fail code, whether or not they can be written off. The lines
    // of 10003 and 10008 count just towards the full total: 656000 + 112000 = 768000.
    const qint64 credited = 101000 + 100000 + 70000 + 81000 + 91000 + 61000 + 152000;
    const QString path = write(details + QStringList{result::trailer(9, credited + 51000 + 61000, 7, credited)});
    const RunResult r = p2700::read_data(path);

    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.counters.details, 9);
    // Two lines reach a payment, 10001 with 1010 and 10002 with 1000, which makes 2010. Only 10003
    // counts as failed; the fail code of 10008 ends as an anomaly, since that student is missing.
    EXPECT_EQ(r.counters.written, 2);
    EXPECT_EQ(r.counters.written_amount, 2010);
    EXPECT_EQ(r.counters.failed, 1);
    EXPECT_EQ(r.summary, QStringLiteral("此 銷 帳 檔 案 之 總 筆 數 為 9\r\n\r\n入 帳 總 筆 數 為 7\r\n\r\n總 金 額 為 7680.0"
                                        "\r\n\r\n入 帳 總 金 額 為 6560.0"));

    const QString day = QStringLiteral("2004-03-10");
    EXPECT_EQ(row(QStringLiteral("10001")), paid(day, QStringLiteral("10")));
    EXPECT_EQ(row(QStringLiteral("10002")), unequal(day, QStringLiteral("1000"), QStringLiteral("10")));
    // A failed line answers the payment with its code and leaves PayDay null, as no money came in.
    EXPECT_EQ(row(QStringLiteral("10003")),
              (QVariantList{QStringLiteral("1"), QVariant(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("03"),
                            QVariant(), QStringLiteral("0"), QString(), QStringLiteral("10")}));
    // Answered rows stay as they were.
    EXPECT_EQ(row(QStringLiteral("10005")).value(0), QStringLiteral("3"));
    // The rows of a line without its student were cleared all the same.
    EXPECT_EQ(row(QStringLiteral("10009")).value(2), QVariant());
    EXPECT_EQ(rows(QStringLiteral("SELECT PayStas FROM KIV10_Agency")).value(0).value(0).toInt(), 1);

    // The six lines from 10004 to 10009.
    EXPECT_EQ(r.anomalies, 6);
    // The digits come from the fixed clock: 2004-03-15 09:05:30 gives 4, 0315 and 090530.
    EXPECT_EQ(QFileInfo(r.log_path).fileName(), QStringLiteral("err27_40315090530.txt"));
    // The file repeats payment lines with payer and account, so group and others must not be able
    // to read it.
    EXPECT_EQ(QFile(r.log_path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // Each anomaly is the original line followed by its reason, in file order. Grade, class and
    // seat come from the student row, so they are blank for the last three.
    const QString expected =
        details[3] + QStringLiteral("\r\n1年1班4號,查無繳費記錄檔\r\n") + details[4] +
        QStringLiteral("\r\n2年1班5號,已有現金繳費,不能重複銷帳\r\n") + details[5] +
        QStringLiteral("\r\n2年1班6號 重複銷帳 \r\n") + details[6] + QStringLiteral("\r\n ,新增繳費記錄失敗 \r\n") + details[7] +
        QStringLiteral("\r\n ,查無繳費記錄 \r\n") + details[8] + QStringLiteral("\r\n 合併轉帳寫入失敗,查無繳費記錄 \r\n");
    EXPECT_EQ(log_text(r.log_path), expected);
    EXPECT_EQ(p2700::anomaly_question(r.anomalies, r.log_path),
              QStringLiteral("共  6 筆銷帳異常\r是否立刻查看") + r.log_path + QStringLiteral("檔案"));

    // A second run finds every payment answered.
    app::clock::set(QDateTime(QDate(2004, 3, 15), QTime(9, 6, 0)));
    const RunResult again = p2700::read_data(path);
    EXPECT_EQ(again.counters.written, 0);
    EXPECT_EQ(again.counters.failed, 0);
    // All nine lines are anomalies now, the failed 10003 among them, since a failure is an answer
    // as well. Running the same file twice must not change the rows.
    EXPECT_EQ(again.anomalies, 9);
    EXPECT_EQ(row(QStringLiteral("10001")), paid(day, QStringLiteral("10")));
}

TEST_F(Core, FilesOfTheEdges) {
    student(QStringLiteral("10001"), 1, 1, 1);
    student(QStringLiteral("10002"), 1, 1, 2);
    pay(QStringLiteral("10001"), 1000, 10);
    pay(QStringLiteral("10002"), 1000, 10);

    // Empty: nothing to say, four zeros.
    RunResult r = p2700::read_data(write({}));
    // write({}) still adds a line end, so this file holds one blank line, and the run takes it as
    // having no details and needing no trailer.
    EXPECT_FALSE(r.ending.failed);
    EXPECT_TRUE(r.summary.isEmpty());
    EXPECT_EQ(r.counters.details + r.counters.written + r.counters.failed + r.counters.written_amount, 0);

    // A 10-character line between details is ignored; "000" at 17-19 reads the 6-digit date.
    QString six = result::detail({.date = QStringLiteral("930310 "), .cents = 101000, .std_id = QStringLiteral("10002")});
    result::put(six, 17, QStringLiteral("000"));
    r = p2700::read_data(write({result::detail({.cents = 101000, .std_id = QStringLiteral("10001")}),
                                QStringLiteral("1234567890"), six, result::trailer(2, 202000, 2, 202000)}));
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    // The short line in between isn't counted, and the trailer's count of 2 is accepted without
    // it.
    EXPECT_EQ(r.counters.details, 2);
    EXPECT_EQ(r.counters.written, 2);
    EXPECT_EQ(r.anomalies, 0);
    EXPECT_EQ(row(QStringLiteral("10002")), paid(QStringLiteral("2004-03-10"), QStringLiteral("10")));
}

TEST_F(Core, AllFailedWithACreditedTotalOfZero) {
    for (const char* id : {"10001", "10002"}) {
        student(QString::fromLatin1(id), 1, 1, QString::fromLatin1(id).right(1).toInt());
        pay(QString::fromLatin1(id), 1000, 10);
    }
    // With no credited line the credited sum is 0 and agrees with the trailer's 0, so the run must
    // go through and store the two fail codes.
    const RunResult r = p2700::read_data(
        write({result::detail({.cents = 101000, .std_id = QStringLiteral("10001"), .fail = QStringLiteral("02")}),
               result::detail({.cents = 101000, .std_id = QStringLiteral("10002"), .fail = QStringLiteral("05")}),
               result::trailer(2, 202000, 0, 0)}));
    ASSERT_FALSE(r.ending.failed);
    EXPECT_EQ(r.counters.failed, 2);
    EXPECT_EQ(r.counters.written, 0);
    EXPECT_EQ(r.counters.written_amount, 0);
    EXPECT_EQ(row(QStringLiteral("10002")).value(4), QStringLiteral("05"));
}

// Checks that a file is judged as a whole: the good first line in each case could be written off
// on its own, yet nothing may be stored.
TEST_F(Core, RefusedFilesWriteNothing) {
    student(QStringLiteral("10001"), 1, 1, 1);
    pay(QStringLiteral("10001"), 1000, 10);
    const QString line = result::detail({.cents = 101000, .std_id = QStringLiteral("10001")});
    struct Case {
        QStringList lines;
        QString message;
    };
    const QList<Case> cases{
        {{line, result::trailer(1, 101000, 1, 101001)}, p2700::kSumMismatch},
        {{line, result::trailer(1, 101000, 1, 101000), line}, p2700::kWrongFormat},
        {{line, QStringLiteral("3xxxxxxxxxxxx"), result::trailer(1, 101000, 1, 101000)}, p2700::kWrongFormat},
    };
    // The cases share one database, so a case that did write something would also show up in the
    // checks of the next.
    for (const Case& c : cases) {
        const RunResult r = p2700::read_data(write(c.lines));
        EXPECT_EQ(r.ending.box, app::Ending::Box::Information);
        EXPECT_EQ(r.ending.text, c.message);
        EXPECT_EQ(row(QStringLiteral("10001")).value(2), QVariant());
        EXPECT_EQ(rows(QStringLiteral("SELECT PayStas FROM KIV10_Agency")).value(0).value(0).toInt(), 0);
    }
    EXPECT_EQ(QDir(app::medi_dir()).entryList(QDir::Files), QStringList());
}

TEST_F(Core, MergedDistribution) {
    struct Case {
        qint64 credited;
        QList<QVariantList> expected;  // A, B, C
    };
    const QString d = QStringLiteral("2004-03-10");
    // The rows are served by rising PayAmt, and only the first carries the fee: 515, 700 and 900
    // are due, 2115 in all. 1215 covers the first two and leaves 0. Of 3000 the last row takes the
    // rest, 3000 - 515 - 700 = 1785, more than its 900. 300 doesn't cover even the first row,
    // which gets all of it while the others get 0.
    const QList<Case> cases{
        {2115, {paid(d, "15"), paid(d, "0"), paid(d, "0")}},
        {1215, {paid(d, "15"), paid(d, "0"), unequal(d, "0", "0")}},
        {3000, {paid(d, "15"), paid(d, "0"), unequal(d, "1785", "0")}},
        {300, {unequal(d, "300", "15"), unequal(d, "0", "0"), unequal(d, "0", "0")}},
    };
    const QVariantMap stamp{{QStringLiteral("Acctid"), QStringLiteral("B123456789")},
                            {QStringLiteral("offno"), QStringLiteral("00012340007654")}};
    // C and D share PayAmt 900: taken by StdID, so the lower id comes first.
    student(QStringLiteral("20003"), 1, 1, 3);
    student(QStringLiteral("20001"), 1, 1, 1);
    student(QStringLiteral("20002"), 1, 1, 2);
    for (const Case& c : cases) {
        // Answered payments would turn the next case into anomalies, so they are inserted anew;
        // the students are kept.
        sql(QStringLiteral("DELETE FROM KIV8_Payment"));
        sql(QStringLiteral("DELETE FROM KIV9_PayItem"));
        // The largest amount goes in first, so the expected order can't come from the order of
        // insertion.
        pay(QStringLiteral("20003"), 900, 15, stamp);
        pay(QStringLiteral("20001"), 500, 15, stamp);
        pay(QStringLiteral("20002"), 700, 15, stamp);
        const RunResult r = p2700::read_data(write({result::detail({.account = QStringLiteral("00012340007654"),
                                                                    .payer = QStringLiteral("B123456789"),
                                                                    .cents = c.credited * 100,
                                                                    .merged = true,
                                                                    .std_id = QStringLiteral("20001")}),
                                                    result::trailer(1, 211500, 1, c.credited * 100)}));
        // Only the credited total follows the case. The full total stays at 211500, and the run
        // accepts that.
        ASSERT_FALSE(r.ending.failed) << c.credited;
        // Counts lines of the file, not payments: one merged line has answered three rows.
        EXPECT_EQ(r.counters.written, 1);
        EXPECT_EQ(row(QStringLiteral("20001")), c.expected[0]) << c.credited;
        EXPECT_EQ(row(QStringLiteral("20002")), c.expected[1]) << c.credited;
        EXPECT_EQ(row(QStringLiteral("20003")), c.expected[2]) << c.credited;
    }
    // Equal PayAmt: the lower StdID is taken first and the last row absorbs the rest.
    sql(QStringLiteral("DELETE FROM KIV8_Payment"));
    sql(QStringLiteral("DELETE FROM KIV9_PayItem"));
    student(QStringLiteral("20004"), 1, 1, 4);
    // The higher id is inserted first, so taking 20001 first must come from the ordering by StdID.
    // It receives 515 of the 600, and 85 remain for 20004.
    pay(QStringLiteral("20004"), 500, 15, stamp);
    pay(QStringLiteral("20001"), 500, 15, stamp);
    // What the rows hold is the point here; the run's own ending is checked by the tests above.
    static_cast<void>(p2700::read_data(write({result::detail({.account = QStringLiteral("00012340007654"),
                                                              .payer = QStringLiteral("B123456789"),
                                                              .cents = 60000,
                                                              .merged = true,
                                                              .std_id = QStringLiteral("20001")}),
                                              result::trailer(1, 101500, 1, 60000)})));
    EXPECT_EQ(row(QStringLiteral("20001")), paid(d, "15"));
    EXPECT_EQ(row(QStringLiteral("20004")), unequal(d, "85", "0"));
}

TEST_F(Core, CreditedHundredthsAreStoredExactlyAndAddUp) {
    struct Case {
        bool merged;
        qint64 credited_cents;
        QStringList real;  // RealAmt of 20001, 20002 as stored
    };
    // The single payment is due 995 + 15 = 1010, so the amounts are 9.50 below, one hundredth
    // above and 10 below. Merged, 515 and 700 are due: 1200.75 - 515 = 685.75 for the last row,
    // while 300.05 stays entirely on the first. An empty string stands for a RealAmt that is null.
    const QList<Case> cases{
        {false, 100050, {QStringLiteral("1000.5"), QString()}},
        {false, 101001, {QStringLiteral("1010.01"), QString()}},
        {false, 100000, {QStringLiteral("1000"), QString()}},  // a whole amount stays a whole number
        // Merged: 500 + 15 paid on the first row, the last row keeps the rest to the hundredth.
        {true, 120075, {QString(), QStringLiteral("685.75")}},
        {true, 30005, {QStringLiteral("300.05"), QStringLiteral("0")}},
    };
    const QVariantMap stamp{{QStringLiteral("Acctid"), QStringLiteral("B123456789")},
                            {QStringLiteral("offno"), QStringLiteral("00012340007654")}};
    student(QStringLiteral("20001"), 1, 1, 1);
    student(QStringLiteral("20002"), 1, 1, 2);
    for (const Case& c : cases) {
        sql(QStringLiteral("DELETE FROM KIV8_Payment"));
        sql(QStringLiteral("DELETE FROM KIV9_PayItem"));
        pay(QStringLiteral("20001"), c.merged ? 500 : 995, 15, c.merged ? stamp : QVariantMap());
        if (c.merged) pay(QStringLiteral("20002"), 700, 15, stamp);
        const RunResult r = p2700::read_data(write({result::detail({.account = QStringLiteral("00012340007654"),
                                                                    .payer = QStringLiteral("B123456789"),
                                                                    .cents = c.credited_cents,
                                                                    .merged = c.merged,
                                                                    .std_id = QStringLiteral("20001")}),
                                                    result::trailer(1, 121500, 1, c.credited_cents)}));
        ASSERT_FALSE(r.ending.failed) << c.credited_cents;
        EXPECT_EQ(row(QStringLiteral("20001")).value(5).toString(), c.real[0]) << c.credited_cents;
        EXPECT_EQ(row(QStringLiteral("20002")).value(5).toString(), c.real[1]) << c.credited_cents;
        // What the rows received adds up to the credited amount, to the hundredth.
        qint64 received = 0;
        // A row paid in full has no RealAmt, so its share is PayAmt plus Fee, turned into
        // hundredths; other rows count what RealAmt holds. For 120075 that is 51500 + 68575. Fee
        // is read after the run, because the run sets it to 0 on later rows of a merged line.
        for (const QVariantList& v : rows(QStringLiteral("SELECT RealAmt, PayAmt, Fee, PayStas FROM KIV8_Payment")))
            received += v[3].toInt() ? 100 * (v[1].toLongLong() + v[2].toLongLong()) : db::amount_cents(v[0]).value_or(0);
        EXPECT_EQ(received, c.credited_cents);
    }
}

// A re-collection is a second payment row on a later date whose TranDay2 names the first date. Its
// result goes to the first row, and the later row then disappears along with its items.
TEST_F(Core, ReCollectionsHandTheResultBack) {
    const QDate again(2004, 4, 20);  // ROC 0930420
    agency(again);
    const QString ad = QStringLiteral("2004-04-20");
    // A credited single line whose amount differs.
    student(QStringLiteral("10001"), 1, 1, 1);
    // The first attempt, already answered with fail code 03. That must not make the new result
    // count as a duplicate.
    pay(QStringLiteral("10001"), 1000, 10,
        {{QStringLiteral("FailFac"), QStringLiteral("03")},
         {QStringLiteral("Pay_record"), QStringLiteral("1")},
         {QStringLiteral("PayWay"), QStringLiteral("1")}});
    pay(QStringLiteral("10001"), 1000, 10, {{QStringLiteral("TranDay2"), kDay}}, again);
    // A failed merged line of three students in a re-collection that holds one more.
    const QVariantMap stamp{{QStringLiteral("Acctid"), QStringLiteral("B123456789")},
                            {QStringLiteral("offno"), QStringLiteral("00012340007654")},
                            {QStringLiteral("TranDay2"), kDay}};
    for (const char* id : {"10002", "10003", "10004"}) {
        student(QString::fromLatin1(id), 1, 1, QString::fromLatin1(id).right(1).toInt());
        // Without the stamp, the earlier rows aren't part of the merged transfer themselves; they
        // are reached through TranDay2 of the stamped rows below.
        pay(QString::fromLatin1(id), 500, 10, {{QStringLiteral("FailFac"), QStringLiteral("03")}});
        pay(QString::fromLatin1(id), 500, 10, stamp, again);
    }
    student(QStringLiteral("10005"), 1, 1, 5);
    // 10005 has no stamp either, so the merged line must leave this re-collection alone. It keeps
    // the later date in use until the second run.
    pay(QStringLiteral("10005"), 500, 10, {{QStringLiteral("FailFac"), QStringLiteral("03")}});
    pay(QStringLiteral("10005"), 500, 10, {{QStringLiteral("TranDay2"), kDay}}, again);

    // The single line brings 900.00 where 1010 is due. The merged line asks for 3 x 500 and one
    // fee of 10, so 1510, and fails. The trailer's full total is 90000 + 151000 = 241000, with
    // 90000 of it credited.
    const RunResult r = p2700::read_data(
        write({result::detail({.date = QStringLiteral("0930420"), .cents = 90000, .std_id = QStringLiteral("10001")}),
               result::detail({.date = QStringLiteral("0930420"),
                               .account = QStringLiteral("00012340007654"),
                               .payer = QStringLiteral("B123456789"),
                               .cents = 151000,
                               .merged = true,
                               .std_id = QStringLiteral("10002"),
                               .fail = QStringLiteral("07")}),
               result::trailer(2, 241000, 1, 90000)}));
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.counters.written, 1);
    // One failed line, although it answers three students.
    EXPECT_EQ(r.counters.failed, 1);
    // The first row takes the result with the re-collection's date as PayDay, and the old fail
    // code 03 is emptied.
    EXPECT_EQ(row(QStringLiteral("10001")), unequal(ad, "900", "10"));
    EXPECT_TRUE(row(QStringLiteral("10001"), again).isEmpty());
    // The new code 07 replaces 03 on the first rows. A failed re-collection is removed as well, so
    // it can be collected again from there.
    for (const char* id : {"10002", "10003", "10004"}) {
        EXPECT_EQ(row(QString::fromLatin1(id)),
                  (QVariantList{QStringLiteral("1"), QVariant(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("07"),
                                QVariant(), QStringLiteral("0"), QString(), QStringLiteral("10")}));
        EXPECT_TRUE(row(QString::fromLatin1(id), again).isEmpty());
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT StdID FROM KIV8_Payment WHERE TranDay = ?"), {again}),
              (QList<QVariantList>{{QStringLiteral("10005")}}));
    // The items of the removed payments went with them, and the agency row stays as long as 10005
    // still has a payment on that date.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KIV9_PayItem WHERE TranDay = ?"), {again}).value(0).value(0).toInt(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KIV10_Agency WHERE TranDay = ?"), {again}).value(0).value(0).toInt(), 1);

    // The last student's credited line removes the re-collection's agency row with its last payment.
    const RunResult last = p2700::read_data(
        write({result::detail({.date = QStringLiteral("0930420"), .cents = 51000, .std_id = QStringLiteral("10005")}),
               result::trailer(1, 51000, 1, 51000)}));
    ASSERT_FALSE(last.ending.failed);
    EXPECT_EQ(row(QStringLiteral("10005")), paid(ad, "10"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KIV10_Agency WHERE TranDay = ?"), {again}).value(0).value(0).toInt(), 0);
}

TEST_F(Core, ADatabaseErrorRollsTheWholeRunBack) {
    for (const char* id : {"10001", "10002", "10003"}) {
        student(QString::fromLatin1(id), 1, 1, QString::fromLatin1(id).right(1).toInt());
        pay(QString::fromLatin1(id), 1000, 10);
    }
    // Makes SQLite abort the update that stores fail code 09, so the error strikes in the middle
    // of the run, at the third line.
    sql(
        QStringLiteral("CREATE TRIGGER boom BEFORE UPDATE OF FailFac ON KIV8_Payment WHEN NEW.FailFac = '09' "
                       "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    // By the time of the error the first line has been written off and the second has caused an
    // anomaly, so both the database and the anomaly file have something to undo. The trailer
    // agrees, 3 x 101000 = 303000 credited, so the run isn't refused before it gets there.
    const RunResult r = p2700::read_data(
        write({result::detail({.cents = 101000, .std_id = QStringLiteral("10001")}),
               result::detail({.cents = 101000, .std_id = QStringLiteral("10009")}),
               result::detail({.cents = 101000, .std_id = QStringLiteral("10002"), .fail = QStringLiteral("09")}),
               result::detail({.cents = 101000, .std_id = QStringLiteral("10003")}), result::trailer(4, 404000, 3, 303000)}));
    EXPECT_EQ(r.ending.box, app::Ending::Box::Critical);
    EXPECT_TRUE(r.ending.text.contains(QStringLiteral("boom")));
    // A null Pay_record on 10001 shows that its finished write-off was undone too.
    for (const char* id : {"10001", "10002", "10003"}) EXPECT_EQ(row(QString::fromLatin1(id)).value(2), QVariant()) << id;
    EXPECT_EQ(rows(QStringLiteral("SELECT PayStas FROM KIV10_Agency")).value(0).value(0).toInt(), 0);
    // An anomaly file left behind would report on a run that stored nothing.
    EXPECT_EQ(QDir(app::medi_dir()).entryList(QDir::Files), QStringList());
}

// The write-off is committed before the anomaly file takes its place: a file that then
// cannot is told after the counts, the write-off kept, no file offered.
TEST_F(Core, AnAnomalyFileThatCannotTakeItsPlaceAfterTheCommitSaysTheWriteOffIsStored) {
    student(QStringLiteral("10001"), 1, 1, 1);
    pay(QStringLiteral("10001"), 1000, 10);
    // The name follows from the fixed clock of SetUp, so the path can be blocked before the run.
    const QString log = QDir(app::medi_dir()).filePath(QStringLiteral("err27_40315090530.txt"));
    // A folder under that name, with a file inside so that it isn't empty, can't be replaced by a
    // file.
    QDir().mkpath(log);
    root_.write(QStringLiteral("medi/err27_40315090530.txt/keep"), "a folder in the file's place");
    // 10009 has neither student nor payment; its line supplies the anomaly without which there
    // would be nothing to report.
    const RunResult r = p2700::read_data(
        write({result::detail({.cents = 101000, .std_id = QStringLiteral("10001")}),
               result::detail({.cents = 101000, .std_id = QStringLiteral("10009")}), result::trailer(2, 202000, 2, 202000)}));
    // The run isn't a failure, since the payments are stored: wrote is set, and a warning box
    // tells of the lost file. Reporting an error here would suggest running the file again, which
    // would find 10001 already answered.
    EXPECT_FALSE(r.ending.failed);
    EXPECT_TRUE(r.ending.wrote);
    EXPECT_EQ(r.ending.box, app::Ending::Box::Warning);
    EXPECT_TRUE(r.ending.text.startsWith(QStringLiteral("銷帳資料已存檔,但異常記錄檔未能存入:"))) << r.ending.text.toStdString();
    EXPECT_TRUE(r.ending.text.endsWith(log));
    EXPECT_EQ(r.counters.written, 1);
    EXPECT_EQ(r.anomalies, 1);
    // An empty path keeps the caller from offering a file that doesn't exist, while the anomaly is
    // still counted.
    EXPECT_EQ(r.log_path, QString());
    EXPECT_EQ(row(QStringLiteral("10001")).value(2), QStringLiteral("1"));
    // Hidden files are listed too, so a temporary file left next to the target would be noticed.
    // The blocking folder itself doesn't count as a file.
    EXPECT_EQ(QDir(app::medi_dir()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
