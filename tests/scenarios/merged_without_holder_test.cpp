// A merged debit of an account whose holder's id is not on record: the media
// file stamps the payments with ten spaces for the holder, the post office
// credits the line, and reading its result file back writes both payments off.

#include "kiv2400_core.h"
#include "kiv2700_core.h"

#include "app/clock.h"
#include "app/paths.h"
#include "db/database.h"
#include "postal/record_file.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace kiv;

namespace {

const QDate kDay(2024, 5, 13);

// The post office's answer to a media file: every line credited, the trailer's
// credited count and amount filled in.
QString credited_result(const QStringList& media) {
    QStringList out;
    for (QString line : media) {
        if (line.startsWith(u'2')) {
            const QString count = line.mid(19, 7);
            const QString total = line.mid(26, 13);  // yuan and hundredths
            line.replace(55, 7, count);
            line.replace(62, 13, total);
        }
        out << line;
    }
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace

TEST(MergedWithoutHolder, MediaFileThenItsCreditedResultWritesOffBothPayments) {
    test::TempRoot root;
    test::Scripted script;
    app::clock::set(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
    test::seed_school({{QStringLiteral("Schid"), QStringLiteral("7")},
                       {QStringLiteral("Stopid"), QStringLiteral("12")},
                       {QStringLiteral("Girono"), QStringLiteral("30169529")},
                       {QStringLiteral("FeeGirono"), QStringLiteral("20950710")}});
    test::seed_group(3, QStringLiteral("學雜費"));
    test::CollectionSeed seeded{.day = kDay, .group = 3};
    for (const auto& [id, seat, amount] : {std::tuple{"00201", 1, 1800}, {"00202", 2, 2600}, {"00203", 3, 900}}) {
        const bool shared = amount != 900;
        test::seed_student({.id = QLatin1String(id),
                            .grade = 2,
                            .cls = 3,
                            .seat = seat,
                            .more = {{QStringLiteral("Deposit"), QStringLiteral("P")},
                                     {QStringLiteral("OffNo"), shared ? QStringLiteral("0001234") : QStringLiteral("0004321")},
                                     {QStringLiteral("AcctNo"), shared ? QStringLiteral("5678901") : QStringLiteral("1098765")},
                                     {QStringLiteral("AcctID"), QString()}}});
        seeded.payments.push_back({.id = QLatin1String(id), .items = {{1, amount}}, .fee = 10});
    }
    test::seed_collection(seeded);

    db::Connection media_run;
    const p2400::Result made =
        p2400::generate(media_run, {.date = kDay, .group = 3, .list_groups = {3}, .list_entries = 2, .to_medium = true},
                        [](const QString&) { return true; });
    ASSERT_TRUE(made.ending.wrote) << made.ending.text.toStdString();
    EXPECT_EQ(made.merged_payments, 1);
    const auto media = postal::read_lines(made.media_path);
    ASSERT_TRUE(media) << media.outcome().description.toStdString();
    ASSERT_EQ(media->size(), 3);
    EXPECT_EQ(media->at(0).mid(33, 10), QString(10, u' '));  // no holder's id
    EXPECT_EQ(media->at(0).mid(60, 1), QStringLiteral("1"));

    const QString path = root.file(QStringLiteral("exchange/post1003.dat"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text::big5_encode(credited_result(*media)).value());
    f.close();
    const p2700::RunResult r = p2700::read_data(path);
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.anomalies, 0);
    EXPECT_EQ(r.counters.written, 2);
    EXPECT_EQ(r.counters.written_amount, 1800 + 2600 + 10 + 900 + 10);

    db::Connection c;
    const auto rows = test::select_rows(
        c, QStringLiteral("SELECT StdID, PayStas, PayWay, Pay_record, Fee, Unequal FROM KIV8_Payment ORDER BY StdID"), {});
    ASSERT_EQ(rows.size(), 3);
    // The merged pair is paid, the fee kept on its first row only; the single line alike.
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("00201"), 1, QStringLiteral("1"), QStringLiteral("1"), 10, 0}));
    EXPECT_EQ(rows[1], (QVariantList{QStringLiteral("00202"), 1, QStringLiteral("1"), QStringLiteral("1"), 0, 0}));
    EXPECT_EQ(rows[2], (QVariantList{QStringLiteral("00203"), 1, QStringLiteral("1"), QStringLiteral("1"), 10, 0}));
    app::clock::reset();
}
