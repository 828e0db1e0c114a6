#pragma once
// A fixed layout as data: paper, one detail section and its controls, all
// placed in twips from the section's top-left corner. Loaded from a JSON
// resource per report; the report's set-up code then changes controls by name.

#include "db/read.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace kiv::report {

inline constexpr int kTwipsPerInch = 1440;

enum class Kind { Label, TextBox, Line, Box, Image };
enum class HAlign { Left, Center, Right };
enum class LineStyle { Solid, Dot };
// Code 39 is drawn for text in one of the layouts' barcode faces.
enum class Barcode { None, Code39, Code39WithText };

struct Font {
    QString name;     // as the layout names it (新細明體, Arial, "3 of 9 Barcode" ...)
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
};

struct Control {
    Kind kind = Kind::Label;
    QString name;
    int left = 0, top = 0, width = 0, height = 0;  // twips; lines use x1/y1/x2/y2 below
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Font font;
    HAlign align = HAlign::Left;
    int border_style = 0;  // 0 none, 1 single solid line
    QColor border_color = Qt::black;
    bool back_opaque = false;
    QColor back_color = Qt::white;
    LineStyle line_style = LineStyle::Solid;
    int line_width = 15;    // twips
    QString caption;        // labels
    QString field;          // text boxes: column of the current row
    QString format;         // text boxes: "#,##0", "ee-mm-dd" and the like
    bool can_grow = false;  // labels and text boxes: grows down to show every line
    bool visible = true;
    QString form;          // the printed form it belongs to when a blank form and an overlay share a design
    QString picture_path;  // images: the file the picture came from
    QImage picture;        // images: empty draws nothing

    QRect rect() const { return QRect(left, top, width, height); }
};

struct Section {
    QString name;
    int height = 0;
    QList<Control> controls;
};

enum class RowBreak { Section, Page };  // rows stack down the page, or one page per row

struct Layout {
    QString name;
    QString caption;  // the preview window's caption
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    int width = 0;  // report width, twips
    int margin_left = 0, margin_top = 0;
    Font font;  // the report's default font
    RowBreak row_break = RowBreak::Page;
    // Empty page header and footer bands: they hold no controls but take
    // their height from every page, so fewer sections may fit.
    int page_header = 0, page_footer = 0;
    Section detail;
};

// Reads a layout from a file or resource (":/report/layouts/Kiv3600R1.json").
// A layout may derive from another: {"derive": {"from": "Kiv2800R1", "form":
// "blank", "overrides": [{"name": "Line1", "left": 240}]}} takes the base's
// controls carrying that form mark ("blank", "overlay" or "both"; none: all),
// in the base's order, with the keys an override gives replacing the base's;
// the derived file's own paper, width, margins and section height replace the base's.
// A layout may repeat its first part: {"repeat": {"key": "part2", "offset":
// [5460, 12], "given": [{"name": "Label17", "top": 648}]}} appends, for every
// control that names a counterpart under the key, a copy under that name moved
// by the offset, with the keys a given entry lists replacing the copy's.
// "repeat" may also be a list of such blocks, appended in the list's order.
// A file that cannot be read, or a control it gives wrongly, fails the read with its text.
db::Read<Layout> load_layout(const QString& path);
// The layout compiled in under the report's name, e.g. layout_resource("Kiv3600R1").
QString layout_resource(const QString& report_name);

}  // namespace kiv::report
