// Program 4100 on a school of 3,000 students with 15 items each: posting every
// payment as paid in cash, and composing the cash receipts of all of them with
// computer serials and reading them back for the print. Each against a bare
// prepared-statement loop on SQLite writing the same rows and updates (and
// reading the same columns back) in one transaction (the floor).
#include "app/session.h"
#include "db/database.h"
#include "kiv4100_core.h"
#include "slips/receipt_rows.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reads.h"
#include "reporter.h"
#include "roots.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace kiv;

// These two sizes also fix literals further down: PayAmt 15000 is 15 items of 1000 each, and the
// bare receipt loop leaves Flow_number at 3000. Change them together.
constexpr int students = 3000;
constexpr int items = 15;
const QDate day(2024, 9, 1);

// The number is padded to four digits behind a leading 4, so 1 gives "40001" and 3000 gives
// "43000". All ids have five characters and sort as text in the order of their numbers.
QString student(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

// Runs one statement on a connection of its own and ends the process when it fails, so no
// benchmark is measured on a database that was only partly reset. unpay() and pay_all() go through
// it; the seeding in school() keeps to its one open connection instead.
void exec(const QString& sql, const QVariantList& params = {}) {
    db::Connection c;
    const db::Outcome o = db::exec(c, sql, params);
    if (!o) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(o.description));
        std::abort();
    }
}

// Builds the database on the first call and hands the same root to every later one, so all four
// benchmarks work on one file. What one of them leaves in the tables is still there for the next,
// which is why each round starts with unpay() or pay_all().
test::TempRoot& school() {
    static test::TempRoot* root = [] {
        auto* r = kiv::bench::new_root();
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        db::Connection c;
        // One transaction holds all the inserts, about 51,000 rows (3,000 students, 3,000
        // payments, 45,000 items). Without it SQLite would commit each row by itself.
        db::Transaction t(c);
        kiv::bench::exec(c, QStringLiteral("insert into KIV10_Agency (TranDay, GrpID, PayStas) values (?, 1, 0)"), {day});
        for (int k = 1; k <= items; ++k)
            kiv::bench::exec(c, QStringLiteral("insert into KIV4_Item (ItemID, ItemName) values (?, ?)"),
                             {k, QStringLiteral("項目%1").arg(k)});
        for (int i = 1; i <= students; ++i) {
            // The integer divisions give every student a place of their own: 6 grades of 10
            // classes of 50 seats make 3,000. Number 551, for example, gets grade 1 + 550 / 500 =
            // 2, class 1 + 11 % 10 = 2 and seat 1 + 550 % 50 = 1.
            kiv::bench::exec(
                c,
                QStringLiteral("insert into KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, DelMark) values (?, ?, ?, ?, "
                               "'王小明', 0)"),
                {student(i), 1 + (i - 1) / 500, 1 + ((i - 1) / 50) % 10, 1 + (i - 1) % 50});
            // The key (student, day, group 1), the amount and PreWay '2' are repeated in ticked(),
            // which describes these same payments to post_cash, so the two must stay equal.
            kiv::bench::exec(
                c,
                QStringLiteral("insert into KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas) values (?, ?, "
                               "1, 15000, 15, '2', 0)"),
                {student(i), day});
            for (int k = 1; k <= items; ++k)
                kiv::bench::exec(
                    c,
                    QStringLiteral("insert into KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) values (?, ?, 1, ?, 1000)"),
                    {student(i), day, k});
        }
        kiv::bench::commit(t);
        return r;
    }();
    return *root;
}

// Puts the payments and their collection back to unpaid before each posting round, so that every
// round has all 3,000 payments to post. The updates need no condition because the database holds
// only this one collection.
void unpay() {
    exec(QStringLiteral("update KIV8_Payment set PayStas = 0, PayWay = null, PayDay = null, flow_number = null"));
    exec(QStringLiteral("update KIV10_Agency set PayStas = 0"));
}

// Brings every payment to the paid state the receipts start from, with no serial yet, and sets the
// school's counter back to 0. Without that a round would start from the serials and the counter
// the round before had left.
void pay_all() {
    exec(QStringLiteral("update KIV8_Payment set PayStas = 1, PayWay = '3', PayDay = ?, flow_number = null"), {day});
    exec(QStringLiteral("update KIV2_School set Flow_abc = 'A', Flow_number = 0"));
}

// Makes the posting's input in memory from the constants, without reading the database. The caller
// does this once, ahead of its loop, so it is not part of the time.
QList<p4100::PostRow> ticked() {
    QList<p4100::PostRow> rows;
    for (int i = 1; i <= students; ++i) {
        p4100::PostRow r;
        r.stdid = student(i);
        r.day = day;
        r.group = 1;
        r.pre_way = QStringLiteral("2");
        r.pay_amt = 15000;
        rows << r;
    }
    return rows;
}

// Opens the same database file the program's own code works on. The caller owns the handle and
// must close it after finalizing its statements.
sqlite3* open_bare() {
    sqlite3* h = nullptr;
    const QByteArray path = QFile::encodeName(school().file(QStringLiteral("mdb/KIV.mdb")));
    sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    return h;
}

