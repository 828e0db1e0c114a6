// kiv-render: draws a fixed-layout report or a text report file into a PDF or
// PNG pictures, so that people can look at what the suite prints.
#include "render_layouts.h"

#include "db/owner_only.h"
#include "dialogs/message_box.h"
#include "print/page_model.h"
#include "print/page_painter.h"
#include "print/print_module.h"
#include "report/painter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QTextStream>
#include <cstdio>

namespace {

// The same text serves three callers. main prints it to stdout for -h or --help and to stderr for
// a command it does not know, in both cases with exit status 2. render_layout and render_text pass
// it to fail when fewer than two operands follow the command word, which ends with status 1.
const char* const kUsage =
    "usage: kiv-render layout NAME OUT.pdf|OUT.png|OUT.txt [ROWS.json [SCHOOL.json]]\n"
    "       kiv-render text REPORT.TXT OUT.pdf|OUT.png [A4|B4|...] [1|2]\n"
    "       kiv-render list\n"
    "\n"
    "layout: lays out the compiled-in layout NAME (e.g. Kiv3600R1) over the rows of\n"
    "        ROWS.json (an array of objects, column name to value; none: one empty\n"
    "        row). With SCHOOL.json (one object, a KIV2_School row) the layout's\n"
    "        set-up fills it first, as its program does; the object may also give\n"
    "        the collection date \"TranDay\" (ROC yyy/mm/dd) and the receipts' date\n"
    "        switch \"PayDate\" (0 or 1). Kiv4200R4-4100 (R5, R6) are the cash\n"
    "        payment window's copies.\n"
    "text:   lays out a text report file (Big5, with its control lines) on the paper\n"
    "        and orientation given (A4, 1 portrait, by default), as the print module\n"
    "        does, inside the page margins a printed PDF has.\n"
    "list:   names every layout compiled into the suite, one a line.\n"
    "A PNG output writes one picture per page: OUT-1.png, OUT-2.png, ... at 150 dpi;\n"
    "a layout's OUT.txt is its page model as text, one item a line.\n";

// Returns 1 so that a caller can report and leave in one statement; main passes the value on as
// the exit status.
int fail(const QString& text) {
    std::fprintf(stderr, "kiv-render: %s\n", qPrintable(text));
    return 1;
}

// Open and parse errors both come back as a failed Read whose description starts with the path,
// because one layout run can name two JSON files. The top level is not checked here: on an object,
// the caller's array() gives an empty array, just as object() gives an empty object on an array.
kiv::db::Read<QJsonDocument> read_json(const QString& path) {
    auto refused = [](const QString& why) { return kiv::db::Read<QJsonDocument>::failed(kiv::db::failed(why)); };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return refused(path + QStringLiteral(": ") + f.errorString());
    QJsonParseError e;
    QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &e);
    if (e.error != QJsonParseError::NoError) return refused(path + QStringLiteral(": ") + e.errorString());
    return doc;
}

// Only the last suffix is dropped and the directory is kept: out/a.b.png with page 2 gives
// out/a.b-2.png. arg() applies to the literal alone, so a %1 inside the path is left as it is.
QString page_file(const QString& out, int page) {
    const QFileInfo info(out);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-%1.png").arg(page);
}

