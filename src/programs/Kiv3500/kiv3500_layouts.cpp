#include "kiv3500_layouts.h"

// The layouts are compiled into the program's static library, which drops an
// unreferenced resource object; registered before the first open.
static void init_kiv3500_layouts() { Q_INIT_RESOURCE(kiv3500_layouts); }

namespace kiv::p3500 {
namespace {

using namespace report::forms;

QStringList labels(std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names) l.append(QLatin1String(n));
    return l;
}

DeadlineLabels column(std::initializer_list<const char*> names) {
    DeadlineLabels d;
    int i = 0;
    for (const char* n : names) d[i++] = QLatin1String(n);
    return d;
}

const QStringList kDigitBoxes = labels({"Label19", "Label50", "Label57", "Label58", "Label59", "Label60", "Label61", "Label62"});
const DeadlineLabels kStoreDeadline = column({"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"});

// All items: the same data on both receipt parts.
SlipSetup all_items(const step::Account& account, const step::Seals& seals, const DeadlineLabels& counter) {
    return {account,
            step::YearTerm{labels({"Label67", "Label68"}), labels({"Label69", "Label70"})},
            seals,
            step::FeeBasis{labels({"Label71", "Label72"})},
            store_deadline(kStoreDeadline),
            counter_deadline(counter),
            step::Names{labels({"Label82", "Label83"}), labels({"Label114"})}};
}

// Item split: two bands of two receipt parts each.
SlipSetup split(const step::Account& account, const DeadlineLabels& counter) {
    return {account,
            step::YearTerm{labels({"Label67", "Label142", "Label52", "Label105"}),
                           labels({"Label69", "Label143", "Label53", "Label106"})},
            step::BandTitles{labels({"Label70", "Label111"}), labels({"Label22", "Label39"})},
            step::Seals{report::four_block_seals()},
            step::FeeBasis{labels({"Label71", "Label145", "Label72", "Label112"})},
            store_deadline(kStoreDeadline),
            counter_deadline(counter),
            step::Names{labels({"Label82", "Label54", "Label107", "Label144"}), labels({"Label114"})}};
}

}  // namespace

SlipSetup slip_setup(const QString& name) {
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    const step::Account digits{kDigitBoxes, {}, QStringLiteral("Label10")};
    const step::Account whole{{}, QStringLiteral("Label32"), QStringLiteral("Label10")};
    // The plain overlay reads its seals from the print row; the print run has tested the small seal.
    if (is("Kiv3500R1"))
        return all_items(digits, step::Seals{report::overlay_seals(), true},
                         column({"Label31", "Label47", "Label66", "Label91", "Label92", "Label93", "Label94"}));
    if (is("Kiv3500R3"))
        return all_items(whole, step::Seals{report::two_block_seals()},
                         column({"Label1", "Label2", "Label16", "Label17", "Label19", "Label47", "Label48"}));
    if (is("Kiv3500R4"))
        return split(digits, column({"Label152", "Label146", "Label147", "Label148", "Label149", "Label150", "Label151"}));
    if (is("Kiv3500R5"))
        return split(whole, column({"Label1", "Label16", "Label17", "Label19", "Label48", "Label50", "Label56"}));
    return {};
}

std::optional<report::Report> open_slip(const QString& name, const SlipSetupContext& context, QString* error, QWidget* parent) {
    init_kiv3500_layouts();
    const SlipSetup steps = slip_setup(name);
    if (steps.isEmpty()) {
        if (error) *error = QStringLiteral("no set-up for ") + name;
        return std::nullopt;
    }
    return report::forms::open_slip(name, steps, context, error, parent);
}

}  // namespace kiv::p3500
