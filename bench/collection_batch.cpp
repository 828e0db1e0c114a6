// Program 2200's batch work at a school's size: 3,000 students with 15 fee
// items each and identity adjustments. Generating, re-dating and re-collecting
// one collection are measured against the floor: the same 3,000 payment and
// 45,000 item rows inserted by a bare prepared-statement loop on SQLite.
#include "kiv2200_core.h"

#include "app/session.h"
#include "db/database.h"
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
#include <map>
#include <string>

namespace {

using namespace kiv;

constexpr int students = 3000;
constexpr int items = 15;
// Generation writes to old_day; re-dating and re-collecting read it and write to new_day. The two
// must differ, since clear_new_day() deletes by date and would otherwise take the source
// collection away.
const QDate old_day(2026, 9, 1);
const QDate new_day(2026, 10, 1);

// Filled through keep() by the timed steps and read by main() once the benchmarks have run.
kiv::bench::Best best;

void keep(const char* name, std::chrono::steady_clock::duration d) {
    best.keep(name, std::chrono::duration<double, std::milli>(d).count());
}

// A "4" and four padded digits: 1 gives "40001", 3000 gives "43000". The seeding and the floor
// both use it, so the floor's payments belong to students that exist.
QString student(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

// For set-up statements outside the timed stretches: it opens a connection for each call, and a
// failed statement aborts the process, as the figures after it would mean nothing.
void exec(const QString& sql, const QVariantList& params = {}) {
    db::Connection c;
    const db::Outcome o = db::exec(c, sql, params);
    if (!o) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(o.description));
        std::abort();
    }
}

// The school: 6 grades of 10 classes of 50 students, 15 items per grade, every
// third student with an identity that adjusts some items.
test::TempRoot& school() {
    // Built by the first call and shared by later ones. BM_Round calls it ahead of its loop, so
    // seeding falls outside the rounds. The root is not deleted here; main() ends with
    // remove_roots().
    static test::TempRoot* root = [] {
        auto* r = kiv::bench::new_root();
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        db::Connection c;
        db::Transaction t(c);
        for (int k = 1; k <= items; ++k)
            kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"),
                             {k, QStringLiteral("項目%1").arg(k)});
        // The last item is a deduction of 300, the others run from 1037 (item 1) to 1518 (item
        // 14), so generation has to add up a negative amount as well.
        for (int g = 1; g <= 6; ++g)
            for (int k = 1; k <= items; ++k)
                kiv::bench::exec(
                    c,
                    QStringLiteral("INSERT INTO KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) VALUES (?, 0, 1, ?, ?)"),
                    {g, k, k == items ? -300 : 1000 + 37 * k});
        // Each identity adjusts the eight odd items, 1 to 15. All four set subamt (50 to 200);
        // identity 2 also has a reviserate of 70 and identity 3 an onethird mark, the others
        // leaving those two columns null.
        for (int s = 1; s <= 4; ++s) {
            kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV3_Status (StsID, StsName) VALUES (?, ?)"),
                             {s, QStringLiteral("身分%1").arg(s)});
            for (int k = 1; k <= items; k += 2)
                kiv::bench::exec(
                    c,
                    QStringLiteral(
                        "INSERT INTO KIV5_StsItem (StsID, ItemID, subamt, reviserate, onethird) VALUES (?, ?, ?, ?, ?)"),
                    {s, k, s * 50, s == 2 ? QVariant(70) : QVariant(), s == 3 ? QVariant(QStringLiteral("V")) : QVariant()});
        }
        // Fills seats first, then classes, then grades: student 1 is grade 1, class 1, seat 1;
        // student 51 starts class 2; student 3000 is grade 6, class 10, seat 50. Every fourth
        // student has Giro set.
        for (int i = 1; i <= students; ++i) {
            kiv::bench::exec(c,
                             QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) "
                                            "VALUES (?, ?, ?, ?, '王小明', ?, 0)"),
                             {student(i), 1 + (i - 1) / 500, 1 + ((i - 1) / 50) % 10, 1 + (i - 1) % 50, i % 4 == 0});
            // Multiples of 3 taken modulo 4 still reach all four identities: student 3 gets 4, 6
            // gets 3, 9 gets 2 and 12 gets 1, which makes 250 students for each.
            if (i % 3 == 0)
                kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, ?)"),
                                 {student(i), 1 + i % 4});
        }
        kiv::bench::commit(t);
        return r;
    }();
    return *root;
}

