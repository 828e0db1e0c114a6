#include "kiv3500_layouts.h"

// The layouts are compiled into the program's static library, which drops an
// unreferenced resource object; registered before the first open.
static void init_kiv3500_layouts() { Q_INIT_RESOURCE(kiv3500_layouts); }

namespace kiv::p3500 {

using namespace report::forms;

SlipSetup slip_setup(const QString& name) {
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // The plain overlay reads its seals from the print row; the print run has tested the small seal.
    if (is("Kiv3500R1"))
        return slip::all_items(slip::boxed_account(), step::Seals{report::overlay_seals(), true},
                               slip::counter_slip_deadlines(false, false));
    if (is("Kiv3500R3"))
        return slip::all_items(slip::one_line_account(), step::Seals{report::two_block_seals()},
                               slip::counter_slip_deadlines(false, true));
    if (is("Kiv3500R4")) return slip::split(slip::boxed_account(), slip::counter_slip_deadlines(true, false));
    if (is("Kiv3500R5")) return slip::split(slip::one_line_account(), slip::counter_slip_deadlines(true, true));
    return {};
}

db::Read<report::Report> open_slip(const QString& name, const SlipSetupContext& context) {
    init_kiv3500_layouts();
    return report::forms::open_slip(name, slip_setup(name), context);
}

}  // namespace kiv::p3500
