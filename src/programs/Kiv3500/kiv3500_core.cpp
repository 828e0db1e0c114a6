#include "kiv3500_core.h"
#include "kiv3500_layouts.h"

#include "report/school_row.h"

#include <QFileInfo>
#include <memory>

namespace kiv::p3500 {

QString layout_for(int ticked, int listed, bool use_cvs) {
    const bool split = ticked > 0 && ticked != listed;
    if (split) return use_cvs ? QStringLiteral("Kiv3500R5") : QStringLiteral("Kiv3500R4");
    return use_cvs ? QStringLiteral("Kiv3500R3") : QStringLiteral("Kiv3500R1");
}

QVariantMap print_row(const QVariantMap& school, bool print_school, bool print_giro) {
    QVariantMap row = school;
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
    RunInput in = input;
    in.statement_in_errors = false;    // a builder's error box shows the reason alone
    in.split_store_code_leads = true;  // split rows take store barcode 2 from the postal barcode's start
    RunResult res;
    res.layout = layout_for(int(in.ticked_items.size()), int(in.listed_items.size()), in.use_cvs);
    const slips::RunResult r =
        slips::run_slips(in, [&](db::Connection&, const QVariantMap& school, const QList<QVariantMap>& rows) {
            slips::Finish f;
            const QVariantMap printed = print_row(school, in.print_school, in.print_giro);
            const QString seal = report::text_of(printed, QStringLiteral("mast_pic5"));
            if (!seal.isEmpty() && !QFileInfo::exists(seal)) {
                f.error = slips::kNoSmallSeal + seal;
                return f;
            }
            report::forms::SlipSetupContext setup{printed, school, in.band_title1.trimmed(), in.band_title2.trimmed()};
            QString error;
            auto layout = open_slip(res.layout, setup, &error);
            if (!layout) {
                f.error = QStringLiteral("錯誤:") + error + QStringLiteral("(0)");
                res.critical = true;
                return f;
            }
            auto doc = std::make_shared<report::Document>(layout->run(rows));
            if (in.preview) {
                if (output.preview) f.after_commit = [doc, &output] { output.preview(*doc); };
            } else if (output.print && !output.print(*doc, &error)) {
                f.error = slips::kNoPrinter;
            }
            return f;
        });
    res.status = r.status;
    res.message = r.message;
    if (r.status == slips::RunStatus::Done) res.critical = false;
    res.prefix_box = r.prefix_box;
    res.number_box = r.number_box;
    res.slips = r.slips;
    return res;
}

}  // namespace kiv::p3500