// One generation from scratch.
void generate_once(benchmark::State& state) {
    // Empties the tables for all days, so the new_day rows of the round before go as well and each
    // generation starts from the same state. The clock starts only after this.
    exec(QStringLiteral("DELETE FROM KIV9_PayItem"));
    exec(QStringLiteral("DELETE FROM KIV8_Payment"));
    exec(QStringLiteral("DELETE FROM KIV10_Agency"));
    const auto start = std::chrono::steady_clock::now();
    const p2200::RunResult r = p2200::generate({old_day, 1, false});
    keep("generate", std::chrono::steady_clock::now() - start);
    // Each student must end up in one of the two counts; a shortfall would make the time look
    // better than the work deserves.
    if (!r.ending || r.totals.transfer_count + r.totals.counter_count != students)
        kiv::bench::fail(state, "generate", "generation failed");
    // The old collection of re-dating and re-collecting: every transfer failed.
    exec(QStringLiteral("UPDATE KIV8_Payment SET FailFac = '01', PreWay = '1' WHERE PreWay <> '3'"));
}

// Both operations that write new_day call this first: re-collecting follows re-dating in a round
// and would otherwise meet the rows just written. The old collection stays, as both need it for
// their source.
void clear_new_day() {
    for (const char* table : {"KIV9_PayItem", "KIV8_Payment", "KIV10_Agency"})
        exec(QStringLiteral("DELETE FROM %1 WHERE TranDay = ?").arg(QLatin1String(table)), {new_day});
}

// Works on the collection that generate_once() left under old_day, so it cannot run before it.
// Clearing is kept out of the measured time.
void redate_once(benchmark::State& state) {
    clear_new_day();
    const auto start = std::chrono::steady_clock::now();
    const p2200::RunResult r = p2200::redate(old_day, new_day, 1);
    keep("redate", std::chrono::steady_clock::now() - start);
    if (!r.ending) kiv::bench::fail(state, "redate", "re-dating failed");
}

// Also reads old_day's rows, in the failed state set at the end of generate_once(). Checking for
// the full 3,000 transfers catches a run that picked up only part of them.
void recollect_once(benchmark::State& state) {
    clear_new_day();
    const auto start = std::chrono::steady_clock::now();
    const p2200::RunResult r = p2200::recollect(old_day, new_day, 1);
    keep("recollect", std::chrono::steady_clock::now() - start);
    if (!r.ending || r.totals.transfer_count != students) kiv::bench::fail(state, "recollect", "re-collecting failed");
}

