// The statistics and payment listings over 3,000 students with 15 fee items
// each (45,000 item rows): the six statistics layouts, the detail listing and
// the payment list, each queried and written, against a floor: the same rows
// stepped through by a bare SQLite loop (the payment list's also written out a
// line a row). Also the first 100 pages of the detail listing printed to a PDF.
#include "kiv5100_core.h"
#include "kiv5200_core.h"
#include "kiv5300_core.h"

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
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Both counts feed the row checks as well as the seeding: the detail roads expect kStudents *
// kItems = 45,000 rows and the payment list 3,000. With fewer of either, the detail listing could
// also fall under the 100 pages that its check and the PDF road ask for.
constexpr int kStudents = 3000;
constexpr int kItems = 15;
// The same day appears below as the text "113/05/13", the year counted from 1911 (2024 - 1911 =
// 113). Changing this date means changing those literals too, or the statistics select a day that
// was never seeded.
const QDate kDay(2024, 5, 13);
const QDate kToday(2024, 6, 1);

// Set by seed() and reset at the end of main, while the QApplication still exists; left to static
// destruction, it would go after that object.
std::unique_ptr<kiv::test::TempRoot> root;

// Three of four payments written off (transfer, counter, cash in turn), the fourth open.
void seed() {
    // The root has to exist before anything below writes, and before bare_rows asks for the
    // database path.
    root = std::make_unique<kiv::test::TempRoot>();
    kiv::test::seed_school();
    kiv::test::seed_group(1, QStringLiteral("註冊費"));
    for (int i = 1; i <= kItems; ++i) {
        kiv::test::seed_item(i, QStringLiteral("費用%1").arg(i));
        // Item i costs 100 * i here, the same amount the student loop writes as ItemAmt for item
        // k.
        kiv::test::seed_amount(1, i, 1, 100 * i);
    }
    // The detail and payment list floors join KIV10_Agency on TranDay and GrpID, so without this
    // one row both would return nothing.
    kiv::test::seed_row(QStringLiteral("KIV10_Agency"), {{"TranDay", kDay}, {"GrpID", 1}, {"PayStas", 1}});
    kiv::db::Connection c;
    // One transaction spans all the student, item and payment rows; without it SQLite would commit
    // each of some 51,000 inserts on its own.
    kiv::db::Transaction t(c);
    for (int i = 0; i < kStudents; ++i) {
        const QString id = QString::number(10000 + i);
        // Grade runs fastest, then class, then seat, which spreads the students over 12 * 10 = 120
        // classes of 25 with no place taken twice. For i = 125: grade 1 + 5 = 6, class 1 + 10 % 10
        // = 1, seat 1 + 1 = 2.
        kiv::bench::exec(
            c,
            QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdNo, Giro, DelMark, Deposit, "
                           "OffNo, AcctNo, AcctID) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 'P', '0001234', ?, ?)"),
            {id, 1 + i % 12, 1 + (i / 12) % 10, 1 + i / 120, QStringLiteral("學生%1").arg(i), id, QString::number(1000000 + i),
             QStringLiteral("A%1").arg(100000000 + i)});
        // Sums the items as they are written, so PayAmt agrees with them: 100 * (1 + ... + 15) =
        // 12,000 for each student. Being above zero, it also passes the floors' PayAmt > 0
        // condition.
        qint64 total = 0;
        for (int k = 1; k <= kItems; ++k) {
            kiv::bench::exec(
                c, QStringLiteral("INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, 1, ?, ?)"),
                {id, kDay, k, 100 * k});
            total += 100 * k;
        }
        const bool open = i % 4 == 3;
        // i % 4 of 0, 1 or 2 gives PayWay "1", "2" or "3"; a remainder of 3 is the open payment
        // and has none.
        const QString way = open ? QString() : QString::number(1 + i % 4);
        // A payment written off gets PayStas 1, a PayDay five days after the collection and a
        // RealAmt of 12,000 + 15 = 12,015, the 15 being its Fee. An open one gets PayStas 0 and
        // null for both. PreWay merely alternates with i, so open payments, whose i is odd, have
        // "2".
        kiv::bench::exec(
            c,
            QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayWay, PayStas, "
                           "PayDay, RealAmt, flow_number, Unequal) VALUES (?, ?, 1, ?, 15, ?, ?, ?, ?, ?, ?, 0)"),
            {id, kDay, total, i % 2 ? QStringLiteral("2") : QStringLiteral("1"), way, open ? 0 : 1,
             open ? QVariant() : QVariant(kDay.addDays(5)), open ? QVariant() : QVariant(total + 15), QString::number(i)});
    }
    // The benchmarks read through connections of their own, which see none of these rows until the
    // commit.
    kiv::bench::commit(t);
}

