// Adding students to a collection and adjusting its amounts at a school's size:
// 3,000 students with 15 fee items each and identity adjustments.
// - program 2210 adding all of them to a new collection, against the same
//   3,000 payment and 45,000 item rows inserted by a bare prepared loop;
// - program 2300 saving all 3,000 payments with every item changed, against a
//   bare prepared loop of the same updates;
// - program 2320 on the collection once written off: one seat's search (with
//   the grade texts of its class rewritten) and one seat's save with its logs.
#include "kiv2210_core.h"
#include "kiv2300_core.h"
#include "kiv2320_core.h"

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

constexpr int students = 3000;
constexpr int items = 15;
const QDate day(2026, 9, 1);

std::map<std::string, double> best_ms;

void keep(const char* name, std::chrono::steady_clock::duration d) {
    const double ms = std::chrono::duration<double, std::milli>(d).count();
    auto it = best_ms.find(name);
    if (it == best_ms.end() || ms < it->second) best_ms[name] = ms;
}

QString student(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

void exec(const QString& sql, const QVariantList& params = {}) {
    db::Connection c;
    const db::Outcome o = db::exec(c, sql, params);
    if (!o) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(o.description));
        std::abort();
    }
}

QStringList all_students() {
    QStringList ids;
    for (int i = 1; i <= students; ++i) ids << student(i);
    return ids;
}

// 6 grades of 10 classes of 50 students, 15 items per grade, every third
// student with an identity that adjusts some items; every fourth pays at the counter.
test::TempRoot& school() {
    static test::TempRoot* root = [] {
        auto* r = kiv::bench::new_root();
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        db::Connection c;
        db::Transaction t(c);
        for (int k = 1; k <= items; ++k)
            kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"),
                             {k, QStringLiteral("項目%1").arg(k)});
        for (int g = 1; g <= 6; ++g)
            for (int k = 1; k <= items; ++k)
                kiv::bench::exec(
                    c,
                    QStringLiteral("INSERT INTO KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) VALUES (?, 0, 1, ?, ?)"),
                    {g, k, 1000 + 37 * k});
        for (int s = 1; s <= 4; ++s) {
            kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV3_Status (StsID, StsName) VALUES (?, ?)"),
                             {s, QStringLiteral("身分%1").arg(s)});
            for (int k = 1; k <= items; k += 2)
                kiv::bench::exec(
                    c, QStringLiteral("INSERT INTO KIV5_StsItem (StsID, ItemID, subamt, reviserate) VALUES (?, ?, ?, ?)"),
                    {s, k, s * 50, s == 2 ? QVariant(70) : QVariant()});
        }
        for (int i = 1; i <= students; ++i) {
            kiv::bench::exec(c,
                             QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) "
                                            "VALUES (?, ?, ?, ?, '王小明', ?, 0)"),
                             {student(i), 1 + (i - 1) / 500, 1 + ((i - 1) / 50) % 10, 1 + (i - 1) % 50, i % 4 == 0});
            if (i % 3 == 0)
                kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, ?)"),
                                 {student(i), 1 + i % 4});
        }
        kiv::bench::commit(t);
        return r;
    }();
    return *root;
}

