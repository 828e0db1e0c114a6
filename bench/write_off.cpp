// The two write-off imports against a floor: a result file of 3,000 lines (a
// fifth of the payments in merged lines, 600 lines of a re-collection, every
// seventh single line failed) and a counter file of 3,000 records, each read
// into a fresh copy of the database; the floor is the same 3,000 payment-row
// updates by a plain prepared loop in one transaction.
#include "kiv2700_core.h"
#include "kiv3700_core.h"

#include "app/clock.h"
#include "app/paths.h"
#include "db/database.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "text/big5.h"
#include "text/roc_date.h"

#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kPayments = 3000;
const QDate kEarlier(2024, 3, 4);
const QDate kDay(2024, 5, 13);
const QDate kAgain(2024, 6, 3);

std::unique_ptr<kiv::test::TempRoot> root;
QString pristine;
QString result_path;
QString counter_path;

void put(QString& s, int pos, const QString& text) {
    if (s.size() < pos - 1 + text.size()) s.resize(pos - 1 + text.size(), u' ');
    for (int i = 0; i < text.size(); ++i) s[pos - 1 + i] = text[i];
}

QString detail(const QString& date, const QString& account, const QString& payer, qint64 yuan, bool merged, const QString& id,
               const QString& fail) {
    QString s(90, u' ');
    put(s, 1, QStringLiteral("1P007  12"));
    put(s, 10, date);
    put(s, 20, account);
    put(s, 34, payer);
    put(s, 44, QStringLiteral("%1").arg(yuan, 9, 10, QLatin1Char('0')) + QStringLiteral("00"));
    if (merged) put(s, 61, QStringLiteral("1"));
    put(s, 65, id);
    put(s, 70, QStringLiteral("03"));
    put(s, 79, fail);
    return s;
}

void write(const QString& path, const QStringList& lines) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(kiv::text::big5_encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).value());
}

void seed() {
    root = std::make_unique<kiv::test::TempRoot>();
    kiv::test::seed_school();
    for (const QDate& d : {kEarlier, kDay, kAgain})
        kiv::test::seed_row(QStringLiteral("KIV10_Agency"), {{QStringLiteral("TranDay"), d}, {QStringLiteral("GrpID"), 3}});
    QStringList result;
    QStringList counter;
    qint64 credited = 0;
    {
        kiv::db::Connection c;
        kiv::db::Transaction t(c);
        auto payment = [&](const QString& id, const QDate& day, qint64 amount, const QVariant& acctid, const QVariant& offno,
                           const QVariant& tranday2, const QString& fail) {
            kiv::db::exec(
                c,
                QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, "
                               "lock_data, Acctid, offno, TranDay2, FailFac) VALUES (?, ?, 3, ?, 15, '1', 0, '1', ?, ?, ?, ?)"),
                {id, day, amount, acctid, offno, tranday2, fail});
            kiv::db::exec(
                c, QStringLiteral("INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, 3, 1, ?)"),
                {id, day, amount});
        };
        for (int i = 0; i < kPayments; ++i) {
            const QString id = QString::number(10000 + i);
            kiv::db::exec(c,
                          QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdNo, Giro, DelMark, Deposit) "
                                         "VALUES (?, ?, ?, ?, ?, 0, 0, 'P')"),
                          {id, 1 + i % 12, 1 + (i / 12) % 20, 1 + i / 240, id});
            const qint64 amount = 1000 + i % 700;
            const bool pair_first = i % 5 == 3;
            const bool pair_second = i % 5 == 4;
            const int owner = pair_second ? i - 1 : i;
            const QString account = QStringLiteral("0001234%1").arg(1000000 + owner);
            const QString payer = QStringLiteral("A%1").arg(100000000 + owner);
            const bool merged = pair_first || pair_second;
            const bool recollected = i % 5 == 0 && i < 3000;  // 600 students collected again
            payment(id, kDay, amount, merged ? QVariant(payer) : QVariant(), merged ? QVariant(account) : QVariant(), QVariant(),
                    QString());
            if (recollected) {
                payment(id, kEarlier, amount, QVariant(), QVariant(), QVariant(), QStringLiteral("03"));
                payment(id, kAgain, amount, QVariant(), QVariant(), kEarlier, QString());
                const bool fails = i % 35 == 0;
                result << detail(QStringLiteral("1130603"), account, payer, amount + 15, false, id,
                                 fails ? QStringLiteral("04") : QString());
                if (!fails) credited += (amount + 15) * 100;
            }
            if (pair_second) {
                const qint64 both = 1000 + (i - 1) % 700 + amount + 15;
                result << detail(QStringLiteral("1130513"), account, payer, both, true, QString::number(10000 + i - 1),
                                 QString());
                credited += both * 100;
            } else if (!pair_first) {
                const bool fails = i % 7 == 1;
                result << detail(QStringLiteral("1130513"), account, payer, amount + 15, false, id,
                                 fails ? QStringLiteral("02") : QString());
                if (!fails) credited += (amount + 15) * 100;
            }
            // The counter file pays every student's payment of the day at an ATM.
            QString rec = QStringLiteral("12345678930514000000B403") + QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
            put(rec, 33, QStringLiteral("%1").arg(amount, 11, 10, QLatin1Char('0')));
            put(rec, 44, id + kiv::text::mmdd_julian(u"0513") + QStringLiteral("03"));
            counter << rec;
        }
        t.commit();
    }
    QString trailer(90, u' ');
    put(trailer, 1, QStringLiteral("2P007  121130513"));
    put(trailer, 56, QStringLiteral("%1").arg(0, 7, 10, QLatin1Char('0')));
    put(trailer, 63, QStringLiteral("%1").arg(credited / 100, 11, 10, QLatin1Char('0')) + QStringLiteral("00"));
    result << trailer;
    result_path = root->file(QStringLiteral("exchange/post1003.dat"));
    counter_path = root->file(QStringLiteral("exchange/pay.txt"));
    QDir().mkpath(root->file(QStringLiteral("exchange")));
    write(result_path, result);
    write(counter_path, counter);
    std::fprintf(stderr, "result file: %lld lines\n", static_cast<long long>(result.size() - 1));
    pristine = root->file(QStringLiteral("mdb/pristine.mdb"));
    QFile::copy(kiv::app::database_path(), pristine);
}

