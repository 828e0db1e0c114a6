// Damaged counter write-off files: each one is refused with the database left
// byte for byte as it was, or imported with every record accounted for exactly
// once and the payment rows in a state the import can leave them in.
#include "KIV3700F1.h"
#include "counter_lines.h"
#include "kiv3700_core.h"

#include "app/clock.h"
#include "postal/counter_record.h"
#include "postal/record_file.h"
#include "support/seed.h"
#include "support/write_off_fuzz.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>

using namespace kiv;
namespace counter = kiv::test::counter;

namespace {

const QDate kDay(2004, 3, 20);

class CounterFuzz : public test::WriteOffFuzz<p3700::KIV3700F1> {
protected:
    void SetUp() override {
        WriteOffFuzz::SetUp();
        app::clock::set(QDateTime(QDate(2004, 3, 25), QTime(14, 7, 9)));
        test::seed_school();
        test::seed_row(QStringLiteral("KIV10_Agency"), {{QStringLiteral("TranDay"), kDay}, {QStringLiteral("GrpID"), 1}});
        for (int i = 1; i <= 3; ++i) {
            const QString id = QStringLiteral("3000%1").arg(i);
            test::seed_student({.id = id, .grade = 4, .cls = 3, .seat = i});
            if (i == 3) continue;  // paid without a payment row: the import adds one
            test::seed_row(QStringLiteral("KIV8_Payment"), {{QStringLiteral("StdID"), id},
                                                            {QStringLiteral("TranDay"), kDay},
                                                            {QStringLiteral("GrpID"), 1},
                                                            {QStringLiteral("PayAmt"), 1000},
                                                            {QStringLiteral("Fee"), 20},
                                                            {QStringLiteral("NetFee"), 15},
                                                            {QStringLiteral("NetATMfee"), 12},
                                                            {QStringLiteral("PreWay"), QStringLiteral("2")},
                                                            {QStringLiteral("PayStas"), false}});
        }
        keep_pristine();
    }
};

QByteArray sample() {
    const QStringList lines{
        counter::line({.code = QStringLiteral("0516"), .amount = 1020, .std_id = QStringLiteral("30001")}),
        counter::line({.code = QStringLiteral("B403"),
                       .pay_date = QStringLiteral("0930322"),
                       .sign = u'+',
                       .amount = 990,
                       .shift = 5,
                       .std_id = QStringLiteral("30002")}),
        counter::line({.code = QStringLiteral("0516"), .amount = 1020, .std_id = QStringLiteral("30003")}),
    };
    return text::big5_encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).value();
}

// A digit or a space put into a record after its account, so that the damage
// passes the account check and reaches the import.
test::Mutant record_change(const QByteArray& b, std::mt19937& rng) {
    QByteArray out = b;
    const QList<QByteArray> lines = b.split('\n');
    qsizetype start = 0;
    const int which = int(rng() % 3);
    for (int i = 0; i < which && i < lines.size(); ++i) start += lines[i].size() + 1;
    const int pos = 9 + int(rng() % 52);
    const char c = (rng() % 4 == 0) ? ' ' : char('0' + rng() % 10);
    if (start + pos - 1 < out.size() && out[start + pos - 1] != '\r' && out[start + pos - 1] != '\n') out[start + pos - 1] = c;
    return {out, QStringLiteral("record %1:%2 = '%3'").arg(which + 1).arg(pos).arg(QLatin1Char(c))};
}

}  // namespace

TEST_F(CounterFuzz, DamagedFilesAreRefusedUntouchedOrImportedRecordByRecord) {
    const QString path = root_.file(QStringLiteral("counter.txt"));
    import_each<p3700::RunResult>(
        test::mutants(sample(), 200, 20261217, {record_change, record_change}), path,
        [](const QString& p) { return p3700::import_file(p); }, {p3700::kFileMismatch},
        [&](const p3700::RunResult& r) {
            // Every record ends in exactly one place: written off, mismatched or logged.
            const auto lines = postal::read_lines(path);
            ASSERT_TRUE(lines) << lines.outcome().description.toStdString();
            qint64 records = 0;
            for (const QString& line : *lines)
                if (postal::counter_record_text(line).size() >= postal::kShortestCounterRecord) ++records;
            EXPECT_EQ(r.counters.records, records);
            EXPECT_EQ(r.counters.written + r.counters.mismatched + r.counters.unsuccessful, r.counters.records);
            if (r.counters.unsuccessful > 0) {
                const auto log = postal::read_lines(r.log_path);
                ASSERT_TRUE(log) << log.outcome().description.toStdString();
                EXPECT_EQ(log->size(), 2 * r.counters.unsuccessful);
            }
            for (const QVariantList& p : rows(QStringLiteral(
                     "SELECT StdID, PayStas, Unequal, Unusual, PayAmt, RealAmt, PayDay, Pay_record FROM KIV8_Payment"))) {
                const QString id = p[0].toString(), unusual = p[3].toString();
                if (unusual == u"b" || unusual == u"d") {
                    // An added row: nothing due, what was received, marked unequal.
                    EXPECT_TRUE(p[4].isNull()) << id.toStdString();
                    EXPECT_EQ(p[2].toInt(), 1) << id.toStdString();
                    EXPECT_FALSE(p[5].isNull()) << id.toStdString();
                } else if (p[7].toString() == u"1") {
                    EXPECT_FALSE(p[6].isNull()) << id.toStdString();
                    EXPECT_NE(p[1].toInt() == 1, p[2].toInt() == 1) << id.toStdString();  // paid or unequal, never both
                }
            }
        });

    // The undamaged sample: one paid, one short, one added.
    put(path, sample());
    const p3700::RunResult r = p3700::import_file(path);
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.counters.written, 2);
    EXPECT_EQ(r.counters.mismatched, 1);
    EXPECT_EQ(r.counters.unsuccessful, 0);
}
