// Year end on 3,000 students (500 in each of grades 1 to 6) with a year of
// collections (12,000 payments, 180,000 item rows): program 6400's purge and
// grade shift against the same statements run bare on SQLite, the whole run
// (compaction, copy, workbook of the 500 graduates, archive, purge and shift),
// and program 6700's completion of 3,000 staged students. Each round starts
// from a copy of the seeded file.
#include "kiv6400_core.h"
#include "kiv6700_core.h"

#include "app/paths.h"
#include "db/backup_copy.h"
#include "db/compact.h"
#include "db/database.h"
#include "files/root.h"
#include "office/archive.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "reads.h"
#include "reporter.h"
#include "roots.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace kiv;

// Ten classes of 50 come from this in school(), and whole_run_once and complete_once check their
// counts against it, so a change here also changes what those checks expect.
constexpr int per_grade = 500;
constexpr int payments = 12000;
constexpr int items = 15;
// Must name the same grades as the IN lists written into floor_once, or promote and the floor
// would shift different rows. Grade 6 is absent because the purge removes it first.
const QSet<int> ticked = {13, 14, 15, 1, 2, 3, 4, 5};

// Holds the lowest milliseconds by step name, except "size", which holds mebibytes.
std::map<std::string, double> best_ms;

void keep(const char* name, std::chrono::steady_clock::duration d) {
    const double ms = std::chrono::duration<double, std::milli>(d).count();
    // Looked up with find, not operator[]: operator[] would insert 0 for a new name, and no
    // measured time would ever be lower than that.
    auto it = best_ms.find(name);
    if (it == best_ms.end() || ms < it->second) best_ms[name] = ms;
}

QString seeded_copy() { return files::database_path() + QStringLiteral(".seeded"); }

test::TempRoot& school() {
    // The static initializer seeds once per process; later calls return the same root without
    // touching the database.
    static test::TempRoot* root = [] {
        auto* r = kiv::bench::new_root();
        test::seed_school();
        test::seed_group(1, QStringLiteral("學費"));
        db::Connection c;
        // One transaction around all of the roughly 201,000 inserts; left alone, SQLite would
        // commit each statement separately, and seeding would take far longer.
        db::Transaction t(c);
        // Runs on across the grades so that ids stay unique: grade 1 gets 00000 to 00499, grade 2
        // starts at 00500, and the last is 02999.
        int n = 0;
        for (int grade = 1; grade <= 6; ++grade) {
            for (int cls = 1; cls <= 10; ++cls)
                kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV11_Class (Grade, ClsID) VALUES (?, ?)"), {grade, cls});
            for (int s = 0; s < per_grade; ++s, ++n) {
                const QString id = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
                // Class and seat come from s: s = 137 gives class 1 + 137 / 50 = 3 and seat 1 +
                // 137 % 50 = 38, so each grade fills classes 1 to 10 with seats 1 to 50.
                kiv::bench::exec(
                    c,
                    QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdNo, AcctName, AcctID, "
                                   "OffNo, AcctNo, StdTel, StdAddr) VALUES (?, ?, ?, ?, '王小明', ?, '王大明', 'A123456789', "
                                   "'0001234', '0123456', '02-23456789', '台北市中正區忠孝西路一段100號')"),
                    {id, grade, 1 + s / 50, 1 + s % 50, id});
                kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, 1)"), {id});
                // Staged for 6700's completion into the grade above.
                kiv::bench::exec(
                    c,
                    QStringLiteral(
                        "INSERT INTO KIV6700_tmp (Stdid, Grade, Clsid, Seatno, Stdname) VALUES (?, ?, ?, ?, '王小明')"),
                    {id, grade + 1, 1 + s / 50, 1 + s % 50});
            }
        }
        for (const QDate& day : {QDate(2026, 2, 1), QDate(2026, 3, 1), QDate(2026, 9, 1), QDate(2026, 10, 1)}) {
            kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES (?, 1, 1)"), {day});
            // 12,000 / 4 gives 3,000 payments a day, with ids 00000 to 02999, so every seeded
            // student pays once on each of the four days.
            for (int p = 0; p < payments / 4; ++p) {
                const QString id = QStringLiteral("%1").arg(p, 5, 10, QLatin1Char('0'));
                kiv::bench::exec(c,
                                 QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, PreWay, PayStas) "
                                                "VALUES (?, ?, 1, 1500, '1', 1)"),
                                 {id, day});
                // Fifteen items of 100 add up to the payment's 1500.
                for (int k = 1; k <= items; ++k)
                    kiv::bench::exec(
                        c,
                        QStringLiteral(
                            "INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, 1, ?, 100)"),
                        {id, day, k});
            }
        }
        // The file is copied only after the commit; copied earlier, it could lack the rows
        // inserted above.
        if (!t.commit()) std::abort();
        // QFile::copy does not overwrite an existing target, so an older seeded file has to go
        // first.
        QFile::remove(seeded_copy());
        QFile::copy(files::database_path(), seeded_copy());
        return r;
    }();
    return *root;
}