void clear_collection() {
    for (const char* table : {"KIV9_PayItem", "KIV8_Payment", "KIV10_Agency"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// The floor of adding: the same rows by a bare prepared loop on a copy of the database.
void insert_floor_once(benchmark::State& state) {
    clear_collection();
    const QString copy = school().file(QStringLiteral("mdb/floor.mdb"));
    QFile::remove(copy);
    QFile::copy(school().file(QStringLiteral("mdb/KIV.mdb")), copy);
    const QByteArray path = QFile::encodeName(copy);
    const QByteArray when = day.toString(Qt::ISODate).toUtf8();
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* pay = nullptr;
    sqlite3_stmt* itm = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, lock_data, NetFee, NetATMfee, "
                       "CanUseCVS, CVSFee, CVSItem, Check_DL) VALUES (?, ?, 1, 16000, 10, '1', '0', 0, 0, 0, 0, '', 0)",
                       -1, &pay, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, 1, ?, ?)", -1, &itm,
                       nullptr);
    for (int i = 1; i <= students; ++i) {
        const QByteArray id = student(i).toUtf8();
        for (int k = 1; k <= items; ++k) {
            sqlite3_bind_text(itm, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(itm, 2, when.constData(), when.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int(itm, 3, k);
            sqlite3_bind_int(itm, 4, 1000 + k);
            if (sqlite3_step(itm) != SQLITE_DONE) state.SkipWithError("item insert failed");
            sqlite3_reset(itm);
        }
        sqlite3_bind_text(pay, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(pay, 2, when.constData(), when.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(pay) != SQLITE_DONE) state.SkipWithError("payment insert failed");
        sqlite3_reset(pay);
    }
    sqlite3_finalize(pay);
    sqlite3_finalize(itm);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
    sqlite3_close(db);
    keep("insert floor", std::chrono::steady_clock::now() - start);
}

void add_once(benchmark::State& state) {
    clear_collection();
    QList<p2210::Listed> ids;
    for (const QString& id : all_students()) ids << p2210::Listed{.std_id = id};
    const auto start = std::chrono::steady_clock::now();
    const p2210::AddResult r = p2210::add_students(day, 1, ids, false, false);
    keep("2210 add", std::chrono::steady_clock::now() - start);
    if (r.ending.failed || r.existing || r.totals.transfer_count + r.totals.counter_count != students)
        state.SkipWithError("adding failed");
}

// The item rows with their keys, in the listing's order.
QList<QVariantList> listing() { return p2300::search(p2300::Search{.day = day}).shown_or({}).rows; }

// The floor of the 2300 save: every item and payment row updated by a bare prepared loop.
void update_floor_once(benchmark::State& state, const QList<QVariantList>& rows, int delta) {
    const QByteArray path = QFile::encodeName(school().file(QStringLiteral("mdb/KIV.mdb")));
    const QByteArray when = day.toString(Qt::ISODate).toUtf8();
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* itm = nullptr;
    sqlite3_stmt* pay = nullptr;
    sqlite3_prepare_v2(db, "UPDATE KIV9_PayItem SET ItemAmt = ? WHERE rowid = ?", -1, &itm, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE KIV8_Payment SET PayAmt = ?, Fee = ?, PreWay = ?, NetFee = ?, NetATMfee = ?, CanUseCVS = ?, "
                       "CVSItem = ?, CVSFee = ? WHERE StdID = ? AND TranDay = ? AND GrpID = 1",
                       -1, &pay, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        sqlite3_bind_int64(itm, 1, db::number(rows[r][p2300::kItemAmt]) + delta);
        sqlite3_bind_int64(itm, 2, db::number(rows[r][p2300::kRowKey]));
        if (sqlite3_step(itm) != SQLITE_DONE) state.SkipWithError("item update failed");
        sqlite3_reset(itm);
        if (r + 1 < rows.size() && rows[r + 1][p2300::kStdID] == rows[r][p2300::kStdID]) continue;
        const QByteArray id = db::text(rows[r][p2300::kStdID]).toUtf8();
        sqlite3_bind_int(pay, 1, 16000);
        sqlite3_bind_int(pay, 2, 10);
        sqlite3_bind_text(pay, 3, "1", 1, SQLITE_STATIC);
        for (int p = 4; p <= 6; ++p) sqlite3_bind_int(pay, p, 0);
        sqlite3_bind_text(pay, 7, "", 0, SQLITE_STATIC);
        sqlite3_bind_int(pay, 8, 0);
        sqlite3_bind_text(pay, 9, id.constData(), id.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(pay, 10, when.constData(), when.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(pay) != SQLITE_DONE) state.SkipWithError("payment update failed");
        sqlite3_reset(pay);
    }
    sqlite3_finalize(itm);
    sqlite3_finalize(pay);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
    sqlite3_close(db);
    keep("update floor", std::chrono::steady_clock::now() - start);
}

// Program 2300's all-items save with every amount changed by `delta`; the items
// are written on the save's connection as the grid writes them: by their keys,
// over the amounts listed.
void save_2300_once(benchmark::State& state, const QList<QVariantList>& rows, int delta) {
    QList<p2300::SaveRow> save;
    for (const QVariantList& v : rows) {
        save << collection::save_row(v);
        save.last().amount += delta;
    }
    const db::ListedEdits edits = kiv::bench::every_amount_changed(rows, delta);
    const p2300::WriteItems write = [&](db::Connection& c) { return collection::write_item_amounts(c, edits, rows); };
    const auto start = std::chrono::steady_clock::now();
    const p2300::SaveResult r = p2300::save_all(day, save, write);
    keep("2300 save", std::chrono::steady_clock::now() - start);
    if (!r.ok()) state.SkipWithError(qPrintable(r.ending.text));
}

// Program 2320 on the written-off collection: one seat found, then saved.
void seat_2320_once(benchmark::State& state, int round) {
    const p2320::Search s{
        .day = day, .group = 1, .grade = QStringLiteral("3"), .cls = QStringLiteral("4"), .seat = QStringLiteral("17")};
    auto start = std::chrono::steady_clock::now();
    const db::Read<QList<QVariantList>> read = p2320::search(s);
    keep("2320 search", std::chrono::steady_clock::now() - start);
    if (!read || read->size() != items) return state.SkipWithError("2320 search failed");
    const QList<QVariantList>& rows = *read;
    QList<p2320::SaveRow> save;
    for (const QVariantList& v : rows) {
        save << p2320::save_row(v);
        *save.last().amount += round % 2 ? -1 : 1;
    }
    const p2320::WriteItems write = [&](db::Connection& c) {
        db::Outcome w;
        for (int i = 0; i < rows.size() && w; ++i)
            w = db::exec(c, QStringLiteral("UPDATE KIV9_PayItem SET ItemAmt = ? WHERE rowid = ?"),
                         {*save[i].amount, rows[i][p2320::kRowKey]});
        return db::Guarded::of(w);
    };
    start = std::chrono::steady_clock::now();
    const p2320::SaveResult r = p2320::save(day, save, QStringLiteral("58203"), write);
    keep("2320 save", std::chrono::steady_clock::now() - start);
    if (!r.ok()) state.SkipWithError(qPrintable(r.ending.text));
}

// One round: the floors and the operations one after the other, so that a busy
// machine slows them alike; each keeps its best round.
void BM_Round(benchmark::State& state) {
    school();
    int round = 0;
    for (auto _ : state) {
        insert_floor_once(state);
        add_once(state);
        const QList<QVariantList> rows = listing();
        if (rows.size() != students * items) return state.SkipWithError("listing incomplete");
        update_floor_once(state, rows, 1);
        // The save goes over the amounts as they now stand, listed again: the
        // floor changed them, and a save over stale amounts is refused.
        const QList<QVariantList> listed = listing();
        if (listed.size() != rows.size()) return state.SkipWithError("listing incomplete");
        save_2300_once(state, listed, 2);
        exec(QStringLiteral("UPDATE KIV10_Agency SET PayStas = 1"));
        seat_2320_once(state, ++round);
    }
}

}  // namespace

BENCHMARK(BM_Round)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    // A failed statement anywhere in a round (the floors' too) fails every row.
    const bool ok = !kiv::bench::failed("BM_Round");
    benchmark::Shutdown();
    kiv::bench::row("adding items 3,000 (2210)", best_ms["2210 add"], best_ms["insert floor"], 2.0, 300, ok);
    kiv::bench::row("item amounts saved (2300)", best_ms["2300 save"], best_ms["update floor"], 2.0, 500, ok);
    kiv::bench::row("one student searched (2320)", best_ms["2320 search"], 0, 0, 50, ok);
    kiv::bench::row("one student saved (2320)", best_ms["2320 save"], 0, 0, 50, ok);
    kiv::bench::remove_roots();
    return kiv::bench::exit_code();
}
