// Counter slips of one collection: 3,000 students with 15 items, their slip
// rows, payment locks and computer serials in one transaction through the slip
// layer, against a bare prepared-statement loop on SQLite writing the same rows
// and updates (the floor). The same run with program 3500's options (store
// section, post-office deadline, split rows) is measured against the same floor,
// and program 3900's receipt reprint (paid ways, no store columns) against a
// floor writing its columns.
#include "db/database.h"
#include "db/schema.h"
#include "slips/rows.h"
#include "slips/serial.h"

#include "reads.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>

namespace {

using namespace kiv;

constexpr int students = 3000;
constexpr int items = 15;
const QDate day(2024, 9, 1);

// i = 7 gives 40007. The selection, the payment rows and the floor's updates all take their ids
// from here, which is what lets the updates find their rows.
QString student(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

// The selection rows of the run, as the payment query gives them.
const QList<slips::SelectionRow>& selection() {
    // Made once: 3,000 x 15 = 45,000 rows. A student's rows stay together and the students ascend,
    // because the floor pairs its i-th slip, counted from 0, with student(i + 1).
    static const QList<slips::SelectionRow> rows = [] {
        QList<slips::SelectionRow> out;
        for (int i = 1; i <= students; ++i)
            for (int k = 1; k <= items; ++k) {
                slips::SelectionRow r;
                r.stdid = student(i);
                r.grade = 1 + i % 6;
                r.clsid = 1 + i / 100;
                r.seatno = i;
                r.grpid = 1;
                r.stdname = QStringLiteral("學生");
                r.tranday = day;
                r.fee = 20;
                r.atm_fee = 10;
                r.pay_way = QStringLiteral("2");
                r.itemid = k;
                r.itemname = QStringLiteral("費用%1").arg(k);
                // The 15 amounts add up to 100 x 120 = 12000, the PayAmt of the payment rows in
                // fresh_copy; the fee and pay way match those rows too.
                r.itemamt = 100 * k;
                out << r;
            }
        return out;
    }();
    return rows;
}

// Gives each run its own untouched database: the seeded model is made on the first call, and later
// calls only copy it. On a reused file a second run would start from payments already locked and a
// counter already moved.
QString fresh_copy(QTemporaryDir& dir, int run) {
    static QTemporaryDir model_dir;
    static QString model;
    if (model.isEmpty()) {
        model = model_dir.filePath(QStringLiteral("model.mdb"));
        if (const db::Outcome made = db::create_database(model); !made) {
            std::fprintf(stderr, "%s\n", qPrintable(made.description));
            std::abort();
        }
        // The connection closes at the end of this block, so the model is committed and closed
        // before it is copied.
        db::Connection c(model);
        db::Transaction t(c);
        kiv::bench::exec(c, QStringLiteral("insert into KIV2_School (SchName, Flow_abc, Flow_number) values ('x', 'A', 0)"));
        for (int i = 1; i <= students; ++i)
            kiv::bench::exec(
                c,
                QStringLiteral("insert into KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas) values (?, "
                               "?, 1, 12000, 20, '2', 0)"),
                {student(i), day});
        kiv::bench::commit(t);
    }
    const QString path = dir.filePath(QStringLiteral("run%1.mdb").arg(run));
    // QFile::copy does not overwrite, so a file left under the same run number has to go first.
    QFile::remove(path);
    QFile::copy(model, path);
    return path;
}

// Shared by the layer and the floor, so both do the same update. The values are bound in the order
// serial, student, day, group.
const QString serial_sql =
    QStringLiteral("update KIV8_Payment set lock_data = '1', flow_number = ? where StdID = ? and TranDay = ? and GrpID = ?");

// Program 3500's options: a store school with the post-office deadline, item-split
// rows whose store barcode 2 leads with the postal barcode's start.
slips::SlipContext context(bool p3500) {
    slips::SlipContext cx;
    cx.unitno = QStringLiteral("0000");
    if (p3500) {
        cx.unitno = QStringLiteral("5310");
        cx.use_cvs = true;
        cx.post_deadline = true;
        cx.deadline = day.addDays(20);
        cx.deadline_post = day.addDays(25);
        cx.split_store_code_leads = true;
    }
    return cx;
}

slips::WriteColumns reprint_columns() {
    slips::WriteColumns w = slips::WriteColumns::all_items();
    w.store = false;
    return w;
}

slips::Placement placement(bool p3500) {
    if (!p3500) return slips::Placement::all_items();
    QList<qint64> listed;
    QSet<qint64> ticked;
    for (int k = 1; k <= items; ++k) {
        listed << k;
        if (k > 8) ticked << k;
    }
    return slips::Placement::split(listed, ticked);
}

// One iteration is a whole collection on a fresh database: for each student take a serial, build
// the slip, write it and lock the payment, then close the serial run and commit. Only the copying
// of the database is kept out of the time.
void run_layer(benchmark::State& state, bool p3500, bool reprint = false) {
    QTemporaryDir dir;
    int run = 0;
    selection();  // the input rows are made once, outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = fresh_copy(dir, ++run);
        state.ResumeTiming();
        db::Connection c(path);
        db::Transaction t(c);
        slips::SerialRun serial(slips::SerialMode::Computer, QString(), QString());
        kiv::bench::require(serial.prepare(c), QStringLiteral("serial prepare"));
        slips::SlipWriter writer(c, reprint ? reprint_columns()
                                    : p3500 ? slips::WriteColumns::split()
                                            : slips::WriteColumns::all_items());
        kiv::bench::require(writer.clear(), QStringLiteral("slip table clear"));
        slips::SlipContext cx = context(p3500);
        if (reprint) cx.policy.fee_rule = slips::FeeRule::Reprint;
        const slips::Placement where = placement(p3500);
        const auto& rows = selection();
        for (const slips::StudentSpan& span : slips::student_spans(rows)) {
            const slips::SelectionRow& f = rows[span.begin];
            slips::SerialRun::RowSerial sn;
            // The serial is taken before the slip is built, because its text goes into both the
            // slip and the payment row.
            kiv::bench::require(serial.next(c, f.flow_number, f.stdid, &sn), QStringLiteral("serial next"));
            const auto slip = slips::build_slip(rows, span, cx, where, sn.text);
            // The tests stop at the first failure, so a slip that was not built is never
            // dereferenced. The break leaves only the student loop: close and commit still run on
            // this run's copy, and the skipped benchmark makes exit_code() return 1.
            if (!slip || !writer.write(*slip) || !db::exec(c, serial_sql, {sn.text, f.stdid, f.tranday, f.grpid})) {
                state.SkipWithError("slip run failed");
                break;
            }
        }
        kiv::bench::require(serial.close(c), QStringLiteral("serial close"));
        if (!t.commit()) state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * students);
}

void BM_SlipLayer(benchmark::State& state) { run_layer(state, false); }
void BM_SlipLayer3500(benchmark::State& state) { run_layer(state, true); }
void BM_ReprintLayer(benchmark::State& state) { run_layer(state, false, true); }

// Binds a null, a text or a whole number, so the values may hold nothing else. SQLITE_TRANSIENT
// has SQLite copy the text, which lets the caller reuse one keep for all columns.
void bind(sqlite3_stmt* s, int i, const QVariant& v, QByteArray& keep) {
    if (v.isNull())
        sqlite3_bind_null(s, i);
    else if (v.typeId() == QMetaType::QString) {
        keep = v.toString().toUtf8();
        sqlite3_bind_text(s, i, keep.constData(), int(keep.size()), SQLITE_TRANSIENT);
    } else
        sqlite3_bind_int64(s, i, v.toLongLong());
}

// Builds the slips and serials ahead of the timing with the same slip code, then times only the
// raw SQLite work. The ratio therefore shows what the layer adds: building, numbering and its own
// way through the database.
void bare_loop(benchmark::State& state, const slips::WriteColumns& columns, bool reprint) {
    QTemporaryDir dir;
    int run = 0;
    // The same rows, made once: the floor only writes.
    QList<QVariantList> values;
    QList<QByteArray> serials;
    {
        // Run number 0 belongs to this scratch copy; the timed runs start at 1.
        db::Connection scratch(fresh_copy(dir, 0));
        slips::SlipWriter w(scratch, columns);
        slips::SlipContext cx;
        cx.unitno = QStringLiteral("0000");
        if (reprint) cx.policy.fee_rule = slips::FeeRule::Reprint;
        const auto& rows = selection();
        int n = 0;
        for (const slips::StudentSpan& span : slips::student_spans(rows)) {
            serials << slips::serial_text(QStringLiteral("A"), ++n).toUtf8();
            values << w.values(
                *slips::build_slip(rows, span, cx, slips::Placement::all_items(), QString::fromUtf8(serials.last())));
        }
    }
    const QStringList cols = slips::column_list(columns);
    QStringList marks;
    // One mark per column, so three columns would give ?,?,?. Binding goes by position, so
    // values() and column_list() have to keep the same order.
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    const QByteArray insert = QStringLiteral("insert into KIV3500_tmp (%1) values (%2)")
                                  .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                  .toUtf8();
    const QByteArray update = serial_sql.toUtf8();
    // Has to match TranDay as stored: an update that finds no row still ends in SQLITE_DONE and
    // would count as done.
    const QByteArray dayText = day.toString(Qt::ISODate).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray path = QFile::encodeName(fresh_copy(dir, ++run));
        state.ResumeTiming();
        sqlite3* h = nullptr;
        sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        // One transaction around all the rows, as the layer has; without it SQLite would commit
        // each statement by itself.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "delete from KIV3500_tmp", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_stmt* upd = nullptr;
        sqlite3_prepare_v2(h, insert.constData(), -1, &ins, nullptr);
        sqlite3_prepare_v2(h, update.constData(), -1, &upd, nullptr);
        QByteArray keep;
        for (int i = 0; i < values.size(); ++i) {
            for (int p = 0; p < values[i].size(); ++p) bind(ins, p + 1, values[i][p], keep);
            if (sqlite3_step(ins) != SQLITE_DONE) state.SkipWithError("insert failed");
            // A stepped statement has to be reset before it takes new values. Old bindings survive
            // the reset, so each round sets all of them again.
            sqlite3_reset(ins);
            const QByteArray id = student(i + 1).toUtf8();
            sqlite3_bind_text(upd, 1, serials[i].constData(), int(serials[i].size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(upd, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(upd, 3, dayText.constData(), int(dayText.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(upd, 4, 1);
            if (sqlite3_step(upd) != SQLITE_DONE) state.SkipWithError("update failed");
            sqlite3_reset(upd);
        }
        // The counter's end after one serial per student. The literal does not follow the students
        // constant and has to be changed with it.
        sqlite3_exec(h, "update KIV2_School set Flow_number = 3000", nullptr, nullptr, nullptr);
        // Both are finalized before the close, since sqlite3_close refuses while statements are
        // still open.
        sqlite3_finalize(ins);
        sqlite3_finalize(upd);
        if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
        sqlite3_close(h);
    }
    state.SetItemsProcessed(state.iterations() * students);
}

void BM_BareSlipLoop(benchmark::State& state) { bare_loop(state, slips::WriteColumns::all_items(), false); }
void BM_BareReprintLoop(benchmark::State& state) { bare_loop(state, reprint_columns(), true); }

// Runs keeps each time in the unit set here and hands it on as ms, so the unit has to stay
// kMillisecond.
BENCHMARK(BM_SlipLayer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SlipLayer3500)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareSlipLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReprintLayer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareReprintLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints the ratio of the layer to the floor after the table.
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    // The names must equal the function names; Runs cuts off "/iterations:5" before it stores
    // them. Both goals count: 250 ms against a floor of 100 is a ratio of 2.5, not met although it
    // is below 300. If a filter leaves out only the floor, the row says floor failed.
    runs.row("slip rows (3600)", "BM_SlipLayer", "BM_BareSlipLoop", 2.0, 300);
    runs.row("slip rows, store and split (3500)", "BM_SlipLayer3500", "BM_BareSlipLoop", 2.0, 300);
    runs.row("reprint rows (3900)", "BM_ReprintLayer", "BM_BareReprintLoop", 2.0, 300);
    // A goal not met still exits with 0; a failed run or floor gives 1.
    return kiv::bench::exit_code();
}