// The floor: the rows generation writes (3,000 payments, 45,000 items, one agency
// row), by a bare prepared loop on a copy of the school's database emptied of
// payments as generation finds it. Any failed statement fails the benchmark.
void floor_once(benchmark::State& state) {
    const QString copy = school().file(QStringLiteral("mdb/floor.mdb"));
    const QByteArray day = old_day.toString(Qt::ISODate).toUtf8();
    const char* payment_sql =
        "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, lock_data, NetFee, NetATMfee, CanUseCVS, "
        "CVSFee, CVSItem, Check_DL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const char* item_sql = "INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, ?, ?, ?)";
    const char* agency_sql = "INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES (?, ?, 0)";
    // QFile::copy does not overwrite an existing file, so the copy of the round before has to go
    // first.
    QFile::remove(copy);
    if (!QFile::copy(school().file(QStringLiteral("mdb/KIV.mdb")), copy))
        return kiv::bench::fail(state, "floor", "cannot copy the database");
    const QByteArray path = QFile::encodeName(copy);
    sqlite3* db = nullptr;
    // From here on, ok carries the first failure forward: each later step is skipped once it is
    // false, and control still reaches the clean-up below, where the finalize and close calls
    // accept null handles.
    bool ok = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // Done before the clock starts, and committed on its own, so the deletion is not charged to
    // the floor.
    ok = ok && sqlite3_exec(db, "DELETE FROM KIV9_PayItem; DELETE FROM KIV8_Payment; DELETE FROM KIV10_Agency;", nullptr, nullptr,
                            nullptr) == SQLITE_OK;
    const auto start = std::chrono::steady_clock::now();
    // One transaction around all 48,001 inserts, so that SQLite commits once and not for each row.
    // IMMEDIATE takes the write lock here, not at the first insert. Preparing the statements is
    // part of the measured time.
    ok = ok && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* pay = nullptr;
    sqlite3_stmt* itm = nullptr;
    sqlite3_stmt* agency = nullptr;
    ok = ok && sqlite3_prepare_v2(db, payment_sql, -1, &pay, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, item_sql, -1, &itm, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, agency_sql, -1, &agency, nullptr) == SQLITE_OK;
    for (int i = 1; ok && i <= students; ++i) {
        const QByteArray id = student(i).toUtf8();
        for (int k = 1; ok && k <= items; ++k) {
            // TRANSIENT makes SQLite copy the text, so the binding does not depend on the buffer's
            // lifetime. A statement must be reset after its step before it can be bound again,
            // hence the reset closing each pass.
            sqlite3_bind_text(itm, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(itm, 2, day.constData(), int(day.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(itm, 3, 1);
            sqlite3_bind_int(itm, 4, k);
            sqlite3_bind_int(itm, 5, 1000 + k);
            ok = sqlite3_step(itm) == SQLITE_DONE;
            sqlite3_reset(itm);
        }
        sqlite3_bind_text(pay, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(pay, 2, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(pay, 3, 1);
        sqlite3_bind_int(pay, 4, 16000);
        sqlite3_bind_int(pay, 5, 10);
        sqlite3_bind_text(pay, 6, "1", 1, SQLITE_STATIC);
        sqlite3_bind_text(pay, 7, "0", 1, SQLITE_STATIC);
        // Positions 8 to 11 are the four columns from NetFee to CVSFee in payment_sql; the numbers
        // follow that column list and must move with it.
        for (int p = 8; p <= 11; ++p) sqlite3_bind_int(pay, p, 0);
        sqlite3_bind_text(pay, 12, "", 0, SQLITE_STATIC);
        sqlite3_bind_int(pay, 13, 0);
        ok = ok && sqlite3_step(pay) == SQLITE_DONE;
        sqlite3_reset(pay);
    }
    if (ok) {
        sqlite3_bind_text(agency, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(agency, 2, 1);
        ok = sqlite3_step(agency) == SQLITE_DONE;
    }
    // Taken before the calls below, which can replace the connection's message. It stays empty
    // when all went well so far, which is how the last check tells a failed commit from an earlier
    // failure.
    const std::string why = ok ? std::string() : std::string(db ? sqlite3_errmsg(db) : "cannot open the copy");
    // Finalized before the close, because sqlite3_close refuses a connection that still has open
    // statements.
    sqlite3_finalize(pay);
    sqlite3_finalize(itm);
    sqlite3_finalize(agency);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // After COMMIT, so writing the rows out counts, but before the close and the row check, which
    // do not.
    const auto end = std::chrono::steady_clock::now();
    sqlite3_close(db);
    // Every row must be there, or the floor measured less than the work.
    if (ok) {
        // A new connection sees only what was committed. The expected counts are 3,000 payments
        // and 3,000 x 15 = 45,000 items; a statement that could not be prepared leaves count null
        // and fails too.
        db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT (SELECT count(*) FROM KIV8_Payment), (SELECT count(*) FROM KIV9_PayItem)", -1, &count,
                           nullptr);
        ok = count && sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) == students &&
             sqlite3_column_int(count, 1) == students * items;
        sqlite3_finalize(count);
        sqlite3_close(db);
        if (!ok) return kiv::bench::fail(state, "floor", "the floor's rows are not all there");
    }
    if (!ok) return kiv::bench::fail(state, "floor", why.empty() ? "commit failed" : why.c_str());
    // Reached only when every check has passed, so a failed floor leaves no time behind.
    keep("floor", end - start);
}

// One round: the floor and the three operations one after the other, so that a
// busy machine slows them alike; each keeps its best round.
void BM_Round(benchmark::State& state) {
    school();
    for (auto _ : state) {
        // The order matters for the last three: generation makes the old_day collection that the
        // other two read. The floor works on its own copy and leaves the school's database alone.
        floor_once(state);
        generate_once(state);
        redate_once(state);
        recollect_once(state);
    }
}

}  // namespace

BENCHMARK(BM_Round)->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // "generate", "redate", "recollect" and "floor" are the names given to keep(); a renamed key
    // must change in both places.
    best.row("generation 3,000 x 15 (2200)", "generate", "floor", 2.0, 300);
    best.row("re-dating (2200)", "redate", "floor", 2.0, 300);
    best.row("re-collecting (2200)", "recollect", "floor", 2.0, 300);
    kiv::bench::remove_roots();
    return kiv::bench::exit_code();
}