void BM_CashPosting(benchmark::State& state) {
    school();
    const auto rows = ticked();
    for (auto _ : state) {
        state.PauseTiming();
        unpay();
        state.ResumeTiming();
        // The connection is opened and closed inside the timed part, as the bare loop does with
        // its handle.
        db::Connection c;
        if (!p4100::post_cash(c, rows, day).ok()) state.SkipWithError("posting failed");
    }
}

void BM_BareCashLoop(benchmark::State& state) {
    school();
    // The date and the ids are converted once, before the loop. They are bound with SQLITE_STATIC,
    // so SQLite keeps only pointers to them and they must stay alive and unchanged while the
    // statements run.
    const QByteArray d = day.toString(Qt::ISODate).toUtf8();
    QList<QByteArray> ids;
    for (int i = 1; i <= students; ++i) ids << student(i).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        unpay();
        state.ResumeTiming();
        sqlite3* h = open_bare();
        // The write lock is taken at once and all 3,001 updates share one commit.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *pay = nullptr, *agency = nullptr;
        sqlite3_prepare_v2(
            h,
            "update KIV8_Payment set PayStas = 1, Pay_record = '1', PayWay = '3', PayDay = ?, Fee = 0, NetFee = 0,"
            " CVSFee = 0, NetATMfee = 0, CanUseCVS = 0, CVSItem = '' where StdID = ? and TranDay = ? and GrpID = ?",
            -1, &pay, nullptr);
        sqlite3_prepare_v2(h, "update KIV10_Agency set PayStas = 1 where TranDay = ? and GrpID = ?", -1, &agency, nullptr);
        for (const QByteArray& id : ids) {
            // The day is bound twice: as the first parameter it is the day of payment, as the
            // third it is part of the payment's key. Here both are the same date.
            sqlite3_bind_text(pay, 1, d.constData(), int(d.size()), SQLITE_STATIC);
            sqlite3_bind_text(pay, 2, id.constData(), int(id.size()), SQLITE_STATIC);
            sqlite3_bind_text(pay, 3, d.constData(), int(d.size()), SQLITE_STATIC);
            sqlite3_bind_int(pay, 4, 1);
            if (sqlite3_step(pay) != SQLITE_DONE) state.SkipWithError("update failed");
            // A stepped statement must be reset before it can be bound again for the next student.
            sqlite3_reset(pay);
        }
        // The one collection is marked paid.
        sqlite3_bind_text(agency, 1, d.constData(), int(d.size()), SQLITE_STATIC);
        sqlite3_bind_int(agency, 2, 1);
        if (sqlite3_step(agency) != SQLITE_DONE) state.SkipWithError("update failed");
        sqlite3_reset(agency);
        // Both statements are finalized before the close, since sqlite3_close refuses a connection
        // that still has prepared statements.
        sqlite3_finalize(pay);
        sqlite3_finalize(agency);
        if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
        sqlite3_close(h);
    }
}

// Selects the seeded collection and asks for computer serials with prefix A from number 1. The
// bare loop writes the matching run, "A 00001" to "A 03000".
p4100::ReceiptInput receipt_input() {
    p4100::ReceiptInput in;
    in.selection.day = day;
    in.group = 1;
    in.serial = slips::SerialMode::Computer;
    in.prefix_box = QStringLiteral("A");
    in.number_box = QStringLiteral("1");
    return in;
}

void BM_ReceiptComposition(benchmark::State& state) {
    school();
    const p4100::ReceiptInput in = receipt_input();
    // Read (and let go of) outside the timing: the composition alone is measured.
    QList<p4100::ReceiptItem> rows;
    for (auto _ : state) {
        state.PauseTiming();
        pay_all();
        {
            // The block closes the reading connection before the timing resumes. The assignment
            // also releases the rows of the round before, still off the clock.
            db::Connection c;
            rows = p4100::select_receipts(c, in).shown_or({});
        }
        // The selection gives one row for each student and item, 3,000 * 15 = 45,000; a shorter
        // list would make the composition look faster than it is.
        if (rows.size() != students * items) state.SkipWithError("selection failed");
        state.ResumeTiming();
        if (!p4100::compose_receipts(in, rows, QStringLiteral("請妥善保存")).outcome) state.SkipWithError("composition failed");
    }
}

// SQLITE_TRANSIENT makes SQLite copy the text during the call, so one `keep` buffer can serve
// every column of a row. With SQLITE_STATIC the columns bound earlier would point at bytes the
// next text has replaced. Whatever is neither null nor a string is bound as a 64-bit integer.
void bind(sqlite3_stmt* s, int i, const QVariant& v, QByteArray& keep) {
    if (v.isNull())
        sqlite3_bind_null(s, i);
    else if (v.typeId() == QMetaType::QString) {
        keep = v.toString().toUtf8();
        sqlite3_bind_text(s, i, keep.constData(), int(keep.size()), SQLITE_TRANSIENT);
    } else
        sqlite3_bind_int64(s, i, v.toLongLong());
}

