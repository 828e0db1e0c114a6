/*
 * Runs the write-off import against a seeded database and checks what it leaves: payment rows,
 * counters, the ending shown and the anomaly log. The fixture pins the clock and seeds a school
 * and one collection; a test then adds students and payments, builds lines with counter::line,
 * passes them through write to import_file and reads the result back with row and log_text.
 * Seeding has to come before the import, which matches records against rows already stored. Two
 * tests stand apart: one checks the day-number helpers, the other the lookup of the school's
 * account.
 */
#include "kiv3700_core.h"
#include "KIV3700F1.h"
#include "counter_lines.h"

#include "app/clock.h"
#include "app/paths.h"
#include "postal/counter_record.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "text/big5.h"
#include "text/check_digits.h"
#include "text/roc_date.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kiv;
using p3700::RunResult;
namespace counter = kiv::test::counter;
using counter::Record;

namespace {

// Day 80 of the leap year 2004: 31 + 29 + 20. That is the default day "080" of a Record, so a
// default record belongs to this collection.
const QDate kDay(2004, 3, 20);

class Core : public test::ProgramTest<p3700::KIV3700F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The log name carries this time as 040325140709, so it has to be fixed before an import
        // runs.
        app::clock::set(QDateTime(QDate(2004, 3, 25), QTime(14, 7, 9)));
        test::seed_school();
        agency(kDay);
    }
    void TearDown() override { app::clock::reset(); }

    static void agency(const QDate& day, int grp = 1) {
        test::seed_row(QStringLiteral("KIV10_Agency"), {{QStringLiteral("TranDay"), day}, {QStringLiteral("GrpID"), grp}});
    }
    static void student(const QString& id, int seat, bool deleted = false) {
        test::seed_student({.id = id, .grade = 4, .cls = 3, .seat = seat, .deleted = deleted});
    }
    // Seeds an unpaid row with 1000 due. With the defaults, 1020 (1000 + Fee 20) settles it
    // through class 0516 and 1015 (1000 + NetFee 15) through 057W. An entry of more replaces the
    // default of the same key.
    static void pay(const QString& id, const QVariantMap& more = {}, const QDate& day = kDay) {
        QVariantMap v{{QStringLiteral("StdID"), id},     {QStringLiteral("TranDay"), day},
                      {QStringLiteral("GrpID"), 1},      {QStringLiteral("PayAmt"), 1000},
                      {QStringLiteral("Fee"), 20},       {QStringLiteral("NetFee"), 15},
                      {QStringLiteral("NetATMfee"), 12}, {QStringLiteral("PreWay"), QStringLiteral("2")},
                      {QStringLiteral("PayStas"), false}};
        for (auto it = more.begin(); it != more.end(); ++it) v[it.key()] = it.value();
        test::seed_row(QStringLiteral("KIV8_Payment"), v);
    }
    // Closes each line with CRLF, the last one too, so an empty string becomes a blank line. A
    // second call in the same test overwrites the first file.
    QString write(const QStringList& lines) {
        const QString path = root_.path() + QStringLiteral("/counter.txt");
        QFile f(path);
        // EXPECT_TRUE, because a fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text::big5_encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).value());
        return path;
    }
    // PayWay, PayDay, PayStas, Fee, RealAmt, Unequal, Unusual, Pay_no, Pay_record
    QStringList row(const QString& id, const QDate& day = kDay) {
        const auto r = rows(QStringLiteral("SELECT PayWay, PayDay, PayStas, Fee, RealAmt, Unequal, Unusual, Pay_no, Pay_record "
                                           "FROM KIV8_Payment WHERE StdID = ? AND TranDay = ? AND GrpID = 1"),
                            {id, day});
        QStringList out;
        // A missing payment row gives an empty list and NULL gives "-", so the tests can tell both
        // from an empty string.
        if (!r.isEmpty())
            for (const QVariant& v : r.first()) out << (v.isNull() ? QStringLiteral("-") : v.toString());
        return out;
    }
    QString log_text(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
        return text::big5_decode(f.readAll()).value_or(QStringLiteral("<not big5>"));
    }
};

// Expected row of a payment settled in full, in the column order of row. The day comes from
// "930322": year 93 + 1911 = 2004, then 22 March.
QStringList paid(const QString& way, const QString& fee, const QString& amount, const QString& pay_no) {
    return {way,    QStringLiteral("2004-03-22"), QStringLiteral("1"), fee, amount, QStringLiteral("0"), QString(),
            pay_no, QStringLiteral("1")};
}

}  // namespace