// The floor: the rows of a statement stepped through by a bare prepared statement.
void bare_rows(benchmark::State& state, const QString& sql, const QVariantList& params, qsizetype expected,
               bool listing = false) {
    // The paths, the statement text and the parameters are converted once, ahead of the loop, so
    // no round is charged for them.
    const QByteArray db_path = QFile::encodeName(kiv::app::database_path());
    const QByteArray text = sql.toUtf8();
    QList<QByteArray> values;
    // Parameters are all bound as text. Compared with a numeric column, SQLite converts them by
    // the column's affinity; compared with a bare expression, they would stay strings.
    for (const QVariant& v : params) values << kiv::db::bindable(v).toString().toUtf8();
    const QByteArray out_path = QFile::encodeName(QDir(kiv::app::rpt_dir()).filePath(QStringLiteral("floor.txt")));
    for (auto _ : state) {
        // Opening, preparing and closing belong to the round, since the measured roads also
        // construct a db::Connection in each of theirs.
        sqlite3* db = nullptr;
        sqlite3_open_v2(db_path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, text.constData(), -1, &q, nullptr) != SQLITE_OK)
            return state.SkipWithError(sqlite3_errmsg(db));
        // SQLite counts parameters from 1. SQLITE_STATIC makes it keep the pointer instead of
        // copying, so `values` has to stay alive and unchanged until the statement is finalized.
        for (int i = 0; i < values.size(); ++i) sqlite3_bind_text(q, i + 1, values[i].constData(), -1, SQLITE_STATIC);
        FILE* out = listing ? std::fopen(out_path.constData(), "wb") : nullptr;
        if (listing && !out) return state.SkipWithError("cannot write the floor's listing");
        qsizetype n = 0;
        long long sum = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            // Asking for the byte length makes SQLite produce the value, turning numbers into
            // text, so the floor pays for reading each column and not just for stepping.
            // DoNotOptimize below keeps the sum from being dropped.
            for (int col = 0; col < sqlite3_column_count(q); ++col) sum += sqlite3_column_bytes(q, col);
            if (out) kiv::bench::listing_line(q, out);
            ++n;
        }
        // Buffered output may not reach the file until fclose, so a write error can first show
        // here, and the flush counts in the round.
        if (out && std::fclose(out) != 0) return state.SkipWithError("floor listing");
        sqlite3_finalize(q);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
        // The step loop ends on an error just as it does at the last row; the count is what tells
        // a broken read from a complete one.
        if (n != expected) state.SkipWithError("floor rows");
    }
}

// The payday bounds have the shape of the date text with each digit left blank. statistics() fills
// its Heading with the same texts separately, so the two have to be changed together.
kiv::p5200::Selection stats_selection(kiv::p5200::Level level, bool open) {
    kiv::p5200::Selection s;
    s.level = level;
    s.not_written_off = open;
    s.tranday_from = s.tranday_to = QStringLiteral("113/05/13");
    s.payday_from = s.payday_to = QStringLiteral("___/__/__");
    return s;
}

// The statistics are grouped, so their row count does not follow from the constants; it is taken
// from the measured query itself. This runs as an argument of bare_rows, before the timed loop
// begins.
qsizetype stats_rows(kiv::p5200::Level level, bool open) {
    kiv::db::Connection c;
    return kiv::p5200::select_statistics(c, stats_selection(level, open)).rows.size();
}

void statistics(benchmark::State& state, kiv::p5200::Level level, bool open) {
    kiv::p5200::Heading h;
    kiv::p5200::date_pieces(QStringLiteral("113/05/13"), &h.from_y, &h.from_m, &h.from_d);
    kiv::p5200::date_pieces(QStringLiteral("113/05/13"), &h.to_y, &h.to_m, &h.to_d);
    h.payday_from = h.payday_to = QStringLiteral("___/__/__");
    h.today = kToday;
    for (auto _ : state) {
        kiv::db::Connection c;
        const auto r = kiv::p5200::select_statistics(c, stats_selection(level, open));
        const auto names = kiv::p5200::item_names(c);
        // SkipWithError marks the run as failed but does not leave a range-for loop. The lines
        // below still run, hence the empty fallback given to shown_or.
        if (!names) state.SkipWithError("item names");
        kiv::print::ReportWriter w(QStringLiteral("5200"));
        const int pages = kiv::p5200::write_statistics(w, level, open, r.rows, h, names.shown_or({}));
        // finish() stands last in the condition: it is part of the timed round, and is not reached
        // when there were no rows or no pages.
        if (r.rows.isEmpty() || pages < 1 || !w.finish()) state.SkipWithError("statistics");
    }
}

