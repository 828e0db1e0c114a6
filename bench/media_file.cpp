// The transfer media file of a collection of 3,000 transfer payments (a fifth
// of them in merged lines) with its stamps, lock and check value, and the test
// file of 3,000 students, each against a floor: the same rows selected by a
// bare SQLite loop and the same lines written to a file by a plain loop.
#include "kiv1a00_core.h"
#include "kiv2400_core.h"

#include "app/paths.h"
#include "db/database.h"
#include "support/seed.h"
#include "support/temp_root.h"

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
const QDate kDay(2024, 5, 13);

std::unique_ptr<kiv::test::TempRoot> root;

void seed() {
    root = std::make_unique<kiv::test::TempRoot>();
    kiv::test::seed_school({{QStringLiteral("Schid"), QStringLiteral("7")},
                            {QStringLiteral("Stopid"), QStringLiteral("12")},
                            {QStringLiteral("FeeGirono"), QStringLiteral("87654321")}});
    kiv::test::seed_row(QStringLiteral("KIV10_Agency"), {{QStringLiteral("TranDay"), kDay}, {QStringLiteral("GrpID"), 3}});
    kiv::db::Connection c;
    kiv::db::Transaction t(c);
    for (int i = 0; i < kPayments; ++i) {
        const QString id = QString::number(10000 + i);
        // Every fifth student shares the account of the one before.
        const int account = i % 5 == 4 ? i - 1 : i;
        kiv::db::exec(c,
                      QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdNo, Giro, DelMark, Deposit, "
                                     "OffNo, AcctNo, AcctID) VALUES (?, ?, ?, ?, ?, 0, 0, 'P', '0001234', ?, ?)"),
                      {id, 1 + i % 12, 1 + (i / 12) % 20, 1 + i / 240, id, QString::number(1000000 + account),
                       QStringLiteral("A%1").arg(100000000 + account)});
        kiv::db::exec(c,
                      QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, lock_data) "
                                     "VALUES (?, ?, 3, ?, 15, '1', 0, '0')"),
                      {id, kDay, 1000 + i % 700});
    }
    t.commit();
}

void BM_MediaFile(benchmark::State& state) {
    for (auto _ : state) {
        const kiv::p2400::Result r = kiv::p2400::generate({.date = kDay, .group = 3, .list_groups = {3}, .list_entries = 2},
                                                          [](const QString&) { return true; });
        if (!r.ending.wrote || r.count != kPayments - kPayments / 5) state.SkipWithError("media file");
        kiv::p2400::kill_tmpfile();
    }
}

void BM_TestFile(benchmark::State& state) {
    for (auto _ : state) {
        const kiv::p1a00::Result r = kiv::p1a00::generate(kiv::p1a00::Kind::TestMedia, true, {});
        if (!r.ending.wrote || r.lines != kPayments) state.SkipWithError("test file");
        kiv::p1a00::kill_tmpfile();
    }
}

// The floor: rows by a prepared statement, lines by snprintf, one fwrite each.
void bare_loop(benchmark::State& state, const char* sql, bool bind_day) {
    const QByteArray db_path = QFile::encodeName(kiv::app::database_path());
    const QByteArray out_path = QFile::encodeName(QDir(kiv::app::medi_dir()).filePath(QStringLiteral("floor.dat")));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(db_path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK) return state.SkipWithError(sqlite3_errmsg(db));
        if (bind_day) sqlite3_bind_text(q, 1, "2024-05-13", -1, SQLITE_STATIC);
        FILE* out = std::fopen(out_path.constData(), "wb");
        if (!out) return state.SkipWithError("cannot write the floor's file");
        char line[128];
        int n = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            const int len = std::snprintf(
                line, sizeof line, "1P7    121130513   %-7s%-7s%-10s%09lld00%d%02d%03d    %-5s3    1     11305     \r\n",
                reinterpret_cast<const char*>(sqlite3_column_text(q, 0)),
                reinterpret_cast<const char*>(sqlite3_column_text(q, 1)),
                reinterpret_cast<const char*>(sqlite3_column_text(q, 2)), static_cast<long long>(sqlite3_column_int64(q, 3)),
                sqlite3_column_int(q, 4) % 10, sqlite3_column_int(q, 5), sqlite3_column_int(q, 6),
                reinterpret_cast<const char*>(sqlite3_column_text(q, 7)));
            std::fwrite(line, 1, len, out);
            ++n;
        }
        const bool written = std::fclose(out) == 0;
        sqlite3_finalize(q);
        sqlite3_close(db);
        if (n != kPayments || !written) state.SkipWithError("floor rows");
    }
}

void BM_MediaFileFloor(benchmark::State& state) {
    bare_loop(state,
              "SELECT s.OffNo, s.AcctNo, s.AcctID, p.PayAmt + p.Fee, s.Grade, s.ClsID, s.SeatNo, s.StdID "
              "FROM KIV8_Payment p JOIN KIV7_Student s ON s.StdID = p.StdID WHERE p.TranDay = ? AND p.PreWay = '1' "
              "AND p.PayStas = 0 AND p.GrpID = 3 AND p.PayAmt > 0 AND s.DelMark = 0 "
              "ORDER BY p.GrpID, s.AcctID, s.OffNo, s.AcctNo, s.GiroNo, p.StdID",
              true);
}

void BM_TestFileFloor(benchmark::State& state) {
    bare_loop(state,
              "SELECT OffNo, AcctNo, AcctID, 0, Grade, ClsID, SeatNo, StdNo FROM KIV7_Student "
              "WHERE Giro = 0 AND DelMark = 0 ORDER BY StdID",
              false);
}

}  // namespace

BENCHMARK(BM_MediaFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MediaFileFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestFileFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    seed();
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    runs.row("media file (2400)", "BM_MediaFile", "BM_MediaFileFloor", 2.0, 300);
    runs.row("test file (1A00)", "BM_TestFile", "BM_TestFileFloor", 2.0, 300);
    root.reset();
    return kiv::bench::exit_code();
}
