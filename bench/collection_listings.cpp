// The listings of a collection of 3,000 students with 15 fee items each: the
// detail listing queried and written, its first 100 pages printed to a PDF, the
// detail workbook, and the unpaid listing of 3,000 open payments, each against
// a floor: the same rows stepped through by a bare SQLite loop (the unpaid
// listing's also written out a line a row), and the same cells written by a
// bare libxlsxwriter loop.
#include "kiv2600_core.h"
#include "kiv2600_export.h"
#include "kiv2710_core.h"

#include "app/paths.h"
#include "db/database.h"
#include "print/print_module.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "bare.h"
#include "pdf_pages.h"
#include "reads.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kStudents = 3000;
constexpr int kItems = 15;
// The same day is written out twice more, as "2024-05-13" in bare_rows() and as "113/05/13" in
// unpaid_selection(). All three must change together, or the floors and listings select other
// rows.
const QDate kDay(2024, 5, 13);
const QDate kToday(2024, 6, 1);

// Owns the temporary root for the whole run. main() resets it explicitly, so the clean-up happens
// while the QApplication still exists and not during static destruction.
std::unique_ptr<kiv::test::TempRoot> root;

void seed() {
    root = std::make_unique<kiv::test::TempRoot>();
    kiv::test::seed_school();
    kiv::test::seed_group(1, QStringLiteral("註冊費"));
    for (int i = 1; i <= kItems; ++i) kiv::test::seed_item(i, QStringLiteral("費用%1").arg(i));
    kiv::test::seed_row(QStringLiteral("KIV10_Agency"), {{"TranDay", kDay}, {"GrpID", 1}, {"PayStas", 1}});
    kiv::db::Connection c;
    // The students, items and payments go in as one transaction; committing each of the 51,000
    // inserts singly would make the set-up far slower.
    kiv::db::Transaction t(c);
    for (int i = 0; i < kStudents; ++i) {
        const QString id = QString::number(10000 + i);
        // Grade, class and seat together are unique: 12 grades x 10 classes x 25 seats = 3,000.
        // Student 0 gets grade 1, class 1, seat 1 and student 2999 gets grade 12, class 10, seat
        // 25, so sorting by these columns has no ties.
        kiv::bench::exec(
            c,
            QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdNo, Giro, DelMark, Deposit, "
                           "OffNo, AcctNo, AcctID) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 'P', '0001234', ?, ?)"),
            {id, 1 + i % 12, 1 + (i / 12) % 10, 1 + i / 120, QStringLiteral("學生%1").arg(i), id, QString::number(1000000 + i),
             QStringLiteral("A%1").arg(100000000 + i)});
        // Summed from the item rows themselves, so that PayAmt agrees with them: 100 x (1 + ... +
        // 15) = 12000.
        qint64 total = 0;
        for (int k = 1; k <= kItems; ++k) {
            kiv::bench::exec(
                c, QStringLiteral("INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, 1, ?, ?)"),
                {id, kDay, k, 100 * k});
            total += 100 * k;
        }
        // PayStas 0, Unequal 0 and a positive amount let each payment through the unpaid floor's
        // filter, which is why both unpaid benchmarks expect all 3,000.
        kiv::bench::exec(c,
                         QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, Unequal, "
                                        "FailFac) VALUES (?, ?, 1, ?, 15, '1', 0, 0, '08')"),
                         {id, kDay, total});
    }
    kiv::bench::commit(t);
}

kiv::p2600::Selection detail_selection() {
    kiv::p2600::Selection s;
    s.tranday = kDay;
    s.report_mode = 1;
    return s;
}

// Connecting, querying, laying out and finishing the report are all timed. The check wants 45,000
// rows and at least 100 pages, the number the PDF benchmark prints; finish() comes last in the
// condition and is called only if the counts are right.
void BM_DetailListing(benchmark::State& state) {
    for (auto _ : state) {
        kiv::db::Connection c;
        const auto data = kiv::p2600::select_detail(c, detail_selection());
        kiv::print::ReportWriter w(QStringLiteral("2600"));
        const int pages = kiv::p2600::write_detail(w, data, false, kToday);
        if (data.rows.size() != kStudents * kItems || pages < 100 || !w.finish()) state.SkipWithError("detail listing");
    }
}

