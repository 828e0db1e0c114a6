#include "kiv3900_layouts.h"

// The layouts are compiled into the program's static library, which drops an
// unreferenced resource object; registered before the first open.
static void init_kiv3900_layouts() { Q_INIT_RESOURCE(kiv3900_layouts); }

namespace kiv::p3900 {
namespace {

using namespace report::forms;

QStringList labels(std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names) l.append(QLatin1String(n));
    return l;
}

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
SlipSetup r3() {
    step::Titles titles;
    titles.heading = labels({"Label21", "Label51", "Label104", "Label138"});
    titles.second = labels({"Label31", "Label30"});
    titles.third = labels({"Label74", "Label113"});
    titles.default_second = QStringLiteral("第二聯學生註冊聯︵送交學校︶");
    titles.default_third = QStringLiteral("第三聯學生收執聯");
    return {step::YearTerm{labels({"Label67", "Label142", "Label52", "Label105"}),
                           labels({"Label69", "Label143", "Label53", "Label106"})},
            step::BandTitles{labels({"Label70", "Label111"}), labels({"Label22", "Label39"})},
            step::Seals{report::four_block_seals()},
            step::FeeBasis{labels({"Label71", "Label145", "Label72", "Label112"})},
            step::Names{labels({"Label82", "Label54", "Label107", "Label144"}), {}},
            step::SignatoryTitles{
                {labels({"Label92", "Label33"}), labels({"Label93", "Label98"}), labels({"Label94", "Label128"})},
                {labels({"Label122", "Label35"}), labels({"Label123", "Label36"}), labels({"Label124", "Label37"})}},
            titles};
}

}  // namespace

SlipSetup receipt_setup(const QString& name) {
    if (name.compare(QLatin1String("Kiv3900R1"), Qt::CaseInsensitive) == 0) return r1();
    if (name.compare(QLatin1String("Kiv3900R3"), Qt::CaseInsensitive) == 0) return r3();
    return {};
}

std::optional<report::Report> open_receipt(const QString& name, const SlipSetupContext& context, QString* error,
                                           QWidget* parent) {
    init_kiv3900_layouts();
    const SlipSetup steps = receipt_setup(name);
    if (steps.isEmpty()) {
        if (error) *error = QStringLiteral("no set-up for ") + name;
        return std::nullopt;
    }
    return report::forms::open_slip(name, steps, context, error, parent);
}

}  // namespace kiv::p3900
