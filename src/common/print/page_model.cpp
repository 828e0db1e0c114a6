#include "print/page_model.h"

#include "text/big5.h"
#include "text/number.h"

#include <array>
#include <limits>

namespace kiv::print {

QPageSize::PageSizeId paper_of(const QString& paper) {
    if (paper == QLatin1String("A5")) return QPageSize::A5;
    if (paper == QLatin1String("B5")) return QPageSize::JisB5;
    return QPageSize::A4;
}

QPageLayout::Orientation orientation_of(int orientation) {
    return orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

int leading_number(QStringView text) {
    return int(text::leading_whole(text, std::numeric_limits<int>::max()).value_or(std::numeric_limits<int>::max()));
}

QString decode_report(QByteArrayView bytes) {
    QString out;
    while (!bytes.isEmpty()) {
        text::Big5Error error;
        if (auto decoded = text::big5_decode(bytes, &error)) {
            out += *decoded;
            break;
        }
        const qsizetype bad = qBound<qsizetype>(0, error.pos, bytes.size() - 1);
        out += *text::big5_decode(bytes.first(bad));
        out += QChar(QChar::ReplacementCharacter);
        bytes = bytes.sliced(bad + 1);
    }
    return out;
}

namespace {

// The one-character texts of ASCII, made once: a listing is mostly digits and
// spaces, and a cell of one then shares its text instead of allocating it.
const std::array<QString, 128>& ascii_texts() {
    static const auto texts = [] {
        std::array<QString, 128> t;
        for (char16_t i = 0; i < 128; ++i) t[i] = QString(QChar(i));
        return t;
    }();
    return texts;
}

}  // namespace

QList<Cell> cells_of(const QString& text) {
    const std::array<QString, 128>& ascii = ascii_texts();
    // Never more cells than units: made at once and filled in place, then cut to length.
    QList<Cell> cells(text.size());
    Cell* out = cells.data();
    const char16_t* const units = reinterpret_cast<const char16_t*>(text.utf16());
    int column = 0;
    for (qsizetype i = 0; i < text.size();) {
        // ASCII, most of a listing, is one byte wide.
        if (units[i] < 128) {
            *out++ = {ascii[units[i]], column, 1};
            ++column;
            ++i;
            continue;
        }
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype len = pair ? 2 : 1;
        const char32_t cp = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        // A replacement stands for one byte that was not CP950.
        const int span = cp == QChar::ReplacementCharacter ? 1 : text::big5_width(cp);
        *out++ = {text.mid(i, len), column, span};
        column += span;
        i += len;
    }
    cells.resize(out - cells.data());
    return cells;
}

PageBuilder::PageBuilder() { doc_.pages.append(Page{}); }

void PageBuilder::set_printer(const QString& paper, int orientation) {
    doc_.setup.paper = paper_of(paper);
    doc_.setup.orientation = orientation_of(orientation);
    pull_back_ = 0;
}

void PageBuilder::new_page() {
    doc_.pages.append(Page{});
    y_ = 0;
}

void PageBuilder::print_logo() {
    Page& page = doc_.pages.last();
    page.logos.append({kLogoRect, page.lines.size()});
}

void PageBuilder::print_line(QByteArrayView line) {
    if (line.size() >= 3) {
        const char a = line[0], b = line[1], c = line[2];
        if (a == FS && b == 'W' && c >= '0' && c <= '9') {
            if (c == '9') {
                bold_ = true;
            } else if (c == '0') {
                bold_ = false;
            } else {
                size_ = 8 + (c - '0');
            }
            return;
        }
        if (a == FS && b == '3' && c == '1') {
            pull_back_ = leading_number(QString::fromLatin1(line.sliced(3, qMin<qsizetype>(3, line.size() - 3))));
            return;
        }
        if (a == FF && b == '2' && c == '1') {
            new_page();
            return;
        }
        if (a == ESC && b == '4' && c == '1') {
            print_logo();
            return;
        }
        // ESC 4 2 set a printer property that nothing on the page shows.
        if (a == ESC && b == '4' && c == '2') return;
    }

    QByteArrayView body = line;
    if (body.endsWith('\n')) body.chop(1);
    if (body.endsWith('\r')) body.chop(1);
    TextLine text;
    text.top = y_;
    text.size = size_;
    text.bold = bold_;
    text.text = decode_report(body);
    text.cells = cells_of(text.text);
    const int height = text.height();
    doc_.pages.last().lines.append(std::move(text));
    // The line's own CR LF and the line end of the print: two lines down,
    // then up by the pull-back.
    y_ += 2 * height - pull_back_;
}

Document PageBuilder::finish() {
    Document doc = doc_;
    if (!doc.pages.isEmpty() && doc.pages.last().empty()) doc.pages.removeLast();
    return doc;
}

Document layout_report(const QByteArray& file, int first, int last, const QString& paper, int orientation) {
    PageBuilder builder;
    builder.set_printer(paper, orientation);
    int page = 1;
    qsizetype start = 0;
    while (page <= last) {
        const qsizetype end = file.indexOf('\n', start);
        if (end < 0) break;  // text after the last line feed is no line
        const QByteArrayView line = QByteArrayView(file).sliced(start, end + 1 - start);
        start = end + 1;
        if (page >= first) builder.print_line(line);
        if (line.startsWith(QByteArrayLiteral("\x0c"
                                              "21")))
            ++page;
    }
    return builder.finish();
}

}  // namespace kiv::print
