#pragma once
// Writing a text report file rpt/rep_<code>.TXT: Big5 lines ended by CR LF,
// the control lines of the print module, and columns padded and cut by Big5
// byte width, so that a report says only what goes in its columns.
//
//   ReportWriter w("1200");
//   const Columns cols({{4}, {2, Align::Right}}, u"│"_qs, u"│"_qs, u"│"_qs);
//   w.pull_back(200);
//   w.line(cols.rule(u"┌", u"─", u"┬", u"┐"));
//   w.line(cols.row({grade, cls}));
//   w.finish();
//   print_preview(w.file_name(), w.pages(), "A4", 1, 1);

#include "db/database.h"
#include "text/big5.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kiv::print {

using text::Align;

struct Column {
    int width = 0;  // bytes
    Align align = Align::Left;
};

// A row of fixed-width columns with the texts before, between and after them.
class Columns {
public:
    explicit Columns(QList<Column> columns, QString left = {}, QString separator = {}, QString right = {});

    // Each cell padded or cut to its column; missing cells are blank.
    QString row(const QStringList& cells) const;
    // A rule across the columns: `fill` repeated over each column's width.
    QString rule(QStringView left, QStringView fill, QStringView cross, QStringView right) const;
    // Byte width of a row.
    int width() const;

private:
    QList<Column> columns_;
    QString left_, separator_, right_;
};

class ReportWriter {
public:
    // The report of a program, e.g. "2900" for rep_2900.TXT.
    explicit ReportWriter(const QString& program_code);

    void line(const QString& text = {});
    // One line already in report bytes (text::big5_append_report and big5_append_padded).
    void encoded_line(QByteArrayView bytes);
    // Font size 9 to 16 points.
    void font_size(int points);
    void bold(bool on);
    // Each later line advances that many twips less.
    void pull_back(int twips);
    // Ends the page; the next line starts a new one.
    void page_end();
    void logo();

    // Pages written: the page ends, and the page begun after the last of them
    // when anything follows it.
    int pages() const { return page_ends_ + (open_page_ ? 1 : 0); }
    QString file_name() const { return file_name_; }
    QString path() const;
    const QByteArray& bytes() const { return bytes_; }

    // Writes the file in the rpt folder, replacing an earlier one whole. A
    // failure says why; an earlier file stays.
    db::Outcome write();
    // The window's write: a failure is shown ("錯誤:" and the reason). Built
    // with the print layer's widgets (report_writer_shown.cpp), not in a core.
    bool finish();

private:
    void raw(const QByteArray& line);

    QString file_name_;
    QByteArray bytes_;
    int page_ends_ = 0;
    bool open_page_ = false;
};

}  // namespace kiv::print
