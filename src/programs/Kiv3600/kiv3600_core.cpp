#include "kiv3600_core.h"
#include "kiv3600_layouts.h"

#include "app/clock.h"
#include "report/report.h"
#include "report/school_row.h"

#include <QFileInfo>
#include <memory>

namespace kiv::p3600 {

QString layout_for(int ticked, int listed, bool use_cvs) {
    const bool split = ticked > 0 && ticked != listed;
    if (split) return use_cvs ? QStringLiteral("Kiv3600R5") : QStringLiteral("Kiv3600R4");
    return use_cvs ? QStringLiteral("Kiv3600R3") : QStringLiteral("Kiv3600R1");
}

RunResult run(const RunInput& in, const Output& output) {
    RunResult res;
    res.layout = layout_for(int(in.ticked_items.size()), int(in.listed_items.size()), in.use_cvs);
    const slips::RunResult r =
        slips::run_slips(in, [&](db::Connection&, const QVariantMap& print_row, const QList<QVariantMap>& rows) {
            slips::Finish f;
            const QString seal = report::text_of(print_row, QStringLiteral("mast_pic5"));
            if (!seal.isEmpty() && !QFileInfo::exists(seal)) {
                f.error = kNoSmallSeal + seal;
                return f;
            }
            const auto setup =
                report::forms::SlipSetupContext::of_school(print_row, in.band_title1.trimmed(), in.band_title2.trimmed());
            auto layout = open_slip(res.layout, setup, &f.error);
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
    res.slips = r.slips;
    return res;
}

}  // namespace kiv::p3600
