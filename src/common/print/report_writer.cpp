/*
 * Builds a text report in memory as Big5 bytes and writes it to disk in one go. Columns makes rows
 * and rules measured in Big5 bytes; ReportWriter converts each line as it is added and keeps it
 * with the control lines in one buffer. Nothing reaches the disk before write().
 */
#include "print/report_writer.h"

#include "app/paths.h"
#include "print/page_model.h"

#include <QDir>
#include <QSaveFile>

namespace kiv::print {
namespace {

QByteArray encode_for_report(QStringView s) {
    QByteArray out;
    text::big5_append_report(out, s);
    return out;
}

}  // namespace

Columns::Columns(QList<Column> columns, QString left, QString separator, QString right)
    : columns_(std::move(columns)), left_(std::move(left)), separator_(std::move(separator)), right_(std::move(right)) {}

QString Columns::row(const QStringList& cells) const {
    QString out = left_;
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (i > 0) out += separator_;
        const QString cell = i < cells.size() ? cells[i] : QString();
        out += text::big5_pad(cell, columns_[i].width, columns_[i].align);
    }
    return out + right_;
}

QString Columns::rule(QStringView left, QStringView fill, QStringView cross, QStringView right) const {
    // Widths count bytes, so a two-byte fill such as ─ over a column of width 4 repeats 4 / 2 = 2
    // times. The floor of 1 keeps an empty fill from dividing by zero.
    const int step = qMax(1, text::big5_len(fill));
    QString out = left.toString();
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (i > 0) out += cross;
        out += fill.toString().repeated(columns_[i].width / step);
    }
    out += right;
    return out;
}

int Columns::width() const {
    int n = text::big5_len(left_) + text::big5_len(right_);
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (i > 0) n += text::big5_len(separator_);
        n += columns_[i].width;
    }
    return n;
}

ReportWriter::ReportWriter(const QString& program_code)
    : file_name_(QStringLiteral("rep_") + program_code + QStringLiteral(".TXT")) {}

QString ReportWriter::path() const { return app::resolve_case_insensitive(app::rpt_dir(), file_name_); }

void ReportWriter::raw(const QByteArray& line) {
    bytes_ += line;
    bytes_ += "\r\n";
    open_page_ = true;
}

void ReportWriter::line(const QString& text) { raw(encode_for_report(text)); }

void ReportWriter::encoded_line(QByteArrayView bytes) {
    bytes_ += bytes;
    bytes_ += "\r\n";
    open_page_ = true;
}

void ReportWriter::font_size(int points) {
    // 9 points gives 1 and 16 gives 8, so 12 points sends W4. Clamping keeps other sizes off the 0
    // and 9 that bold() sends.
    const int digit = qBound(1, points - 8, 8);
    raw(QByteArray(1, FS) + 'W' + char('0' + digit));
}

void ReportWriter::bold(bool on) { raw(QByteArray(1, FS) + 'W' + (on ? '9' : '0')); }

void ReportWriter::pull_back(int twips) { raw(QByteArray(1, FS) + "31" + QByteArray::number(twips)); }

void ReportWriter::page_end() {
    // Not sent through raw(), which would mark a page as open and make pages() count one too many.
    bytes_ += QByteArray(1, FF) + "21\r\n";
    ++page_ends_;
    open_page_ = false;
}

void ReportWriter::logo() { raw(QByteArray(1, ESC) + "41"); }

db::Outcome ReportWriter::write() {
    QDir().mkpath(app::rpt_dir());
    QSaveFile file(path());
    // Reports list names, identity numbers and accounts.
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A failed write needs no test here: QSaveFile remembers it, and commit() then returns
        // false and leaves the earlier file.
        file.write(bytes_);
        if (file.commit()) return {};
    }
    return db::failed(file.errorString());
}

}  // namespace kiv::print
