#pragma once
// A report: its layout, changed by the report's set-up code through control
// names, then run on the rows of a work table into a page model.

#include "db/row_table.h"
#include "report/layout.h"
#include "report/page.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kiv::report {

class Report {
public:
    explicit Report(Layout layout);
    // The layout compiled in under the report's name ("Kiv3600R1"); fails as load_layout does.
    static db::Read<Report> open(const QString& report_name);

    const Layout& layout() const { return layout_; }
    Layout& layout() { return layout_; }

    // The control of the detail section with that name, without regard to case; nullptr when none.
    Control* find(const QString& name);
    const Control* find(const QString& name) const;
    // For set-up code: a missing name yields a scratch control and is remembered,
    // so the set-up can fail with the names it did not find.
    Control& operator[](const QString& name);
    const QStringList& missing() const { return missing_; }
    // What a set-up that met missing names fails with; empty when none was missing.
    QString missing_text() const;

    // Loads an image control's picture. An empty path leaves the image empty;
    // a missing file or one that holds no picture fails with its text.
    db::Outcome load_picture(const QString& name, const QString& path);

    // Rows the test picks take their section's place and print nothing in
    // it: a filler half of a sheet stays blank.
    using RowTest = std::function<bool(const db::RowTable& rows, qsizetype row)>;
    void set_bare_rows(RowTest picks) { bare_rows_ = std::move(picks); }

    // Lays the rows out, one detail section per row, one page per row or
    // stacked down the page as the layout says.
    Document run(const QList<QVariantMap>& rows) const;
    // The same of a read's rows: each text box's column is looked up once (one
    // the rows lack prints as a column a map lacks).
    Document run_table(const db::RowTable& rows) const;

private:
    Layout layout_;
    Control scratch_;
    QStringList missing_;
    RowTest bare_rows_;
};

// Paper size in twips of the paper names the layouts use ("A4", "Letter", "B4").
QSizeF paper_twips(const QString& paper, bool landscape);

}  // namespace kiv::report