// The page model as text, one item a line: for comparing two runs of a layout.
int write_model(const kiv::report::Document& doc, const QString& out) {
    // Must be alive before the open below, because the open is what creates the file.
    kiv::db::OwnerOnlyFiles owner_only;
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(out + QStringLiteral(": ") + f.errorString());
    QTextStream s(&f);
    s << doc.name << ' ' << doc.paper.width() << 'x' << doc.paper.height() << (doc.landscape ? " landscape" : "") << '\n';
    // Indexed by int(it.kind), so the order must match ItemKind's enumerators. A new kind needs a
    // word here too, or the lookup runs past the array.
    const char* kinds[] = {"text", "line", "box", "picture", "barcode"};
    for (int i = 0; i < doc.pages.size(); ++i) {
        s << "page " << i + 1 << '\n';
        for (const kiv::report::Item& it : doc.pages[i].items) {
            const QRectF r = it.rect;
            s << kinds[int(it.kind)] << ' ' << it.name << ' ' << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
            if (it.kind == kiv::report::ItemKind::Text || it.kind == kiv::report::ItemKind::Barcode)
                s << " font=" << it.font.name << '/' << it.font.size << (it.font.bold ? "b" : "") << '/' << it.font.color.name()
                  << " align=" << int(it.align) << " condense=" << it.condense << " border=" << it.border_style << '/'
                  << it.border_color.name();
            if (it.kind == kiv::report::ItemKind::Line)
                s << " width=" << it.line_width << " style=" << int(it.line_style) << ' ' << it.border_color.name();
            if (it.kind == kiv::report::ItemKind::Picture) s << ' ' << it.picture.width() << 'x' << it.picture.height();
            if (it.kind == kiv::report::ItemKind::Barcode) s << " bars=" << it.bars.size() << " payload=" << it.payload;
            // The separator is a backslash and the letter n, two characters and not a line break,
            // which keeps a text of several lines on its item's single line.
            if (!it.lines.isEmpty()) s << " text=" << it.lines.join(QStringLiteral("\\n"));
            if (!it.human_text.isEmpty()) s << " human=" << it.human_text;
            s << '\n';
        }
    }
    // The stream buffers its output, so a full disk may show only when the buffer is pushed out;
    // the file's error is read after that.
    s.flush();
    return f.error() == QFileDevice::NoError ? 0 : fail(out);
}

// Loads the rows and the school row, opens the layout with its set-up, runs it over the rows, and
// lets the suffix of the output name choose the writer. A suffix other than .pdf or .txt, in
// capitals or not, means pictures.
int render_layout(const QStringList& args) {
    if (args.size() < 4) return fail(QString::fromLatin1(kUsage));
    const QString name = args[2], out = args[3];
    QList<QVariantMap> rows;
    if (args.size() > 4) {
        const auto doc = read_json(args[4]);
        if (!doc) return fail(doc.outcome().description);
        for (const QJsonValue& v : doc->array()) rows.append(v.toObject().toVariantMap());
    }
    // Reached with no rows file and with an empty array alike, so the layout always runs over at
    // least one row.
    if (rows.isEmpty()) rows.append(QVariantMap{});
    // Empty means no set-up at all. A school file holding an object without keys still counts as a
    // school row and does run the set-up.
    std::optional<QVariantMap> school;
    kiv::render::Host host;
    if (args.size() > 5) {
        const auto doc = read_json(args[5]);
        if (!doc) return fail(doc.outcome().description);
        school = doc->object().toVariantMap();
        // The value already in host is the fallback, so an object without TranDay keeps 108/12/31
        // and one without PayDate keeps 0. Both keys also stay in the row that the set-up
        // receives.
        host.tranday = school->value(QStringLiteral("TranDay"), host.tranday).toString();
        host.pay_date = school->value(QStringLiteral("PayDate"), host.pay_date).toInt();
    }
    // A set-up's message box would wait for a click nobody gives: it is told here instead.
    kiv::dialogs::script::begin();
    const auto r = kiv::render::open_layout(name, school, host);
    // Read before end() and before r is tested, so a set-up that shows a message and then refuses
    // has its message printed ahead of the reason.
    for (const QString& shown : kiv::dialogs::script::texts()) std::fprintf(stderr, "kiv-render: %s\n", qPrintable(shown));
    kiv::dialogs::script::end();
    if (!r) return fail(r.outcome().description);
    const kiv::report::Document doc = r->run(rows);
    if (out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        if (const kiv::db::Outcome written = kiv::report::write_pdf(doc, out); !written) return fail(written.description);
        return 0;
    }
    if (out.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) return write_model(doc, out);
    kiv::db::OwnerOnlyFiles owner_only;  // pictures of names and amounts: owner only, as the PDF
    for (int i = 0; i < doc.pages.size(); ++i) {
        // Pages count from 0 in the document and from 1 in the file names. The first page that
        // cannot be saved ends the run, and the pictures before it stay on disk.
        if (!kiv::report::render_page(doc, i, 150).save(page_file(out, i + 1))) return fail(page_file(out, i + 1));
    }
    return 0;
}

