// A print run of 1,000 cash receipts to PDF: set-up, page model and the file
// written to disk, for the two-part (two receipts a sheet) and the three-part
// (one a page) plain-paper layouts. Each should take under 2 s; the counter
// "of_2s" is the share of that bound one run used.

#include "report/forms/cash_receipts.h"
#include "report/painter.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int receipts = 1000;

// Spreads the receipts 30 to a class, so i = 999 gives class 34, seat 10. The maps carry the field
// names that the layouts read, and their order is the order of the run.
QList<QVariantMap> rows() {
    QList<QVariantMap> out;
    for (int i = 0; i < receipts; ++i) {
        QVariantMap r;
        r["Grade"] = 3;
        r["grade_name"] = "三(資優)";
        r["Clsid"] = 1 + i / 30;
        r["Clsid_name"] = QString::number(1 + i / 30);
        r["Seatno"] = 1 + i % 30;
        r["Stdname"] = QStringLiteral("學生%1").arg(i);
        qint64 total = 0;
        // Slots 9 to 15 are set too, with a null name and amount, so each row has the same set of
        // keys. The eight filled ones add up to 8 x 1500 + 36 = 12036.
        for (int k = 1; k <= 15; ++k) {
            r[QStringLiteral("itemname%1").arg(k)] = k <= 8 ? QStringLiteral("收費項目%1").arg(k) : QString();
            r[QStringLiteral("itemamt%1").arg(k)] = k <= 8 ? QVariant(1500 + k) : QVariant();
            if (k <= 8) total += 1500 + k;
        }
        r["Totalamt"] = total;
        // Fixed wording of 12036; a change to the item count or amounts above needs this text
        // changed with it.
        r["TotamtName"] = "壹萬貳仟零參拾陸";
        r["Memo1"] = QStringLiteral("收訖請妥善保存\r");
        r["payday"] = QDate(2024, 9, 1);
        // Padded to five digits: i = 0 gives "A 00001", i = 999 gives "A 01000".
        r["autonum"] = QStringLiteral("A %1").arg(i + 1, 5, 10, QLatin1Char('0'));
        out.append(r);
    }
    return out;
}

QVariantMap school() {
    return {{"SchName", "示範國民小學"}, {"Annual", "113"},     {"Term", "一"},          {"PayBasis", "依教育部規定收費"},
            {"mast1", "校長"},           {"mast2", "會計主任"}, {"mast3", "出納組長"},   {"print_select", "2"},
            {"Presidet", "林大同"},      {"Treasure", "張美"},  {"Cashier", "歐陽小芬"}, {"IsUseSubTitle", 0}};
}

// The rows are built once, outside the timing, while opening the layout is paid for in each
// iteration. A failure aborts the process, so no figure comes from a broken run.
void run(benchmark::State& state, const char* name) {
    const QList<QVariantMap> data = rows();
    QTemporaryDir dir;
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto r = kiv::report::forms::open_cash_receipt(QLatin1String(name), school()).report;
        if (!r) {
            std::fprintf(stderr, "%s\n", qPrintable(r.outcome().description));
            std::abort();
        }
        const kiv::report::Document doc = r->run(data);
        if (const kiv::db::Outcome written = kiv::report::write_pdf(doc, dir.filePath("receipts.pdf")); !written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.description));
            std::abort();
        }
        benchmark::DoNotOptimize(doc.pages.size());
        // Read before doc is destroyed, so freeing the page model is not in this sum.
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    state.counters["receipts"] = receipts;
    // Mean milliseconds a run over the bound of 2000: two runs totalling 1000 ms give 500 / 2000 =
    // 0.25.
    state.counters["of_2s"] = ms / double(state.iterations()) / 2000.0;
}

void BM_Kiv4200R4_1000_receipts_to_pdf(benchmark::State& state) { run(state, "Kiv4200R4"); }
void BM_Kiv4200R7_1000_receipts_to_pdf(benchmark::State& state) { run(state, "Kiv4200R7"); }
BENCHMARK(BM_Kiv4200R4_1000_receipts_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv4200R7_1000_receipts_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QGuiApplication, which picks its platform plugin when constructed. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