// The floor: the same rows stepped through by a prepared statement.
void bare_rows(benchmark::State& state, const char* sql, int expected, bool listing = false) {
    // Both paths are worked out before the loop. Opening, preparing and closing stay inside it, as
    // the listings being compared also open a connection in each iteration.
    const QByteArray db_path = QFile::encodeName(kiv::app::database_path());
    const QByteArray out_path = QFile::encodeName(QDir(kiv::app::rpt_dir()).filePath(QStringLiteral("floor.txt")));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(db_path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK) return state.SkipWithError(sqlite3_errmsg(db));
        // The statement passed in must have one placeholder, for the day. It is compared as ISO
        // text, the form written here.
        sqlite3_bind_text(q, 1, "2024-05-13", -1, SQLITE_STATIC);
        FILE* out = listing ? std::fopen(out_path.constData(), "wb") : nullptr;
        if (listing && !out) return state.SkipWithError("cannot write the floor's listing");
        int n = 0;
        long long sum = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            // Asking for the size of each column makes SQLite produce the value, converting
            // numbers to text. Without this the loop would step over rows without reading them;
            // the sum is then handed to DoNotOptimize so that it counts as used.
            for (int c = 0; c < sqlite3_column_count(q); ++c) sum += sqlite3_column_bytes(q, c);
            if (out) kiv::bench::listing_line(q, out);
            ++n;
        }
        // Buffered output may reach the disk only at fclose, so a write error can first show here.
        if (out && std::fclose(out) != 0) return state.SkipWithError("floor listing");
        sqlite3_finalize(q);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
        if (n != expected) state.SkipWithError("floor rows");
    }
}

void BM_DetailListingFloor(benchmark::State& state) {
    // The inner joins give one row for each item of each payment, 45,000 in all. The left joins
    // only add names, so an item or group without a name would still keep its row.
    bare_rows(state,
              "select s.StdID, s.Grade, s.ClsID, s.SeatNo, s.StdName, s.DelMark, p.TranDay, p.GrpID, p.PayAmt, p.Fee, p.PreWay, "
              "i.ItemID, i.ItemAmt, it.ItemName, g.GrpName from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID "
              "join KIV9_PayItem i on i.StdID = p.StdID and i.TranDay = p.TranDay and i.GrpID = p.GrpID "
              "left join KIV4_Item it on it.ItemID = i.ItemID left join KIV6_Group g on g.GrpID = p.GrpID "
              "where p.TranDay = ? order by p.TranDay, p.GrpID, s.Grade, s.ClsID, s.SeatNo, s.StdName, s.DelMark, p.PreWay, "
              "i.ItemID",
              kStudents * kItems);
}

// The query and the listing are made once, before the helper gets the state, so that they are not
// measured with the printing.
void BM_DetailFirst100PagesToPdf(benchmark::State& state) {
    kiv::db::Connection c;
    const auto data = kiv::p2600::select_detail(c, detail_selection());
    kiv::print::ReportWriter w(QStringLiteral("2600"));
    kiv::p2600::write_detail(w, data, false, kToday);
    kiv::bench::print_first_pages_to_pdf(state, w, QStringLiteral("2600"), 100);
}

// The rows are selected once; each iteration builds the workbook anew and saves it over the same
// path. save() hands back a text, and anything but an empty one is taken as failure.
void BM_DetailWorkbook(benchmark::State& state) {
    kiv::db::Connection c;
    const auto data = kiv::p2600::select_detail(c, detail_selection());
    const QString path = QDir(kiv::app::rpt_dir()).filePath(QStringLiteral("KIV2600.xlsx"));
    for (auto _ : state) {
        const auto built = kiv::p2600::detail_workbook(data, kToday);
        if (built.students != kStudents || !built.book.save(path).isEmpty()) state.SkipWithError("workbook");
    }
}

