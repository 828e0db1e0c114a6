// Transfer notices of one collection: 3,000 students with 15 items written as
// notice rows in one transaction through program 2310's core, against a bare
// prepared-statement loop on SQLite reading the same payment rows and
// inserting the same number of rows (the floor); and 1,000 notices of the
// all-items layout to PDF (set-up, page model, file), which should take under 2 s.
#include "kiv2310_core.h"

#include "db/database.h"
#include "report/forms/notice_setup.h"
#include "report/painter.h"
#include "slips/rows.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reads.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace kiv;

// root() seeds this many payments and BM_Notices demands exactly as many rows back. items must not
// exceed slips::kPlaces, because the bare loop uses its item counter as an index into lists of
// that length.
constexpr int students = 3000;
constexpr int items = 15;
const QDate day(2024, 9, 1);

// The number is padded to four digits, so 7 gives 40007 and 3000 gives 43000; ids keep one width
// and stay distinct up to 9999.
QString student(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

// Seeds on the first call and hands back the same root afterwards. Each benchmark calls it ahead
// of its timed loop, so the more than 51,000 inserts are not measured.
test::TempRoot& root() {
    static test::TempRoot r;
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        db::Connection c;
        db::Transaction t(c);
        kiv::bench::exec(c, QStringLiteral("insert into KIV2_School (SchName, Annual, Term, mast1, Presidet, InfoNote) values"
                                           " ('示範國民小學', '113', '一', '校長', '林大同', '請於轉帳日前存入足額')"));
        kiv::bench::exec(c, QStringLiteral("insert into KIV10_Agency (TranDay, GrpID, PayStas, TranFee) values (?, 1, 0, 15)"),
                         {day});
        for (int k = 1; k <= items; ++k)
            kiv::bench::exec(c, QStringLiteral("insert into KIV4_Item (ItemID, ItemName) values (?, ?)"),
                             {k, QStringLiteral("費用%1").arg(k)});
        for (int i = 1; i <= students; ++i) {
            // Student 250 gets grade 5, class 3 and seat 50. The grade changes from one number to
            // the next, so the order by grade, class and seat differs from the order of insertion
            // and the sort has work to do.
            kiv::bench::exec(
                c,
                QStringLiteral("insert into KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark, Deposit, OffNo,"
                               " AcctNo, AcctID) values (?, ?, ?, ?, '學生', 0, 0, 'P', '0040562', '7654321', 'F228193746')"),
                {student(i), 1 + i % 6, 1 + i / 100, i % 100});
            // PayAmt agrees with the items below: 100 times the sum of 1 to 15 is 12000. PreWay
            // '1', PayStas 0 and the student's DelMark 0 are what the floor's where clause asks
            // for, so all seeded students are selected.
            kiv::bench::exec(c,
                             QStringLiteral("insert into KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas)"
                                            " values (?, ?, 1, 12000, 15, '1', 0)"),
                             {student(i), day});
            for (int k = 1; k <= items; ++k)
                kiv::bench::exec(
                    c, QStringLiteral("insert into KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) values (?, ?, 1, ?, ?)"),
                    {student(i), day, k, 100 * k});
        }
        if (!t.commit()) std::abort();
    }
    return r;
}

// Shared by the notice, selection and PDF benchmarks, so that they select the same payments;
// settings not named here keep their defaults.
p2310::NoticeInput input() {
    p2310::NoticeInput in;
    in.selection.tranday = day;
    in.add_fee = true;
    return in;
}

void BM_Notices(benchmark::State& state) {
    root();
    for (auto _ : state) {
        const p2310::FlowResult f = p2310::write_transfer_notices(input());
        // The 45,000 item rows must come out as one row per student.
        if (!f.ready || f.rows != students) state.SkipWithError("notices failed");
    }
}

