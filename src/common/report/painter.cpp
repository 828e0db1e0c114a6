#include "report/painter.h"

#include "report/fonts.h"

#include "app/heap.h"

#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include "db/owner_only.h"

#include <QPdfWriter>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace kiv::report {
namespace {

QPen make_pen(const QColor& color, int width, LineStyle style) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    if (style == LineStyle::Dot) pen.setStyle(Qt::DotLine);
    return pen;
}

// A page's rules and boxes use a pen or two: each made once, not once a rule.
const QPen& line_pen(const QColor& color, int width, LineStyle style) {
    struct Entry {
        QRgb rgba;
        int width;
        LineStyle style;
        QPen pen;
    };
    static std::vector<Entry> pens;
    const QRgb rgba = color.rgba();
    for (const Entry& e : pens)
        if (e.rgba == rgba && e.width == width && e.style == style && e.pen.color() == color) return e.pen;
    if (pens.size() > 64) pens.clear();
    pens.push_back({rgba, width, style, make_pen(color, width, style)});
    return pens.back().pen;
}

// A line shaped once: receipts and slips print the same captions on every page,
// and shaping is most of the cost of a text on a PDF page. Its width is
// measured when an alignment first needs it.
struct Shaped {
    QList<QGlyphRun> runs;
    double ascent = 0;
    double width = -1;
};

// A face of the layouts with its lines: a run draws a few faces on every page,
// found by their fields rather than by a key made for every text.
struct Face {
    Font font;
    QFont qt;
    const QFontMetricsF* metrics = nullptr;
    // Asked of the metrics once: each asks the font engine again.
    double ascent = 0;
    double height = 0;
    QHash<QString, Shaped> lines;
};

Face& face_of(const Font& f) {
    // Held by pointer: a face keeps its place while others are added.
    static std::vector<std::unique_ptr<Face>> faces;
    static Face* last = nullptr;
    auto same = [&f](const Face& face) {
        return face.font.size == f.size && face.font.bold == f.bold && face.font.italic == f.italic && face.font.name == f.name;
    };
    if (last && same(*last)) return *last;
    for (const auto& face : faces)
        if (same(*face)) return *(last = face.get());
    auto face = std::make_unique<Face>();
    face->font = f;
    face->qt = qfont(f);
    face->metrics = &metrics(f);
    face->ascent = face->metrics->ascent();
    face->height = face->metrics->height();
    faces.push_back(std::move(face));
    return *(last = faces.back().get());
}

Shaped& shaped(Face& face, const QString& line) {
    auto it = face.lines.find(line);
    if (it != face.lines.end()) return it.value();
    // Names and amounts differ on every page: keep the cache from growing without end.
    if (face.lines.size() > 20000) face.lines.clear();
    QTextLayout layout(line, face.qt);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine text_line = layout.createLine();
    layout.endLayout();
    Shaped s;
    s.ascent = text_line.isValid() ? text_line.ascent() : 0;
    s.runs = layout.glyphRuns();
    return face.lines.insert(line, std::move(s)).value();
}

double width_of(const Face& face, Shaped& s, const QString& line) {
    if (s.width < 0) s.width = face.metrics->horizontalAdvance(line);
    return s.width;
}

void draw_shaped(QPainter& p, const Shaped& s, const QPointF& baseline_start) {
    const QPointF origin(baseline_start.x(), baseline_start.y() - s.ascent);
    for (const QGlyphRun& run : s.runs) p.drawGlyphRun(origin, run);
}

