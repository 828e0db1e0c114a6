// Backup and restore of a school's year: 3,000 students and four collections
// (12,000 payments, 180,000 item rows). The backup (consistent copy of the
// database and its checked archive) and the restore of that archive are each
// measured against a plain file copy plus libzip compressing the same bytes;
// the restore of an old backup (copied table by table) against the bare
// prepared inserts of the same rows on SQLite itself.
#include "kiv6200_core.h"
#include "kiv6300_core.h"

#include "db/database.h"
#include "files/root.h"
#include "office/archive.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "reporter.h"
#include "roots.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zip.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace kiv;

constexpr int students = 3000;
constexpr int collections = 4;
constexpr int items = 15;

std::map<std::string, double> best_ms;

void keep(const char* name, std::chrono::steady_clock::duration d) {
    const double ms = std::chrono::duration<double, std::milli>(d).count();
    auto it = best_ms.find(name);
    if (it == best_ms.end() || ms < it->second) best_ms[name] = ms;
}

QString student(int i) { return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); }
QDate day(int k) { return QDate(2024, 3 + 2 * k, 1); }

QString seeded() { return files::root_path(QStringLiteral("seeded.mdb")); }
QString old_backup() { return files::root_path(QStringLiteral("old_back.mdb")); }
QString archive() { return files::root_path(QStringLiteral("usb/backup_612151710.zip")); }

test::TempRoot& school() {
    static test::TempRoot* root = [] {
        auto* r = kiv::bench::new_root();
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        for (int k = 1; k <= items; ++k) test::seed_item(k, QStringLiteral("項目%1").arg(k));
        db::Connection c;
        db::Transaction t(c);
        for (int i = 1; i <= students; ++i)
            db::exec(
                c,
                QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, IncGrd, DelMark, StdAddr, "
                               "Check_Box, Check_Giro) VALUES (?, ?, ?, ?, '王小明', 0, 0, 0, '中山路一段1號', '', '')"),
                {student(i), i % 6 + 1, i % 30 + 1, i % 40 + 1});
        for (int k = 0; k < collections; ++k) {
            db::exec(c,
                     QStringLiteral("INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas, Make, TranFee, SndAmt, TrdAmt, SmallFee, "
                                    "BtwnFee, ExcdFee, NetSndAmt, NetTrdAmt, NetSmallFee, NetBtwnFee, NetExcdFee) "
                                    "VALUES (?, 1, 1, 1, 7, 100, 1000, 10, 15, 20, 100, 1000, 10, 15, 20)"),
                     {day(k)});
            for (int i = 1; i <= students; ++i) {
                db::exec(c,
                         QStringLiteral(
                             "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PayStas, PreWay, Unequal, NetFee) "
                             "VALUES (?, ?, 1, 1500, 10, 1, '1', 0, 0)"),
                         {student(i), day(k)});
                for (int it = 1; it <= items; ++it)
                    db::exec(c,
                             QStringLiteral(
                                 "INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, 1, ?, 100)"),
                             {student(i), day(k), it});
            }
        }
        if (!t.commit()) std::abort();
        QDir().mkpath(files::root_path(QStringLiteral("usb")));
        QFile::copy(files::database_path(), seeded());
        QFile::copy(files::database_path(), old_backup());
        db::Connection o(old_backup());
        db::exec(o, QStringLiteral("DROP TABLE KIV99_Version"));
        return r;
    }();
    return *root;
}

void put_back_seeded() {
    QFile::remove(files::database_path());
    QFile::copy(seeded(), files::database_path());
    QFile::setPermissions(files::database_path(), QFile::ReadOwner | QFile::WriteOwner);
}

// A plain copy of the database file and libzip compressing those bytes (at the archive module's level).
void copy_and_zip_floor() {
    const QString copy = files::root_path(QStringLiteral("floor.mdb"));
    const QString zipped = files::root_path(QStringLiteral("floor.zip"));
    QFile::remove(copy);
    QFile::remove(zipped);
    const auto start = std::chrono::steady_clock::now();
    QFile::copy(files::database_path(), copy);
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipped).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    const zip_int64_t i = zip_file_add(z, "back.mdb", zip_source_file(z, QFile::encodeName(copy).constData(), 0, -1), 0);
    zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
    zip_close(z);
    keep("copy_zip", std::chrono::steady_clock::now() - start);
}

