// Failed transfers of one collection: 3,000 students with 15 items, converted to
// counter payment with their group's fee snapshot and written as failure
// notices, or as counter slips with new computer serials, each in one
// transaction through program 2900's core, against a bare prepared-statement
// loop on SQLite doing the same updates and inserts (the floor).
#include "kiv2900_core.h"
#include "slips/rows.h"

#include "db/database.h"
#include "support/temp_root.h"

#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>

#include <cstdlib>

namespace {

using namespace kiv;

constexpr int students = 3000;
constexpr int items = 15;
const QDate day(2024, 9, 1);

QString student(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

test::TempRoot& root() {
    static test::TempRoot r;
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        db::Connection c;
        db::Transaction t(c);
        db::exec(c, QStringLiteral("insert into KIV2_School (SchName, FailNote) values ('x', 'note')"));
        db::exec(c,
                 QStringLiteral("insert into KIV10_Agency (TranDay, GrpID, PayStas, TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee,"
                                " ExcdFee, NetSndAmt, NetTrdAmt, NetSmallFee, NetBtwnFee, NetExcdFee, NetATMsndamt, NetATMTrdAmt,"
                                " NetATMsmallFee, NetATMBtwnFee, NetATMexcdFee, IsUseCVS) values (?, 1, 1, 12, 1000, 20000,"
                                " 10, 15, 20, 1000, 20000, 1, 2, 3, 1000, 20000, 1, 2, 3, 0)"),
                 {day});
        for (int k = 1; k <= items; ++k)
            db::exec(c, QStringLiteral("insert into KIV4_Item (ItemID, ItemName) values (?, ?)"),
                     {k, QStringLiteral("費用%1").arg(k)});
        for (int i = 1; i <= students; ++i) {
            db::exec(
                c,
                QStringLiteral("insert into KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark, Deposit, OffNo,"
                               " AcctNo, AcctID) values (?, ?, ?, ?, '學生', 0, 0, 'P', '0040562', '7654321', 'F228193746')"),
                {student(i), 1 + i % 6, 1 + i / 100, i % 100});
            db::exec(c,
                     QStringLiteral("insert into KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, FailFac)"
                                    " values (?, ?, 1, 12000, 12, '1', 0, '03')"),
                     {student(i), day});
            for (int k = 1; k <= items; ++k)
                db::exec(
                    c, QStringLiteral("insert into KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) values (?, ?, 1, ?, ?)"),
                    {student(i), day, k, 100 * k});
        }
        if (!t.commit()) std::abort();
    }
    return r;
}

void reset() {
    db::Connection c;
    db::exec(c, QStringLiteral("update KIV8_Payment set PreWay = '1', flow_number = null"));
    db::exec(c, QStringLiteral("update KIV2_School set Flow_abc = 'A', Flow_number = 0"));
}

p2900::Selection selection() {
    p2900::Selection s;
    s.tranday = day;
    s.zero_items = true;
    return s;
}

void BM_ConversionAndNotices(benchmark::State& state) {
    root();
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        const p2900::ConversionResult r = p2900::convert_failed_transfers(selection());
        if (!r.ok || r.converted != students) state.SkipWithError("conversion failed");
        p2900::NoticeInput in;
        in.selection = selection();
        const p2900::FlowResult f = p2900::write_failure_notices(in);
        if (!f.ready || f.rows != students) state.SkipWithError("notices failed");
    }
}

