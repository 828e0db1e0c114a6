// A print run of 1,000 counter deposit slips: set-up, page model and the PDF
// written to disk, for the slip layouts of programs 3600, 3500 and 2900 (R3 and R5 add three
// store barcodes, R4 and R5 split the items; program 3500's are the overlays),
// the receipts of program 3900 and 1,000 copies of program 3100's blank templates.
// Each is held against a floor: the same rules, texts and barcodes of the
// same 1,000 pages drawn by a bare QPdfWriter/QPainter loop.
#include "app/heap.h"
#include "kiv2900_layouts.h"
#include "kiv3100_layouts.h"
#include "kiv3500_layouts.h"
#include "kiv3600_layouts.h"
#include "kiv3900_layouts.h"
#include "report/fonts.h"
#include "report/painter.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <vector>

#include <cstdio>
#include <cstdlib>

namespace {

// Times the making of a 1,000-page style print run through the report layer and, separately, the
// bare drawing of the same primitives. A layout's name drives everything: it selects the opener,
// the input rows and the benchmark names under which results and failures are filed. run() repeats
// opening, page model and PDF writing in its timed loop, while floor() does the first two once,
// flattens the pages into BarePage lists and times only the painting. main runs the registered
// benchmarks, then pairs each layout with its floor by adding "Floor" to the name.
constexpr int slips = 1000;

// One row per slip, with 30 seats to a class and a total that grows by one each row. The amounts
// in Chinese words are constants that spell row 0's figures: 9000, 9015, 8700 and 300. The store
// flag adds the convenience store fields; without it their keys are absent from the row.
QList<QVariantMap> rows(bool store) {
    QList<QVariantMap> out;
    for (int i = 0; i < slips; ++i) {
        QVariantMap r;
        const int total = 9000 + i;
        r["grade_name"] = "三";
        r["Clsid"] = 1 + i / 30;
        r["Seatno"] = 1 + i % 30;
        r["Stdname"] = QStringLiteral("學生%1").arg(i);
        for (int k = 1; k <= 15; ++k) {
            // Items 7 to 15 are present as keys but hold an empty name and a null amount, so a row
            // has all fifteen columns with six filled.
            r[QStringLiteral("itemname%1").arg(k)] = k <= 6 ? QStringLiteral("收費項目%1").arg(k) : QString();
            r[QStringLiteral("itemamt%1").arg(k)] = k <= 6 ? QVariant(1500 + k) : QVariant();
        }
        // The split slips' second band and subtotals (the all-items slips print none of them).
        r["itemname16"] = QStringLiteral("代辦費");
        r["itemamt16"] = 300;
        r["Stotalamt1"] = total - 300;
        r["Stotalamt2"] = 300;
        r["StotalName1"] = "捌仟柒佰";
        r["StotalName2"] = "參佰";
        r["Totalamt"] = total;
        // The amount here and in CVSBarcode3 is the total plus the 15 yuan fee named in stdfee:
        // row 0 gives "*9015*".
        r["Totalamt1"] = QStringLiteral("*%1*").arg(total + 15);
        r["TotalName"] = "玖仟元";
        r["AllTotalName"] = "玖仟零壹拾伍元";
        r["Memo1"] = QStringLiteral("一、請於期限內繳費\r二、逾期請洽學校\r三、本單可於郵局及ATM繳費\r");
        r["stdaddr"] = "臺北市中正區某路1號";
        r["stdtel"] = "02-23456789";
        // The row number is padded to six digits and followed by its own last digit: row 12 ends
        // in "0000122*".
        r["mailid"] = QStringLiteral("*1141231712340%1%2*").arg(i, 6, 10, QLatin1Char('0')).arg(i % 10);
        r["Clsid_name"] = "忠班";
        r["Grade_name2"] = "三年級";
        r["stdfee"] = "上列繳款金額已含手續費 15 元";
        r["autonum"] = QStringLiteral("A %1").arg(i + 1, 5, 10, QLatin1Char('0'));
        if (store) {
            r["CVSMemo1"] = "便利商店代收專用區 : 四大超商";
            r["CVSMemo2"] = "需全額繳費";
            r["CVSBarcode1"] = "*1412316J2*";
            // Padded to ten digits, so the text has the same length in each row: row 12 gives
            // "*712340000000012*".
            r["CVSBarcode2"] = QStringLiteral("*71234%1*").arg(i, 10, 10, QLatin1Char('0'));
            // The amount is padded to nine digits: row 0 gives "*12310000009015*".
            r["CVSBarcode3"] = QStringLiteral("*12310%1*").arg(total + 15, 9, 10, QLatin1Char('0'));
        }
        out.append(r);
    }
    return out;
}

// Serves twice: as the context that slips and receipts are opened with, and for templates as both
// the opening argument and the printed row.
QVariantMap school() {
    return {{"SchName", "示範國民小學"},
            {"GiroName", "示範國小代收款專戶"},
            {"Girono", "12345678"},
            {"Annual", "114"},
            {"Term", "一"},
            {"PayBasis", "依教育部規定收費"},
            {"Deadline", QDate(2025, 12, 31)},
            {"Deadline_post", QDate(2025, 12, 31)},
            {"mast1", "校長"},
            {"mast2", "會計主任"},
            {"mast3", "出納組長"},
            {"print_select", "2"},
            {"Presidet", "林大同"},
            {"Treasure", "張美"},
            {"Cashier", "歐陽小芬"}};
}

// The name's prefix decides both how open() opens the layout and which rows data() supplies, so
// the two stay in agreement.
bool is_template(const char* name) { return QByteArray(name).startsWith("Kiv3100"); }

// A template prints the school row on every copy.
QList<QVariantMap> data(const char* name, bool store) {
    // For a template the store flag has no effect, and the list is 1,000 copies of the same row.
    return is_template(name) ? QList<QVariantMap>(slips, school()) : rows(store);
}

// Chooses the opener by the first seven characters, so "Kiv3500R4" goes to p3500. A name that
// matches none of the tested programs goes to p3600, so a new program needs its own branch here.
// The result may hold a failure, and both callers test it before use.
kiv::db::Read<kiv::report::Report> open(const char* name) {
    if (is_template(name)) return kiv::p3100::open_template(name, school());
    const auto cx = kiv::report::forms::SlipSetupContext::of_school(school());
    const QByteArray program = QByteArray(name).left(7);
    return program == "Kiv3500"   ? kiv::p3500::open_slip(name, cx)
           : program == "Kiv2900" ? kiv::p2900::open_slip(name, cx)
           : program == "Kiv3900" ? kiv::p3900::open_receipt(name, cx)
                                  : kiv::p3600::open_slip(name, cx);
}

// The input rows and the directory are made before the clock starts; opening, page model and
// writing are timed. Each iteration writes over the same slips.pdf. A failure ends the function at
// once and is filed under "BM_" plus the layout name, which has to be the name of the registered
// benchmark.
void run(benchmark::State& state, const char* name, bool store) {
    const QList<QVariantMap> input = data(name, store);
    QTemporaryDir dir;
    for (auto _ : state) {
        const auto r = open(name);
        if (!r) return kiv::bench::fail(state, std::string("BM_") + name, qPrintable(r.outcome().description));
        const kiv::report::Document doc = r->run(input);
        // A document without pages would be written very quickly and look like a good time, so it
        // counts as a failure.
        if (doc.pages.isEmpty()) return kiv::bench::fail(state, std::string("BM_") + name, "no pages");
        if (const kiv::db::Outcome written = kiv::report::write_pdf(doc, dir.filePath("slips.pdf")); !written)
            return kiv::bench::fail(state, std::string("BM_") + name, qPrintable(written.description));
        benchmark::DoNotOptimize(doc.pages.size());
    }
    // A plain counter of the slips in one run, not multiplied by the iterations.
    state.counters["slips"] = slips;
}

// The drawing primitives of the pages, taken out of the page model before the
// floor's clock starts: nothing of the layer is left in the timed loop.
struct BareText {
    // Index into floor()'s fonts vector, so that texts of the same font share one QFont.
    int font;
    // Start of the line's baseline in page units, with the alignment already worked out.
    QPointF baseline;
    QString line;
    // Horizontal scale; below 1.0 the line is drawn narrowed, otherwise at its natural width.
    double condense;
    QColor color;
};
// One page's primitives sorted by kind. The order within a kind is kept, but the order between
// kinds is not: the floor paints fills, lines, boxes, bars and then texts, whatever order the
// items had.
struct BarePage {
    std::vector<std::pair<QLineF, QPen>> lines;
    std::vector<std::pair<QRectF, QPen>> boxes;
    std::vector<std::pair<QRectF, QColor>> fills;
    std::vector<BareText> texts;
    std::vector<QRectF> bars;
};

// The same pages drawn bare: rules, boxes, texts by QPainter::drawText and bars
// as filled rectangles, into a PDF of the same paper.
void floor(benchmark::State& state, const char* name, bool store) {
    // Everything up to the timed loop is preparation: the layout is opened and run once, and each
    // item is broken down into the primitives it needs. One item can yield several, such as a text
    // with a background and a border.
    const auto r = open(name);
    if (!r) return kiv::bench::fail(state, std::string("BM_") + name + "Floor", qPrintable(r.outcome().description));
    const kiv::report::Document doc = r->run(data(name, store));
    std::vector<QFont> fonts;
    std::map<QString, int> font_index;
    std::vector<BarePage> pages;
    using kiv::report::ItemKind;
    for (const kiv::report::Page& page : doc.pages) {
        BarePage b;
        for (const kiv::report::Item& it : page.items) {
            // A text's border has a fixed width of 15 units; other items bring their own line
            // width.
            QPen pen(it.border_color, it.kind == ItemKind::Text ? 15 : it.line_width);
            // Qt's default square cap would lengthen each line by half the pen's width at both
            // ends.
            pen.setCapStyle(Qt::FlatCap);
            if (it.line_style == kiv::report::LineStyle::Dot) pen.setStyle(Qt::DotLine);
            if (it.back_opaque) b.fills.emplace_back(it.rect, it.back_color);
            if (it.kind == ItemKind::Line) b.lines.emplace_back(it.line, pen);
            // A box is always outlined, a text only when it has a border style.
            if (it.kind == ItemKind::Box || (it.kind == ItemKind::Text && it.border_style)) b.boxes.emplace_back(it.rect, pen);
            if (it.kind == ItemKind::Barcode) b.bars.insert(b.bars.end(), it.bars.begin(), it.bars.end());
            // A barcode counts as text too when it has a human-readable line to print.
            const bool text = it.kind == ItemKind::Text || (it.kind == ItemKind::Barcode && !it.human_text.isEmpty());
            if (!text) continue;
            // Name, size, bold and italic identify a font. Colour is left out because each
            // BareText carries its own, so the same font in two colours is stored once.
            const QString key =
                QStringLiteral("%1|%2|%3|%4").arg(it.font.name).arg(it.font.size).arg(it.font.bold).arg(it.font.italic);
            auto f = font_index.find(key);
            if (f == font_index.end()) {
                // The index is taken before the font is appended, so it equals the position the
                // font is about to get.
                f = font_index.emplace(key, int(fonts.size())).first;
                fonts.push_back(kiv::report::qfont(it.font));
            }
            const QFontMetricsF& fm = kiv::report::metrics(it.font);
            const QStringList lines = it.kind == ItemKind::Barcode ? QStringList{it.human_text} : it.lines;
            // A text's first line hangs from the top of its rectangle, while a barcode's line
            // stands on the bottom. With a top of 100, an ascent of 200 and a height of 260, the
            // lines of a text get baselines at 300 and 560.
            double baseline = it.kind == ItemKind::Barcode ? it.rect.bottom() - fm.descent() : it.rect.top() + fm.ascent();
            for (const QString& line : lines) {
                double x = it.rect.left();
                // A condensed line starts at the left edge whatever its alignment, as the width
                // measured below is the uncondensed one.
                if (it.condense >= 1.0 && (it.align != kiv::report::HAlign::Left || it.kind == ItemKind::Barcode)) {
                    const double w = fm.horizontalAdvance(line);
                    x += it.align == kiv::report::HAlign::Right && it.kind == ItemKind::Text ? it.rect.width() - w
                                                                                             : (it.rect.width() - w) / 2;
                }
                b.texts.push_back({f->second, QPointF(x, baseline), line, it.condense, it.font.color});
                baseline += fm.height();
            }
        }
        pages.push_back(std::move(b));
    }
    // The heap held as the layer's PDF writer holds it, whichever runs first.
    kiv::app::hold_heap_for_pages();
    QTemporaryDir dir;
    const QString path = dir.filePath("floor.pdf");
    for (auto _ : state) {
        QPdfWriter writer(path);
        // Makes one painter unit one twip, so the primitives keep the page model's coordinates
        // unscaled.
        writer.setResolution(kiv::report::kTwipsPerInch);
        // QPageLayout takes the portrait size and an orientation, so landscape paper is turned
        // upright here and turned back by the Landscape flag below.
        const QSizeF portrait = doc.landscape ? doc.paper.transposed() : doc.paper;
        // The size is converted from twips to inches: 11906 by 16838 becomes about 8.27 by 11.69,
        // which the fuzzy match can take as A4.
        writer.setPageLayout(
            QPageLayout(QPageSize(portrait / kiv::report::kTwipsPerInch, QPageSize::Inch, QString(), QPageSize::FuzzyMatch),
                        doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
        QPainter p;
        // An explicit begin and end are used, instead of the painter's constructor and destructor,
        // because both return whether they succeeded.
        if (!p.begin(&writer))
            return kiv::bench::fail(state, std::string("BM_") + name + "Floor", "cannot write the floor's PDF");
        bool first = true;
        for (const BarePage& b : pages) {
            // The writer opens with its first page ready; asking for a new one there would leave a
            // blank page in front.
            if (!first) writer.newPage();
            first = false;
            // Fills come first on the page, as they would otherwise cover the rules and texts.
            for (const auto& [rect, color] : b.fills) p.fillRect(rect, color);
            // drawRect fills with the current brush, so the boxes need an empty one to stay
            // outlines.
            p.setBrush(Qt::NoBrush);
            for (const auto& [line, pen] : b.lines) {
                p.setPen(pen);
                p.drawLine(line);
            }
            for (const auto& [rect, pen] : b.boxes) {
                p.setPen(pen);
                p.drawRect(rect);
            }
            // Bars are filled without an outline, since a pen would add its own width to each bar.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            for (const QRectF& bar : b.bars) p.drawRect(bar);
            p.setBrush(Qt::NoBrush);
            for (const BareText& t : b.texts) {
                p.setFont(fonts[t.font]);
                p.setPen(t.color);
                if (t.condense < 1.0) {
                    p.save();
                    // The origin moves to the start of the baseline before scaling, so only the
                    // glyphs shrink. Scaling about the page origin would shift the text as well:
                    // at 0.8, a start of x = 1000 would land at 800.
                    p.translate(t.baseline);
                    p.scale(t.condense, 1.0);
                    p.drawText(QPointF(0, 0), t.line);
                    // Undoes the shift and the scale, which would otherwise add up from text to
                    // text.
                    p.restore();
                } else {
                    p.drawText(t.baseline, t.line);
                }
            }
        }
        // Ending the painter completes the PDF, so that work is part of the timed iteration.
        if (!p.end()) return kiv::bench::fail(state, std::string("BM_") + name + "Floor", "the floor's PDF was not finished");
    }
}

// Each layout has a pair of functions that must pass the same name and store flag, or the floor
// would draw different pages from the run it is held against. The function names must be "BM_"
// plus the layout name, with "Floor" added for the second, because main and the failure reports
// build them that way.
void BM_Kiv3900R1(benchmark::State& state) { run(state, "Kiv3900R1", false); }
void BM_Kiv3900R1Floor(benchmark::State& state) { floor(state, "Kiv3900R1", false); }
void BM_Kiv3900R3(benchmark::State& state) { run(state, "Kiv3900R3", false); }
void BM_Kiv3900R3Floor(benchmark::State& state) { floor(state, "Kiv3900R3", false); }
void BM_Kiv3600R1(benchmark::State& state) { run(state, "Kiv3600R1", false); }
void BM_Kiv3600R1Floor(benchmark::State& state) { floor(state, "Kiv3600R1", false); }
void BM_Kiv3600R2(benchmark::State& state) { run(state, "Kiv3600R2", false); }
void BM_Kiv3600R2Floor(benchmark::State& state) { floor(state, "Kiv3600R2", false); }
// The store flag is true for this layout and the others that print store barcodes, so that rows()
// fills those fields.
void BM_Kiv3600R3(benchmark::State& state) { run(state, "Kiv3600R3", true); }
void BM_Kiv3600R3Floor(benchmark::State& state) { floor(state, "Kiv3600R3", true); }
void BM_Kiv3600R4(benchmark::State& state) { run(state, "Kiv3600R4", false); }
void BM_Kiv3600R4Floor(benchmark::State& state) { floor(state, "Kiv3600R4", false); }
void BM_Kiv3600R5(benchmark::State& state) { run(state, "Kiv3600R5", true); }
void BM_Kiv3600R5Floor(benchmark::State& state) { floor(state, "Kiv3600R5", true); }
void BM_Kiv3500R1(benchmark::State& state) { run(state, "Kiv3500R1", false); }
void BM_Kiv3500R1Floor(benchmark::State& state) { floor(state, "Kiv3500R1", false); }
void BM_Kiv3500R3(benchmark::State& state) { run(state, "Kiv3500R3", true); }
void BM_Kiv3500R3Floor(benchmark::State& state) { floor(state, "Kiv3500R3", true); }
void BM_Kiv3500R4(benchmark::State& state) { run(state, "Kiv3500R4", false); }
void BM_Kiv3500R4Floor(benchmark::State& state) { floor(state, "Kiv3500R4", false); }
void BM_Kiv3500R5(benchmark::State& state) { run(state, "Kiv3500R5", true); }
void BM_Kiv3500R5Floor(benchmark::State& state) { floor(state, "Kiv3500R5", true); }
void BM_Kiv2900R1(benchmark::State& state) { run(state, "Kiv2900R1", false); }
void BM_Kiv2900R1Floor(benchmark::State& state) { floor(state, "Kiv2900R1", false); }
void BM_Kiv2900R3(benchmark::State& state) { run(state, "Kiv2900R3", true); }
void BM_Kiv2900R3Floor(benchmark::State& state) { floor(state, "Kiv2900R3", true); }
// The templates pass false throughout, as data() ignores the flag for them.
void BM_Kiv3100R1(benchmark::State& state) { run(state, "Kiv3100R1", false); }
void BM_Kiv3100R1Floor(benchmark::State& state) { floor(state, "Kiv3100R1", false); }
void BM_Kiv3100R3(benchmark::State& state) { run(state, "Kiv3100R3", false); }
void BM_Kiv3100R3Floor(benchmark::State& state) { floor(state, "Kiv3100R3", false); }
void BM_Kiv3100R4(benchmark::State& state) { run(state, "Kiv3100R4", false); }
void BM_Kiv3100R4Floor(benchmark::State& state) { floor(state, "Kiv3100R4", false); }
void BM_Kiv3100R5(benchmark::State& state) { run(state, "Kiv3100R5", false); }
void BM_Kiv3100R5Floor(benchmark::State& state) { floor(state, "Kiv3100R5", false); }

// Two fixed iterations for run and floor alike, so each pair is timed over the same amount of
// work.
BENCHMARK(BM_Kiv3900R1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3900R1Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3900R3)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3900R3Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R1Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R2Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R3)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R3Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R4Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R5)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R5Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R1Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R3)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R3Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R4Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R5)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R5Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv2900R1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv2900R1Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv2900R3)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv2900R3Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3100R1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3100R1Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3100R3)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3100R3Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3100R4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3100R4Floor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3100R5)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3100R5Floor)->Unit(benchmark::kMillisecond)->Iterations(2);

