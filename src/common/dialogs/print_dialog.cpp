/*
 * Runs the system print dialog on the caller's printer, switched to PDF output first when no
 * printer is installed. Both functions consult one static script state, which replaces the
 * installed check and the dialog while active.
 */
#include "dialogs/print_dialog.h"

#include "dialogs/open_write_check.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kiv::dialogs {
namespace {
struct Script {
    bool active = false;
    bool installed = true;
    int asked = 0;
    QString last_pdf;
};
Script& state() {
    static Script s;
    return s;
}
}  // namespace

bool printer_installed() {
    if (state().active) return state().installed;
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool print_dialog(QPrinter& printer, const PrintChoice& choice, QWidget* parent) {
    check_no_open_write(QStringLiteral("print dialog"));
    const bool to_file = !printer_installed();
    // Set before the dialog is built on this printer, so that it opens with the file chosen. A
    // scripted call changes the printer too, although it returns false.
    if (to_file) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.pdf_path);
    }
    Script& s = state();
    if (s.active) {
        ++s.asked;
        // After set_installed(false), a pdf_path of "a.pdf" is kept here; with a printer installed
        // the text is cleared.
        s.last_pdf = to_file ? choice.pdf_path : QString();
        return false;
    }
    QPrintDialog dialog(&printer, parent);
    if (!choice.page_range) dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

namespace printer_script {
void begin() {
    state() = Script{};
    state().active = true;
}
void end() { state() = Script{}; }
void set_installed(bool installed) { state().installed = installed; }
int asked() { return state().asked; }
QString last_pdf() { return state().last_pdf; }
}  // namespace printer_script

}  // namespace kiv::dialogs