void BM_BareLoop(benchmark::State& state) {
    const QByteArray path = root().file(QStringLiteral("mdb/KIV.mdb")).toUtf8();
    const QByteArray d = day.toString(Qt::ISODate).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(path.constData(), &db);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *sel = nullptr, *upd = nullptr, *del = nullptr, *ins = nullptr;
        sqlite3_prepare_v2(db,
                           "select p.StdID, sum(i.ItemAmt) from KIV8_Payment p join KIV9_PayItem i on i.StdID = p.StdID and"
                           " i.TranDay = p.TranDay and i.GrpID = p.GrpID where p.TranDay = ? group by p.StdID",
                           -1, &sel, nullptr);
        sqlite3_prepare_v2(db, "update KIV8_Payment set PreWay = '2', Fee = ? where StdID = ? and TranDay = ? and GrpID = 1", -1,
                           &upd, nullptr);
        sqlite3_prepare_v2(db, "delete from KIV3500_tmp", -1, &del, nullptr);
        sqlite3_prepare_v2(db, "insert into KIV3500_tmp (Grade, Stdname, Totalamt, Memo1) values (1, ?, ?, 'note')", -1, &ins,
                           nullptr);
        sqlite3_bind_text(sel, 1, d.constData(), -1, SQLITE_STATIC);
        sqlite3_step(del);
        while (sqlite3_step(sel) == SQLITE_ROW) {
            const QByteArray id(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)));
            const sqlite3_int64 total = sqlite3_column_int64(sel, 1);
            sqlite3_bind_int64(upd, 1, total < 1000 ? 10 : 15);
            sqlite3_bind_text(upd, 2, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(upd, 3, d.constData(), -1, SQLITE_STATIC);
            sqlite3_step(upd);
            sqlite3_reset(upd);
            sqlite3_bind_text(ins, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(ins, 2, total);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        for (sqlite3_stmt* s : {sel, upd, del, ins}) sqlite3_finalize(s);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

void BM_ConversionAndFirstRoad(benchmark::State& state) {
    root();
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        const p2900::ConversionResult r = p2900::convert_failed_transfers(selection());
        if (!r.ok || r.converted != students) state.SkipWithError("conversion failed");
        p2900::SlipInput in;
        in.selection = selection();
        in.convert = true;
        in.serial_mode = slips::SerialMode::Computer;
        in.prefix_box = QStringLiteral("A");
        in.number_box = QStringLiteral("1");
        const p2900::SlipFlow f = p2900::write_counter_slips(in);
        if (!f.ready || f.rows != students) state.SkipWithError(qPrintable(f.message));
    }
}

// The same writes bare: each payment converted, its slip row inserted with
// every column the slip writer names, its serial stored.
void BM_BareFirstRoad(benchmark::State& state) {
    const QByteArray path = root().file(QStringLiteral("mdb/KIV.mdb")).toUtf8();
    const QByteArray d = day.toString(Qt::ISODate).toUtf8();
    const QStringList columns = slips::column_list(slips::WriteColumns::all_items());
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QByteArray insert =
        QStringLiteral("insert into KIV3500_tmp (%1) values (%2)").arg(columns.join(','), marks.join(',')).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(path.constData(), &db);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *sel = nullptr, *upd = nullptr, *del = nullptr, *ins = nullptr, *serial = nullptr;
        sqlite3_prepare_v2(db,
                           "select p.StdID, sum(i.ItemAmt) from KIV8_Payment p join KIV9_PayItem i on i.StdID = p.StdID and"
                           " i.TranDay = p.TranDay and i.GrpID = p.GrpID where p.TranDay = ? group by p.StdID",
                           -1, &sel, nullptr);
        sqlite3_prepare_v2(db, "update KIV8_Payment set PreWay = '2', Fee = ? where StdID = ? and TranDay = ? and GrpID = 1", -1,
                           &upd, nullptr);
        sqlite3_prepare_v2(db, "delete from KIV3500_tmp", -1, &del, nullptr);
        sqlite3_prepare_v2(db, insert.constData(), -1, &ins, nullptr);
        sqlite3_prepare_v2(db, "update KIV8_Payment set flow_number = ? where StdID = ? and TranDay = ? and GrpID = 1", -1,
                           &serial, nullptr);
        sqlite3_bind_text(sel, 1, d.constData(), -1, SQLITE_STATIC);
        sqlite3_step(del);
        int n = 0;
        while (sqlite3_step(sel) == SQLITE_ROW) {
            const QByteArray id(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)));
            const sqlite3_int64 total = sqlite3_column_int64(sel, 1);
            sqlite3_bind_int64(upd, 1, total < 1000 ? 10 : 15);
            sqlite3_bind_text(upd, 2, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(upd, 3, d.constData(), -1, SQLITE_STATIC);
            sqlite3_step(upd);
            sqlite3_reset(upd);
            for (int k = 1; k <= int(columns.size()); ++k) sqlite3_bind_text(ins, k, "1", -1, SQLITE_STATIC);
            sqlite3_step(ins);
            sqlite3_reset(ins);
            const QByteArray sn = QStringLiteral("A %1").arg(++n, 5, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_text(serial, 1, sn.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(serial, 2, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(serial, 3, d.constData(), -1, SQLITE_STATIC);
            sqlite3_step(serial);
            sqlite3_reset(serial);
        }
        for (sqlite3_stmt* s : {sel, upd, del, ins, serial}) sqlite3_finalize(s);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

void BM_Conversion(benchmark::State& state) {
    root();
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        p2900::convert_failed_transfers(selection());
    }
}
void BM_Notices(benchmark::State& state) {
    root();
    for (auto _ : state) {
        p2900::NoticeInput in;
        in.selection = selection();
        in.hide_reasons = state.range(0);
        p2900::write_failure_notices(in);
    }
}
BENCHMARK(BM_Conversion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Notices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConversionAndNotices)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConversionAndFirstRoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareFirstRoad)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    runs.row("failed transfers: conversion + notices (2900)", "BM_ConversionAndNotices", "BM_BareLoop", 2.0, 300);
    runs.row("failed transfers: conversion + first-road slips (2900)", "BM_ConversionAndFirstRoad", "BM_BareFirstRoad", 2.0, 300);
    return kiv::bench::exit_code();
}