void draw_text(QPainter& p, const Item& it) {
    if (it.back_opaque) p.fillRect(it.rect, it.back_color);
    if (it.border_style) {
        p.setPen(line_pen(it.border_color, 15, LineStyle::Solid));
        p.setBrush(Qt::NoBrush);
        p.drawRect(it.rect);
    }
    if (it.lines.isEmpty()) return;
    // Glyph runs carry their face: the painter's font is not set for them.
    Face& face = face_of(it.font);
    p.setPen(it.font.color);
    double baseline = it.rect.top() + face.ascent;
    for (const QString& line : it.lines) {
        Shaped& s = shaped(face, line);
        double x = it.rect.left();
        if (it.condense < 1.0) {
            p.save();
            p.translate(x, baseline);
            p.scale(it.condense, 1.0);
            draw_shaped(p, s, QPointF(0, 0));
            p.restore();
            baseline += face.height;
            continue;
        }
        if (it.align != HAlign::Left) {
            const double w = width_of(face, s, line);
            x += it.align == HAlign::Center ? (it.rect.width() - w) / 2 : it.rect.width() - w;
        }
        draw_shaped(p, s, QPointF(x, baseline));
        baseline += face.height;
    }
}

void draw_barcode(QPainter& p, const Item& it) {
    p.setPen(Qt::NoPen);
    p.setBrush(it.font.color);
    for (const QRectF& b : it.bars) p.drawRect(b);
    if (it.human_text.isEmpty()) return;
    const Face& face = face_of(it.font);
    p.setFont(face.qt);
    p.setPen(it.font.color);
    const QFontMetricsF& fm = *face.metrics;
    const double w = fm.horizontalAdvance(it.human_text);
    const double x = it.rect.left() + (it.rect.width() - w) / 2;
    p.drawText(QPointF(x, it.rect.bottom() - fm.descent()), it.human_text);
}

void draw_picture(QPainter& p, const Item& it) {
    // The picture keeps its proportions and is centred in the box.
    QSizeF s = it.picture.size();
    s.scale(it.rect.size(), Qt::KeepAspectRatio);
    const QRectF target(it.rect.left() + (it.rect.width() - s.width()) / 2, it.rect.top() + (it.rect.height() - s.height()) / 2,
                        s.width(), s.height());
    p.drawImage(target, it.picture);
}

}  // namespace

void paint_page(QPainter& p, const Page& page, double dpi, QPointF offset) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(dpi / kTwipsPerInch, dpi / kTwipsPerInch);
    p.translate(offset);
    for (const Item& it : page.items) {
        switch (it.kind) {
            case ItemKind::Text: draw_text(p, it); break;
            case ItemKind::Line:
                p.setPen(line_pen(it.border_color, it.line_width, it.line_style));
                p.drawLine(it.line);
                break;
            case ItemKind::Box:
                if (it.back_opaque) p.fillRect(it.rect, it.back_color);
                p.setPen(line_pen(it.border_color, it.line_width, it.line_style));
                p.setBrush(Qt::NoBrush);
                p.drawRect(it.rect);
                break;
            case ItemKind::Picture: draw_picture(p, it); break;
            case ItemKind::Barcode: draw_barcode(p, it); break;
        }
    }
    p.restore();
}

db::Outcome write_pdf(const Document& doc, const QString& path) {
    // Pages of names, identity numbers and accounts: owner only from the first byte.
    db::OwnerOnlyFiles owner_only;
    app::hold_heap_for_pages();
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Kiv"));
    writer.setTitle(doc.caption);
    writer.setResolution(kTwipsPerInch);
    const QSizeF portrait = doc.landscape ? doc.paper.transposed() : doc.paper;
    const QPageSize size(portrait / kTwipsPerInch, QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    writer.setPageLayout(QPageLayout(size, doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter p;
    if (!p.begin(&writer)) return db::failed(QStringLiteral("無法寫入 ") + path);
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0) writer.newPage();
        paint_page(p, doc.pages[i], kTwipsPerInch);
    }
    p.end();
    return {};
}

QImage render_page(const Document& doc, int page, double dpi) {
    const QSize px = (doc.paper * dpi / kTwipsPerInch).toSize();
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (page < 0 || page >= doc.pages.size()) return img;
    QPainter p(&img);
    paint_page(p, doc.pages[page], dpi);
    return img;
}

}  // namespace kiv::report
