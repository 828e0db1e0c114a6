// The item-amount utility's all-items save at a school's size: 3,000 paid
// payments (every fourth at the counter) of 15 items each, every amount
// changed, against a bare prepared loop of the same item and payment updates.
#include "kiv_statal_core.h"

#include "collection/pay_item_amounts.h"
#include "db/database.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "listed_amounts.h"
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

// Together these fix the 45,000 item rows (3,000 x 15) that BM_Round demands of its listing before
// it times anything.
constexpr int students = 3000;
constexpr int items = 15;
const QDate day(2026, 9, 1);

// The shortest time in milliseconds under each name that keep() was given: "floor" and "save".
// main() reads both after the run.
std::map<std::string, double> best_ms;

void keep(const char* name, std::chrono::steady_clock::duration d) {
    const double ms = std::chrono::duration<double, std::milli>(d).count();
    // The missing entry has to be ruled out first: best_ms[name] would create it at 0, and no
    // later time could be lower.
    auto it = best_ms.find(name);
    if (it == best_ms.end() || ms < it->second) best_ms[name] = ms;
}

// Zero-filled to a fixed width, so that text order is number order: student(7) is "40007" and
// student(3000) is "43000".
QString student(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

// Seeds the school on the first call and hands out the same root afterwards, so the listing and
// the floor work on one database.
test::TempRoot& school() {
    static test::TempRoot* root = [] {
        auto* r = kiv::bench::new_root();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_row(QStringLiteral("KIV10_Agency"), {{"TranDay", day},
                                                        {"GrpID", 1},
                                                        {"PayStas", 1},
                                                        {"TranFee", 7},
                                                        {"SndAmt", 1000},
                                                        {"TrdAmt", 20000},
                                                        {"SmallFee", 10},
                                                        {"BtwnFee", 15},
                                                        {"ExcdFee", 20}});
        db::Connection c;
        // One transaction holds the 51,000 inserts that follow (15 items, 3,000 students, 3,000
        // payments, 45,000 payment items, less rounding), which spares a commit for each row.
        db::Transaction t(c);
        for (int k = 1; k <= items; ++k)
            kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"),
                             {k, QStringLiteral("項目%1").arg(k)});
        for (int i = 1; i <= students; ++i) {
            // Fills classes of 50, ten to a grade, over six grades: student 500 is grade 1, class
            // 10, seat 50, and student 501 starts grade 2, class 1, seat 1.
            kiv::bench::exec(c,
                             QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) "
                                            "VALUES (?, ?, ?, ?, '王小明', 0, 0)"),
                             {student(i), 1 + (i - 1) / 500, 1 + ((i - 1) / 50) % 10, 1 + (i - 1) % 50});
            kiv::bench::exec(
                c,
                QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, lock_data) "
                               "VALUES (?, ?, 1, 16000, 10, ?, 1, '1')"),
                {student(i), day, i % 4 == 0 ? QStringLiteral("2") : QStringLiteral("1")});
            for (int k = 1; k <= items; ++k)
                kiv::bench::exec(
                    c, QStringLiteral("INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, 1, ?, ?)"),
                    {student(i), day, k, 1000 + k});
        }
        kiv::bench::commit(t);
        return r;
    }();
    return *root;
}

