#pragma once
// Printing and previewing a page model. The print dialog, the printer and the
// preview window sit behind one seam, so tests capture a print or a preview
// instead of a dialog appearing or paper coming out.

#include "report/page.h"
#include "report/printed.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class QPrinter;

namespace kiv::report {

// Where a printer puts the paper's corner differs from machine to machine; the
// installation's kiv.ini moves every printed page by [report] offset_left and
// offset_top, in twips (0 when missing), to meet pre-printed stock.
QPointF print_offset();

enum class PrintMode { DefaultPrinter, Dialog };

// Prints all pages: on the default printer without asking, or on the printer
// the print dialog returns (cancelled when the user cancels it).
// Where no printer is installed, the default printer's road asks the print
// dialog too, with a PDF in the rpt folder chosen. Fails with a text when the
// printer will not start.
Printed print_document(const Document& doc, PrintMode mode, QWidget* parent = nullptr);

// A printer asked for before a run whose transaction must not wait on a person:
// choose() puts the question where print_document would (the dialog mode, or no
// default printer) and keeps the answer; print() then prints on it without asking.
// One choice serves one print; a print without a choice asks as print_document does.
class ChosenPrinter {
public:
    explicit ChosenPrinter(PrintMode mode = PrintMode::DefaultPrinter, QWidget* parent = nullptr);
    ~ChosenPrinter();
    ChosenPrinter(const ChosenPrinter&) = delete;
    ChosenPrinter& operator=(const ChosenPrinter&) = delete;
    // False when the clerk cancelled. `name` names the PDF the dialog proposes (the layout's).
    bool choose(const QString& name);
    Printed print(const Document& doc);

private:
    PrintMode mode_;
    QWidget* parent_;
    QString name_;
    bool chosen_ = false;
    bool asked_ = false;
    std::unique_ptr<QPrinter> printer_;
};

// Draws every page on a printer already set up (paper's corner at its origin).
// A printer that will not start or stops at a page fails with a text; one
// that gives the job up at its end without a reason answers as a cancel does
// (nothing to tell), as it always has.
Printed print_on(QPrinter& printer, const Document& doc, QPointF offset);

// Shows the pages in the modal preview window, opened maximized.
void preview(const Document& doc, QWidget* parent = nullptr);
// Shows the pages in a preview window, opened maximized, that leaves its parent
// usable meanwhile; the window goes when it is closed. Null under the script.
QWidget* preview_modeless(const Document& doc, QWidget* parent = nullptr);

// The script also scripts the print dialog's seam (dialogs::printer_script): a
// printer counts as installed unless a test says otherwise.
namespace print_script {
struct Job {
    QString caption;
    int pages = 0;
    bool dialog = false;  // the print dialog was asked
    Document document;    // what was printed
    QPointF offset;       // where the pages were moved to on the paper
    QString pdf;          // the PDF the dialog proposed where no printer is installed
};
void begin();
void end();
void queue_dialog(bool accept);  // answer of the next print dialog (default: cancel)
// Runs while the next print dialog is open (before its answer), as another program would meanwhile.
void while_dialog_open(std::function<void()> work);
void fail_next(const QString& error_text);  // the next print fails so
const QList<Job>& jobs();                   // prints that reached a printer
const QList<Document>& previews();          // documents shown in the preview window
const QList<bool>& previews_modal();        // beside each preview: it blocked its parent
}  // namespace print_script

}  // namespace kiv::report
