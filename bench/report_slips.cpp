// A print run of 1,000 counter deposit slips: set-up, page model and the PDF
// written to disk, for the slip layouts of programs 3600, 3500 and 2900 (R3 and R5 add three
// store barcodes, R4 and R5 split the items; program 3500's are the overlays).
#include "kiv2900_layouts.h"
#include "kiv3500_layouts.h"
#include "kiv3600_layouts.h"
#include "kiv3900_layouts.h"
#include "report/painter.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int slips = 1000;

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
        r["Totalamt1"] = QStringLiteral("*%1*").arg(total + 15);
        r["TotalName"] = "玖仟元";
        r["AllTotalName"] = "玖仟零壹拾伍元";
        r["Memo1"] = QStringLiteral("一、請於期限內繳費\r二、逾期請洽學校\r三、本單可於郵局及ATM繳費\r");
        r["stdaddr"] = "臺北市中正區某路1號";
        r["stdtel"] = "02-23456789";
        r["mailid"] = QStringLiteral("*1141231712340%1%2*").arg(i, 6, 10, QLatin1Char('0')).arg(i % 10);
        r["Clsid_name"] = "忠班";
        r["Grade_name2"] = "三年級";
        r["stdfee"] = "上列繳款金額已含手續費 15 元";
        r["autonum"] = QStringLiteral("A %1").arg(i + 1, 5, 10, QLatin1Char('0'));
        if (store) {
            r["CVSMemo1"] = "便利商店代收專用區 : 四大超商";
            r["CVSMemo2"] = "需全額繳費";
            r["CVSBarcode1"] = "*1412316J2*";
            r["CVSBarcode2"] = QStringLiteral("*71234%1*").arg(i, 10, 10, QLatin1Char('0'));
            r["CVSBarcode3"] = QStringLiteral("*12310%1*").arg(total + 15, 9, 10, QLatin1Char('0'));
        }
        out.append(r);
    }
    return out;
}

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

void run(benchmark::State& state, const char* name, bool store) {
    const QList<QVariantMap> data = rows(store);
    QTemporaryDir dir;
    for (auto _ : state) {
        QString error;
        const auto cx = kiv::report::forms::SlipSetupContext::of_school(school());
        const QByteArray program = QByteArray(name).left(7);
        auto r = program == "Kiv3500"   ? kiv::p3500::open_slip(name, cx, &error)
                 : program == "Kiv2900" ? kiv::p2900::open_slip(name, cx, &error)
                 : program == "Kiv3900" ? kiv::p3900::open_receipt(name, cx, &error)
                                        : kiv::p3600::open_slip(name, cx, &error);
        if (!r) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        const kiv::report::Document doc = r->run(data);
        if (!kiv::report::write_pdf(doc, dir.filePath("slips.pdf"), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        benchmark::DoNotOptimize(doc.pages.size());
    }
    state.counters["slips"] = slips;
}

void BM_Kiv3600R1_1000_slips_to_pdf(benchmark::State& state) { run(state, "Kiv3600R1", false); }
void BM_Kiv3600R3_1000_slips_to_pdf(benchmark::State& state) { run(state, "Kiv3600R3", true); }
void BM_Kiv3600R4_1000_slips_to_pdf(benchmark::State& state) { run(state, "Kiv3600R4", false); }
void BM_Kiv3600R5_1000_slips_to_pdf(benchmark::State& state) { run(state, "Kiv3600R5", true); }

void BM_Kiv3500R1_1000_slips_to_pdf(benchmark::State& state) { run(state, "Kiv3500R1", false); }
void BM_Kiv3500R3_1000_slips_to_pdf(benchmark::State& state) { run(state, "Kiv3500R3", true); }
void BM_Kiv3500R4_1000_slips_to_pdf(benchmark::State& state) { run(state, "Kiv3500R4", false); }
void BM_Kiv3500R5_1000_slips_to_pdf(benchmark::State& state) { run(state, "Kiv3500R5", true); }

void BM_Kiv2900R1_1000_slips_to_pdf(benchmark::State& state) { run(state, "Kiv2900R1", false); }
void BM_Kiv2900R3_1000_slips_to_pdf(benchmark::State& state) { run(state, "Kiv2900R3", true); }

void BM_Kiv3900R1_1000_receipts_to_pdf(benchmark::State& state) { run(state, "Kiv3900R1", false); }
void BM_Kiv3900R3_1000_receipts_to_pdf(benchmark::State& state) { run(state, "Kiv3900R3", false); }

BENCHMARK(BM_Kiv3900R1_1000_receipts_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3900R3_1000_receipts_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK(BM_Kiv3600R1_1000_slips_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R3_1000_slips_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R4_1000_slips_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3600R5_1000_slips_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R1_1000_slips_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R3_1000_slips_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R4_1000_slips_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv3500R5_1000_slips_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv2900R1_1000_slips_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Kiv2900R3_1000_slips_to_pdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