void statistics_floor(benchmark::State& state, kiv::p5200::Level level, bool open) {
    kiv::p5200::QueryError e;
    // The SQL comes from statistics_query for the same selection, so this floor follows a change
    // made there. The detail and payment list floors spell their SQL out and have to be kept in
    // step by hand.
    const auto q = kiv::p5200::statistics_query(stats_selection(level, open), &e);
    bare_rows(state, q.sql, q.params, stats_rows(level, open));
}

using kiv::p5200::Level;
void BM_StatsClass(benchmark::State& s) { statistics(s, Level::Class, false); }
void BM_StatsClassFloor(benchmark::State& s) { statistics_floor(s, Level::Class, false); }
void BM_StatsClassOpen(benchmark::State& s) { statistics(s, Level::Class, true); }
void BM_StatsClassOpenFloor(benchmark::State& s) { statistics_floor(s, Level::Class, true); }
void BM_StatsGrade(benchmark::State& s) { statistics(s, Level::Grade, false); }
void BM_StatsGradeFloor(benchmark::State& s) { statistics_floor(s, Level::Grade, false); }
void BM_StatsGradeOpen(benchmark::State& s) { statistics(s, Level::Grade, true); }
void BM_StatsGradeOpenFloor(benchmark::State& s) { statistics_floor(s, Level::Grade, true); }
void BM_StatsSchool(benchmark::State& s) { statistics(s, Level::School, false); }
void BM_StatsSchoolFloor(benchmark::State& s) { statistics_floor(s, Level::School, false); }
void BM_StatsSchoolOpen(benchmark::State& s) { statistics(s, Level::School, true); }
void BM_StatsSchoolOpenFloor(benchmark::State& s) { statistics_floor(s, Level::School, true); }

kiv::p5300::Selection detail_selection() {
    kiv::p5300::Selection s;
    s.tranday_from = kDay;
    return s;
}

void BM_DetailListing(benchmark::State& state) {
    for (auto _ : state) {
        kiv::db::Connection c;
        const auto d = kiv::p5300::select_detail(c, detail_selection());
        kiv::print::ReportWriter w(QStringLiteral("5300"));
        const int pages = kiv::p5300::write_listing(w, d, false, kToday);
        // At least 100 pages are required because the PDF road prints pages 1 to 100 of this same
        // listing.
        if (d.rows.size() != kStudents * kItems || pages < 100 || !w.finish()) state.SkipWithError("detail listing");
    }
}

void BM_DetailListingFloor(benchmark::State& state) {
    // `listing` stays false: this floor reads the rows and writes nothing, while the road beside
    // it also writes its report. The left joins keep an item whose class, grade or name is not
    // found, so the count holds at 45,000 as long as no lookup matches twice.
    bare_rows(state,
              QStringLiteral(
                  "select p.TranDay, p.GrpID, g.GrpName, s.Grade, s.ClsID, s.SeatNo, s.StdID, s.StdName, s.DelMark, p.Fee, "
                  "p.PayWay, p.Acctid, p.flow_number, p.PayDay, gr.Grade_name, c.ClsID_name, i.ItemID, it.ItemName, i.ItemAmt "
                  "from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID "
                  "join KIV9_PayItem i on i.StdID = p.StdID and i.TranDay = p.TranDay and i.GrpID = p.GrpID "
                  "join KIV10_Agency a on a.TranDay = p.TranDay and a.GrpID = p.GrpID "
                  "left join KIV4_Item it on it.ItemID = i.ItemID left join KIV6_Group g on g.GrpID = p.GrpID "
                  "left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID "
                  "left join KIV15_Grade gr on gr.Grade = s.Grade where p.TranDay = ? and p.PayAmt > 0 "
                  "order by p.TranDay, p.GrpID, s.Grade, s.ClsID, s.SeatNo, s.StdName, s.DelMark, p.PreWay, i.ItemID"),
              {kDay}, kStudents * kItems);
}

