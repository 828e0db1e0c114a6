#include "report/forms/slip_print.h"

#include "report/printing.h"
#include "report/school_row.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

namespace kiv::report::forms {

Output window_output(QWidget* parent) {
    Output o;
    o.print = [parent](const Document& doc, QString* error) {
        return print_document(doc, PrintMode::DefaultPrinter, parent, error);
    };
    o.preview = [parent](const Document& doc) {
        QApplication::restoreOverrideCursor();
        preview(doc, parent);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    return o;
}

app::Ending print_ending(const std::function<bool(const Document&, QString* error)>& print, const Document& doc) {
    QString error;
    if (!print || print(doc, &error)) return app::Ending::silent();
    if (error.isEmpty()) return app::Ending::refusal(QString(), app::Ending::Box::None);
    return app::Ending::refusal(slips::kNoPrinter);
}

slips::FinishStep finish_slips(const SlipPrint& p) {
    return [p](db::Connection&, const QVariantMap& school, const QList<QVariantMap>& rows) {
        slips::Finish f;
        const QVariantMap printed = p.print_row ? p.print_row(school) : school;
        // Looked for after the locks, inside the run: a missing seal writes nothing.
        const QString seal = text_of(printed, QStringLiteral("mast_pic5"));
        if (!seal.isEmpty() && !QFileInfo::exists(seal)) {
            f.ending = app::Ending::refusal(slips::kNoSmallSeal + seal);
            return f;
        }
        // Set up afresh for every run: the titles and headings as they are now.
        const SlipSetupContext setup{printed, school, p.band_title1.trimmed(), p.band_title2.trimmed()};
        QString error;
        auto layout = p.open(setup, &error);
        if (!layout) {
            f.ending = p.open_failure_box ? app::Ending::refusal(QStringLiteral("錯誤:") + error + QStringLiteral("(0)"),
                                                                 app::Ending::Box::Critical)
                                          : app::Ending::refusal(slips::kDbError + error);
            return f;
        }
        auto doc = std::make_shared<Document>(layout->run(rows));
        if (p.preview) {
            const auto show = p.output.preview;
            if (show) f.after_commit = [doc, show] { show(*doc); };
        } else {
            f.ending = print_ending(p.output.print, *doc);
        }
        return f;
    };
}

app::Ending print_rows(const QList<QVariantMap>& rows, const db::Outcome& read, const RowsPrint& p) {
    if (!read) return app::Ending::refusal(slips::kDbError);
    if (rows.isEmpty()) return app::Ending::refusal(slips::kNothingFound);
    const QString seal = text_of(p.school, QStringLiteral("mast_pic5"));
    if (!seal.isEmpty() && !QFileInfo::exists(seal)) return app::Ending::refusal(slips::kNoSmallSeal + seal);
    QString error;
    auto layout = p.open(&error);
    if (!layout) return app::Ending::refusal(p.print_error(error));
    const Document doc = layout->run(rows);
    QApplication::restoreOverrideCursor();
    app::Ending ending = app::Ending::silent();
    if (p.preview) {
        preview(doc, p.parent);
    } else if (!print_document(doc, PrintMode::DefaultPrinter, p.parent, &error) && !error.isEmpty()) {
        ending = app::Ending::refusal(p.print_error(error));
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return ending;
}

}  // namespace kiv::report::forms
