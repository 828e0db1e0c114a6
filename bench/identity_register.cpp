// Program 1800 at a school's size: one identity page of 3,000 students and 20
// identities built (under 0.3 s, against the bare read of the same 3,000 students
// and their links) and saved (under 0.3 s and within 2x of the save's own statements run without its
// guard), and the special-identity register of 3,000
// students, 15 items and 20 identities with its file (under 0.5 s) and printed to PDF (under 1 s).
#include "kiv1800_core.h"

#include "app/clock.h"
#include "db/database.h"
#include "print/print_module.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reads.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace kiv;

constexpr int kStudents = 3000;
constexpr int kIdentities = 20;
constexpr int kItems = 15;

test::TempRoot* root = nullptr;
QList<qint64> page_ids;
QStringList students;
QList<p1800::Link> links;

QString sid(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }
int grade_of(int i) { return i % 6 + 1; }
int class_of(int i) { return i / 6 % 10 + 1; }

void seed() {
    for (int s = 1; s <= kIdentities; ++s) test::seed_status(s, QStringLiteral("身分%1").arg(s));
    test::seed_group(1, QStringLiteral("註冊費"));
    for (int it = 1; it <= kItems; ++it) {
        test::seed_item(it, QStringLiteral("項目%1").arg(it));
        for (int g = 1; g <= 6; ++g) test::seed_amount(1, it, g, 1000 + 10 * it);
    }
    db::Connection c;
    db::Transaction t(c);
    for (int g = 1; g <= 6; ++g)
        for (int k = 1; k <= 10; ++k)
            kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV11_Class (Grade, ClsID) VALUES (?, ?)"), {g, k});
    for (int s = 1; s <= kIdentities; ++s)
        for (int it = 1; it <= kItems; ++it)
            kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV5_StsItem (StsID, ItemID, reviserate) VALUES (?, ?, ?)"),
                             {s, it, 10 + s});
    for (int i = 1; i <= kStudents; ++i) {
        kiv::bench::exec(
            c, QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, DelMark) VALUES (?,?,?,?,?,0)"),
            {sid(i), grade_of(i), class_of(i), i / 60 + 1, QStringLiteral("王小明")});
        // One or two identities a student.
        kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, ?)"),
                         {sid(i), i % kIdentities + 1});
        if (i % 3 == 0)
            kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, ?)"),
                             {sid(i), (i + 7) % kIdentities + 1});
    }
    kiv::bench::commit(t);
    for (int s = 1; s <= kIdentities; ++s) page_ids << s;
    for (int i = 1; i <= kStudents; ++i) {
        students << sid(i);
        links << p1800::Link{sid(i), i % kIdentities + 1};
        if (i % 3 == 0) links << p1800::Link{sid(i), (i + 7) % kIdentities + 1};
    }
}

void layer_build() {
    kiv::db::Connection c;
    const p1800::PageBuild b = p1800::build_page(c, {}, page_ids);
    if (!b.outcome || b.rows.size() != kStudents) std::abort();
}

void layer_save() {
    // Listed once; each save leaves the links it wrote, which the next one finds.
    kiv::db::Connection c;
    static p1800::ListedPage listed = p1800::listed_page(p1800::build_page(c, {}, page_ids), page_ids);
    if (p1800::save_page(c, listed, page_ids, links).failed) std::abort();
    listed.links = links;
}

// The floor: the page's one read bare, the 3,000 students with their links, each
// column read as text.
void bare_page_read() {
    kiv::bench::Bare db(QFile::encodeName(root->file(QStringLiteral("mdb/KIV.mdb"))));
    auto rows = db.prepare(
        "SELECT s.StdID, s.SeatNo, s.StdName, s.Grade, s.ClsID, l.StsID FROM KIV7_Student s "
        "LEFT JOIN KIV14_StuStas l ON l.StdID = s.StdID WHERE s.DelMark = 0 AND s.Grade >= 0 "
        "ORDER BY s.Grade, s.ClsID, s.SeatNo, s.StdID, l.StsID");
    while (rows.next())
        for (int col = 0; col < 6; ++col) benchmark::DoNotOptimize(sqlite3_column_text(rows.get(), col));
}

