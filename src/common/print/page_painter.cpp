#include "print/page_painter.h"

#include "app/ming_faces.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <memory>
#include <vector>

static void init_print_resources() { Q_INIT_RESOURCE(print); }

namespace kiv::print {
namespace {

bool is_box_drawing(const QString& ch) {
    if (ch.size() != 1) return false;
    const char16_t u = ch[0].unicode();
    // Box drawing and block elements, whose strokes must meet their neighbours'.
    return u >= 0x2500 && u <= 0x259F;
}

}  // namespace

void ensure_ming_faces() { app::install_ming_substitutes(); }

QFont ming_font(double points, bool bold) {
    ensure_ming_faces();
    QFont font(QString::fromUtf16(kMingFace));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QImage logo_picture() {
    static const QImage image = [] {
        init_print_resources();
        return QImage(QStringLiteral(":/print/logo.bmp"));
    }();
    return image;
}

namespace {

// The face of a line at its size on one device, with what is measured of it.
// A listing's lines share two or three of them: made once, not once a line.
struct LineFace {
    QFont font;
    QFontMetricsF metrics;
    double ascent_share = 0;
    // A table repeats few characters many times: each is measured once.
    QHash<QString, double> advances;
};

LineFace& line_face(const QPaintDevice* device, int size, bool bold, double height) {
    struct Key {
        int size;
        bool bold;
        double height;
        int dpi_x, dpi_y, physical_x, physical_y;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::unique_ptr<LineFace> face;
    };
    static std::vector<Entry> faces;
    const Key key{
        size, bold, height, device->logicalDpiX(), device->logicalDpiY(), device->physicalDpiX(), device->physicalDpiY()};
    for (Entry& e : faces)
        if (e.key == key) return *e.face;
    if (faces.size() > 32) faces.clear();
    QFont font = ming_font(size, bold);
    // Sized in the device's points, so the em square is exactly the line height.
    font.setPointSizeF(height * 72.0 / qMax(1, device->logicalDpiY()));
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    const QFontMetricsF fm(font, device);
    auto face = std::make_unique<LineFace>(LineFace{font, fm, 0, {}});
    // The baseline divides the em square as the face divides ascent and descent.
    face->ascent_share = fm.ascent() / qMax(1.0, fm.ascent() + fm.descent());
    faces.push_back({key, std::move(face)});
    return *faces.back().face;
}

void paint_line(QPainter& painter, const TextLine& line, double device_per_twip) {
    const double height = line.height() * device_per_twip;
    const double cell = line.cell_width() * device_per_twip;
    LineFace& face = line_face(painter.device(), line.size, line.bold, height);
    painter.setFont(face.font);
    const double baseline = line.top * device_per_twip + height * face.ascent_share;
    auto advance_of = [&](const QString& t) {
        auto it = face.advances.constFind(t);
        if (it == face.advances.constEnd()) {
            if (face.advances.size() > 20000) face.advances.clear();
            it = face.advances.insert(t, face.metrics.horizontalAdvance(t));
        }
        return *it;
    };
    // Characters whose glyphs fill their cells exactly go out as one run;
    // the others are fitted to their cells one by one.
    QString run;
    double run_x = 0, run_end = 0;
    auto flush = [&] {
        if (!run.isEmpty()) painter.drawText(QPointF(run_x, baseline), run);
        run.clear();
    };
    // Box-drawing characters side by side, each stretched to the same cells,
    // go out as one stretched run: a table's rules are drawn in one call.
    QString box_run;
    double box_x = 0, box_end = 0, box_scale = 1;
    auto flush_box = [&] {
        if (box_run.isEmpty()) return;
        painter.save();
        painter.translate(box_x, baseline);
        painter.scale(box_scale, 1.0);
        painter.drawText(QPointF(0, 0), box_run);
        painter.restore();
        box_run.clear();
    };
    for (const Cell& c : line.cells) {
        const double x = c.column * cell;
        const double target = c.span * cell;
        const bool control = c.text.size() == 1 && c.text[0].unicode() < 0x20;
        const double advance = control ? 0 : advance_of(c.text);
        // A run may drift from the grid by a quarter of a device pixel at most.
        const double start = run.isEmpty() ? x : run_end;
        if (!control && advance > 0 && qAbs(start + advance - (x + target)) <= 0.25) {
            if (run.isEmpty()) run_x = x;
            run += c.text;
            run_end = start + advance;
            continue;
        }
        flush();
        if (!control && advance > 0 && is_box_drawing(c.text)) {
            const double scale = target / advance;
            // One run while each starts where the last ended, at the same stretch.
            if (!box_run.isEmpty() && (qAbs(scale - box_scale) > 1e-9 || qAbs(x - box_end) > 0.25)) flush_box();
            if (box_run.isEmpty()) {
                box_x = x;
                box_scale = scale;
                box_end = x;
            }
            box_run += c.text;
            box_end += target;
            continue;
        }
        flush_box();
        if (control || advance <= 0 || c.text == QLatin1String(" ")) continue;
        if (advance > target) {
            // Stretch or squeeze the glyph to its cells so table lines meet.
            painter.save();
            painter.translate(x, baseline);
            painter.scale(target / advance, 1.0);
            painter.drawText(QPointF(0, 0), c.text);
            painter.restore();
        } else {
            painter.drawText(QPointF(x + (target - advance) / 2, baseline), c.text);
        }
    }
    flush();
    flush_box();
}

}  // namespace

void paint_page(QPainter& painter, const Page& page, double device_per_twip) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    const QImage logo = page.logos.isEmpty() ? QImage() : logo_picture();
    auto paint_logos_before = [&](qsizetype line) {
        for (const Logo& l : page.logos) {
            if (l.line != line) continue;
            const QRect& r = l.rect;
            painter.drawImage(QRectF(r.x() * device_per_twip, r.y() * device_per_twip, r.width() * device_per_twip,
                                     r.height() * device_per_twip),
                              logo);
        }
    };
    for (qsizetype i = 0; i < page.lines.size(); ++i) {
        paint_logos_before(i);
        paint_line(painter, page.lines[i], device_per_twip);
    }
    paint_logos_before(page.lines.size());
    painter.restore();
}

}  // namespace kiv::print
