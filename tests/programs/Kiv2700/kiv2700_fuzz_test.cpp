// Damaged result files: each one is refused with the database left byte for
// byte as it was, or read with every detail line accounted for exactly once
// and the payment rows in a state a write-off can leave them in.
#include "KIV2700F1.h"
#include "kiv2700_core.h"
#include "result_lines.h"

#include "app/clock.h"
#include "app/paths.h"
#include "postal/record_file.h"
#include "support/seed.h"
#include "support/write_off_fuzz.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

using namespace kiv;
namespace result = kiv::test::result;

namespace {

const QDate kDay(2004, 3, 10);

// Seeds four unpaid rows for one day and group and leaves the import runs to the inherited
// helpers. 10001 and 10002 are paid singly; 10003 and 10004 share one identity and account, so
// that a single merged line can stand for both.
class ResultFuzz : public test::WriteOffFuzz<p2700::KIV2700F1> {
protected:
    void SetUp() override {
        WriteOffFuzz::SetUp();
        app::clock::set(QDateTime(QDate(2004, 3, 15), QTime(9, 5, 30)));
        test::seed_school();
        test::seed_row(QStringLiteral("KIV10_Agency"), {{QStringLiteral("TranDay"), kDay}, {QStringLiteral("GrpID"), 1}});
        // The same identity and account as in the merged line of sample(). If one side changes
        // alone, that line no longer points at these two rows.
        const QVariantMap stamp{{QStringLiteral("Acctid"), QStringLiteral("B123456789")},
                                {QStringLiteral("offno"), QStringLiteral("00012340007654")}};
        const struct {
            const char* id;
            qint64 amount;
            bool merged;
        } pays[] = {{"10001", 1000, false}, {"10002", 500, false}, {"10003", 700, true}, {"10004", 800, true}};
        int seat = 0;
        for (const auto& p : pays) {
            test::seed_student({.id = QLatin1String(p.id), .grade = 3, .cls = 2, .seat = ++seat});
            QVariantMap v{{QStringLiteral("StdID"), QLatin1String(p.id)},
                          {QStringLiteral("TranDay"), kDay},
                          {QStringLiteral("GrpID"), 1},
                          {QStringLiteral("PayAmt"), p.amount},
                          {QStringLiteral("Fee"), 10},
                          {QStringLiteral("PreWay"), QStringLiteral("1")},
                          {QStringLiteral("PayStas"), false}};
            if (p.merged) v.insert(stamp);
            test::seed_row(QStringLiteral("KIV8_Payment"), v);
        }
        // Comes last, once the rows are in, so that the state kept already holds them.
        keep_pristine();
    }
};

// Three detail lines and a trailer that agree with the seeded rows. An amount is the sum due plus
// the fee, in hundredths: 1000 + 10 gives 101000, 500 + 10 gives 51000, and the merged line takes
// 700 + 800 and a single fee of 10 to 151000. The trailer counts 3 lines in full but 2 as done,
// leaving out the one with failure code 01.
QByteArray sample() {
    const QStringList lines{
        result::detail({.cents = 101000, .std_id = QStringLiteral("10001")}),
        result::detail({.cents = 51000, .std_id = QStringLiteral("10002"), .fail = QStringLiteral("01")}),
        result::detail({.account = QStringLiteral("00012340007654"),
                        .payer = QStringLiteral("B123456789"),
                        .cents = 151000,
                        .merged = true,
                        .std_id = QStringLiteral("10003")}),
        result::trailer(3, 101000 + 51000 + 151000, 2, 101000 + 151000),
    };
    return text::big5_encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).value();
}

// A printable character put into a field outside the amounts, so that the
// damage reaches the write-off instead of the sum check.
test::Mutant field_change(const QByteArray& b, std::mt19937& rng) {
    // One-based positions, spread over date, account, payer, merged flag, student, group and
    // failure code. Places 44 to 54 hold the amount and are absent.
    static const int positions[] = {10, 12, 14, 16, 17, 20, 27, 33, 34, 43, 61, 65, 69, 70, 71, 79, 80};
    QByteArray out = b;
    // A line is 90 characters plus CR and LF, hence the step of 92. With % 3 only the detail lines
    // are hit and the trailer stays whole. Position 20 of the second line is offset 92 + 19 = 111.
    const qsizetype line = qsizetype(rng() % 3) * 92;
    const int pos = positions[rng() % std::size(positions)];
    // Gives 0x20 to 0x7E. The draw may equal the character already there, so a mutant can come out
    // identical to its input.
    const char c = char(0x20 + rng() % 0x5F);
    if (line + pos - 1 < out.size()) out[line + pos - 1] = c;
    return {out, QStringLiteral("field %1:%2 = '%3'").arg(line / 92 + 1).arg(pos).arg(QLatin1Char(c))};
}

}  // namespace

TEST_F(ResultFuzz, DamagedFilesAreRefusedUntouchedOrReadLineByLine) {
    const QString path = root_.file(QStringLiteral("post1003.dat"));
    import_each<p2700::RunResult>(
        test::mutants(sample(), 200, 20261217, {field_change}), path, [](const QString& p) { return p2700::read_data(p); },
        {p2700::kWrongFormat, p2700::kSumMismatch},
        [this](const p2700::RunResult& r) {
            // Every detail line ends in exactly one place: written off, failed or logged.
            EXPECT_EQ(r.counters.written + r.counters.failed + r.anomalies, r.counters.details);
            if (r.anomalies > 0) {
                const auto log = postal::read_lines(r.log_path);
                ASSERT_TRUE(log) << log.outcome().description.toStdString();
                // An anomaly takes two lines in the log: the result line itself and the reason
                // under it.
                EXPECT_EQ(log->size(), 2 * r.anomalies);
            }
            for (const QVariantList& p : rows(QStringLiteral(
                     "SELECT StdID, PayStas, PayWay, PayDay, Pay_record, Unequal, RealAmt, FailFac FROM KIV8_Payment"))) {
                const QString id = p[0].toString();
                if (p[1].toInt() == 1) {
                    EXPECT_EQ(p[2].toString(), QStringLiteral("1")) << id.toStdString();
                    EXPECT_FALSE(p[3].isNull()) << id.toStdString();
                }
                // Paid, unequal or failed, a row must also carry the record mark, so no outcome is
                // stored without it.
                if (p[1].toInt() == 1 || p[5].toInt() == 1 || !p[7].toString().isEmpty()) {
                    EXPECT_EQ(p[4].toString(), QStringLiteral("1")) << id.toStdString();
                }
                if (p[5].toInt() == 1) {
                    EXPECT_FALSE(p[6].isNull()) << id.toStdString();
                }
            }
        });

    // The undamaged sample: two credited lines and one failure.
    put(path, sample());
    const p2700::RunResult r = p2700::read_data(path);
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    // 10001 and the merged line. The merged one counts once although it stands for two rows,
    // because the counters follow lines.
    EXPECT_EQ(r.counters.written, 2);
    EXPECT_EQ(r.counters.failed, 1);
    EXPECT_EQ(r.anomalies, 0);
}