TEST(CounterDates, JulianMmddIsTheInverseOfMmddJulian) {
    // A leap year, so that all 366 day numbers are gone through, with 29 February as 31 + 29 =
    // 060.
    for (QDate d(2004, 1, 1); d.year() == 2004; d = d.addDays(1)) {
        const QString mmdd = d.toString(QStringLiteral("MMdd"));
        EXPECT_EQ(text::julian_mmdd(text::mmdd_julian(mmdd)), mmdd);
    }
    EXPECT_EQ(text::julian_mmdd(u"060"), QStringLiteral("0229"));
    EXPECT_EQ(text::julian_mmdd(u"366"), QStringLiteral("1231"));
    for (const char* outside : {"000", "367", "x12", "999"})
        EXPECT_EQ(text::julian_mmdd(QString::fromLatin1(outside)), QStringLiteral("0000"));
    EXPECT_EQ(text::julian_mmdd(u""), QString());
    EXPECT_TRUE(text::chk_acctno(counter::kAccount, 8));
}

TEST_F(Core, EveryClassAndEveryAnomaly) {
    struct Case {
        QString id;
        Record record;
        QStringList expected;  // empty: no row
        bool deleted = false;
    };
    // All payments have 1000 due. 30002 brings 1000 where the row also has a fee of 20, and ends
    // unequal with mark "a". 057W is settled by 1015 and leaves 12, the seeded NetATMfee, as Fee;
    // the classes with shift 5 are settled by 1000 and leave Fee 0. The "-" of 30008 does not turn
    // the amount negative, and the deleted student 30009 is still written off.
    const QList<Case> cases{
        {"30001", {.code = "0516", .amount = 1020}, paid("2", "20", "1020", "05160000001")},
        {"30002",
         {.code = "0509", .pay_date = "0930322", .sign = u'+', .amount = 1000},
         {"2", "2004-03-22", "0", "20", "1000", "1", "a", "05090000001", "1"}},
        {"30003", {.code = "057W", .amount = 1015}, paid("5", "12", "1015", "057W0000001")},
        {"30004", {.code = "B403", .amount = 1000, .shift = 5}, paid("4", "0", "1000", "B4030000001")},
        {"30005",
         {.code = "BC72", .pay_date = "0930322", .sign = u'+', .amount = 1000, .shift = 5},
         paid("5", "0", "1000", "BC720000001")},
        {"30006",
         {.code = "C509", .pay_date = "0930322", .sign = u'+', .amount = 1000, .shift = 5},
         paid("6", "0", "1000", "C5090000001")},
        {"30007", {.code = "ZZ99", .amount = 1000, .shift = 5}, paid("4", "0", "1000", "ZZ990000001")},
        {"30008", {.code = "0516", .pay_date = "0930322", .sign = u'-', .amount = 1020}, paid("2", "20", "1020", "05160000001")},
        {"30009", {.code = "0516", .amount = 1020}, paid("2", "20", "1020", "05160000001"), true},
    };
    QStringList lines;
    qint64 total = 0;
    for (const Case& c : cases) {
        student(c.id, c.id.right(2).toInt(), c.deleted);
        pay(c.id);
        Record r = c.record;
        r.std_id = c.id;
        lines << counter::line(r);
        total += r.amount;
    }
    // A 75-character line: its first 44 and last 16 characters make the record.
    student(QStringLiteral("30010"), 10);
    pay(QStringLiteral("30010"));
    QString seven = counter::line({.code = "0516", .pay_date = "0930322", .sign = u'+', .amount = 1020, .std_id = "30010"});
    // The signed layout ends with the group at 58 and 59, so one more character makes the 60 that
    // split into 44 and 16.
    seven += u'9';  // position 60
    lines << seven.left(44) + QStringLiteral("XXXXXXXXXXXXXXX") + seven.mid(44);
    total += 1020;
    // Cash-paid, paid twice, no payment row, no student, no collection.
    student(QStringLiteral("30011"), 11);
    // PayWay 3 with Pay_record 1 makes the import log an existing cash payment; the row must keep
    // its 3.
    pay(QStringLiteral("30011"), {{"Pay_record", "1"}, {"PayWay", "3"}, {"PayStas", true}});
    lines << counter::line({.code = "0516", .amount = 1020, .std_id = "30011"});
    // A serial of its own makes this a second payment by 30001 and not a repeat of the first
    // record.
    lines << counter::line({.code = "0516", .serial = "0000002", .amount = 1020, .std_id = "30001"});
    // A student without a payment row: the import adds one with the 1020 received, Fee NULL,
    // Unequal 1 and mark "b", and counts it as written.
    student(QStringLiteral("30012"), 12);
    lines << counter::line({.code = "0516", .amount = 1020, .std_id = "30012"});
    total += 1020;
    lines << counter::line({.code = "0516", .amount = 1020, .std_id = "39999"});
    lines << counter::line({.code = "0516", .amount = 1020, .std_id = "30001", .day = "081"});
    // The same month and day a year earlier: never taken.
    agency(QDate(2003, 3, 20));
    // The record's day "080" names no year, so this row fits it by month and day too.
    pay(QStringLiteral("30001"), {}, QDate(2003, 3, 20));

    const RunResult r = p3700::import_file(write(lines));
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    for (const Case& c : cases) EXPECT_EQ(row(c.id), c.expected) << c.id.toStdString();
    EXPECT_EQ(row(QStringLiteral("30010")), paid("2", "20", "1020", "05160000001"));
    EXPECT_EQ(row(QStringLiteral("30011")).value(0), QStringLiteral("3"));
    EXPECT_EQ(row(QStringLiteral("30012")), (QStringList{"2", "2004-03-22", "0", "-", "1020", "1", "b", "05160000001", "-"}));
    EXPECT_EQ(row(QStringLiteral("30001"), QDate(2003, 3, 20)).value(8), QStringLiteral("-"));
    EXPECT_EQ(rows(QStringLiteral("SELECT PayStas FROM KIV10_Agency WHERE TranDay = ?"), {kDay}).value(0).value(0).toInt(), 1);

    EXPECT_EQ(r.counters.records, 15);
    // Refused records add nothing: 9075 from the cases plus 1020 each for 30010 and 30012 make
    // 11115.
    EXPECT_EQ(r.counters.total, total);
    // Eight of the nine cases, 30010 and the added row of 30012 are written; with one mismatch and
    // four refusals that accounts for all 15 records.
    EXPECT_EQ(r.counters.written, 10);
    EXPECT_EQ(r.counters.mismatched, 1);
    EXPECT_EQ(r.counters.unsuccessful, 4);
    EXPECT_EQ(QFileInfo(r.log_path).fileName(), QStringLiteral("err37_040325140709.TXT"));
    // A refused record takes two log lines, its own text and the reason, in file order. Index 12
    // is absent because it is 30012, which was accepted.
    EXPECT_EQ(log_text(r.log_path), lines[10] + QStringLiteral("\r\n4年3班11號,已有現金繳費記錄,不能銷帳\r\n") + lines[11] +
                                        QStringLiteral("\r\n4年3班1號,已有一筆銷帳繳費記錄(繳款兩次),不能銷帳\r\n") + lines[13] +
                                        QStringLiteral("\r\n無此學生\r\n") + lines[14] +
                                        QStringLiteral("\r\n4年3班1號收款日期錯誤\r\n"));
    EXPECT_EQ(p3700::anomaly_question(4, r.log_path),
              QStringLiteral("銷 帳 資 料 共  4 筆 錯 誤\r\r 是否立刻查看 ") + r.log_path + QStringLiteral(" 檔 案"));

    // Read again: written-off and added rows are repeats and stay as they are.
    app::clock::set(QDateTime(QDate(2004, 3, 25), QTime(14, 8, 0)));
    const RunResult again = p3700::import_file(write(lines));
    EXPECT_EQ(again.counters.written + again.counters.mismatched, 0);
    // The four refused before are refused again, and the other eleven now count as repeats.
    EXPECT_EQ(again.counters.unsuccessful, 15);
    EXPECT_EQ(row(QStringLiteral("30012")).value(6), QStringLiteral("b"));
    EXPECT_TRUE(log_text(again.log_path).contains(QStringLiteral("4年3班12號,重複銷帳")));
}

