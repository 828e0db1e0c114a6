// Backup and restore of a school's year: 3,000 students and four collections
// (12,000 payments, 180,000 item rows). The backup (consistent copy of the
// database and its checked archive) is measured against the engine's copy of the
// database into a fresh file plus libzip compressing it; the restore of that archive against libzip
// reading the entry out, a plain copy and the engine's integrity check of the
// file; the restore of an old backup (copied table by table) against the bare
// prepared inserts of the same rows on SQLite itself and the same integrity check.
#include "kiv6200_core.h"
#include "kiv6300_core.h"

#include "db/database.h"
#include "files/root.h"
#include "office/archive.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reads.h"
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
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
            kiv::bench::exec(
                c,
                QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, IncGrd, DelMark, StdAddr, "
                               "Check_Box, Check_Giro) VALUES (?, ?, ?, ?, '王小明', 0, 0, 0, '中山路一段1號', '', '')"),
                {student(i), i % 6 + 1, i % 30 + 1, i % 40 + 1});
        for (int k = 0; k < collections; ++k) {
            kiv::bench::exec(
                c,
                QStringLiteral("INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas, Make, TranFee, SndAmt, TrdAmt, SmallFee, "
                               "BtwnFee, ExcdFee, NetSndAmt, NetTrdAmt, NetSmallFee, NetBtwnFee, NetExcdFee) "
                               "VALUES (?, 1, 1, 1, 7, 100, 1000, 10, 15, 20, 100, 1000, 10, 15, 20)"),
                {day(k)});
            for (int i = 1; i <= students; ++i) {
                kiv::bench::exec(
                    c,
                    QStringLiteral(
                        "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PayStas, PreWay, Unequal, NetFee) "
                        "VALUES (?, ?, 1, 1500, 10, 1, '1', 0, 0)"),
                    {student(i), day(k)});
                for (int it = 1; it <= items; ++it)
                    kiv::bench::exec(
                        c,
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
        kiv::bench::exec(o, QStringLiteral("DROP TABLE KIV99_Version"));
        return r;
    }();
    return *root;
}

// With KIV_BENCH_KEEP set to a folder, the files a round wrote are kept there to compare builds.
void keep_file(const QString& file, const char* name) {
    const QString folder = qEnvironmentVariable("KIV_BENCH_KEEP");
    if (folder.isEmpty()) return;
    const QString target = QDir(folder).filePath(QString::fromLatin1(name));
    QFile::remove(target);
    QFile::copy(file, target);
}

void put_back_seeded() {
    QFile::remove(files::database_path());
    QFile::copy(seeded(), files::database_path());
    QFile::setPermissions(files::database_path(), QFile::ReadOwner | QFile::WriteOwner);
}

// The backup's work bare: the engine copies the database into a fresh file (the
// bytes the archive must hold, which a plain file copy does not give) and libzip
// compresses that file at the archive module's level.
void copy_and_zip_floor(benchmark::State& state) {
    const QString copy = files::root_path(QStringLiteral("floor.mdb"));
    const QString zipped = files::root_path(QStringLiteral("floor.zip"));
    QFile::remove(copy);
    QFile::remove(zipped);
    const QByteArray copy_name = QFile::encodeName(copy);
    const auto start = std::chrono::steady_clock::now();
    kiv::bench::clear_floor_error();
    bool ok = false;
    {
        kiv::bench::Bare db(QFile::encodeName(files::database_path()));
        // The copy is synced with the archive it feeds, never by the engine.
        ok = db.exec("PRAGMA synchronous = OFF") && db.prepare("VACUUM INTO ?").text(1, copy_name).run();
    }
    int code = 0;
    zip_t* z = ok ? zip_open(QFile::encodeName(zipped).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code) : nullptr;
    if (z) {
        zip_source_t* source = zip_source_file(z, copy_name.constData(), 0, -1);
        const zip_int64_t i = source ? zip_file_add(z, "back.mdb", source, 0) : -1;
        ok = i >= 0 && zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1) == 0;
        if (i < 0 && source) zip_source_free(source);
        if (!ok) {
            zip_discard(z);
        } else if (zip_close(z) != 0) {
            ok = false;
            zip_discard(z);
        }
    }
    ok = ok && z && kiv::bench::floor_error().empty();
    keep("copy_zip", std::chrono::steady_clock::now() - start);
    if (!ok) kiv::bench::fail(state, "BM_Round", "backup floor failed");
}

// The entry `name` of `zipped`: its size and CRC, or zeros when it cannot be read.
std::pair<zip_uint64_t, zip_uint32_t> entry_stamp(const QString& zipped, const char* name) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipped).constData(), ZIP_RDONLY, &code);
    zip_stat_t st;
    zip_stat_init(&st);
    const bool ok = z && zip_stat(z, name, ZIP_FL_NOCASE, &st) == 0;
    if (z) zip_discard(z);
    return ok ? std::pair{st.size, st.crc} : std::pair<zip_uint64_t, zip_uint32_t>{0, 0};
}

// The floor bounds the backup only when it made the archive's own bytes.
void same_copy(benchmark::State& state) {
    const auto floor = entry_stamp(files::root_path(QStringLiteral("floor.zip")), "back.mdb");
    if (floor.first == 0 || floor != entry_stamp(archive(), "back.mdb"))
        kiv::bench::fail(state, "BM_Round", "the backup floor's copy differs from the archive's");
}

