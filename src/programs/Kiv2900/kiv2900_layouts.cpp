#include "kiv2900_layouts.h"

// The layouts are compiled into the program's static library, which drops an
// unreferenced resource object; registered before the first open.
static void init_kiv2900_layouts() { Q_INIT_RESOURCE(kiv2900_layouts); }

namespace kiv::p2900 {
namespace {

using namespace report::forms;

// One payment deadline down the right edge of the slip.
const QList<step::Deadline> kDeadline{payment_deadline(slip::store_column())};

// All items: two receipt parts; the plain paper also prints the signatory and part titles.
SlipSetup all_items(const step::Account& account, const step::Seals& seals, bool plain) {
    SlipSetup s = slip::all_items(account, seals, kDeadline);
    if (plain) s << slip::two_part_signatories() << slip::two_part_titles();
    return s;
}
// Item split: four receipt parts, group 1 above, group 2 below.
SlipSetup split(const step::Account& account, bool plain) {
    SlipSetup s = slip::split(account, kDeadline);
    if (plain) s << slip::four_part_signatories() << slip::four_part_titles();
    return s;
}

}  // namespace

const QStringList& slip_layouts() {
    static const QStringList names{QStringLiteral("Kiv2900R1"), QStringLiteral("Kiv2900R2"), QStringLiteral("Kiv2900R3"),
                                   QStringLiteral("Kiv2900R4"), QStringLiteral("Kiv2900R6"), QStringLiteral("Kiv2900R7"),
                                   QStringLiteral("Kiv2900R8"), QStringLiteral("Kiv2900R9")};
    return names;
}

SlipSetup slip_setup(const QString& name) {
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    const step::Seals two_blocks{report::two_block_seals()};
    if (is("Kiv2900R1")) return all_items(slip::boxed_account(), two_blocks, true);
    if (is("Kiv2900R3")) return all_items(slip::one_line_account(), two_blocks, true);
    // Pre-printed stock: the first signatory set on both parts, from the print row.
    if (is("Kiv2900R6")) return all_items(slip::boxed_account(), step::Seals{report::overlay_seals(), true}, false);
    if (is("Kiv2900R7")) return all_items(slip::one_line_account(), two_blocks, false);
    if (is("Kiv2900R4")) return split(slip::boxed_account(), true);
    if (is("Kiv2900R8")) return split(slip::boxed_account(), false);
    if (is("Kiv2900R2")) return split(slip::one_line_account(), true);
    if (is("Kiv2900R9")) return split(slip::one_line_account(), false);
    return {};
}

db::Read<report::Report> open_slip(const QString& name, const SlipSetupContext& context) {
    init_kiv2900_layouts();
    return report::forms::open_slip(name, slip_setup(name), context);
}

}  // namespace kiv::p2900
