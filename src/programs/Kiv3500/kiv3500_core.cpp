/*
 * Fits the shared slip run to pre-printed stock. run picks the overlay by layout_for, then gives
 * slips::run_slips callbacks that open that overlay and pass the school row through print_row.
 */
#include "kiv3500_core.h"
#include "kiv3500_layouts.h"

namespace kiv::p3500 {

QString layout_for(int ticked, int listed, bool use_cvs) {
    // Of 5 listed items, 2 ticked means a split; 0 or 5 ticked both print all items together.
    const bool split = ticked > 0 && ticked != listed;
    if (split) return use_cvs ? QStringLiteral("Kiv3500R5") : QStringLiteral("Kiv3500R4");
    return use_cvs ? QStringLiteral("Kiv3500R3") : QStringLiteral("Kiv3500R1");
}

QVariantMap print_row(const QVariantMap& school, bool print_school, bool print_giro) {
    QVariantMap row = school;
    // Values are blanked but their keys stay, and names match in any letter case. The caller's row
    // is left as it was, since row is a copy.
    for (auto it = row.begin(); it != row.end(); ++it) {
        const QString& k = it.key();
        const bool school_name = k.compare(QLatin1String("SchName"), Qt::CaseInsensitive) == 0;
        const bool account = k.compare(QLatin1String("GiroName"), Qt::CaseInsensitive) == 0 ||
                             k.compare(QLatin1String("Girono"), Qt::CaseInsensitive) == 0;
        if ((school_name && !print_school) || (account && !print_giro)) it.value() = QString();
    }
    return row;
}

RunResult run(const RunInput& input, const Output& output) {
    // The callbacks below refer to this copy and to res, so both must outlive the run_slips call.
    RunInput in = input;
    in.split_store_code_leads = true;  // split rows take store barcode 2 from the postal barcode's start
    RunResult res;
    res.layout = layout_for(int(in.ticked_items.size()), int(in.listed_items.size()), in.use_cvs);
    report::forms::SlipPrint p{
        .preview = in.preview, .output = output, .band_title1 = in.band_title1, .band_title2 = in.band_title2};
    p.open = [&res](const report::forms::SlipSetupContext& setup) { return open_slip(res.layout, setup); };
    p.print_row = [&in](const QVariantMap& school) { return print_row(school, in.print_school, in.print_giro); };
    p.open_failure_box = true;
    p.name = res.layout;
    // Assigns the shared part only, so the layout chosen above survives.
    static_cast<slips::RunResult&>(res) = slips::run_slips(in, report::forms::finish_slips(p), report::forms::ask_slips(p));
    return res;
}

}  // namespace kiv::p3500