void BM_DetailFirst100PagesToPdf(benchmark::State& state) {
    kiv::db::Connection c;
    const auto d = kiv::p5300::select_detail(c, detail_selection());
    // The program number given here and to the print call has to agree, as the helper derives the
    // report's file name from it. The writer is left unfinished because the helper calls finish()
    // itself; query and writing thus stay outside the timing.
    kiv::print::ReportWriter w(QStringLiteral("5300"));
    kiv::p5300::write_listing(w, d, false, kToday);
    kiv::bench::print_first_pages_to_pdf(state, w, QStringLiteral("5300"), 100);
}

void BM_PaymentList(benchmark::State& state) {
    kiv::p5100::Selection s;
    s.tranday_from = kDay;
    kiv::p5100::Heading h{QStringLiteral("113/05/13"), QString(), kToday};
    for (auto _ : state) {
        kiv::db::Connection c;
        const auto p = kiv::p5100::select_payments(c, s);
        kiv::print::ReportWriter w(QStringLiteral("5100"));
        // A failed query still passes through write_list with an empty list and is reported
        // afterwards by the !p check.
        const QList<kiv::p5100::PaymentRow> rows = p.shown_or({});
        const int pages = kiv::p5100::write_list(w, rows, false, h);
        if (!p || rows.size() != kStudents || pages < 1 || !w.finish()) state.SkipWithError("payment list");
    }
}

void BM_PaymentListFloor(benchmark::State& state) {
    // Here the grade name hangs on the class row (gr.Grade = c.Grade): a student whose class is
    // not found gets no grade name either, unlike in the detail floor, which joins on s.Grade. The
    // final `true` has each row written out as a line too.
    bare_rows(
        state,
        QStringLiteral(
            "select s.Grade, s.ClsID, s.SeatNo, s.StdName, p.TranDay, p.GrpID, p.PayAmt, p.PayStas, p.PayWay, p.PreWay, "
            "p.PayDay, p.Fee, p.FailFac, p.Unequal, p.Unusual, p.RealAmt, g.GrpName, gr.Grade_name, c.ClsID_name, "
            "s.DelMark, p.Acctid from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID "
            "join KIV10_Agency a on a.TranDay = p.TranDay and a.GrpID = p.GrpID "
            "left join KIV6_Group g on g.GrpID = p.GrpID left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID "
            "left join KIV15_Grade gr on gr.Grade = c.Grade where p.TranDay = ? and p.PayAmt > 0 "
            "order by s.Grade, s.ClsID, s.SeatNo"),
        {kDay}, kStudents, true);
}

}  // namespace

// BENCHMARK registers a function under its own name, and main looks the results up by that name as
// a string. A renamed function has to be renamed there as well; the compiler does not notice a
// mismatch.
BENCHMARK(BM_StatsClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsClassFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsClassOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsClassOpenFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsGrade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsGradeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsGradeOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsGradeOpenFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsSchool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsSchoolFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsSchoolOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsSchoolOpenFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailListingFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailFirst100PagesToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentListFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first; it lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    seed();
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    // `runs` is the reporter that receives the results, so the rows below can be made only after
    // this call.
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    runs.row("statistics by class (5200)", "BM_StatsClass", "BM_StatsClassFloor", 2.0, 300);
    runs.row("statistics by class, open (5200)", "BM_StatsClassOpen", "BM_StatsClassOpenFloor", 2.0, 300);
    runs.row("statistics by grade (5200)", "BM_StatsGrade", "BM_StatsGradeFloor", 2.0, 300);
    runs.row("statistics by grade, open (5200)", "BM_StatsGradeOpen", "BM_StatsGradeOpenFloor", 2.0, 300);
    runs.row("statistics of the school (5200)", "BM_StatsSchool", "BM_StatsSchoolFloor", 2.0, 300);
    runs.row("statistics of the school, open (5200)", "BM_StatsSchoolOpen", "BM_StatsSchoolOpenFloor", 2.0, 300);
    runs.row("detail listing (5300)", "BM_DetailListing", "BM_DetailListingFloor", 2.0, 300);
    // The PDF road has no floor benchmark of its own.
    runs.row("detail listing, first 100 pages to PDF (5300)", "BM_DetailFirst100PagesToPdf", "", 0, 500);
    runs.row("payment list (5100)", "BM_PaymentList", "BM_PaymentListFloor", 2.0, 300);
    root.reset();
    return kiv::bench::exit_code();
}
