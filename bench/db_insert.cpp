// One collection's rows: 3,000 payments with 15 items each, inserted in one
// transaction through the data layer, against the same inserts by a bare
// prepared-statement loop on SQLite itself (the floor).
#include "db/database.h"
#include "db/schema.h"

#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

constexpr int payments = 3000;
constexpr int items = 15;

// Shared by both benchmarks, so that they run the same SQL. Values are matched by position: the
// lists in BM_LayerInsert and the bind numbers in BM_BarePreparedInsert both follow this column
// order.
const char* payment_sql =
    "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, lock_data, NetFee, NetATMfee, CVSFee, "
    "CanUseCVS) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* item_sql = "INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, ?, ?, ?)";

// A fresh database per run, made once and copied.
QString fresh_copy(QTemporaryDir& dir, int run) {
    // Function statics, so the schema is created on the first call only and the model file lasts
    // until the program ends. Later calls, from either benchmark, just copy it.
    static QTemporaryDir model_dir;
    static QString model;
    if (model.isEmpty()) {
        model = model_dir.filePath(QStringLiteral("model.mdb"));
        if (const kiv::db::Outcome made = kiv::db::create_database(model); !made) {
            std::fprintf(stderr, "%s\n", qPrintable(made.description));
            std::abort();
        }
    }
    const QString path = dir.filePath(QStringLiteral("run%1.mdb").arg(run));
    // QFile::copy will not replace an existing file, so any leftover of that name is removed
    // first.
    QFile::remove(path);
    QFile::copy(model, path);
    return path;
}

QString student(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

void BM_LayerInsert(benchmark::State& state) {
    QTemporaryDir dir;
    int run = 0;
    const QString day = QDate(2024, 9, 1).toString(Qt::ISODate);
    const QString payment = QString::fromLatin1(payment_sql);
    const QString item = QString::fromLatin1(item_sql);
    for (auto _ : state) {
        // Copying the database is kept out of the time; opening it, the inserts and the commit are
        // in.
        state.PauseTiming();
        const QString path = fresh_copy(dir, ++run);
        state.ResumeTiming();
        kiv::db::Connection c(path);
        // Declared after the connection and so destroyed before it, which a transaction needs on
        // every way out of the block.
        kiv::db::Transaction t(c);
        for (int i = 1; i <= payments; ++i) {
            const QString id = student(i);
            for (int k = 1; k <= items; ++k)
                if (!kiv::db::exec(c, item, {id, day, 1, k, 100 * k})) state.SkipWithError("item insert failed");
            const kiv::db::Outcome o = kiv::db::exec(
                c, payment, {id, day, 1, 12000, 10, QStringLiteral("1"), false, QStringLiteral("0"), 0, 0, 0, false});
            if (!o) {
                std::fprintf(stderr, "%s\n", qPrintable(o.description));
                state.SkipWithError("payment insert failed");
                // SkipWithError only marks the benchmark as failed; the break is what ends the
                // student loop.
                break;
            }
        }
        if (!t.commit()) state.SkipWithError("commit failed");
    }
    // Each student makes one payment and 15 item rows, so a run counts 3,000 x 16 = 48,000 rows.
    state.SetItemsProcessed(state.iterations() * payments * (items + 1));
}

void BM_BarePreparedInsert(benchmark::State& state) {
    QTemporaryDir dir;
    int run = 0;
    // Converted once, ahead of the loop; the day is the same for every row.
    const QByteArray day = QDate(2024, 9, 1).toString(Qt::ISODate).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray path = QFile::encodeName(fresh_copy(dir, ++run));
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // Gives the floor one transaction as well, as the layer has. Otherwise each insert would
        // commit by itself and the comparison would be lost.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* pay = nullptr;
        sqlite3_stmt* itm = nullptr;
        sqlite3_prepare_v2(db, payment_sql, -1, &pay, nullptr);
        sqlite3_prepare_v2(db, item_sql, -1, &itm, nullptr);
        for (int i = 1; i <= payments; ++i) {
            const QByteArray id = student(i).toUtf8();
            for (int k = 1; k <= items; ++k) {
                // Bound as a copy (TRANSIENT), with the length given. The reset after the step is
                // what allows the next pass to bind again.
                sqlite3_bind_text(itm, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(itm, 2, day.constData(), day.size(), SQLITE_TRANSIENT);
                sqlite3_bind_int(itm, 3, 1);
                sqlite3_bind_int(itm, 4, k);
                sqlite3_bind_int(itm, 5, 100 * k);
                if (sqlite3_step(itm) != SQLITE_DONE) state.SkipWithError("item insert failed");
                sqlite3_reset(itm);
            }
            sqlite3_bind_text(pay, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(pay, 2, day.constData(), day.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int(pay, 3, 1);
            // The sum of the student's items, 100 x (1 + ... + 15), and the same amount the layer
            // benchmark inserts.
            sqlite3_bind_int(pay, 4, 12000);
            sqlite3_bind_int(pay, 5, 10);
            sqlite3_bind_text(pay, 6, "1", 1, SQLITE_STATIC);
            sqlite3_bind_int(pay, 7, 0);
            sqlite3_bind_text(pay, 8, "0", 1, SQLITE_STATIC);
            // The last four columns, NetFee to CanUseCVS, are all 0. The layer benchmark passes
            // false for the last, which stands for the same value.
            for (int p = 9; p <= 12; ++p) sqlite3_bind_int(pay, p, 0);
            if (sqlite3_step(pay) != SQLITE_DONE) state.SkipWithError("payment insert failed");
            sqlite3_reset(pay);
        }
        // Both statements must be finalized before sqlite3_close, which otherwise refuses to close
        // the connection.
        sqlite3_finalize(pay);
        sqlite3_finalize(itm);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * payments * (items + 1));
}

}  // namespace

BENCHMARK(BM_LayerInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePreparedInsert)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Passed to the library as its reporter, so it has the results by the time row() looks them up
    // under the two function names.
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    runs.row("layer insert of 3,000 + 45,000 rows (db)", "BM_LayerInsert", "BM_BarePreparedInsert", 2.0, 300);
    return kiv::bench::exit_code();
}
