// Program 1200 at a school's size: the whole-school query of 3,000 students
// with its write-back of the grid columns, and the deletion of all of them,
// each against the same statements in a bare prepared loop on SQLite in one
// transaction (the floor). Each must stay under 0.3 s.
#include "kiv1200_core.h"

#include "db/database.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reads.h"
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

// Set in main before make_model(), since the paths below are built from it.
kiv::test::TempRoot* root = nullptr;
QString model;  // the database with the students, copied before each run

QString live_db() { return root->file(QStringLiteral("mdb/KIV.mdb")); }
// Gives ids 40001 to 43000 for the model. The deletions build the same ids again instead of
// reading them, so both sides rest on this rule.
QString sid(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

// Sets the model path that fresh() copies from, so it must run before any timed work. Students and
// their status rows go in under one transaction, which spares a commit for each insert.
void make_model() {
    model = root->file(QStringLiteral("mdb/model.mdb"));
    QFile::copy(live_db(), model);
    kiv::db::Connection c(model);
    kiv::db::Transaction t(c);
    for (int i = 1; i <= kStudents; ++i) {
        kiv::bench::exec(
            c,
            QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, Giro, AcctName, AcctID, "
                           "Deposit, OffNo, AcctNo, DelMark) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0)"),
            {sid(i), i % 15 + 1, i / 15 % 10 + 1, i % 40 + 1, QStringLiteral("王小明"), QStringLiteral("男"), i % 7 == 0,
             QStringLiteral("王大明"), QStringLiteral("K204813578"), QStringLiteral("P"), QStringLiteral("0001236"),
             QStringLiteral("1234569")});
        // One row per student, so that the second delete in bare_delete finds exactly one row for
        // each id.
        kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, 1)"), {sid(i)});
    }
    kiv::bench::commit(t);
}

// Each run changes the live file, and a deletion empties it of students, so it is put back from
// the model. The remove is needed because QFile::copy refuses an existing target.
void fresh() {
    QFile::remove(live_db());
    QFile::copy(model, live_db());
}

void layer_query() {
    kiv::db::Connection c;
    // Criteria left at their defaults must match all 3,000 students; any other count aborts, so a
    // partial result is never timed.
    const auto rows = kiv::p1200::search(c, kiv::p1200::Criteria{}).rows;
    if (!rows || rows->size() != kStudents) std::abort();
}

void bare_query() {
    kiv::bench::Bare db(QFile::encodeName(live_db()));
    auto sel = db.prepare(
        "SELECT Check_Giro,Str_Grade,ClsID,SeatNo,StdName,StdSex,StdNo,AcctName,AcctID,OffNo,AcctNo,StdID,Grade,Giro,"
        "Deposit,GiroNo,StdTel,StdAddr FROM KIV7_Student WHERE DelMark = 0 ORDER BY Grade, ClsID, SeatNo");
    // Holds just what the write-back needs; the other selected columns are not fetched.
    struct Row {
        QByteArray id;
        bool giro;
        int grade;
    };
    std::vector<Row> rows;
    while (sel.next())
        rows.push_back({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(sel.get(), 11))),
                        sqlite3_column_int(sel.get(), 13) != 0, sqlite3_column_int(sel.get(), 12)});
    // A wrong count ends the run before the transaction is opened.
    if (!kiv::bench::checked(db.db(), int(rows.size()), kStudents, "students read")) return;
    db.exec("BEGIN IMMEDIATE");
    auto upd = db.prepare("UPDATE KIV7_Student SET Check_Giro = ?, Str_Grade = ? WHERE StdID = ?");
    for (const Row& r : rows) {
        const QByteArray g = QByteArray::number(r.grade);
        // Student 7 has Giro set and grade 7 % 15 + 1 = 8, so "V" and "8" are stored. A failed
        // update returns with the transaction uncommitted.
        if (!upd.text(1, r.giro ? "V" : "").text(2, g).text(3, r.id).run_changing(1)) return;
    }
    db.exec("COMMIT");
}

QStringList all_ids() {
    QStringList ids;
    for (int i = 1; i <= kStudents; ++i) ids << sid(i);
    return ids;
}

void layer_delete() {
    // The list is made on the first call and kept, so later runs time the deletion alone.
    static const QStringList ids = all_ids();
    kiv::db::Connection c;
    if (!kiv::p1200::delete_students(c, ids)) std::abort();
}

void bare_delete() {
    kiv::bench::Bare db(QFile::encodeName(live_db()));
    db.exec("BEGIN IMMEDIATE");
    // The count itself is not used; the statement is here for the time it takes.
    db.exec("SELECT count(*) FROM KIV10_Agency");
    auto st = db.prepare("DELETE FROM KIV7_Student WHERE StdID = ?");
    auto ss = db.prepare("DELETE FROM KIV14_StuStas WHERE StdID = ?");
    for (int i = 1; i <= kStudents; ++i) {
        const QByteArray id = sid(i).toUtf8();
        // The status row is deleted only after the student's own delete has succeeded. If either
        // fails, the function returns before the COMMIT and none of the deletions are committed.
        if (!st.text(1, id).run_changing(1) || !ss.text(1, id).run_changing(1)) return;
    }
    db.exec("COMMIT");
}

void run(benchmark::State& state, const std::function<void()>& work) {
    kiv::bench::rounds(state, work, fresh);
    // Both the query and the deletion handle all students once per iteration, so one factor serves
    // the four benchmarks.
    state.SetItemsProcessed(state.iterations() * kStudents);
}

double median_ms(const std::function<void()>& work) { return kiv::bench::median_ms(work, fresh); }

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
    // The live database is not given the students here. They arrive with fresh(), which run() and
    // median_ms() hand on with the work, so a work function called directly would find none.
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
        // Both pairs share the same limits: 2.0 for the ratio to the floor and 300 ms for the
        // time.
        kiv::bench::row(p.what, layer, floor, 2.0, 300);
        fast = fast && layer < 300.0;
    }
    (void)fast;
    return kiv::bench::exit_code();
}
