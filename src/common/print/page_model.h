#pragma once
// What a print run puts on paper, page by page, in twips from the top left
// corner of the printable area. The printer and the tests read the same model.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QString>
#include <QStringView>

namespace kiv::print {

// Control characters of report files.
inline constexpr char FS = 28;
inline constexpr char FF = 12;
inline constexpr char ESC = 27;

// The printer's size before the first font line of a run.
inline constexpr int kDefaultFontSize = 12;

// Logo place and size on the page (twips).
inline constexpr QRect kLogoRect{8700, 1000, 2000, 2250};

// One character on the grid of byte cells.
struct Cell {
    QString text;    // one character (two code units for a surrogate pair)
    int column = 0;  // first byte cell
    int span = 1;    // 1 for a single-byte character, 2 for a double-byte one
};

struct TextLine {
    int top = 0;                  // twips
    int size = kDefaultFontSize;  // points
    bool bold = false;
    QString text;  // without its line end
    QList<Cell> cells;

    // A line is as high as its font's em square; a byte cell is half of it.
    int height() const { return size * 20; }
    int cell_width() const { return size * 10; }
};

// The logo is drawn where its line stands: over the lines before it and
// under the lines after it.
struct Logo {
    QRect rect;          // twips
    qsizetype line = 0;  // text lines of the page drawn before it
    bool operator==(const Logo&) const = default;
};

struct Page {
    QList<TextLine> lines;
    QList<Logo> logos;
    bool empty() const { return lines.isEmpty() && logos.isEmpty(); }
};

struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

struct Document {
    PageSetup setup;
    QList<Page> pages;
};

// "A4", "A5", "B5"; anything else is A4. B5 is the 182 x 257 mm sheet.
QPageSize::PageSizeId paper_of(const QString& paper);
// 2 is landscape, anything else portrait.
QPageLayout::Orientation orientation_of(int orientation);

// Report bytes as text; each byte that is not CP950 reads as U+FFFD, which
// keeps that byte's single cell.
QString decode_report(QByteArrayView bytes);

// The characters of a text line on the byte-cell grid.
QList<Cell> cells_of(const QString& text);

// The printer as a print run drives it: lines go down the page, control lines
// change font, spacing and pages.
class PageBuilder {
public:
    PageBuilder();

    // Paper and orientation of the run; clears the pull-back.
    void set_printer(const QString& paper, int orientation);
    // One line of the file, its CR LF included.
    void print_line(QByteArrayView line);
    void print_logo();
    void new_page();

    // The pages drawn; a page begun at the very end of the run is no sheet.
    Document finish();

    int pull_back() const { return pull_back_; }
    int font_size() const { return size_; }
    bool bold() const { return bold_; }

private:
    Document doc_;
    int y_ = 0;
    int size_ = kDefaultFontSize;
    bool bold_ = false;
    int pull_back_ = 0;
};

// Steps through the file's lines and pages as a print run does, printing the
// pages first..last; pages outside the range are read and dropped.
Document layout_report(const QByteArray& file, int first, int last, const QString& paper, int orientation);

// The number a text starts with, read as the old platform's Val reads it:
// blanks are skipped, reading stops at the first other character; none gives 0.
int leading_number(QStringView text);

}  // namespace kiv::print
