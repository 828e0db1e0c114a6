// Transfer receipts of one collection: 3,000 students with 15 items composed
// into KIV2800_tmp with computer serials stored on their payments, standard
// and itemized, and read back for the print, in one transaction, against a bare
// prepared-statement loop on SQLite writing the same rows and serials and reading
// the same columns back (the floor); and 3,000 rows of the one-part receipt laid
// out into the page model.
#include "db/database.h"
#include "db/schema.h"
#include "kiv2800_core.h"
#include "kiv2800_layouts.h"
#include "slips/receipt_rows.h"

#include "bare.h"
#include "reads.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace kiv;

constexpr int students = 3000;
constexpr int items = 15;
const QDate day(2013, 6, 20);

QString student(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

// Builds the 45,000 rows once and shares them, student by student and item by item. They stand in
// for rows read from a database, which is why fresh_copy seeds payments but no payment items.
const QList<p2800::TransferRow>& selection() {
    static const QList<p2800::TransferRow> rows = [] {
        QList<p2800::TransferRow> out;
        for (int i = 1; i <= students; ++i)
            for (int k = 1; k <= items; ++k) {
                p2800::TransferRow r;
                r.stdid = student(i);
                // Blocks of 500 make a grade and blocks of 25 a class. Student 1234 counts as 1233
                // from zero: grade 3, class 10 (233 / 25 is 9) and seat 9. Ascending numbers are
                // therefore also in grade, class and seat order.
                r.grade = 1 + (i - 1) / 500;
                r.clsid = 1 + (i - 1) % 500 / 25;
                r.seatno = 1 + (i - 1) % 25;
                r.stdname = QStringLiteral("學生");
                r.fee = 20;
                r.payday = QDate(2013, 6, 26);
                r.itemid = k;
                r.itemname = QStringLiteral("費用%1").arg(k);
                // The fifteen amounts add up to 12,000, the PayAmt seeded in fresh_copy.
                r.itemamt = 100 * k;
                out << r;
            }
        return out;
    }();
    return rows;
}

// Returns the path of an untouched database for one run. The model is built on the first call and
// later calls just copy its file, which is far cheaper than seeding again. Run 0 is used for
// preparation outside the loops, while timed runs count from 1.
QString fresh_copy(QTemporaryDir& dir, int run) {
    static QTemporaryDir model_dir;
    static QString model;
    if (model.isEmpty()) {
        model = model_dir.filePath(QStringLiteral("model.mdb"));
        if (const db::Outcome made = db::create_database(model); !made) {
            std::fprintf(stderr, "%s\n", qPrintable(made.description));
            std::abort();
        }
        // Connection and transaction end with this block, so the model is committed and closed
        // before its file is copied.
        db::Connection c(model);
        db::Transaction t(c);
        kiv::bench::exec(
            c, QStringLiteral("insert into KIV2_School (SchName, Flow_abc, Flow_number, TranNote) values ('x', 'A', 0, ?)"),
            {QStringLiteral("本收據請妥善保存")});
        for (int i = 1; i <= students; ++i)
            kiv::bench::exec(
                c,
                QStringLiteral("insert into KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayWay, PayStas)"
                               " values (?, ?, 1, 12000, 20, '1', '1', 1)"),
                {student(i), day});
        kiv::bench::commit(t);
    }
    const QString path = dir.filePath(QStringLiteral("run%1.mdb").arg(run));
    // QFile::copy does not overwrite, so a file left under the same run number has to go first.
    QFile::remove(path);
    QFile::copy(model, path);
    return path;
}

// Both families get the same input, so their timings differ by the composition alone. The day and
// group must match the seeded payments, on which the serials are stored.
p2800::ComposeInput input(p2800::Family family) {
    p2800::ComposeInput in;
    in.rows = selection();
    in.family = family;
    in.serial_mode = slips::SerialMode::Computer;
    in.prefix_box = QStringLiteral("A");
    in.number_box = QStringLiteral("1");
    for (int k = 1; k <= items; ++k) in.listed_items << k;
    in.ticked_items = {11, 12, 13, 14, 15};
    in.tranday = day;
    in.grpid = 1;
    in.tran_note = QStringLiteral("本收據請妥善保存");
    return in;
}

void compose_run(benchmark::State& state, p2800::Family family) {
    QTemporaryDir dir;
    int run = 0;
    const p2800::ComposeInput in = input(family);
    for (auto _ : state) {
        // A composition changes the payments it numbers, so each round needs its own copy; making
        // it is kept out of the timing.
        state.PauseTiming();
        const QString path = fresh_copy(dir, ++run);
        state.ResumeTiming();
        db::Connection c(path);
        const p2800::ComposeResult r = p2800::compose(c, in);
        // One receipt per student is expected, whichever family is composed.
        if (!r.ok() || r.receipts != students) state.SkipWithError(qPrintable(r.ending.text));
    }
    state.SetItemsProcessed(state.iterations() * students);
}

void BM_StandardReceipts(benchmark::State& state) { compose_run(state, p2800::Family::Standard); }
void BM_ItemizedReceipts(benchmark::State& state) { compose_run(state, p2800::Family::Itemized); }

// Binds one composed value by its kind: null as NULL, a string as UTF-8 text, and anything else
// through toLongLong, so other values are expected to be whole numbers. keep is the caller's
// buffer, reused from call to call.
void bind(sqlite3_stmt* s, int i, const QVariant& v, QByteArray& keep) {
    if (v.isNull())
        sqlite3_bind_null(s, i);
    else if (v.typeId() == QMetaType::QString) {
        keep = v.toString().toUtf8();
        sqlite3_bind_text(s, i, keep.constData(), int(keep.size()), SQLITE_TRANSIENT);
    } else
        sqlite3_bind_int64(s, i, v.toLongLong());
}

// The rows a composition writes, read back once so the floor only writes.
QList<QVariantList> composed_rows(QTemporaryDir& dir, p2800::Family family, QStringList* columns) {
    db::Connection c(fresh_copy(dir, 0));
    if (p2800::compose(c, input(family)).ending.failed) return {};
    *columns = slips::ReceiptWriter::column_names(family == p2800::Family::Standard ? slips::ReceiptColumns::Standard
                                                                                    : slips::ReceiptColumns::Itemized);
    // The names returned through columns also drive this select, so position p in a row belongs to
    // column p. bare_run builds its insert from the same list and can bind by position.
    return db::select_rows(c, QStringLiteral("select %1 from KIV2800_tmp").arg(columns->join(QLatin1Char(','))), {},
                           bench::read_ok());
}

void bare_run(benchmark::State& state, p2800::Family family) {
    QTemporaryDir dir;
    int run = 0;
    QStringList cols;
    // The rows to write are composed ahead of the loop, so the floor is not charged for working
    // them out.
    const QList<QVariantList> values = composed_rows(dir, family, &cols);
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    const QByteArray insert = QStringLiteral("insert into KIV2800_tmp (%1) values (%2)")
                                  .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                  .toUtf8();
    const QByteArray update = "update KIV8_Payment set flow_number = ? where StdID = ? and TranDay = ? and GrpID = ?";
    const QByteArray day_text = day.toString(Qt::ISODate).toUtf8();
    // Where the serial sits in a row; it separates receipts from filler rows below.
    const int autonum = int(cols.indexOf(QStringLiteral("autonum")));
    const QByteArray read = bench::read_back_sql(
        slips::ReceiptWriter::printed_columns(family == p2800::Family::Standard ? slips::ReceiptColumns::Standard
                                                                                : slips::ReceiptColumns::Itemized),
        "KIV2800_tmp");
    bench::clear_floor_error();
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray path = QFile::encodeName(fresh_copy(dir, ++run));
        state.ResumeTiming();
        sqlite3* h = nullptr;
        // Without the create flag a missing copy is an error instead of a new, empty database.
        sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        // Takes the write lock at once rather than at the first change.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "delete from KIV2800_tmp", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_stmt* upd = nullptr;
        sqlite3_prepare_v2(h, insert.constData(), -1, &ins, nullptr);
        sqlite3_prepare_v2(h, update.constData(), -1, &upd, nullptr);
        QByteArray keep, serial;
        int s = 0;
        for (int i = 0; i < values.size(); ++i) {
            // Each parameter is bound again for each row, nulls included, so no value of the
            // previous row survives the reset.
            for (int p = 0; p < values[i].size(); ++p) bind(ins, p + 1, values[i][p], keep);
            if (sqlite3_step(ins) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(ins);
            if (values[i][autonum].isNull()) continue;  // a filler row
            serial = values[i][autonum].toString().toUtf8();
            // s counts the rows that carry a serial, and the nth of them is credited to student n:
            // the first updates the payment of 40001. Filler rows must not advance it, or later
            // serials would land on the wrong student.
            const QByteArray id = student(++s).toUtf8();
            sqlite3_bind_text(upd, 1, serial.constData(), int(serial.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(upd, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(upd, 3, day_text.constData(), int(day_text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(upd, 4, 1);
            if (sqlite3_step(upd) != SQLITE_DONE) state.SkipWithError("update failed");
            sqlite3_reset(upd);
        }
        // The last number used, equal to students; the literal has to follow if that constant
        // changes.
        sqlite3_exec(h, "update KIV2_School set Flow_number = 3000", nullptr, nullptr, nullptr);
        sqlite3_finalize(ins);
        sqlite3_finalize(upd);
        // Read within the transaction, as the composition does for the print. The count includes
        // filler rows, since they were inserted too.
        if (bench::read_back(h, read) != values.size()) state.SkipWithError("read-back failed");
        if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
        sqlite3_close(h);
    }
    state.SetItemsProcessed(state.iterations() * students);
}

void BM_BareStandardLoop(benchmark::State& state) { bare_run(state, p2800::Family::Standard); }
void BM_BareItemizedLoop(benchmark::State& state) { bare_run(state, p2800::Family::Itemized); }

void BM_Kiv2800R1_3000_rows_to_pages(benchmark::State& state) {
    QTemporaryDir dir;
    // The rows as the composition hands them to the layout.
    db::Connection c(fresh_copy(dir, 0));
    const p2800::ComposeResult composed = p2800::compose(c, input(p2800::Family::Standard));
    if (!composed.ok()) {
        state.SkipWithError(qPrintable(composed.ending.text));
        return;
    }
    // A reference into composed, which therefore has to live as long as the loop.
    const db::RowTable& rows = composed.composed;
    report::forms::ReceiptContext cx;
    cx.school = QVariantMap{{QStringLiteral("SchName"), QStringLiteral("測試國民小學")},
                            {QStringLiteral("print_select"), 2},
                            {QStringLiteral("Presidet"), QStringLiteral("王大明")}};
    // The collection day in the ROC calendar: 2013 - 1911 = 102.
    cx.tranday_text = QStringLiteral("102/06/20");
    for (auto _ : state) {
        // Opening the receipt is timed along with laying it out.
        const p2800::OpenedReceipt o = p2800::open_receipt(QStringLiteral("Kiv2800R1"), cx);
        if (!o.report) {
            state.SkipWithError(qPrintable(o.report.outcome().description));
            // Without a report there is nothing to lay out, so the loop must be left before the
            // pointer is used.
            break;
        }
        const report::Document doc = o.report->run_table(rows);
        benchmark::DoNotOptimize(doc.pages.size());
    }
    state.SetItemsProcessed(state.iterations() * students);
}

// Each composition is registered next to its floor with the same number of rounds, so the two are
// measured under like conditions.
BENCHMARK(BM_StandardReceipts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareStandardLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ItemizedReceipts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareItemizedLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Kiv2800R1_3000_rows_to_pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints the ratios of the compositions to their floors after the table.
}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which reads the variable when constructed; a value already
    // set wins over offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);  // the page model measures text with fonts
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    // These rows draw on the timings gathered in runs, so they follow the run. Each names a
    // composition and the floor it is compared with.
    runs.row("standard receipts (2800)", "BM_StandardReceipts", "BM_BareStandardLoop", 2.0, 300);
    runs.row("itemized receipts (2800)", "BM_ItemizedReceipts", "BM_BareItemizedLoop", 2.0, 300);
    runs.row("3,000 rows to pages (Kiv2800R1)", "BM_Kiv2800R1_3000_rows_to_pages", "", 0, 2000);
    return kiv::bench::exit_code();
}
