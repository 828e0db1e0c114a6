#pragma once
// The page model: what a report run produces and what the painter draws.
// Every item is placed in twips from the paper's top-left corner; tests read
// texts, places and barcode payloads from here.

#include "report/layout.h"

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace kiv::report {

enum class ItemKind { Text, Line, Box, Picture, Barcode };

struct Item {
    ItemKind kind = ItemKind::Text;
    QString name;  // the control it came from
    QRectF rect;   // twips on the page
    // Text: the lines as they print (already wrapped and cut to the box).
    QStringList lines;
    Font font;
    HAlign align = HAlign::Left;
    double condense = 1.0;  // horizontal scale of a one-line text a little too wide for its box
    int border_style = 0;
    QColor border_color = Qt::black;
    bool back_opaque = false;
    QColor back_color = Qt::white;
    // Line
    QLineF line;
    LineStyle line_style = LineStyle::Solid;
    int line_width = 15;
    // Picture
    QImage picture;
    // Barcode: bars in page twips, the encoded payload (no start/stop "*"),
    // and the text printed under the bars (empty when the face shows none).
    QList<QRectF> bars;
    QString payload;
    QString human_text;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

struct Page {
    QList<Item> items;
    // The item of a control (names match without regard to case), or nullptr.
    const Item* find(const QString& name) const;
};

struct Document {
    QString name;
    QString caption;
    QSizeF paper;  // twips
    bool landscape = false;
    QList<Page> pages;
};

}  // namespace kiv::report
