// kiv-render: draws a fixed-layout report or a text report file into a PDF or
// PNG pictures, so that people can look at what the suite prints.
#include "kiv2900_layouts.h"
#include "kiv3100_layouts.h"
#include "kiv3500_layouts.h"
#include "kiv3600_layouts.h"
#include "kiv3900_layouts.h"
#include "print/page_model.h"
#include "print/page_painter.h"
#include "report/forms/cash_receipts.h"
#include "report/forms/notice_setup.h"
#include "report/painter.h"
#include "report/report.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include "db/owner_only.h"

#include <QPdfWriter>
#include <cstdio>

namespace {

const char* const kUsage =
    "usage: kiv-render layout NAME OUT.pdf|OUT.png [ROWS.json [SCHOOL.json]]\n"
    "       kiv-render text REPORT.TXT OUT.pdf|OUT.png [A4|B4|...] [1|2]\n"
    "\n"
    "layout: lays out the compiled-in layout NAME (e.g. Kiv3600R1) over the rows of\n"
    "        ROWS.json (an array of objects, column name to value; none: one empty\n"
    "        row). With SCHOOL.json (one object, a KIV2_School row) the layout's\n"
    "        set-up fills what comes from the school first.\n"
    "text:   lays out a text report file (Big5, with its control lines) on the paper\n"
    "        and orientation given (A4, 1 portrait, by default), as the print module does.\n"
    "A PNG output writes one picture per page: OUT-1.png, OUT-2.png, ... at 150 dpi.\n";

int fail(const QString& text) {
    std::fprintf(stderr, "kiv-render: %s\n", qPrintable(text));
    return 1;
}

bool read_json(const QString& path, QJsonDocument* out, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    QJsonParseError e;
    *out = QJsonDocument::fromJson(f.readAll(), &e);
    if (e.error != QJsonParseError::NoError) {
        *error = path + QStringLiteral(": ") + e.errorString();
        return false;
    }
    return true;
}

QString page_file(const QString& out, int page) {
    const QFileInfo info(out);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-%1.png").arg(page);
}

int render_layout(const QStringList& args) {
    if (args.size() < 4) return fail(QString::fromLatin1(kUsage));
    const QString name = args[2], out = args[3];
    QString error;
    QList<QVariantMap> rows;
    if (args.size() > 4) {
        QJsonDocument doc;
        if (!read_json(args[4], &doc, &error)) return fail(error);
        for (const QJsonValue& v : doc.array()) rows.append(v.toObject().toVariantMap());
    }
    if (rows.isEmpty()) rows.append(QVariantMap{});
    std::optional<kiv::report::Report> r;
    if (args.size() > 5) {
        QJsonDocument doc;
        if (!read_json(args[5], &doc, &error)) return fail(error);
        const auto school = kiv::report::forms::SlipSetupContext::of_school(doc.object().toVariantMap());
        // The notice forms share one set-up, here with "主管章" ticked and the usual part titles.
        const kiv::report::forms::NoticeContext notice{doc.object().toVariantMap(), true,
                                                       QStringLiteral("學生註冊核定代收代付款項"),
                                                       QStringLiteral("學生註冊自行代收代付款項")};
        if (name.startsWith(QLatin1String("Kiv4200"), Qt::CaseInsensitive))
            r = kiv::report::forms::open_cash_receipt(name, doc.object().toVariantMap(), &error);
        else if (name.startsWith(QLatin1String("Kiv2310"), Qt::CaseInsensitive) ||
                 name.compare(kiv::report::forms::kFailureNotice, Qt::CaseInsensitive) == 0 ||
                 name.compare(kiv::report::forms::kFailureNoticeSplit, Qt::CaseInsensitive) == 0)
            r = kiv::report::forms::open_notice(name, notice, &error);
        else if (name.startsWith(QLatin1String("Kiv2900"), Qt::CaseInsensitive))
            r = kiv::p2900::open_slip(name, school, &error);
        else if (name.startsWith(QLatin1String("Kiv3100"), Qt::CaseInsensitive))
            r = kiv::p3100::open_template(name, doc.object().toVariantMap(), &error);
        else if (name.startsWith(QLatin1String("Kiv3900"), Qt::CaseInsensitive))
            r = kiv::p3900::open_receipt(name,
                                         kiv::report::forms::SlipSetupContext::of_school(
                                             doc.object().toVariantMap(), QStringLiteral("學生註冊核定代收代付款項"),
                                             QStringLiteral("學生註冊自行代收代付款項")),
                                         &error);
        else
            r = name.startsWith(QLatin1String("Kiv3500"), Qt::CaseInsensitive) ? kiv::p3500::open_slip(name, school, &error)
                                                                               : kiv::p3600::open_slip(name, school, &error);
    } else {
        r = kiv::report::Report::open(name, &error);
    }
    if (!r) return fail(error);
    const kiv::report::Document doc = r->run(rows);
    if (out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        if (!kiv::report::write_pdf(doc, out, &error)) return fail(error);
        return 0;
    }
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (!kiv::report::render_page(doc, i, 150).save(page_file(out, i + 1))) return fail(page_file(out, i + 1));
    }
    return 0;
}

int render_text(const QStringList& args) {
    if (args.size() < 4) return fail(QString::fromLatin1(kUsage));
    QFile f(args[2]);
    if (!f.open(QIODevice::ReadOnly)) return fail(args[2] + QStringLiteral(": ") + f.errorString());
    const QString paper = args.size() > 4 ? args[4] : QStringLiteral("A4");
    const int orientation = args.size() > 5 ? args[5].toInt() : 1;
    const kiv::print::Document doc = kiv::print::layout_report(f.readAll(), 1, 9999, paper, orientation);
    if (doc.pages.isEmpty()) return fail(QStringLiteral("no page in ") + args[2]);
    const QPageLayout page(QPageSize(doc.setup.paper), doc.setup.orientation, QMarginsF());
    const QString out = args[3];
    if (out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        kiv::db::OwnerOnlyFiles owner_only;  // a report's names and accounts: owner only
        QPdfWriter pdf(out);
        pdf.setResolution(1200);
        pdf.setPageLayout(page);
        QPainter p(&pdf);
        for (int i = 0; i < doc.pages.size(); ++i) {
            if (i > 0) pdf.newPage();
            kiv::print::paint_page(p, doc.pages[i], pdf.resolution() / 1440.0);
        }
        return p.end() ? 0 : fail(out);
    }
    const double dpi = 150;
    const QSize size = page.fullRectPixels(int(dpi)).size();
    for (int i = 0; i < doc.pages.size(); ++i) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        kiv::print::paint_page(p, doc.pages[i], dpi / 1440.0);
        p.end();
        if (!image.save(page_file(out, i + 1))) return fail(page_file(out, i + 1));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // fonts and pictures need a GUI application (offscreen will do)
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("layout")) return render_layout(args);
    if (args.size() >= 2 && args[1] == QLatin1String("text")) return render_text(args);
    std::fputs(kUsage,
               args.size() >= 2 && (args[1] == QLatin1String("-h") || args[1] == QLatin1String("--help")) ? stdout : stderr);
    return 2;
}