// Gives each measured function the seeded state again, since the one before it has purged or
// shifted rows. Call it before opening a connection, because it replaces the database file itself.
void restore() {
    QFile::remove(files::database_path());
    QFile::copy(seeded_copy(), files::database_path());
}

// The purge and the shift with their values written in, as one bare transaction.
void floor_once(benchmark::State& state) {
    // Restoring stays out of both clocks: the library's timer is paused, and the function's own
    // clock starts only afterwards.
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(files::database_path());
    // Opening and closing count towards the floor, as opening the connection counts in
    // promote_once. Without the CREATE flag a missing file is an error, not a new empty database.
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The order matters. Status rows go before the students, because their subquery still needs
    // the student rows. IncGrd = 1 keeps a student already moved from matching the next update.
    // Classes move from the top down, so 5 becomes 6 before 4 becomes 5; upwards, a grade 1 class
    // would be carried along by every later step. Grade 15 waits at 16 until grade 1 has been
    // vacated.
    const char* const statements[] = {
        "BEGIN",
        "DELETE FROM KIV14_StuStas WHERE StdID IN (SELECT StdID FROM KIV7_Student WHERE Grade = 6)",
        "DELETE FROM KIV7_Student WHERE Grade = 6",
        "DELETE FROM KIV14_StuStas WHERE StdID IN (SELECT StdID FROM KIV7_Student WHERE DelMark <> 0)",
        "DELETE FROM KIV7_Student WHERE DelMark <> 0",
        "DELETE FROM KIV8_Payment",
        "DELETE FROM KIV9_PayItem",
        "DELETE FROM KIV10_Agency",
        "UPDATE KIV7_Student SET IncGrd = 0",
        "DELETE FROM KIV1600_tmp",
        "DELETE FROM KIV2800_tmp",
        "DELETE FROM KIV3500_tmp",
        "DELETE FROM Kiv_item_group",
        "DELETE FROM KIV13_ClsGrpItem",
        "UPDATE KIV7_Student SET PreGrd = Grade, PreCls = ClsID, PreSNo = SeatNo WHERE IncGrd = 0 AND Grade IN "
        "(13,14,15,1,2,3,4,5)",
        "UPDATE KIV7_Student SET Grade = Grade + 1, IncGrd = 1, PreSNo = SeatNo WHERE IncGrd = 0 AND Grade IN "
        "(13,14,15,1,2,3,4,5) "
        "AND Grade <> 15",
        "UPDATE KIV7_Student SET Grade = 1, IncGrd = 1, PreSNo = SeatNo WHERE IncGrd = 0 AND Grade IN (13,14,15,1,2,3,4,5) "
        "AND Grade = 15",
        "DELETE FROM KIV11_Class WHERE Grade IN (6,7,8,9,10,11,12)",
        "UPDATE KIV11_Class SET Grade = 16 WHERE Grade = 15",
        "UPDATE KIV11_Class SET Grade = 15 WHERE Grade = 14",
        "UPDATE KIV11_Class SET Grade = 14 WHERE Grade = 13",
        "UPDATE KIV11_Class SET Grade = 6 WHERE Grade = 5",
        "UPDATE KIV11_Class SET Grade = 5 WHERE Grade = 4",
        "UPDATE KIV11_Class SET Grade = 4 WHERE Grade = 3",
        "UPDATE KIV11_Class SET Grade = 3 WHERE Grade = 2",
        "UPDATE KIV11_Class SET Grade = 2 WHERE Grade = 1",
        "UPDATE KIV11_Class SET Grade = 1 WHERE Grade = 16",
        "UPDATE KIV2_School SET upgrade = 1",
        "COMMIT",
    };
    // SkipWithError marks the run as failed but does not return, so the remaining statements are
    // still attempted and the handle is still closed.
    for (const char* sql : statements)
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("bare statement failed");
    sqlite3_close(db);
    keep("floor", std::chrono::steady_clock::now() - start);
}