// The floor of the save: the save's own statements in one transaction, without the
// guard that reads the page's links and sets them against the listing's first. What
// the save costs over it is the guard's.
void bare_save() {
    kiv::db::Connection c;
    QList<p1800::Link> gone;
    const kiv::db::Outcome o =
        kiv::db::in_transaction(c, [&] { return p1800::write_page_links(c, students, page_ids, links, gone); });
    if (!o && kiv::bench::floor_error().empty()) kiv::bench::floor_error() = o.description.toStdString();
}

int register_file() {
    p1800::RegisterCriteria cr;
    cr.group = 1;
    kiv::db::Connection c;
    const p1800::RegisterData data = p1800::load_register(c, cr);
    if (!data.ending || data.students.size() != kStudents) std::abort();
    print::ReportWriter w(QStringLiteral("1800"));
    const int pages = p1800::write_register(w, data, QStringLiteral("註冊費"), app::today());
    if (!w.finish()) std::abort();
    return pages;
}

int register_pages = 0;

void layer_register() { register_pages = register_file(); }

void layer_print() {
    if (!print::print_report(QStringLiteral("rep_1800.txt"), qint16(register_pages), QStringLiteral("A4"), 1, 2)) std::abort();
}

void run(benchmark::State& state, const std::function<void()>& work) {
    kiv::bench::rounds(state, work);
    state.SetItemsProcessed(state.iterations() * kStudents);
}

double median_ms(const std::function<void()>& work) { return kiv::bench::median_ms(work); }

void BM_BuildPage(benchmark::State& s) { run(s, layer_build); }
void BM_SavePage(benchmark::State& s) { run(s, layer_save); }
void BM_PageReadFloor(benchmark::State& s) { run(s, bare_page_read); }
void BM_SaveFloor(benchmark::State& s) { run(s, bare_save); }
void BM_Register(benchmark::State& s) { run(s, layer_register); }

}  // namespace

BENCHMARK(BM_BuildPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageReadFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Register)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Printing to PDF needs the GUI side of Qt, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::TempRoot temp;
    root = &temp;
    QDir().mkpath(root->file(QStringLiteral("rpt")));
    app::clock::set(QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
    seed();
    print::set_printer_provider(print::pdf_printer(root->file(QStringLiteral("rpt/register.pdf"))));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    register_pages = register_file();
    const double rows_floor = median_ms(bare_page_read);
    const double save_floor = median_ms(bare_save);
    const struct {
        const char* what;
        std::function<void()> work;
        double floor_ms;
        double limit_ms;
        bool guarded;  // the save: its ratio to the bare statements is the guard's cost
    } runs[] = {{"identity page of 3000 x 20 built", layer_build, rows_floor, 300.0, false},
                {"identity page of 3000 x 20 saved", layer_save, save_floor, 300.0, true},
                {"register of 3000 / 15 items / 20 identities", layer_register, 0, 500.0, false},
                {"register printed to PDF", layer_print, 0, 1000.0, false}};
    bool guard_within = true;
    for (const auto& r : runs) {
        const double ms = median_ms(r.work);
        // The register and its print are held to their times alone.
        kiv::bench::row(std::string(r.what) + " (1800)", ms, r.floor_ms, r.floor_ms > 0 || r.guarded ? 2.0 : 0, r.limit_ms);
        if (r.guarded && !(ms <= 2.0 * r.floor_ms)) guard_within = false;
    }
    std::printf("register pages: %d\n", register_pages);
    if (!guard_within) std::fprintf(stderr, "the guarded save takes more than twice its own statements without the guard\n");
    return guard_within ? kiv::bench::exit_code() : 1;
}
