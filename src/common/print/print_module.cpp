#include "print/print_module.h"

#include "db/owner_only.h"

#include "app/heap.h"
#include "app/paths.h"
#include "dialogs/message_box.h"
#include "dialogs/open_write_check.h"
#include "dialogs/print_dialog.h"
#include "print/page_painter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace kiv::print {
namespace {

std::unique_ptr<QPrinter> system_printer(const PageSetup& setup) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    set_printer(*printer, setup);
    // The pages to print are the module's range, not the dialog's.
    const dialogs::PrintChoice choice{.pdf_path = app::rpt_pdf(QFileInfo(module().path).completeBaseName()), .page_range = false};
    if (!dialogs::print_dialog(*printer, choice, QApplication::activeWindow())) return nullptr;
    return printer;
}

PrinterProvider& provider() {
    static PrinterProvider p;
    return p;
}

bool fail(const QString& description) {
    module().success = false;
    dialogs::error(description);
    return false;
}

}  // namespace

ModuleState& module() {
    static ModuleState s;
    return s;
}

QString report_path(const QString& file_name) { return app::resolve_case_insensitive(app::rpt_dir(), file_name); }

void set_printer_provider(PrinterProvider p) { provider() = std::move(p); }

PrinterProvider pdf_printer(const QString& path) {
    return [path](const PageSetup&) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    };
}

void set_printer(QPrinter& printer, const PageSetup& setup) {
    printer.setPageSize(QPageSize(setup.paper));
    printer.setPageOrientation(setup.orientation);
}

bool print_report(const QString& file_name, qint16 total_pages, const QString& paper, qint16 first_page, qint16 orientation) {
    auto& m = module();
    m.success = false;
    m.orientation = orientation;
    m.paper = paper;
    m.total_pages = total_pages;
    m.path = report_path(file_name);
    m.first_page = first_page;
    m.last_page = total_pages;
    print_pages();
    return m.success;
}

bool print_pages() {
    auto& m = module();
    m.success = false;
    // The printer is asked for below (or handed in by a test): never inside a write transaction.
    dialogs::check_no_open_write(QStringLiteral("text report print: ") + QFileInfo(m.path).fileName());

    QFile file(m.path);
    if (!file.exists()) return fail(QStringLiteral("找不到檔案"));
    if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("檔案無法讀取"));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return fail(QStringLiteral("檔案無法讀取"));
    file.close();
    QApplication::processEvents();

    const Document doc = layout_report(bytes, m.first_page, m.last_page, m.paper, m.orientation);
    if (doc.pages.isEmpty()) {
        // Nothing in the range: an empty job, which puts no sheet out.
        m.success = true;
        return true;
    }

    std::unique_ptr<QPrinter> printer = provider() ? provider()(doc.setup) : system_printer(doc.setup);
    if (!printer) return false;
    set_printer(*printer, doc.setup);
    printer->setFullPage(false);  // lines start at the printable area

    // A PDF of the report (chosen in the print dialog or asked for) is owner only from its first byte.
    db::OwnerOnlyFiles owner_only;
    QPainter painter;
    app::hold_heap_for_pages();
    if (!painter.begin(printer.get())) return fail(QStringLiteral("印表機錯誤"));
    const double device_per_twip = printer->resolution() / 1440.0;
    bool ok = true;
    for (qsizetype i = 0; i < doc.pages.size() && ok; ++i) {
        if (i > 0 && !printer->newPage()) ok = false;
        if (ok) paint_page(painter, doc.pages[i], device_per_twip);
        if (printer->printerState() == QPrinter::Error) ok = false;
    }
    if (!ok) {
        // A failed job is withdrawn, not left half spooled.
        printer->abort();
        painter.end();
        if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
            QFile::remove(printer->outputFileName());
        return fail(QStringLiteral("印表機錯誤"));
    }
    if (!painter.end()) return fail(QStringLiteral("印表機錯誤"));
    m.success = true;
    return true;
}

}  // namespace kiv::print