// The floor: the same payment rows read and the same rows, column for column,
// inserted in one transaction with raw prepared statements, then read back in
// the order they were written as the print reads them.
void BM_BareLoop(benchmark::State& state) {
    // Going through root() makes sure the database is seeded before it is opened by path. The work
    // from here to the loop only prepares texts and indexes and is not timed.
    const QByteArray path = root().file(QStringLiteral("mdb/KIV.mdb")).toUtf8();
    const QByteArray d = day.toString(Qt::ISODate).toUtf8();
    const QStringList columns = slips::column_list(slips::notice_columns());
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QByteArray insert = QStringLiteral("insert into KIV3500_tmp (%1) values (%2)")
                                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                                  .toUtf8();
    // SQLite numbers parameters from 1 while indexOf counts from 0, hence the added one. A name
    // that is not in the list gives 0, which is no valid parameter.
    auto at = [&](const QString& name) { return int(columns.indexOf(name)) + 1; };
    const int grade = at(QStringLiteral("Grade")), cls = at(QStringLiteral("Clsid")), seat = at(QStringLiteral("Seatno"));
    const int name = at(QStringLiteral("Stdname")), total = at(QStringLiteral("Totalamt"));
    QList<int> item_names, item_amounts, texts, zeros;
    for (int i = 1; i <= slips::kPlaces; ++i) {
        item_names << at(QStringLiteral("itemname%1").arg(i));
        item_amounts << at(QStringLiteral("itemamt%1").arg(i));
    }
    // Gives the remaining parameters a source: columns beginning with Stotalamt are written as 0,
    // the others take the student id as filler. The row is as wide as a notice row without its
    // texts being worked out.
    for (int k = 1; k <= int(columns.size()); ++k) {
        if (k == grade || k == cls || k == seat || k == name || k == total || item_names.contains(k) || item_amounts.contains(k))
            continue;
        (columns[k - 1].startsWith(QLatin1String("Stotalamt")) ? zeros : texts) << k;
    }
    const QByteArray read = bench::read_back_sql(slips::SlipWriter::printed_columns(), "KIV3500_tmp", ", rowid");
    bench::clear_floor_error();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(path.constData(), &db);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *sel = nullptr, *del = nullptr, *ins = nullptr;
        sqlite3_prepare_v2(db,
                           "select s.StdID, s.Grade, s.ClsID, s.SeatNo, p.GrpID, g.Grade_name, k.ClsID_name, s.StdName,"
                           " s.Deposit, s.OffNo, s.AcctNo, s.GiroNo, s.AcctID, p.TranDay, p.Fee, i.ItemID, t.ItemName,"
                           " i.ItemAmt from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID join KIV9_PayItem i"
                           " on i.StdID = p.StdID and i.TranDay = p.TranDay and i.GrpID = p.GrpID left join KIV4_Item t"
                           " on t.ItemID = i.ItemID left join KIV11_Class k on k.Grade = s.Grade and k.ClsID = s.ClsID"
                           " left join KIV15_Grade g on g.Grade = s.Grade where p.TranDay = ? and p.PreWay = '1' and"
                           " p.PayStas = 0 and p.PayAmt > 0 and i.ItemAmt <> 0 and s.DelMark = 0 order by s.Grade,"
                           " s.ClsID, s.SeatNo, s.StdID, p.GrpID, i.ItemID",
                           -1, &sel, nullptr);
        sqlite3_prepare_v2(db, "delete from KIV3500_tmp", -1, &del, nullptr);
        sqlite3_prepare_v2(db, insert.constData(), -1, &ins, nullptr);
        sqlite3_bind_text(sel, 1, d.constData(), -1, SQLITE_STATIC);
        // The table is emptied inside the transaction, so the read-back at the end meets just this
        // round's rows.
        sqlite3_step(del);
        // These three describe the student being gathered: the id, the next free item place and
        // the amounts so far. An empty id means no student has been started.
        QByteArray current;
        int slot = 0;
        sqlite3_int64 sum = 0;
        // Writes the gathered student, whose total is known only once the last item has been read.
        // On the first row, or when nothing was selected, current is empty and nothing is written.
        auto flush = [&] {
            if (current.isEmpty()) return;
            sqlite3_bind_int64(ins, total, sum);
            // Places without an item get an empty name; their amounts stay unbound and go in as
            // NULL.
            for (int k = slot; k < slips::kPlaces; ++k) sqlite3_bind_text(ins, item_names[k], "", 0, SQLITE_STATIC);
            for (int k : texts) sqlite3_bind_text(ins, k, current.constData(), -1, SQLITE_TRANSIENT);
            for (int k : zeros) sqlite3_bind_int64(ins, k, 0);
            sqlite3_step(ins);
            sqlite3_reset(ins);
            // A reset keeps the bound values, so without this call a student with fewer items
            // would inherit amounts from the one before.
            sqlite3_clear_bindings(ins);
        };
        // The grouping relies on the order by: a student's items arrive next to each other, so a
        // new id means the previous student is complete.
        while (sqlite3_step(sel) == SQLITE_ROW) {
            const QByteArray id(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)));
            if (id != current) {
                flush();
                current = id;
                slot = 0;
                sum = 0;
                sqlite3_bind_int64(ins, grade, sqlite3_column_int64(sel, 1));
                sqlite3_bind_int64(ins, cls, sqlite3_column_int64(sel, 2));
                sqlite3_bind_int64(ins, seat, sqlite3_column_int64(sel, 3));
                // The text belongs to sel and is gone at its next step, but ins runs only after
                // the student's last item, so SQLite must take a copy.
                sqlite3_bind_text(ins, name, reinterpret_cast<const char*>(sqlite3_column_text(sel, 7)), -1, SQLITE_TRANSIENT);
            }
            const sqlite3_int64 amt = sqlite3_column_int64(sel, 17);
            sum += amt;
            sqlite3_bind_text(ins, item_names[slot], reinterpret_cast<const char*>(sqlite3_column_text(sel, 16)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(ins, item_amounts[slot], amt);
            ++slot;
        }
        // No change of id follows the last student, so that row has to be written here.
        flush();
        // Statements must be finalized before sqlite3_close, which refuses to close a connection
        // that still has some.
        for (sqlite3_stmt* st : {sel, del, ins}) sqlite3_finalize(st);
        if (bench::read_back(db, read) <= 0) state.SkipWithError("read-back failed");
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

void BM_Kiv2310R1_1000_notices_to_pdf(benchmark::State& state) {
    root();
    const p2310::FlowResult flow = p2310::write_transfer_notices(input());
    if (!flow.ready) std::abort();
    db::Connection c;
    // The notices are written once, outside the timing; the loop below lays out the first 1,000 of
    // the rows returned for the print.
    const db::RowTable rows = flow.printed.first(1000);
    const QVariantMap school = db::select(c, QStringLiteral("select * from KIV2_School"), {}, bench::read_ok()).value(0);
    QTemporaryDir dir;
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The layout is opened anew in each round, because set-up counts towards the measured
        // time.
        const auto r = report::forms::open_notice(QStringLiteral("Kiv2310R1"), {school, true, QString(), QString()});
        if (!r) {
            std::fprintf(stderr, "%s\n", qPrintable(r.outcome().description));
            std::abort();
        }
        const report::Document doc = r->run_table(rows);
        if (const db::Outcome written = report::write_pdf(doc, dir.filePath("notices.pdf")); !written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.description));
            std::abort();
        }
        benchmark::DoNotOptimize(doc.pages.size());
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    state.counters["notices"] = double(rows.size());
    // Average milliseconds per round as a share of two seconds: two rounds taking 3,000 ms
    // together give 1500 / 2000 = 0.75, and a value above 1 means the target was missed.
    state.counters["of_2s"] = ms / double(state.iterations()) / 2000.0;
}

// The two reads of the selection alone, for where the time goes.
void BM_SelectionOnly(benchmark::State& state) {
    root();
    for (auto _ : state) {
        // Opening the connection is inside the timing.
        db::Connection c;
        benchmark::DoNotOptimize(p2310::select_transfer_payments(c, input().selection).value().size());
    }
}
// A fixed iteration count also spares the trial calls the library would make to find one, so
// set-up ahead of a loop is done once.
BENCHMARK(BM_SelectionOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Notices)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Kiv2310R1_1000_notices_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform when constructed, so the variable has to be set first. A
    // value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    // The rows can be asked for only after the run, which fills runs. The strings repeat the
    // registered function names and must change with them; the PDF row has no floor, so that name
    // is empty.
    runs.row("notice rows (2310)", "BM_Notices", "BM_BareLoop", 2.0, 500);
    runs.row("1,000 notices to PDF (Kiv2310R1)", "BM_Kiv2310R1_1000_notices_to_pdf", "", 0, 2000);
    return kiv::bench::exit_code();
}