void backup_once(benchmark::State& state) {
    QFile::remove(archive());
    const auto start = std::chrono::steady_clock::now();
    if (!p6200::copy_file() || !p6200::zip_file(archive()) || !p6200::kill_tmpfile()) state.SkipWithError("backup failed");
    keep("backup", std::chrono::steady_clock::now() - start);
}

void restore_once(benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    const p6300::Unpacked u = p6300::unpack(archive());
    const p6300::RestoreOutcome r = u.ok ? p6300::kivexe_insert() : p6300::RestoreOutcome{};
    p6300::kill_tmpfile();
    if (!r.ok) state.SkipWithError("restore failed");
    keep("restore", std::chrono::steady_clock::now() - start);
}

// The rows the old-backup restore writes, inserted bare into a fresh template copy.
void bare_insert_floor(benchmark::State& state) {
    const QString path = files::root_path(QStringLiteral("bare.mdb"));
    QFile::remove(path);
    QFile::copy(files::root_path(QStringLiteral("mdb/KIV_B.mdb")), path);
    const QByteArray p = QFile::encodeName(path);
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* stu = nullptr;
    sqlite3_stmt* pay = nullptr;
    sqlite3_stmt* itm = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, IncGrd, DelMark, StdAddr) "
                       "VALUES (?, ?, ?, ?, '王小明', 0, 0, 0, '中山路一段1號')",
                       -1, &stu, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PayStas, PreWay, Unequal, NetFee) "
                       "VALUES (?, ?, 1, 1500, 10, 1, '1', 0, 0)",
                       -1, &pay, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, 1, ?, 100)", -1, &itm,
                       nullptr);
    for (int i = 1; i <= students; ++i) {
        const QByteArray id = student(i).toUtf8();
        sqlite3_bind_text(stu, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stu, 2, i % 6 + 1);
        sqlite3_bind_int(stu, 3, i % 30 + 1);
        sqlite3_bind_int(stu, 4, i % 40 + 1);
        if (sqlite3_step(stu) != SQLITE_DONE) state.SkipWithError("student insert failed");
        sqlite3_reset(stu);
    }
    for (int k = 0; k < collections; ++k) {
        const QByteArray d = day(k).toString(Qt::ISODate).toUtf8();
        for (int i = 1; i <= students; ++i) {
            const QByteArray id = student(i).toUtf8();
            sqlite3_bind_text(pay, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(pay, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(pay) != SQLITE_DONE) state.SkipWithError("payment insert failed");
            sqlite3_reset(pay);
            for (int it = 1; it <= items; ++it) {
                sqlite3_bind_text(itm, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(itm, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(itm, 3, it);
                if (sqlite3_step(itm) != SQLITE_DONE) state.SkipWithError("item insert failed");
                sqlite3_reset(itm);
            }
        }
    }
    sqlite3_finalize(stu);
    sqlite3_finalize(pay);
    sqlite3_finalize(itm);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    keep("bare_inserts", std::chrono::steady_clock::now() - start);
}

void old_restore_once(benchmark::State& state) {
    QFile::remove(p6300::unpacked_path());
    QFile::copy(old_backup(), p6300::unpacked_path());
    const auto start = std::chrono::steady_clock::now();
    const p6300::RestoreOutcome r = p6300::kivexe_insert();
    if (!r.ok) state.SkipWithError("old restore failed");
    keep("old_restore", std::chrono::steady_clock::now() - start);
    QFile::remove(p6300::unpacked_path());
}

// One round: each floor beside the work it bounds, so that a busy machine slows them alike.
void BM_Round(benchmark::State& state) {
    school();
    for (auto _ : state) {
        state.PauseTiming();
        put_back_seeded();
        state.ResumeTiming();
        copy_and_zip_floor();
        backup_once(state);
        restore_once(state);
        bare_insert_floor(state);
        old_restore_once(state);
    }
}

}  // namespace

BENCHMARK(BM_Round)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    // A failed statement anywhere in a round (the floors' too) fails every row.
    const bool ok = !kiv::bench::failed("BM_Round");
    benchmark::Shutdown();
    kiv::bench::row("backup (6200)", best_ms["backup"], best_ms["copy_zip"], 2.0, 1000, ok);
    kiv::bench::row("restore of the archive (6200)", best_ms["restore"], best_ms["copy_zip"], 2.0, 1000, ok);
    kiv::bench::row("old-backup restore (6200)", best_ms["old_restore"], best_ms["bare_inserts"], 2.0, 2000, ok);
    kiv::bench::remove_roots();
    return kiv::bench::exit_code();
}
