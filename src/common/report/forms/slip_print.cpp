#include "report/forms/slip_print.h"

#include "report/school_row.h"

#include <QFileInfo>
#include <memory>

namespace kiv::report::forms {

app::Ending print_ending(const std::function<Printed(const Document&)>& print, const Document& doc) {
    if (!print) return app::Ending::silent();
    const Printed printed = print(doc);
    if (printed.ok()) return app::Ending::silent();
    if (printed.is_cancelled()) return app::Ending::refusal(QString(), app::Ending::Box::None);
    return app::Ending::refusal(slips::kNoPrinter);
}

slips::FinishStep finish_slips(const SlipPrint& p) {
    return [p](db::Connection&, const QVariantMap& school, const db::RowTable& rows) {
        slips::Finish f;
        const QVariantMap printed = p.print_row ? p.print_row(school) : school;
        // Looked for after the locks, inside the run: a missing seal writes nothing.
        const QString seal = text_of(printed, QStringLiteral("mast_pic5"));
        if (!seal.isEmpty() && !QFileInfo::exists(seal)) {
            f.ending = app::Ending::refusal(slips::kNoSmallSeal + seal);
            return f;
        }
        // Set up afresh for every run: the titles and headings as they are now.
        const SlipSetupContext setup{printed, school, p.band_title1.trimmed(), p.band_title2.trimmed(), p.output.notify};
        const auto layout = p.open(setup);
        if (!layout) {
            const QString& why = layout.outcome().description;
            f.ending =
                p.open_failure_box ? app::Ending::failed_with(why) : app::Ending::refusal(app::lead_with(slips::kDbError, why));
            return f;
        }
        auto doc = std::make_shared<Document>(layout->run_table(rows));
        if (p.preview) {
            const auto show = p.output.preview;
            if (show) f.after_commit = [doc, show] { show(*doc); };
        } else {
            f.ending = print_ending(p.output.print, *doc);
        }
        return f;
    };
}

slips::AskStep ask_slips(const SlipPrint& p) {
    if (p.preview || !p.output.choose) return {};
    return [choose = p.output.choose, name = p.name] {
        return choose(name) ? app::Ending::silent() : app::Ending::refusal(QString(), app::Ending::Box::None);
    };
}

}  // namespace kiv::report::forms
