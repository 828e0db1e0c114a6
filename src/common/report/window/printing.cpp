#include "report/window/printing.h"

#include "app/heap.h"
#include "app/paths.h"
#include "app/settings.h"
#include "dialogs/open_write_check.h"
#include "dialogs/print_dialog.h"
#include "report/painter.h"
#include "report/window/preview.h"

#include "db/owner_only.h"

#include <QPainter>

#include <QPrinter>
#include <QPrinterInfo>
#include <QQueue>
#include <QSettings>
#include <utility>

namespace kiv::report {
namespace {

struct Script {
    bool active = false;
    QQueue<bool> dialog_answers;
    QString fail_next;
    QList<print_script::Job> jobs;
    QList<Document> previews;
    QList<bool> previews_modal;
    std::function<void()> while_dialog;
};

// The script's answer to a print dialog, after what runs while it is open.
bool scripted_dialog(Script& s) {
    if (s.while_dialog) std::exchange(s.while_dialog, {})();
    return s.dialog_answers.isEmpty() ? false : s.dialog_answers.dequeue();
}

Script& script() {
    static Script s;
    return s;
}

void set_up(QPrinter& printer, const Document& doc) {
    printer.setDocName(doc.caption);
    printer.setFullPage(true);
    const QSizeF portrait = doc.landscape ? doc.paper.transposed() : doc.paper;
    printer.setPageSize(QPageSize(portrait / kTwipsPerInch, QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
}

}  // namespace

QPointF print_offset() {
    QSettings ini(app::settings_file(), QSettings::IniFormat);
    return QPointF(ini.value(QStringLiteral("report/offset_left"), 0).toInt(),
                   ini.value(QStringLiteral("report/offset_top"), 0).toInt());
}

Printed print_on(QPrinter& printer, const Document& doc, QPointF offset) {
    // A PDF chosen in the print dialog is owner only from its first byte.
    db::OwnerOnlyFiles owner_only;
    QPainter p;
    app::hold_heap_for_pages();
    if (!p.begin(&printer)) return Printed::failed(db::failed(QStringLiteral("印表機無法開始列印:") + printer.printerName()));
    const double dpi = printer.resolution();
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            p.end();
            return Printed::failed(db::failed(QStringLiteral("印表機在第 %1 頁停止列印").arg(i + 1)));
        }
        paint_page(p, doc.pages[i], dpi, offset);
    }
    return p.end() ? Printed::done() : Printed::cancelled();
}

Printed print_document(const Document& doc, PrintMode mode, QWidget* parent) {
    // Without a printer the default printer's road opens the print dialog with a PDF chosen.
    const bool ask = mode == PrintMode::Dialog || !dialogs::printer_installed();
    // The layout's name tells the file from others ("Kiv2900R1.pdf"); the caption where it has none.
    const dialogs::PrintChoice choice{.pdf_path = app::rpt_pdf(doc.name.isEmpty() ? doc.caption : doc.name)};
    // Scripted or not, a dialog that would wait inside a write transaction is a fault.
    if (ask) dialogs::check_no_open_write(QStringLiteral("print dialog: ") + doc.caption);
    Script& s = script();
    if (s.active) {
        if (ask && !scripted_dialog(s)) return Printed::cancelled();
        if (!s.fail_next.isEmpty()) return Printed::failed(db::failed(std::exchange(s.fail_next, {})));
        s.jobs.append({doc.caption, int(doc.pages.size()), ask, doc, print_offset(),
                       dialogs::printer_installed() ? QString() : choice.pdf_path});
        return Printed::done();
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!ask) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // Printers but none the default: the user picks one.
        if (!info.isNull()) printer.setPrinterName(info.printerName());
        set_up(printer, doc);
        if (info.isNull() && !dialogs::print_dialog(printer, choice, parent)) return Printed::cancelled();
    } else {
        set_up(printer, doc);
        if (!dialogs::print_dialog(printer, choice, parent)) return Printed::cancelled();
    }
    return print_on(printer, doc, print_offset());
}

ChosenPrinter::ChosenPrinter(PrintMode mode, QWidget* parent) : mode_(mode), parent_(parent) {}
ChosenPrinter::~ChosenPrinter() = default;

bool ChosenPrinter::choose(const QString& name) {
    // Whether it asks depends on the machine's printers: it is never made inside a write transaction.
    dialogs::check_no_open_write(QStringLiteral("printer choice: ") + name);
    name_ = name;
    chosen_ = false;
    asked_ = mode_ == PrintMode::Dialog || !dialogs::printer_installed();
    Script& s = script();
    if (s.active) {
        if (asked_ && !scripted_dialog(s)) return false;
        chosen_ = true;
        return true;
    }
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName(name);
    if (!asked_) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            printer_->setPrinterName(info.printerName());
            chosen_ = true;
            return true;
        }
    }
    // Printers but none the default, or none at all: the user picks one (a PDF proposed).
    if (!dialogs::print_dialog(*printer_, {.pdf_path = app::rpt_pdf(name)}, parent_)) {
        printer_.reset();
        return false;
    }
    chosen_ = true;
    return true;
}

Printed ChosenPrinter::print(const Document& doc) {
    if (!std::exchange(chosen_, false)) return print_document(doc, mode_, parent_);
    Script& s = script();
    if (s.active) {
        if (!s.fail_next.isEmpty()) return Printed::failed(db::failed(std::exchange(s.fail_next, {})));
        s.jobs.append({doc.caption, int(doc.pages.size()), asked_, doc, print_offset(),
                       dialogs::printer_installed() ? QString() : app::rpt_pdf(name_)});
        return Printed::done();
    }
    // The layout's paper and orientation over what the dialog left.
    set_up(*printer_, doc);
    Printed printed = print_on(*printer_, doc, print_offset());
    printer_.reset();
    return printed;
}

void preview(const Document& doc, QWidget* parent) {
    dialogs::check_no_open_write(QStringLiteral("preview: ") + doc.caption);
    Script& s = script();
    if (s.active) {
        s.previews.append(doc);
        s.previews_modal.append(true);
        return;
    }
    PreviewWindow window(doc, parent);
    window.showMaximized();
    window.exec();
}

QWidget* preview_modeless(const Document& doc, QWidget* parent) {
    Script& s = script();
    if (s.active) {
        s.previews.append(doc);
        s.previews_modal.append(false);
        return nullptr;
    }
    auto* window = new PreviewWindow(doc, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->showMaximized();
    return window;
}

namespace print_script {
void begin() {
    script() = Script{};
    script().active = true;
    // Whether a printer is installed is the script's too, never the test machine's.
    dialogs::printer_script::begin();
}
void end() {
    script() = Script{};
    dialogs::printer_script::end();
}
void queue_dialog(bool accept) { script().dialog_answers.enqueue(accept); }
void while_dialog_open(std::function<void()> work) { script().while_dialog = std::move(work); }
void fail_next(const QString& error_text) { script().fail_next = error_text; }
const QList<Job>& jobs() { return script().jobs; }
const QList<Document>& previews() { return script().previews; }
const QList<bool>& previews_modal() { return script().previews_modal; }
}  // namespace print_script

}  // namespace kiv::report