void promote_once(benchmark::State& state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    db::Connection c;
    // Grade 6 is the leaving grade, matching the grade purged in floor_once.
    if (!p6400::promote(c, 6, ticked)) state.SkipWithError("promotion failed");
    keep("promote", std::chrono::steady_clock::now() - start);
}

// What the window runs after the checks, without its message boxes.
void whole_run_once(benchmark::State& state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    auto step = start;
    // Records the time since the previous lap and starts the next one, so the laps follow each
    // other without overlap, while "run" is measured from start.
    const auto lap = [&](const char* name) {
        const auto now = std::chrono::steady_clock::now();
        keep(name, now - step);
        step = now;
    };
    if (!db::compact_database(QString::fromLatin1(db::compact_temp_6400))) state.SkipWithError("compaction failed");
    lap("compact");
    const QString copy = QDir(app::backup_dir()).filePath(QStringLiteral("back.mdb"));
    const QString archive = QDir(app::backup_dir()).filePath(QStringLiteral("backup6400.zip"));
    bool ok = db::copy_database(copy).ok();
    lap("copy");
    // Taken in the first round only, as the key exists afterwards; 1048576 bytes are stored as
    // 1.0.
    if (best_ms.find("size") == best_ms.end()) best_ms["size"] = double(QFileInfo(copy).size()) / 1048576.0;
    // Opened only after compaction and copy, so this function holds no connection of its own to
    // the file while they work on it.
    db::Connection run;
    const auto read = p6400::graduates(run, 6);
    const QList<QStringList> graduates = read.shown_or({});
    // A failed read falls back to an empty list, so both the read's own status and the count of
    // 500 are checked. From here each step runs only if ok still holds, which keeps promote from
    // purging after a failed copy, workbook or archive.
    ok = ok && read.ok() && graduates.size() == per_grade;
    ok = ok && p6400::write_graduates(QDir(app::backup_dir()).filePath(QStringLiteral("backup.xlsx")), graduates).isEmpty();
    lap("workbook");
    // zip_single reopens the archive and reads its entry back before it keeps it.
    ok = ok && office::zip_single(archive, copy).ok();
    // Runs whether or not the archive was made, unlike the steps chained on ok.
    QFile::remove(copy);
    lap("archive");
    ok = ok && p6400::promote(run, 6, ticked).ok;
    if (!ok) state.SkipWithError("run failed");
    keep("run", std::chrono::steady_clock::now() - start);
}

void complete_once(benchmark::State& state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    kiv::db::Connection c;
    const p6700::Completion done = p6700::complete(c);
    // All 3,000 staged students (500 * 6) must be completed; a smaller count would make the time
    // look better than it is.
    if (!done.ending || done.students != per_grade * 6) state.SkipWithError("completion failed");
    keep("complete", std::chrono::steady_clock::now() - start);
}

void BM_Round(benchmark::State& state) {
    // Seeds before the loop, outside the timed iterations; restore() depends on the seeded copy
    // made here.
    school();
    for (auto _ : state) {
        floor_once(state);
        promote_once(state);
        whole_run_once(state);
        complete_once(state);
    }
}

}  // namespace

// A fixed count of five rounds, so keep() picks the best of five for each step; otherwise the
// library would choose the number itself.
BENCHMARK(BM_Round)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    // A failed statement anywhere in a round (the floors' too) fails every row.
    const bool ok = !kiv::bench::failed("BM_Round");
    benchmark::Shutdown();
    // Reading best_ms with operator[] gives 0 for a step that was never recorded. The two rows
    // below have no bare counterpart and pass 0 where this one passes the floor.
    kiv::bench::row("purge and grade shift (6400)", best_ms["promote"], best_ms["floor"], 2.0, 300, ok);
    kiv::bench::row("whole year-end run (6400)", best_ms["run"], 0, 0, 2000, ok);
    kiv::bench::row("completion of 3,000 (6700)", best_ms["complete"], 0, 0, 300, ok);
    kiv::bench::remove_roots();
    return kiv::bench::exit_code();
}