// The layouts, what they print, and whether the run fills store barcodes.
const struct {
    // Layout name without "BM_" or "Floor"; main derives both benchmark names from it.
    const char* name;
    // The label handed to runs.row with the pair.
    const char* what;
} kRoads[] = {
    {"Kiv3900R1", "1,000 receipts to PDF (Kiv3900R1)"},  {"Kiv3900R3", "1,000 receipts to PDF (Kiv3900R3)"},
    {"Kiv3600R1", "1,000 slips to PDF (Kiv3600R1)"},     {"Kiv3600R2", "1,000 slips to PDF (Kiv3600R2)"},
    {"Kiv3600R3", "1,000 slips to PDF (Kiv3600R3)"},     {"Kiv3600R4", "1,000 slips to PDF (Kiv3600R4)"},
    {"Kiv3600R5", "1,000 slips to PDF (Kiv3600R5)"},     {"Kiv3500R1", "1,000 slips to PDF (Kiv3500R1)"},
    {"Kiv3500R3", "1,000 slips to PDF (Kiv3500R3)"},     {"Kiv3500R4", "1,000 slips to PDF (Kiv3500R4)"},
    {"Kiv3500R5", "1,000 slips to PDF (Kiv3500R5)"},     {"Kiv2900R1", "1,000 slips to PDF (Kiv2900R1)"},
    {"Kiv2900R3", "1,000 slips to PDF (Kiv2900R3)"},     {"Kiv3100R1", "1,000 templates to PDF (Kiv3100R1)"},
    {"Kiv3100R3", "1,000 templates to PDF (Kiv3100R3)"}, {"Kiv3100R4", "1,000 templates to PDF (Kiv3100R4)"},
    {"Kiv3100R5", "1,000 templates to PDF (Kiv3100R5)"},
};

}  // namespace

// The platform has to be chosen before QGuiApplication is constructed, and that object must exist
// before fonts are measured. The rows come last because they draw on the results that runs
// received as the reporter.
int main(int argc, char** argv) {
    // An unset or empty variable selects offscreen, so no display is needed; a platform already
    // set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    for (const auto& r : kRoads) {
        // "Kiv3600R1" gives "BM_Kiv3600R1", compared with "BM_Kiv3600R1Floor". A layout missing
        // from kRoads is still timed but gets no row here.
        const std::string run = std::string("BM_") + r.name;
        runs.row(r.what, run, run + "Floor", 1.5, 2000);
    }
    return kiv::bench::exit_code();
}
