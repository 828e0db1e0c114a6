/*
 * Lends a run without widgets its printer, preview and message box, and takes rows already read
 * back through to paper or screen. window_output hands out closures for a run to call as it goes,
 * while print_rows makes every step itself and answers with an ending.
 */
#include "report/window/output.h"

#include "dialogs/message_box.h"
#include "report/school_row.h"
#include "report/window/printing.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

namespace kiv::report::forms {

Notify window_notify(QWidget* parent) {
    return [parent](const QString& text) { dialogs::inform(text, parent); };
}

Output window_output(QWidget* parent) {
    Output o;
    // Both closures below own this one printer, so the answer given to choose is still held when
    // print comes for it.
    auto printer = std::make_shared<ChosenPrinter>(PrintMode::DefaultPrinter, parent);
    o.choose = [printer](const QString& name) { return printer->choose(name); };
    o.print = [printer](const Document& doc) { return printer->print(doc); };
    o.preview = [parent](const Document& doc) {
        QApplication::restoreOverrideCursor();
        preview(doc, parent);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    o.notify = window_notify(parent);
    return o;
}

app::Ending print_rows(const db::RowTable& rows, const RowsPrint& p) {
    if (rows.isEmpty()) return app::Ending::refusal(slips::kNothingFound);
    const QString seal = text_of(p.school, QStringLiteral("mast_pic5"));
    // Tested before the layout is opened, so a missing seal refuses the run with its path; an
    // empty path means no seal and skips the test.
    if (!seal.isEmpty() && !QFileInfo::exists(seal)) return app::Ending::refusal(slips::kNoSmallSeal + seal);
    const auto layout = p.open();
    if (!layout) return app::Ending::refusal(p.print_error(layout.outcome().description));
    const Document doc = layout->run_table(rows);
    QApplication::restoreOverrideCursor();
    app::Ending ending = app::Ending::silent();
    if (p.preview) {
        preview(doc, p.parent);
    } else if (const Printed printed = print_document(doc, PrintMode::DefaultPrinter, p.parent); printed.is_failed()) {
        ending = app::Ending::refusal(p.print_error(printed.outcome().description));
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return ending;
}

}  // namespace kiv::report::forms
