// Program 6900 deleting a year: 12,000 payments with 15 items each (180,000
// item rows) and their change-log rows, beside another year that stays. The
// deletion is measured against the floor: the same five deletes run bare on
// SQLite in one transaction. Each round starts from a copy of the seeded file.
#include "kiv6900_core.h"

#include "db/database.h"
#include "files/root.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "reads.h"
#include "reporter.h"
#include "roots.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using namespace kiv;

constexpr int payments = 12000;
constexpr int items = 15;
const QDate gone(2020, 9, 1);
const QDate kept(2021, 9, 1);

std::map<std::string, double> best_ms;

void keep(const char* name, std::chrono::steady_clock::duration d) {
    const double ms = std::chrono::duration<double, std::milli>(d).count();
    auto it = best_ms.find(name);
    if (it == best_ms.end() || ms < it->second) best_ms[name] = ms;
}

QString seeded_copy() { return files::database_path() + QStringLiteral(".seeded"); }

test::TempRoot& school() {
    static test::TempRoot* root = [] {
        auto* r = kiv::bench::new_root();
        test::seed_group(1, QStringLiteral("學費"));
        db::Connection c;
        db::Transaction t(c);
        for (const QDate& day : {gone, kept}) {
            kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES (?, 1, 1)"), {day});
            for (int p = 0; p < payments; ++p) {
                const QString id = QStringLiteral("%1").arg(p, 5, 10, QLatin1Char('0'));
                kiv::bench::exec(c,
                                 QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, PreWay, PayStas) "
                                                "VALUES (?, ?, 1, 1500, '1', 1)"),
                                 {id, day});
                for (int k = 1; k <= items; ++k)
                    kiv::bench::exec(c,
                                     QStringLiteral("INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) "
                                                    "VALUES (?, ?, 1, ?, 100)"),
                                     {id, day, k});
                if (p % 20 == 0)
                    kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV17_PayMent_log (StdID, TranDay, GrpID) VALUES (?, ?, 1)"),
                                     {id, day});
            }
        }
        if (!t.commit()) std::abort();
        QFile::remove(seeded_copy());
        QFile::copy(files::database_path(), seeded_copy());
        return r;
    }();
    return *root;
}

void restore() {
    QFile::remove(files::database_path());
    QFile::copy(seeded_copy(), files::database_path());
}

void floor_once(benchmark::State& state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(files::database_path());
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const char* t : {"KIV8_Payment", "KIV9_PayItem", "KIV10_Agency", "KIV17_PayMent_log", "KIV18_Payitem_log"}) {
        const std::string sql = std::string("DELETE FROM ") + t + " WHERE TranDay BETWEEN '2020-09-01' AND '2020-09-01'";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("bare delete failed");
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    keep("floor", std::chrono::steady_clock::now() - start);
}

void delete_once(benchmark::State& state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (!p6900::delete_range(gone, gone)) state.SkipWithError("deletion failed");
    keep("delete", std::chrono::steady_clock::now() - start);
    // With KIV_BENCH_KEEP set to a folder, the database left is kept there to compare builds.
    if (const QString folder = qEnvironmentVariable("KIV_BENCH_KEEP"); !folder.isEmpty()) {
        QFile::remove(folder + QStringLiteral("/deleted.mdb"));
        QFile::copy(files::database_path(), folder + QStringLiteral("/deleted.mdb"));
    }
}

// One round: the floor and the deletion one after the other, so that a busy
// machine slows them alike; each keeps its best round.
void BM_Round(benchmark::State& state) {
    school();
    for (auto _ : state) {
        floor_once(state);
        delete_once(state);
    }
}

}  // namespace

BENCHMARK(BM_Round)->Unit(benchmark::kMillisecond)->Iterations(std::getenv("KIV_BENCH_ONCE") ? 1 : 5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    // A failed statement anywhere in a round (the floors' too) fails every row.
    const bool ok = !kiv::bench::failed("BM_Round");
    benchmark::Shutdown();
    kiv::bench::row("delete a year of collections (6900)", best_ms["delete"], best_ms["floor"], 2.0, 300, ok);
    kiv::bench::remove_roots();
    return kiv::bench::exit_code();
}