void backup_once(benchmark::State& state) {
    QFile::remove(archive());
    const auto start = std::chrono::steady_clock::now();
    if (!p6200::copy_file() || !p6200::zip_file(archive()) || !p6200::kill_tmpfile()) state.SkipWithError("backup failed");
    keep("backup", std::chrono::steady_clock::now() - start);
    keep_file(archive(), "archive.zip");
}

// The restore's own work bare: libzip reads the archive's entry out (checking its
// CRC), a plain copy makes the new database of it, and the engine checks that file
// whole (the integrity check every restore must pass before the file is put in place).
void unzip_check_floor(benchmark::State& state) {
    const QString out = files::root_path(QStringLiteral("floor_back.mdb"));
    const QString copy = files::root_path(QStringLiteral("floor_new.mdb"));
    QFile::remove(out);
    QFile::remove(copy);
    const auto start = std::chrono::steady_clock::now();
    int code = 0;
    bool ok = false;
    if (zip_t* z = zip_open(QFile::encodeName(archive()).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code)) {
        if (zip_file_t* f = zip_fopen(z, "back.mdb", 0)) {
            if (std::FILE* o = std::fopen(QFile::encodeName(out).constData(), "wb")) {
                std::vector<char> block(1 << 16);
                zip_int64_t got = 0;
                ok = true;
                while ((got = zip_fread(f, block.data(), block.size())) > 0)
                    ok = ok && std::fwrite(block.data(), 1, size_t(got), o) == size_t(got);
                ok = ok && got == 0 && std::fclose(o) == 0;
            }
            ok = zip_fclose(f) == 0 && ok;
        }
        zip_discard(z);
    }
    ok = ok && QFile::copy(out, copy);
    {
        kiv::bench::clear_floor_error();
        kiv::bench::Bare db(QFile::encodeName(copy));
        kiv::bench::Stmt check = db.prepare("PRAGMA integrity_check");
        ok = ok && check.next() && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)), "ok") == 0;
        while (check.next()) ok = false;
        ok = ok && kiv::bench::floor_error().empty();
    }
    if (!ok) kiv::bench::fail(state, "BM_Round", "restore floor failed");
    keep("unzip_check", std::chrono::steady_clock::now() - start);
}

void restore_once(benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    const p6300::Unpacked u = p6300::unpack(archive());
    const p6300::RestoreOutcome r = u.ok() ? p6300::kivexe_insert() : p6300::RestoreOutcome{};
    const app::Ending cleaned = p6300::kill_tmpfile();
    if (!u.ok() || !r.ok()) state.SkipWithError("restore failed");
    if (!cleaned) state.SkipWithError("the restore's copies stayed");
    keep("restore", std::chrono::steady_clock::now() - start);
    keep_file(files::database_path(), "restored.mdb");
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
    // The whole-file check the restore runs before the new database takes KIV.mdb's place.
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (sqlite3_step(check) != SQLITE_ROW || qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") != 0 ||
        sqlite3_step(check) != SQLITE_DONE)
        state.SkipWithError("integrity check failed");
    sqlite3_finalize(check);
    sqlite3_close(db);
    keep("bare_inserts", std::chrono::steady_clock::now() - start);
}

void old_restore_once(benchmark::State& state) {
    QFile::remove(p6300::unpacked_path());
    QFile::copy(old_backup(), p6300::unpacked_path());
    const auto start = std::chrono::steady_clock::now();
    const p6300::RestoreOutcome r = p6300::kivexe_insert();
    if (!r.ok()) state.SkipWithError("old restore failed");
    keep("old_restore", std::chrono::steady_clock::now() - start);
    keep_file(files::database_path(), "old_restored.mdb");
    QFile::remove(p6300::unpacked_path());
}

// One round: each floor beside the work it bounds, so that a busy machine slows them alike.
void BM_Round(benchmark::State& state) {
    school();
    for (auto _ : state) {
        state.PauseTiming();
        put_back_seeded();
        state.ResumeTiming();
        copy_and_zip_floor(state);
        backup_once(state);
        same_copy(state);
        unzip_check_floor(state);
        restore_once(state);
        bare_insert_floor(state);
        old_restore_once(state);
    }
}

}  // namespace

BENCHMARK(BM_Round)->Unit(benchmark::kMillisecond)->Iterations(std::getenv("KIV_BENCH_ONCE") ? 1 : 3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    // A failed statement anywhere in a round (the floors' too) fails every row.
    const bool ok = !kiv::bench::failed("BM_Round");
    benchmark::Shutdown();
    kiv::bench::row("backup (6200)", best_ms["backup"], best_ms["copy_zip"], 2.0, 1000, ok);
    kiv::bench::row("restore of the archive (6200)", best_ms["restore"], best_ms["unzip_check"], 2.0, 1000, ok);
    kiv::bench::row("old-backup restore (6200)", best_ms["old_restore"], best_ms["bare_inserts"], 2.0, 2000, ok);
    kiv::bench::remove_roots();
    return kiv::bench::exit_code();
}
