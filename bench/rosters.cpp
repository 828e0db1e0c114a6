// Rosters and identity surveys over 3,000 students: selection, the report
// written into rep_1700.TXT and printed to a PDF file, for the class roster,
// an identity survey of 12 identities and the statistics of 100 classes with
// 20 identities. Each prints its ratio to a plain loop writing the same lines.
#include "db/database.h"
#include "kiv1700_core.h"
#include "kiv1800_survey.h"
#include "print/print_module.h"
#include "reads.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Students are dealt over the classes in turn, so 3000 / 100 puts 30 in each, in seats 1 to 30.
constexpr int kStudents = 3000;
constexpr int kClasses = 100;

// The seeded database and PDF printer shared by the three benchmarks. Members are built in the
// order written, and pdf takes its path from root, so root has to stay above it.
struct Fixture {
    kiv::test::TempRoot root;
    kiv::test::Scripted script;
    QString pdf = root.file(QStringLiteral("out.pdf"));
    Fixture() {
        kiv::db::Connection c;
        const kiv::db::Outcome seeded = kiv::db::in_transaction(c, [&c] {
            for (int s = 1; s <= 20; ++s)
                kiv::bench::exec(c, QStringLiteral("insert into KIV3_Status (StsID, StsName) values (?, ?)"),
                                 {s, QStringLiteral("身分%1").arg(s)});
            for (int k = 0; k < kClasses; ++k)
                kiv::bench::exec(c, QStringLiteral("insert into KIV11_Class (Grade, ClsID, ClsID_name) values (?, ?, '')"),
                                 {1 + k / 20, 1 + k % 20});
            for (int i = 0; i < kStudents; ++i) {
                // Grade and class both follow from k: i = 2345 gives k = 45, so grade 3, class 6,
                // seat 24 and id 02345. The class rows above use the same two formulas, so a
                // change here needs one there.
                const int k = i % kClasses;
                const QString id = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                kiv::bench::exec(
                    c,
                    QStringLiteral("insert into KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdNo, Giro, DelMark,"
                                   " AcctID, Deposit, OffNo, AcctNo, AcctName, StdTel) values"
                                   " (?, ?, ?, ?, ?, ?, 0, 0, 'A123456789', 'P', '0001234', '0567890', '家長', '02-23456789')"),
                    {id, 1 + k / 20, 1 + k % 20, 1 + i / kClasses, QStringLiteral("學生%1").arg(i), id});
                // i = 3 gets identities 4 and 2; when i is a multiple of 10 the two numbers are
                // equal. Since 20 divides 100, the 30 students of a class share the same
                // identities.
                for (int s : {1 + i % 20, 1 + (i * 7) % 20})
                    kiv::bench::exec(c, QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values (?, ?)"), {id, s});
            }
            return kiv::db::Outcome{};
        });
        kiv::bench::require(seeded, QStringLiteral("seed"));
        kiv::print::set_printer_provider(kiv::print::pdf_printer(pdf));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The plain loop: the same lines written one by one to a file.
double floor_ms(const QByteArray& bytes) {
    QTemporaryDir dir;
    QElapsedTimer t;
    // The temporary folder is made before the clock starts; opening, splitting, writing and
    // closing are timed. A file that cannot be opened gives 0.
    t.start();
    QFile f(dir.filePath(QStringLiteral("plain.txt")));
    if (!f.open(QIODevice::WriteOnly)) return 0;
    for (const QByteArray& line : bytes.split('\n')) f.write(line + '\n');
    f.close();
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs one report: write selects the rows and fills w, then the file is finished and printed. The
// benchmark's own time covers both halves, while write_ms and print_ms tell them apart.
void run(benchmark::State& state, const std::function<QByteArray(kiv::print::ReportWriter&)>& write) {
    fixture();  // the students, once
    QByteArray bytes;
    int pages = 0;
    QElapsedTimer writing;
    double write_ms = 0;
    for (auto _ : state) {
        kiv::print::ReportWriter w(QStringLiteral("1700"));
        writing.start();
        bytes = write(w);
        // The printing has to wait for finish(), since print_report is given only the file's name
        // and page count. A failure of either aborts the program, so no time of a broken report is
        // shown.
        if (!w.finish()) std::abort();
        write_ms = double(writing.nsecsElapsed()) / 1e6;
        pages = w.pages();
        QElapsedTimer printing;
        printing.start();
        if (!kiv::print::print_report(w.file_name(), qint16(pages), QStringLiteral("A4"), 1, 1)) std::abort();
        state.counters["print_ms"] = double(printing.nsecsElapsed()) / 1e6;
    }
    state.counters["pages"] = pages;
    state.counters["write_ms"] = write_ms;
    // The counters keep only the last iteration's times. A floor of 0 is raised to 0.001 ms, so
    // the division always has a divisor.
    state.counters["write_to_plain_loop"] = write_ms / qMax(0.001, floor_ms(bytes));
}

void BM_roster_3000_students(benchmark::State& state) {
    run(state, [](kiv::print::ReportWriter& w) {
        kiv::db::Connection c;
        // Connection and selection lie inside the callback, so write_ms holds them as well as the
        // writing. The fixed date keeps the report from changing with the day it is run.
        const auto r = kiv::p1700::select_roster(c, {});
        kiv::p1700::write_roster(w, r.value(), {}, QDate(2025, 3, 5));
        return w.bytes();
    });
}

void BM_survey_3000_students_12_identities(benchmark::State& state) {
    run(state, [](kiv::print::ReportWriter& w) {
        kiv::p1800::SurveyCriteria c;
        c.all = false;
        for (int s = 1; s <= 12; ++s) c.chosen << s;
        kiv::db::Connection conn;
        const auto s = kiv::p1800::select_survey(conn, c);
        kiv::p1800::write_survey(w, s, false, {false, QStringLiteral("請核對後交回")}, QDate(2025, 3, 5));
        return w.bytes();
    });
}

void BM_statistics_100_classes_20_identities(benchmark::State& state) {
    run(state, [](kiv::print::ReportWriter& w) {
        kiv::db::Connection conn;
        const auto s = kiv::p1800::select_statistics(conn, {});
        kiv::p1800::write_statistics(w, s, {false, QStringLiteral("請核對後交回")}, QDate(2025, 3, 5));
        return w.bytes();
    });
}

BENCHMARK(BM_roster_3000_students)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_survey_3000_students_12_identities)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_statistics_100_classes_20_identities)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when it is made. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