// Only a missing school row is no account: an empty one, or one that reads like a
// flag, is an account and lets the import run.
TEST_F(Core, GironoIsNothingOnlyWithoutASchoolRow) {
    const struct {
        QVariant stored;
        QString account;
    } cases[] = {{QStringLiteral(" 123456 "), QStringLiteral("123456")},
                 {QStringLiteral(""), QString()},
                 {QVariant(), QString()},
                 {QStringLiteral("False"), QStringLiteral("False")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        sql(QStringLiteral("UPDATE KIV2_School SET Girono = ?"), {c.stored});
        // Three outcomes are kept apart: an account with its outer blanks trimmed, no school row
        // (nullopt), and a failed read, where ok() is false. NULL and an empty string both compare
        // equal to an empty account.
        EXPECT_EQ(p3700::get_girono().value(), std::optional<QString>(c.account));
    }
    sql(QStringLiteral("DELETE FROM KIV2_School"));
    EXPECT_EQ(p3700::get_girono().value(), std::nullopt);
    // A school table that cannot be read is no missing school row.
    sql(QStringLiteral("DROP TABLE KIV2_School"));
    EXPECT_FALSE(p3700::get_girono().ok());
}

TEST_F(Core, RefusalsAndManyCollections) {
    student(QStringLiteral("30001"), 1);
    pay(QStringLiteral("30001"));
    // An empty line fails the account check.
    RunResult r = p3700::import_file(write({counter::line({.amount = 1020, .std_id = "30001"}), QString()}));
    EXPECT_EQ(r.ending.box, app::Ending::Box::Information);
    EXPECT_EQ(r.ending.text, p3700::kFileMismatch);
    // The first record alone could be written off, yet the bad second line refuses the whole file
    // and leaves 30001 untouched.
    EXPECT_EQ(row(QStringLiteral("30001")).value(8), QStringLiteral("-"));

    // 601 collections are no bound.
    {
        db::Connection c;
        db::Transaction t(c);
        // Group 2 on days from 2001-01-02 to 2002-08-25: none is the record's collection, which
        // has to be found among all of them.
        for (int i = 1; i <= 601; ++i)
            ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV10_Agency (TranDay, GrpID) VALUES (?, ?)"),
                                 {QDate(2001, 1, 1).addDays(i), 2})
                            .ok);
        ASSERT_TRUE(t.commit().ok);
    }
    r = p3700::import_file(write({counter::line({.amount = 1020, .std_id = "30001"})}));
    ASSERT_FALSE(r.ending.failed);
    EXPECT_EQ(row(QStringLiteral("30001")).value(2), QStringLiteral("1"));
    EXPECT_TRUE(r.log_path.isEmpty());
}