void BM_BareReceiptLoop(benchmark::State& state) {
    school();
    // The column list comes from the receipt writer and drives the insert, its marks and the
    // values alike, so value p always belongs to parameter p + 1.
    const QStringList cols = slips::ReceiptWriter::column_names(slips::ReceiptColumns::Standard);
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    const QByteArray insert = QStringLiteral("insert into KIV2800_tmp (%1) values (%2)")
                                  .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                  .toUtf8();
    // The same rows, made once: the floor only writes.
    QList<QVariantList> values;
    QList<QByteArray> serials, ids;
    for (int i = 1; i <= students; ++i) {
        QVariantList v;
        // Names are compared without regard to case and the first match decides. Every name that
        // begins with itemname gets the item text, and a column not named here gets the number
        // 1000.
        for (const QString& c : cols) {
            if (c.startsWith(QLatin1String("itemname"), Qt::CaseInsensitive))
                v << QStringLiteral("項目");
            else if (c.compare(QLatin1String("autonum"), Qt::CaseInsensitive) == 0)
                v << QStringLiteral("A %1").arg(i, 5, 10, QLatin1Char('0'));
            else if (c.compare(QLatin1String("Stdname"), Qt::CaseInsensitive) == 0 ||
                     c.compare(QLatin1String("Memo1"), Qt::CaseInsensitive) == 0 ||
                     c.compare(QLatin1String("TotamtName"), Qt::CaseInsensitive) == 0 ||
                     c.compare(QLatin1String("grade_name"), Qt::CaseInsensitive) == 0 ||
                     c.compare(QLatin1String("Clsid_name"), Qt::CaseInsensitive) == 0)
                v << QStringLiteral("王小明");
            else if (c.compare(QLatin1String("PayDay"), Qt::CaseInsensitive) == 0)
                v << day.toString(Qt::ISODate);
            else
                v << 1000;
        }
        values << v;
        // Must be the same text as the row's autonum. `values`, `serials` and `ids` run in
        // parallel: index 0 is student 1 with "A 00001".
        serials << QStringLiteral("A %1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        ids << student(i).toUtf8();
    }
    const QByteArray d = day.toString(Qt::ISODate).toUtf8();
    const QByteArray read =
        bench::read_back_sql(slips::ReceiptWriter::printed_columns(slips::ReceiptColumns::Standard), "KIV2800_tmp");
    for (auto _ : state) {
        state.PauseTiming();
        pay_all();
        state.ResumeTiming();
        sqlite3* h = open_bare();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Clears the rows of the round before, so that the read-back below counts exactly this
        // round's.
        sqlite3_exec(h, "delete from KIV2800_tmp", nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr, *upd = nullptr;
        sqlite3_prepare_v2(h, insert.constData(), -1, &ins, nullptr);
        sqlite3_prepare_v2(h, "update KIV8_Payment set flow_number = ? where StdID = ? and TranDay = ? and GrpID = ?", -1, &upd,
                           nullptr);
        QByteArray keep;
        for (int i = 0; i < values.size(); ++i) {
            for (int p = 0; p < values[i].size(); ++p) bind(ins, p + 1, values[i][p], keep);
            if (sqlite3_step(ins) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(ins);
            sqlite3_bind_text(upd, 1, serials[i].constData(), int(serials[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(upd, 2, ids[i].constData(), int(ids[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(upd, 3, d.constData(), int(d.size()), SQLITE_STATIC);
            sqlite3_bind_int(upd, 4, 1);
            if (sqlite3_step(upd) != SQLITE_DONE) state.SkipWithError("update failed");
            sqlite3_reset(upd);
        }
        sqlite3_exec(h, "update KIV2_School set Flow_number = 3000", nullptr, nullptr, nullptr);
        sqlite3_finalize(ins);
        sqlite3_finalize(upd);
        // Read on the same connection before the commit, so the rows just inserted are already
        // visible. A failed read gives -1 and therefore never equals the expected 3,000.
        if (bench::read_back(h, read) != values.size()) state.SkipWithError("read-back failed");
        if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
        sqlite3_close(h);
    }
}

// The fixed count keeps the library from choosing the number of rounds itself. The function names
// are also the keys by which main() pairs each operation with its floor.
BENCHMARK(BM_CashPosting)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareCashLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReceiptComposition)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareReceiptLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints each operation's ratio to its floor after the table.
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    app::session().user_id = QStringLiteral("000001");
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    // The rows can only be formed once the benchmarks have run, because `runs` collects their
    // results as the reporter.
    runs.row("cash posting (4100)", "BM_CashPosting", "BM_BareCashLoop", 2.0, 300);
    // 4200's window composes through the same slips::compose_cash_receipts.
    runs.row("cash receipt composition (4100, 4200)", "BM_ReceiptComposition", "BM_BareReceiptLoop", 2.0, 300);
    // The roots go only after the last use of the database, when every benchmark has finished and
    // closed its connections.
    kiv::bench::remove_roots();
    return kiv::bench::exit_code();
}