void fresh_database() {
    QFile::remove(kiv::app::database_path());
    QFile::copy(pristine, kiv::app::database_path());
    QDir(kiv::app::medi_dir()).removeRecursively();
    QDir().mkpath(kiv::app::medi_dir());
}

void BM_ResultFile(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh_database();
        state.ResumeTiming();
        const kiv::p2700::RunResult r = kiv::p2700::read_data(result_path);
        if (r.ending.failed || r.anomalies != 0 || r.counters.details != kPayments)
            state.SkipWithError(r.ending.text.toUtf8().constData());
    }
}

void BM_CounterFile(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh_database();
        state.ResumeTiming();
        const kiv::p3700::RunResult r = kiv::p3700::import_file(counter_path);
        if (r.ending.failed || r.counters.written != kPayments) state.SkipWithError("counter file");
    }
}

// The floor: 3,000 payment-row updates by one prepared statement in one transaction.
void BM_Floor(benchmark::State& state) {
    const QByteArray db_path = QFile::encodeName(kiv::app::database_path());
    for (auto _ : state) {
        state.PauseTiming();
        fresh_database();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        bool ok = sqlite3_open_v2(db_path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* q = nullptr;
        ok = ok && sqlite3_prepare_v2(db,
                                      "UPDATE KIV8_Payment SET PayWay = '1', PayDay = '2024-05-13', Pay_record = '1', "
                                      "PayStas = 1 WHERE StdID = ? AND TranDay = '2024-05-13' AND GrpID = 3",
                                      -1, &q, nullptr) == SQLITE_OK;
        // Every update must meet its row, or the floor did less than the import.
        for (int i = 0; ok && i < kPayments; ++i) {
            const std::string id = std::to_string(10000 + i);
            sqlite3_bind_text(q, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(q) == SQLITE_DONE && sqlite3_changes(db) == 1;
            sqlite3_reset(q);
        }
        sqlite3_finalize(q);
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (!ok) return kiv::bench::fail(state, "BM_Floor", "a floor update failed");
    }
}

}  // namespace

BENCHMARK(BM_ResultFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CounterFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kiv::app::clock::set(QDateTime(kDay, QTime(9, 0)));
    seed();
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    runs.row("result-file import, 3,000 lines (2700)", "BM_ResultFile", "BM_Floor", 2.0, 300);
    runs.row("counter write-off import (3700)", "BM_CounterFile", "BM_Floor", 2.0, 300);
    root.reset();
    return kiv::bench::exit_code();
}