// The floor: every item and payment row updated by a bare prepared loop.
void floor_once(benchmark::State& state, const QList<QVariantList>& rows, int delta) {
    const QByteArray path = QFile::encodeName(school().file(QStringLiteral("mdb/KIV.mdb")));
    const QByteArray when = day.toString(Qt::ISODate).toUtf8();
    // The clock starts before the file is opened and stops after it is closed, so the floor also
    // pays for its connection, its two prepares and its commit.
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Takes the write lock at once and puts all the updates under a single commit.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* itm = nullptr;
    sqlite3_stmt* pay = nullptr;
    sqlite3_prepare_v2(db, "UPDATE KIV9_PayItem SET ItemAmt = ? WHERE rowid = ?", -1, &itm, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE KIV8_Payment SET PayAmt = ?, Fee = ?, PreWay = ? WHERE StdID = ? AND TranDay = ? AND GrpID = 1",
                       -1, &pay, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        // The new amount comes from the listing and not from the table, so `rows` must be fresh
        // when the floor runs.
        sqlite3_bind_int64(itm, 1, db::number(rows[r][pstatal::kItemAmt]) + delta);
        sqlite3_bind_int64(itm, 2, db::number(rows[r][pstatal::kRowKey]));
        if (sqlite3_step(itm) != SQLITE_DONE) state.SkipWithError("item update failed");
        sqlite3_reset(itm);
        // The payment is written once, at the last of a student's rows, giving 45,000 item updates
        // and 3,000 payment updates. This relies on the listing keeping a student's rows together.
        if (r + 1 < rows.size() && rows[r + 1][pstatal::kStdID] == rows[r][pstatal::kStdID]) continue;
        const QByteArray id = db::text(rows[r][pstatal::kStdID]).toUtf8();
        sqlite3_bind_int(pay, 1, 16000);
        sqlite3_bind_int(pay, 2, 10);
        // The literal outlives the statement and can be bound in place, while `id` dies with this
        // pass of the loop and is therefore copied by SQLite.
        sqlite3_bind_text(pay, 3, "1", 1, SQLITE_STATIC);
        sqlite3_bind_text(pay, 4, id.constData(), id.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(pay, 5, when.constData(), when.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(pay) != SQLITE_DONE) state.SkipWithError("payment update failed");
        sqlite3_reset(pay);
    }
    // Both statements go before the close, because sqlite3_close refuses a connection that still
    // has statements open.
    sqlite3_finalize(itm);
    sqlite3_finalize(pay);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
    sqlite3_close(db);
    keep("floor", std::chrono::steady_clock::now() - start);
}

// The utility's all-items save with every amount changed by `delta`; the items
// are written on the save's connection as the grid writes them: by their keys,
// over the amounts listed.
void save_once(benchmark::State& state, const QList<QVariantList>& rows, int delta) {
    // The new amounts travel twice, in these rows and in the edits below, so both must be built
    // with the same delta.
    QList<pstatal::SaveRow> save;
    for (const QVariantList& v : rows) {
        save << collection::save_row(v);
        save.last().amount += delta;
    }
    const db::ListedEdits edits = kiv::bench::every_amount_changed(rows, delta);
    // Captures `edits` and `rows` by reference; both are locals that live past the save_all call
    // that is given this callback.
    const pstatal::WriteItems write = [&](db::Connection& c) { return collection::write_item_amounts(c, edits, rows); };
    // The rows and the edits are built before the clock starts, so only save_all is timed.
    const auto start = std::chrono::steady_clock::now();
    const pstatal::SaveResult r = pstatal::save_all(day, save, write);
    keep("save", std::chrono::steady_clock::now() - start);
    if (!r.ok()) state.SkipWithError(qPrintable(r.ending.text));
}

// A round raises each amount by 1 through the floor and then by 2 through the save: item 1 goes
// from 1001 to 1002 to 1004. Neither side ever writes back the amount it found.
void BM_Round(benchmark::State& state) {
    // Called ahead of the loop to keep the seeding out of the measured rounds.
    school();
    for (auto _ : state) {
        const QList<QVariantList> rows = pstatal::search({.day = day}).shown_or({}).rows;
        if (rows.size() != students * items) return state.SkipWithError("listing incomplete");
        floor_once(state, rows, 1);
        // The save goes over the amounts as they now stand, listed again: the
        // floor changed them, and a save over stale amounts is refused.
        const QList<QVariantList> listed = pstatal::search({.day = day}).shown_or({}).rows;
        if (listed.size() != rows.size()) return state.SkipWithError("listing incomplete");
        save_once(state, listed, 2);
    }
}

}  // namespace

// The count is fixed at five, which gives keep() five rounds to pick the best floor and the best
// save from.
BENCHMARK(BM_Round)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    // A failed statement anywhere in a round (the floors' too) fails every row.
    const bool ok = !kiv::bench::failed("BM_Round");
    benchmark::Shutdown();
    // Uses the times kept by keep(), since the benchmark's own figure for a round covers two
    // listings, the floor and the save together.
    kiv::bench::row("item-amount save", best_ms["save"], best_ms["floor"], 2.0, 500, ok);
    kiv::bench::remove_roots();
    return kiv::bench::exit_code();
}
