/*
 * Picks the slip layout from the ticked items and the store flag, then runs the shared slip job
 * with that layout's opener.
 */
#include "kiv3600_core.h"
#include "kiv3600_layouts.h"

namespace kiv::p3600 {

// With 8 items listed, 3 ticked gives a split slip, while 0 or 8 ticked both give the all-items
// slip.
QString layout_for(int ticked, int listed, bool use_cvs) {
    const bool split = ticked > 0 && ticked != listed;
    if (split) return use_cvs ? QStringLiteral("Kiv3600R5") : QStringLiteral("Kiv3600R4");
    return use_cvs ? QStringLiteral("Kiv3600R3") : QStringLiteral("Kiv3600R1");
}

RunResult run(const RunInput& in, const Output& output) {
    RunResult res;
    res.layout = layout_for(int(in.ticked_items.size()), int(in.listed_items.size()), in.use_cvs);
    report::forms::SlipPrint p{
        .preview = in.preview, .output = output, .band_title1 = in.band_title1, .band_title2 = in.band_title2};
    p.open = [&res](const report::forms::SlipSetupContext& setup) { return open_slip(res.layout, setup); };
    p.name = res.layout;
    // Only the base part of res is assigned, so the layout set above survives.
    static_cast<slips::RunResult&>(res) = slips::run_slips(in, report::forms::finish_slips(p), report::forms::ask_slips(p));
    return res;
}

}  // namespace kiv::p3600
