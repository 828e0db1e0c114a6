#pragma once
// A listing's report file, written once, printed to PDF over its first pages as a
// clerk's print of a page range is: each round times the print road alone.

#include "app/paths.h"
#include "print/print_module.h"
#include "print/report_writer.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QString>

namespace kiv::bench {

// `w` holds the listing's pages, written but not finished; its file is
// rpt/rep_<program>.txt, printed as A4 landscape.
inline void print_first_pages_to_pdf(benchmark::State& state, print::ReportWriter& w, const QString& program, int pages) {
    if (!w.finish()) {
        state.SkipWithError("the report file");
        return;
    }
    const QString pdf = QDir(app::rpt_dir()).filePath(QStringLiteral("rep_%1.pdf").arg(program));
    print::set_printer_provider(print::pdf_printer(pdf));
    for (auto _ : state) {
        auto& m = print::module();
        m.path = print::report_path(QStringLiteral("rep_%1.txt").arg(program));
        m.paper = QStringLiteral("A4");
        m.orientation = 2;
        m.total_pages = pages;
        m.first_page = 1;
        m.last_page = pages;
        if (!print::print_pages()) state.SkipWithError("pdf");
    }
    print::set_printer_provider({});
}

}  // namespace kiv::bench
