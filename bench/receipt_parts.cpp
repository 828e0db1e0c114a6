// Two- and three-part transfer receipts of 1,000 rows to PDF (set-up, page
// model, painter), standard and itemized, against a floor that draws the same texts and lines with
// bare QPainter calls on a QPdfWriter.

#include "db/owner_only.h"
#include "kiv2800_layouts.h"
#include "report/painter.h"

#include "reporter.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace kiv;

namespace {

// Builds one fixed set of receipt rows and turns it into PDFs by two routes, to set the cost of
// the report layer against plain drawing. layout_to_pdf opens the layout, runs the rows through it
// and writes the file, all inside the timed loop. bare_pdf runs the layout once through document()
// before its loop and times only the drawing of the resulting items. Both use receipt_rows() and
// context(), so a change to that data moves both figures. A new layout needs two functions, two
// registrations and a row in main.
constexpr int kRows = 1000;

// Rows differ only in class, seat and autonum, with 30 seats to a class: row 0 is class 1, seat 1,
// "A 00001", and row 999 is class 34, seat 10, "A 01000".
QList<QVariantMap> receipt_rows() {
    QList<QVariantMap> rows;
    for (int i = 0; i < kRows; ++i) {
        QVariantMap r{{"payday", QDate(2019, 12, 20)},
                      {"Grade_name", QStringLiteral("三")},
                      {"Clsid_NAME", QString::number(i / 30 + 1)},
                      {"Seatno", i % 30 + 1},
                      {"Stdname", QStringLiteral("王小明")},
                      {"Totalamt", 26456},
                      {"TotamtName", QStringLiteral("貳萬陸仟肆佰伍拾陸")},
                      {"Memo1", QStringLiteral("另收手續費 20 元\r本收據請妥善保存")},
                      {"autonum", QStringLiteral("A %1").arg(i + 1, 5, 10, QLatin1Char('0'))}};
        for (int item = 1; item <= 6; ++item) {
            r.insert(QStringLiteral("ItemName%1").arg(item), QStringLiteral("費用%1").arg(item));
            r.insert(QStringLiteral("ItemAmt%1").arg(item), 1000 + item);
        }
        // The itemized receipts' second group and the two subtotals.
        for (int item = 15; item <= 17; ++item) {
            r.insert(QStringLiteral("ItemName%1").arg(item), QStringLiteral("代辦%1").arg(item));
            r.insert(QStringLiteral("ItemAmt%1").arg(item), 500 + item);
        }
        // The subtotals are the sums of the items above, 1001 to 1006 giving 6021 and 515 to 517
        // giving 1548. They are typed in as figures and again in Chinese words, so a change to the
        // item amounts means changing all four values.
        r.insert(QStringLiteral("Stotalamt1"), 6021);
        r.insert(QStringLiteral("StotalName1"), QStringLiteral("陸仟零貳拾壹"));
        r.insert(QStringLiteral("Stotalamt2"), 1548);
        r.insert(QStringLiteral("StotalName2"), QStringLiteral("壹仟伍佰肆拾捌"));
        rows << r;
    }
    return rows;
}

report::forms::ReceiptContext context() {
    report::forms::ReceiptContext cx;
    cx.school = QVariantMap{{"SchName", QStringLiteral("測試國民小學")}, {"Term", QStringLiteral("一")},
                            {"Annual", QStringLiteral("108")},           {"PayBasis", QStringLiteral("教育部函")},
                            {"print_select", QStringLiteral("2")},       {"Presidet", QStringLiteral("王大明")},
                            {"Treasure", QStringLiteral("李四")},        {"Cashier", QStringLiteral("陳小華")},
                            {"mast1", QStringLiteral("校長")},           {"IsUseSubTitle", 0}};
    cx.tranday_text = QStringLiteral("108/12/31");
    return cx;
}

// A layout that fails to open gives an empty Document, which bare_pdf detects by its lack of
// pages.
report::Document document(const char* layout) {
    const p2800::OpenedReceipt o = p2800::open_receipt(QLatin1String(layout), context());
    return o.report ? o.report->run(receipt_rows()) : report::Document{};
}

void layout_to_pdf(benchmark::State& state, const char* layout) {
    QTemporaryDir dir;
    const QList<QVariantMap> rows = receipt_rows();
    // Made before the loop here and in bare_pdf, so both write their files under the same object
    // and its construction is not timed.
    db::OwnerOnlyFiles owner_only;
    for (auto _ : state) {
        // Opened again in each iteration, so that set-up counts in the time; the rows are built
        // once, outside it.
        const p2800::OpenedReceipt o = p2800::open_receipt(QLatin1String(layout), context());
        if (!o.report) {
            state.SkipWithError(qPrintable(o.report.outcome().description));
            break;
        }
        if (const db::Outcome written = report::write_pdf(o.report->run(rows), dir.filePath(QStringLiteral("r.pdf"))); !written)
            state.SkipWithError(qPrintable(written.description));
    }
    // Counts rows, not files: 3 iterations of 1,000 rows are 3,000 items.
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same texts and lines, placed as the page model places them, drawn
// straight onto a PDF.
void bare_pdf(benchmark::State& state, const char* layout) {
    QTemporaryDir dir;
    const report::Document doc = document(layout);
    // With the error set before the loop, the benchmark library gives the loop no iterations.
    if (doc.pages.isEmpty()) state.SkipWithError("layout did not open");
    db::OwnerOnlyFiles owner_only;
    for (auto _ : state) {
        QPdfWriter pdf(dir.filePath(QStringLiteral("bare.pdf")));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // Zero margins put the painter's origin at the corner of the paper.
        pdf.setPageMargins(QMarginsF());
        // One painter unit is 1/1440 inch, so the page model's coordinates are drawn without
        // scaling.
        pdf.setResolution(1440);
        // Declared after pdf and so destroyed before it, which ends the painting and completes the
        // file within the timed iteration.
        QPainter p(&pdf);
        QFont font(QStringLiteral("AR PL UMing TW"));
        for (int i = 0; i < doc.pages.size(); ++i) {
            // A new writer already has its first page open, so only later pages are asked for.
            if (i > 0) pdf.newPage();
            for (const report::Item& it : doc.pages[i].items) {
                if (it.kind == report::ItemKind::Line) {
                    p.drawLine(it.line);
                } else if (it.kind == report::ItemKind::Text) {
                    // One QFont serves all texts and only its size changes from item to item.
                    font.setPointSizeF(it.font.size);
                    p.setFont(font);
                    p.drawText(it.rect, it.text());
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Kiv2800R4_1000_rows_to_pdf(benchmark::State& state) { layout_to_pdf(state, "Kiv2800R4"); }
void BM_Kiv2800R4_bare_pdf(benchmark::State& state) { bare_pdf(state, "Kiv2800R4"); }
void BM_Kiv2800R7_1000_rows_to_pdf(benchmark::State& state) { layout_to_pdf(state, "Kiv2800R7"); }
void BM_Kiv2800R7_bare_pdf(benchmark::State& state) { bare_pdf(state, "Kiv2800R7"); }
void BM_Kiv2800R40_1000_rows_to_pdf(benchmark::State& state) { layout_to_pdf(state, "Kiv2800R40"); }
void BM_Kiv2800R40_bare_pdf(benchmark::State& state) { bare_pdf(state, "Kiv2800R40"); }
void BM_Kiv2800R70_1000_rows_to_pdf(benchmark::State& state) { layout_to_pdf(state, "Kiv2800R70"); }
void BM_Kiv2800R70_bare_pdf(benchmark::State& state) { bare_pdf(state, "Kiv2800R70"); }

// The iteration count is fixed at 3 for layout and floor alike, so the library does not choose a
// different count for each.
BENCHMARK(BM_Kiv2800R4_1000_rows_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Kiv2800R4_bare_pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Kiv2800R7_1000_rows_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Kiv2800R7_bare_pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Kiv2800R40_1000_rows_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Kiv2800R40_bare_pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Kiv2800R70_1000_rows_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Kiv2800R70_bare_pdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints each layout's time and its ratio to the bare floor after the table.
}  // namespace

// The application object must exist before fonts and painters are used, and the benchmarks must
// have run before the rows are reported from runs.
int main(int argc, char** argv) {
    // Set before QApplication, which picks its platform when constructed. An unset or empty
    // variable becomes offscreen, which needs no display; a value already set is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    // The second and third arguments repeat the registered function names as plain strings, so
    // renaming a benchmark means changing its row too.
    runs.row("1,000 rows to PDF (Kiv2800R4)", "BM_Kiv2800R4_1000_rows_to_pdf", "BM_Kiv2800R4_bare_pdf", 1.5, 2000);
    runs.row("1,000 rows to PDF (Kiv2800R7)", "BM_Kiv2800R7_1000_rows_to_pdf", "BM_Kiv2800R7_bare_pdf", 1.5, 2000);
    runs.row("1,000 rows to PDF (Kiv2800R40)", "BM_Kiv2800R40_1000_rows_to_pdf", "BM_Kiv2800R40_bare_pdf", 1.5, 2000);
    runs.row("1,000 rows to PDF (Kiv2800R70)", "BM_Kiv2800R70_1000_rows_to_pdf", "BM_Kiv2800R70_bare_pdf", 1.5, 2000);
    return kiv::bench::exit_code();
}
