/*
 * Fixes the reprint's selection rules, chooses the layout from the ticks and hands the run to
 * slips::run_slips.
 */
#include "kiv3900_core.h"
#include "kiv3900_layouts.h"

namespace kiv::p3900 {

RunInput::RunInput() {
    selection.paid_counter = true;
    fee_rule = slips::FeeRule::Reprint;
    store_columns = false;
    second_band_full = kSecondBandFull;
}

QString layout_for(int ticked, int listed) {
    // With 5 items listed, 3 ticked gives Kiv3900R3, while 0 or 5 ticked gives Kiv3900R1.
    return ticked > 0 && ticked != listed ? QStringLiteral("Kiv3900R3") : QStringLiteral("Kiv3900R1");
}

RunResult run(const RunInput& in, const Output& output) {
    RunResult res;
    res.layout = layout_for(int(in.ticked_items.size()), int(in.listed_items.size()));
    report::forms::SlipPrint p{
        .preview = in.preview, .output = output, .band_title1 = in.band_title1, .band_title2 = in.band_title2};
    p.open = [&res](const report::forms::SlipSetupContext& setup) { return open_receipt(res.layout, setup); };
    p.name = res.layout;
    // The cast assigns the base part alone, so the layout set above stays.
    static_cast<slips::RunResult&>(res) = slips::run_slips(in, report::forms::finish_slips(p), report::forms::ask_slips(p));
    return res;
}

}  // namespace kiv::p3900
