#include "kiv3900_core.h"
#include "kiv3900_layouts.h"

#include "report/report.h"
#include "report/school_row.h"

#include <QFileInfo>
#include <memory>

namespace kiv::p3900 {

RunInput::RunInput() {
    selection.paid_counter = true;
    fee_rule = slips::FeeRule::Reprint;
    store_columns = false;
    second_band_full = kSecondBandFull;
}

QString layout_for(int ticked, int listed) {
    return ticked > 0 && ticked != listed ? QStringLiteral("Kiv3900R3") : QStringLiteral("Kiv3900R1");
}

RunResult run(const RunInput& in, const Output& output) {
    RunResult res;
    res.layout = layout_for(int(in.ticked_items.size()), int(in.listed_items.size()));
    const slips::RunResult r =
        slips::run_slips(in, [&](db::Connection&, const QVariantMap& school, const QList<QVariantMap>& rows) {
            slips::Finish f;
            // Looked for after the locks, inside the run: a missing seal writes nothing.
            const QString seal = report::text_of(school, QStringLiteral("mast_pic5"));
            if (!seal.isEmpty() && !QFileInfo::exists(seal)) {
                f.error = kNoSmallSeal + seal;
                return f;
            }
            // Set up afresh for every run: the titles and headings as they are now.
            const auto context =
                report::forms::SlipSetupContext::of_school(school, in.band_title1.trimmed(), in.band_title2.trimmed());
            auto layout = open_receipt(res.layout, context, &f.error);
            if (!layout) {
                f.error = kDbError + f.error;
                return f;
            }
            auto doc = std::make_shared<report::Document>(layout->run(rows));
            if (in.preview) {
                if (output.preview) f.after_commit = [doc, &output] { output.preview(*doc); };
            } else if (output.print && !output.print(*doc, &f.error)) {
                f.error = kNoPrinter;
            }
            return f;
        });
    res.status = r.status;
    res.message = r.message;
    res.prefix_box = r.prefix_box;
    res.number_box = r.number_box;
    res.receipts = r.slips;
    return res;
}

}  // namespace kiv::p3900