int list_layouts() {
    for (const QString& name : kiv::render::layout_names()) std::printf("%s\n", qPrintable(name));
    return 0;
}

// Hands the file's bytes undecoded to layout_report, then paints the pages either into one PDF or
// into one picture each. Both branches take paper and margins from the same printer object, so the
// picture branch needs it set up although it never prints.
int render_text(const QStringList& args) {
    if (args.size() < 4) return fail(QString::fromLatin1(kUsage));
    QFile f(args[2]);
    if (!f.open(QIODevice::ReadOnly)) return fail(args[2] + QStringLiteral(": ") + f.errorString());
    const QString paper = args.size() > 4 ? args[4] : QStringLiteral("A4");
    const int orientation = args.size() > 5 ? args[5].toInt() : 1;
    const kiv::print::Document doc = kiv::print::layout_report(f.readAll(), 1, 9999, paper, orientation);
    if (doc.pages.isEmpty()) return fail(QStringLiteral("no page in ") + args[2]);
    // The pages stand where a printed PDF has them: inside the printer's
    // margins, as the print module draws from the printable area.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    kiv::print::set_printer(printer, doc.setup);
    // With full page off, the painter's origin is the corner of the printable area, so the PDF
    // needs no shift. The picture branch makes that shift itself with translate.
    printer.setFullPage(false);
    const QString out = args[3];
    if (out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        kiv::db::OwnerOnlyFiles owner_only;  // a report's names and accounts: owner only
        // Must come before begin(), which starts the output.
        printer.setOutputFileName(out);
        QPainter p;
        if (!p.begin(&printer)) return fail(out);
        for (int i = 0; i < doc.pages.size(); ++i) {
            // begin() has already opened the first page; another newPage() there would put a blank
            // sheet in front.
            if (i > 0) printer.newPage();
            // Page lengths are in units of 1440 to the inch, so at 1200 dots per inch 1440 units
            // become 1200 dots. Written as 1440.0 because a division of whole numbers, 1200 /
            // 1440, would give 0.
            kiv::print::paint_page(p, doc.pages[i], printer.resolution() / 1440.0);
        }
        // Ending the painter finishes the PDF, so its result decides the exit status.
        return p.end() ? 0 : fail(out);
    }
    const int dpi = 150;
    const QPageLayout page = printer.pageLayout();
    // The full sheet sets the picture's size, about 1240 by 1754 pixels for A4, and the printable
    // rectangle gives only the offset.
    const QRect sheet = page.fullRectPixels(dpi), printable = page.paintRectPixels(dpi);
    kiv::db::OwnerOnlyFiles owner_only;
    for (int i = 0; i < doc.pages.size(); ++i) {
        QImage image(sheet.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the paper has to be painted white first.
        image.fill(Qt::white);
        QPainter p(&image);
        p.translate(printable.topLeft());
        kiv::print::paint_page(p, doc.pages[i], dpi / 1440.0);
        p.end();
        if (!image.save(page_file(out, i + 1))) return fail(page_file(out, i + 1));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // fonts and pictures need a GUI application (offscreen will do)
    // Qt has by now taken out the options it handles itself, such as -platform offscreen, so the
    // positions counted below hold when one is given.
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("layout")) return render_layout(args);
    if (args.size() >= 2 && args[1] == QLatin1String("text")) return render_text(args);
    // list must stand alone, while layout and text check their operand counts themselves.
    if (args.size() == 2 && args[1] == QLatin1String("list")) return list_layouts();
    std::fputs(kUsage,
               args.size() >= 2 && (args[1] == QLatin1String("-h") || args[1] == QLatin1String("--help")) ? stdout : stderr);
    return 2;
}
