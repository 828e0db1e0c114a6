// Program 1200 at a school's size: the whole-school query of 3,000 students
// with its write-back of the grid columns, and the deletion of all of them,
// each against the same statements in a bare prepared loop on SQLite in one
// transaction (the floor). Each must stay under 0.3 s.
#include "kiv1200_core.h"

#include "db/database.h"
#include "support/temp_root.h"

#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kStudents = 3000;

kiv::test::TempRoot* root = nullptr;
QString model;  // the database with the students, copied before each run

QString live_db() { return root->file(QStringLiteral("mdb/KIV.mdb")); }
QString sid(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

void make_model() {
    model = root->file(QStringLiteral("mdb/model.mdb"));
    QFile::copy(live_db(), model);
    kiv::db::Connection c(model);
    kiv::db::Transaction t(c);
    for (int i = 1; i <= kStudents; ++i) {
        kiv::db::exec(
            c,
            QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, Giro, AcctName, AcctID, "
                           "Deposit, OffNo, AcctNo, DelMark) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0)"),
            {sid(i), i % 15 + 1, i / 15 % 10 + 1, i % 40 + 1, QStringLiteral("王小明"), QStringLiteral("男"), i % 7 == 0,
             QStringLiteral("王大明"), QStringLiteral("K204813578"), QStringLiteral("P"), QStringLiteral("0001236"),
             QStringLiteral("1234569")});
        kiv::db::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, 1)"), {sid(i)});
    }
    t.commit();
}

void fresh() {
    QFile::remove(live_db());
    QFile::copy(model, live_db());
}

void layer_query() {
    kiv::db::Outcome out;
    const auto rows = kiv::p1200::search(kiv::p1200::Criteria{}, &out);
    if (!out || rows.size() != kStudents) std::abort();
}

void bare_query() {
    const QByteArray path = QFile::encodeName(live_db());
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT Check_Giro,Str_Grade,ClsID,SeatNo,StdName,StdSex,StdNo,AcctName,AcctID,OffNo,AcctNo,StdID,Grade,Giro,"
        "Deposit,GiroNo,StdTel,StdAddr FROM KIV7_Student WHERE DelMark = 0 ORDER BY Grade, ClsID, SeatNo",
        -1, &sel, nullptr);
    struct Row {
        QByteArray id;
        bool giro;
        int grade;
    };
    std::vector<Row> rows;
    while (sqlite3_step(sel) == SQLITE_ROW)
        rows.push_back({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(sel, 11))), sqlite3_column_int(sel, 13) != 0,
                        sqlite3_column_int(sel, 12)});
    sqlite3_finalize(sel);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* upd = nullptr;
    sqlite3_prepare_v2(db, "UPDATE KIV7_Student SET Check_Giro = ?, Str_Grade = ? WHERE StdID = ?", -1, &upd, nullptr);
    for (const Row& r : rows) {
        sqlite3_bind_text(upd, 1, r.giro ? "V" : "", -1, SQLITE_STATIC);
        const QByteArray g = QByteArray::number(r.grade);
        sqlite3_bind_text(upd, 2, g.constData(), int(g.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(upd, 3, r.id.constData(), int(r.id.size()), SQLITE_STATIC);
        sqlite3_step(upd);
        sqlite3_reset(upd);
    }
    sqlite3_finalize(upd);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

QStringList all_ids() {
    QStringList ids;
    for (int i = 1; i <= kStudents; ++i) ids << sid(i);
    return ids;
}

void layer_delete() {
    static const QStringList ids = all_ids();
    if (!kiv::p1200::delete_students(ids)) std::abort();
}

void bare_delete() {
    const QByteArray path = QFile::encodeName(live_db());
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "SELECT count(*) FROM KIV10_Agency", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_stmt* ss = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM KIV7_Student WHERE StdID = ?", -1, &st, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM KIV14_StuStas WHERE StdID = ?", -1, &ss, nullptr);
    for (int i = 1; i <= kStudents; ++i) {
        const QByteArray id = sid(i).toUtf8();
        for (sqlite3_stmt* s : {st, ss}) {
            sqlite3_bind_text(s, 1, id.constData(), int(id.size()), SQLITE_STATIC);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
    }
    sqlite3_finalize(st);
    sqlite3_finalize(ss);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void run(benchmark::State& state, const std::function<void()>& work) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh();
        state.ResumeTiming();
        work();
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}

// The median of a few runs, in milliseconds.
double median_ms(const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        fresh();
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void BM_WholeSchoolQuery(benchmark::State& s) { run(s, layer_query); }
void BM_WholeSchoolQueryFloor(benchmark::State& s) { run(s, bare_query); }
void BM_DeleteAll(benchmark::State& s) { run(s, layer_delete); }
void BM_DeleteAllFloor(benchmark::State& s) { run(s, bare_delete); }

}  // namespace

BENCHMARK(BM_WholeSchoolQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSchoolQueryFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteAllFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kiv::test::TempRoot temp;
    root = &temp;
    make_model();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const struct {
        const char* what;
        std::function<void()> layer, floor;
    } pairs[] = {{"whole-school query of 3000 with write-back", layer_query, bare_query},
                 {"delete all of 3000", layer_delete, bare_delete}};
    bool fast = true;
    for (const auto& p : pairs) {
        const double layer = median_ms(p.layer);
        const double floor = median_ms(p.floor);
        kiv::bench::row(p.what, layer, floor, 2.0, 300);
        fast = fast && layer < 300.0;
    }
    (void)fast;
    return kiv::bench::exit_code();
}
