#pragma once
// Printing and previewing text report files of the rpt folder.
//
//   bool ok = kiv::print::print_report("rep_2600.txt", pages, "A4", 1, 2);
//   kiv::print::print_preview("rep_2600.txt", pages, "A4", 1, 2);

#include "print/page_model.h"

#include <QString>
#include <functional>
#include <memory>

class QPrinter;

namespace kiv::print {

// Values of the module, kept for the life of the process; each print or
// preview call sets them anew.
struct ModuleState {
    QString path;  // the report being printed or previewed
    QString paper = QStringLiteral("A4");
    int orientation = 1;  // 1 portrait, 2 landscape
    int total_pages = 0;
    int first_page = 1;  // the print range
    int last_page = 0;
    bool success = false;
};
ModuleState& module();

// Full path of a report file of the rpt folder, its name matched without regard to case.
QString report_path(const QString& file_name);

// Prints pages first_page..total_pages of the report; true when the run ended without an error.
bool print_report(const QString& file_name, qint16 total_pages, const QString& paper, qint16 first_page, qint16 orientation);

// Opens the preview window on page 1; first_page is not used, paper and
// orientation are kept for printing from the preview. Always false: nothing
// is printed yet, so a caller's completion message never follows a preview.
bool print_preview(const QString& file_name, qint16 total_pages, const QString& paper, qint16 first_page, qint16 orientation);

// The preview button's run (print_preview) or the print button's (print_report) of one report.
bool print_or_preview(bool preview, const QString& file_name, qint16 total_pages, const QString& paper, qint16 first_page,
                      qint16 orientation);

// The print run over module().first_page..last_page of module().path.
bool print_pages();

// Paper size and orientation of a run, applied to the printer.
void set_printer(QPrinter& printer, const PageSetup& setup);

// Where a print run gets its printer. Null from the provider means the user
// cancelled: the run prints nothing and returns false without a message.
// The default shows the system print dialog; tests hand a PDF printer.
using PrinterProvider = std::function<std::unique_ptr<QPrinter>(const PageSetup& setup)>;
void set_printer_provider(PrinterProvider provider);  // empty restores the default
// A provider whose printer writes each run to the PDF file `path`.
PrinterProvider pdf_printer(const QString& path);

}  // namespace kiv::print
