#include "kiv3900_layouts.h"

// The layouts are compiled into the program's static library, which drops an
// unreferenced resource object; registered before the first open.
static void init_kiv3900_layouts() { Q_INIT_RESOURCE(kiv3900_layouts); }

namespace kiv::p3900 {
namespace {

using namespace report::forms;
using slip::labels;

// One receipt part: stamps moved to one line, the small seal loaded without a
// test (the print run has looked for its file).
report::SealPlacement one_block_seals() {
    report::SealPlacement p;
    p.blocks = {{{QStringLiteral("Label73"), QStringLiteral("Label75"), QStringLiteral("Label77")},
                 {QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3")},
                 false,
                 {}}};
    p.small_seal = {QStringLiteral("Image7")};
    p.stamp_top = 6322;
    p.test_small_seal = false;
    return p;
}

SlipSetup r1() {
    step::Titles titles;
    titles.heading = labels({"Label21"});
    titles.second = labels({"Label119"});
    titles.heading_suffix = QStringLiteral("(補印)");
    return {step::YearTerm{labels({"Label67"}), labels({"Label69"})},
            step::Seals{one_block_seals()},
            step::FeeBasis{labels({"Label71"})},
            step::Names{labels({"Label82"}), {}},
            step::SignatoryTitles{{labels({"Label35"}), labels({"Label36"}), labels({"Label37"})}, {}},
            titles};
}

// Four receipts: the upper pair holds the first item group, the lower pair the
// second, each pair a second and a third part.
// A receipt carries no account: the school names alone.
SlipSetup r3() {
    return {slip::four_part_year(),
            slip::band_titles(),
            step::Seals{report::four_block_seals()},
            slip::four_part_basis(),
            step::Names{slip::four_part_names().school, {}},
            slip::four_part_signatories(),
            slip::four_part_titles()};
}

}  // namespace

SlipSetup receipt_setup(const QString& name) {
    if (name.compare(QLatin1String("Kiv3900R1"), Qt::CaseInsensitive) == 0) return r1();
    if (name.compare(QLatin1String("Kiv3900R3"), Qt::CaseInsensitive) == 0) return r3();
    return {};
}

db::Read<report::Report> open_receipt(const QString& name, const SlipSetupContext& context) {
    init_kiv3900_layouts();
    return report::forms::open_slip(name, receipt_setup(name), context);
}

}  // namespace kiv::p3900
