#pragma once
// Report files for the tests and a printer that writes PDF files.

#include "print/print_module.h"
#include "text/big5.h"

#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <ostream>

// Readable failures of QString comparisons.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }
QT_END_NAMESPACE

namespace kiv::test {

inline const QString kFs = QString(QChar(28));
inline const QString kFf = QString(QChar(12));
inline const QString kEsc = QString(QChar(27));
inline const QString kPageEnd = kFf + QStringLiteral("21");

// The lines in CP950, each ended by CR LF.
inline QByteArray report_bytes(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) {
        out += *text::big5_encode(l);
        out += "\r\n";
    }
    return out;
}

// Three pages, each a font line, a pull-back and two text lines.
inline QStringList three_pages() {
    QStringList lines;
    for (int p = 1; p <= 3; ++p) {
        if (p > 1) lines << kPageEnd;
        lines << kFs + QStringLiteral("W2") << kFs + QStringLiteral("31200") << QStringLiteral("第%1頁 PAGE%1").arg(p)
              << QStringLiteral("line two of %1").arg(p);
    }
    return lines;
}

// Print runs go to PDF files: each run to the next name of `paths`
// (or the last one again), counting the runs.
class PdfPrinter {
public:
    explicit PdfPrinter(QStringList paths) : paths_(std::move(paths)) {
        print::set_printer_provider([this](const print::PageSetup& setup) {
            const QString path = paths_.at(qMin<qsizetype>(runs_, paths_.size() - 1));
            ++runs_;
            return print::pdf_printer(path)(setup);
        });
    }
    explicit PdfPrinter(const QString& path) : PdfPrinter(QStringList{path}) {}
    ~PdfPrinter() { print::set_printer_provider({}); }
    PdfPrinter(const PdfPrinter&) = delete;
    PdfPrinter& operator=(const PdfPrinter&) = delete;
    int runs() const { return runs_; }

private:
    QStringList paths_;
    int runs_ = 0;
};

inline QString run_tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "Pages:" and "Page size:" of pdfinfo.
inline int pdf_pages(const QString& pdf) {
    for (const QString& l : run_tool(QStringLiteral("pdfinfo"), {pdf}).split(u'\n'))
        if (l.startsWith(QLatin1String("Pages:"))) return l.mid(6).trimmed().toInt();
    return -1;
}
inline QString pdf_page_size(const QString& pdf) {
    for (const QString& l : run_tool(QStringLiteral("pdfinfo"), {pdf}).split(u'\n'))
        if (l.startsWith(QLatin1String("Page size:"))) return l.mid(10).trimmed();
    return {};
}
inline QString pdf_text(const QString& pdf, int page) {
    const QString n = QString::number(page);
    return run_tool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

}  // namespace kiv::test