// The floor: the same cells by a bare libxlsxwriter loop.
void BM_DetailWorkbookFloor(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(QDir(kiv::app::rpt_dir()).filePath(QStringLiteral("floor.xlsx")));
    for (auto _ : state) {
        lxw_workbook* book = workbook_new(path.constData());
        lxw_worksheet* ws = workbook_add_worksheet(book, "sheet");
        char text[32];
        // Data starts at the fourth sheet row (index 3). Each student takes 23 cells, six texts in
        // columns 0 to 5 and 17 numbers in columns 6 to 22, or 69,000 cells in all. A change to
        // the real workbook's columns calls for the same change here.
        for (int r = 0; r < kStudents; ++r) {
            for (int c = 0; c < 6; ++c) {
                std::snprintf(text, sizeof text, "%02d", (r + c) % 100);
                worksheet_write_string(ws, lxw_row_t(r + 3), lxw_col_t(c), text, nullptr);
            }
            for (int c = 6; c < 7 + kItems + 1; ++c)
                worksheet_write_number(ws, lxw_row_t(r + 3), lxw_col_t(c), 100.0 * c, nullptr);
        }
        // libxlsxwriter assembles and writes the file on close, so this call belongs in the timed
        // part.
        workbook_close(book);
    }
}

// The text is the same day in the Republic of China calendar: 2024 - 1911 = 113.
kiv::p2710::Selection unpaid_selection() {
    kiv::p2710::Selection s;
    s.date_from = kDay;
    s.from_text = QStringLiteral("113/05/13");
    return s;
}

void BM_UnpaidListing(benchmark::State& state) {
    for (auto _ : state) {
        kiv::db::Connection c;
        const auto r = kiv::p2710::select_unpaid(c, unpaid_selection());
        kiv::print::ReportWriter w(QStringLiteral("2710"));
        // SkipWithError does not leave the function, so the code goes on with the empty list from
        // shown_or({}).
        if (!r) state.SkipWithError("unpaid listing");
        kiv::p2710::write_unpaid(w, r.shown_or({}), unpaid_selection(), kToday);
        if (r.shown_or({}).size() != kStudents || !w.finish()) state.SkipWithError("unpaid listing");
    }
}

void BM_UnpaidListingFloor(benchmark::State& state) {
    // coalesce lets a null PayStas or Unequal count as 0, so such a payment is still listed as
    // open. The final true also writes each row to a file, to match a listing that is written out.
    bare_rows(
        state,
        "select s.Grade, s.ClsID, s.SeatNo, s.StdName, s.DelMark, s.Giro, s.Deposit, s.AcctID, s.OffNo, s.AcctNo, s.GiroNo, "
        "p.TranDay, p.GrpID, p.PayAmt, p.Fee, p.PreWay, p.PayWay, p.PayDay, p.RealAmt, p.Unusual, p.FailFac, p.Acctid, "
        "g.GrpName from KIV8_Payment p join KIV7_Student s on s.StdID = p.StdID left join KIV6_Group g on g.GrpID = p.GrpID "
        "where p.TranDay = ? and coalesce(p.PayStas, 0) = 0 and p.PayAmt > 0 and coalesce(p.Unequal, 0) = 0 "
        "order by p.GrpID, s.Grade, s.ClsID, s.SeatNo, p.TranDay",
        kStudents, true);
}

}  // namespace

BENCHMARK(BM_DetailListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailListingFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailFirst100PagesToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailWorkbookFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpaidListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpaidListingFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Set before the QApplication, which reads it on construction; any value from the environment
    // is replaced.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Seeded once, ahead of the benchmarks, since they all read this one database.
    seed();
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    // Results are found by the benchmark function's name, so renaming a function means changing it
    // here too. The PDF row names no floor.
    runs.row("detail listing 3,000 x 15 (2600)", "BM_DetailListing", "BM_DetailListingFloor", 2.0, 300);
    runs.row("detail listing, first 100 pages to PDF (2600)", "BM_DetailFirst100PagesToPdf", "", 0, 500);
    runs.row("detail workbook (2600)", "BM_DetailWorkbook", "BM_DetailWorkbookFloor", 2.0, 300);
    runs.row("unpaid listing (2710)", "BM_UnpaidListing", "BM_UnpaidListingFloor", 2.0, 300);
    root.reset();
    return kiv::bench::exit_code();
}