TEST_F(Core, ADatabaseErrorRollsTheWholeImportBack) {
    for (const char* id : {"30001", "30002"}) {
        student(QString::fromLatin1(id), 1);
        pay(QString::fromLatin1(id));
    }
    // The trigger strikes at the third record, after 30001 is written off and 39999 is found to be
    // unknown, so there is earlier work to undo.
    sql(QStringLiteral(
        "CREATE TRIGGER boom BEFORE UPDATE OF PayStas ON KIV8_Payment WHEN NEW.StdID = '30002' AND NEW.PayStas = 1 "
        "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    const RunResult r = p3700::import_file(
        write({counter::line({.amount = 1020, .std_id = "30001"}), counter::line({.amount = 1020, .std_id = "39999"}),
               counter::line({.amount = 1020, .std_id = "30002"})}));
    EXPECT_EQ(r.ending.box, app::Ending::Box::Critical);
    EXPECT_EQ(row(QStringLiteral("30001")).value(8), QStringLiteral("-"));
    EXPECT_EQ(rows(QStringLiteral("SELECT PayStas FROM KIV10_Agency")).value(0).value(0).toInt(), 0);
    EXPECT_EQ(QDir(app::medi_dir()).entryList(QDir::Files), QStringList());
}

// The write-off is committed before its anomaly file takes its place: a file that then
// cannot is told as such, the write-off kept, no file offered.
TEST_F(Core, AnAnomalyFileThatCannotTakeItsPlaceAfterTheCommitSaysTheWriteOffIsStored) {
    student(QStringLiteral("30001"), 1);
    pay(QStringLiteral("30001"));
    const QString log = QDir(app::medi_dir()).filePath(QStringLiteral("err37_040325140709.TXT"));
    // A folder under the exact log name blocks the file, and the entry put inside it keeps the
    // folder from being removed as an empty one.
    QDir().mkpath(log);
    root_.write(QStringLiteral("medi/err37_040325140709.TXT/keep"), "a folder in the file's place");
    const RunResult r = p3700::import_file(
        write({counter::line({.amount = 1020, .std_id = "30001"}), counter::line({.amount = 1020, .std_id = "39999"})}));
    // The import counts as done although the box is a warning: the payment is committed and only
    // the log is lost, which the empty log_path tells the caller.
    EXPECT_FALSE(r.ending.failed);
    EXPECT_EQ(r.ending.box, app::Ending::Box::Warning);
    EXPECT_TRUE(r.ending.text.startsWith(QStringLiteral("銷帳資料已存檔,但異常記錄檔未能存入:"))) << r.ending.text.toStdString();
    EXPECT_TRUE(r.ending.text.endsWith(log));
    EXPECT_EQ(r.counters.written, 1);
    EXPECT_EQ(r.counters.unsuccessful, 1);
    EXPECT_TRUE(r.log_path.isEmpty());
    EXPECT_EQ(row(QStringLiteral("30001")).value(2), QStringLiteral("1"));
}
