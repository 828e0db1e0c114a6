#include "print/page_painter.h"

#include "app/ming_faces.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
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

// A cell's character as the text engine shapes it for the device: its glyph in
// the face that holds it (a fallback face for one the Ming face lacks), its
// advance and script. A character whose shaping depends on its neighbours
// (marks, right-to-left, format characters) or that is not one glyph is not
// plain, and its text goes through the text engine as a whole.
struct Glyph {
    bool plain = false;
    QRawFont font;
    quint32 index = 0;
    double advance = 0;
    QChar::Script script = QChar::Script_Common;
    // A synthesized bold face draws the glyph again from this far left.
    double bold_offset = 0;
};

bool plain_direction(char32_t c) {
    switch (QChar::direction(c)) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirON:
        case QChar::DirWS: return true;
        default: return false;
    }
}

Glyph shape_glyph(const QString& text, const QFont& font, const QPaintDevice* device) {
    Glyph g;
    const QList<uint> chars = text.toUcs4();
    if (chars.size() != 1 || !plain_direction(chars.first())) return g;
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(device));
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return g;
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1) return g;
    g.font = runs.first().rawFont();
    g.index = runs.first().glyphIndexes().first();
    g.advance = line.horizontalAdvance();
    g.script = QChar::script(chars.first());
    g.bold_offset = 0.5 * g.font.lineThickness();
    g.plain = true;
    return g;
}

// The face of a line at its size on one device, with what is measured of it.
// A listing's lines share two or three of them: made once, not once a line.
struct LineFace {
    QFont font;
    QFontMetricsF metrics;
    double ascent_share = 0;
    // A table repeats few characters many times: each is measured once.
    QHash<QString, double> advances;
    // ... and shaped once: the text engine's pass is most of a line's cost.
    // Nodes keep their place while others are added: a line holds on to them.
    struct Hash {
        size_t operator()(const QString& s) const { return qHash(s); }
    };
    std::unordered_map<QString, Glyph, Hash> glyphs;
    // A cell is one character: its advance and glyph found by its code point, without
    // hashing its text twice a cell. ASCII, most of a listing, is looked up directly.
    struct Char {
        double advance = 0;
        bool measured = false, shaped = false;
        Glyph glyph;
    };
    std::array<Char, 128> ascii;
    std::unordered_map<char32_t, Char> chars;
};

const Glyph& glyph_of(LineFace& face, const QPaintDevice* device, const QString& text) {
    auto it = face.glyphs.find(text);
    if (it == face.glyphs.end()) it = face.glyphs.emplace(text, shape_glyph(text, face.font, device)).first;
    return it->second;
}

// The character a cell's text is, or none for a text of some other shape.
std::optional<char32_t> one_char(const QString& text) {
    if (text.size() == 1) return text[0].unicode();
    if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return std::nullopt;
}

// The entry of a cell's character; null for a text that is not one character.
LineFace::Char* char_of(LineFace& face, const QString& text) {
    const std::optional<char32_t> c = one_char(text);
    if (!c) return nullptr;
    if (*c < 128) return &face.ascii[*c];
    return &face.chars[*c];
}

bool whole(double v) { return v == std::floor(v); }

// One text item of the glyphs gathered, each at its own position.
QGlyphRun glyph_run(const QRawFont& font, const QList<quint32>& indexes, const QList<QPointF>& positions) {
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

// The glyphs of a line on its baseline, gathered into as few text items as
// the page allows. A PDF text item places its first glyph at its own point
// and each other one by its distance from the one before, and a reader
// rounds a glyph to a quarter of a pixel: only a glyph on a whole device unit
// can land on either side of that line. Such a glyph keeps the sum it was
// placed by: where its run was placed by whole numbers, the item it joins
// must be too; a run placed otherwise is drawn as it was, an item of its own.
// A space puts no ink on the page: where it stands does not matter.
class LineGlyphs {
public:
    // A bold line's glyphs may be drawn twice: placed from x and from x less the glyph's bold offset.
    LineGlyphs(QPainter& painter, double baseline, bool bold) : painter_(painter), baseline_(baseline), bold_(bold) {}
    ~LineGlyphs() { flush(); }

    // The characters of one run drawn from `origin` as QPainter::drawText
    // would place them: by their advances from the origin cut to the engine's
    // grid of 1/64 of a pixel. False, with nothing added, when one is not plain.
    bool add_run(const QPointF& origin, const std::vector<const Glyph*>& glyphs, const std::vector<bool>& spaces) {
        for (const Glyph* g : glyphs)
            if (!g->plain) return false;
        const double start = double(int(origin.x() * 64)) / 64;
        // Placed by whole numbers: its first point and every advance after it.
        bool whole_run = whole(start);
        bool on_unit = false;
        double x = 0;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const Glyph& g = *glyphs[i];
            // A space puts no ink where it stands.
            on_unit = on_unit || (!spaces[i] && on_whole_unit(start + x, g));
            // The advance after the last glyph places nothing.
            whole_run = whole_run && whole(start - offset(g)) && (i + 1 == glyphs.size() || whole(g.advance));
            x += g.advance;
        }
        // Drawn as it was where a glyph on a whole unit was placed otherwise: items of its own, with every glyph.
        const bool as_drawn = on_unit && !whole_run;
        if (as_drawn) flush();
        x = 0;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const Glyph& g = *glyphs[i];
            const double at = start + x;
            x += g.advance;
            // Common characters (digits, punctuation, rules) go with the script around them, as in drawText.
            const bool common = g.script <= QChar::Script_Common;
            const bool new_script = !common && script_ > QChar::Script_Common && g.script != script_;
            const bool placed_whole = whole_ && whole(at - last_x_);
            if (new_script || (font_ && g.font != *font_) || (!as_drawn && !spaces[i] && on_whole_unit(at, g) && !placed_whole))
                flush();
            if (!common) script_ = g.script;
            append(g, at);
        }
        if (as_drawn) flush();
        return true;
    }

    void flush() {
        if (indexes_.isEmpty()) return;
        painter_.drawGlyphRun(QPointF(0, baseline_), glyph_run(*font_, indexes_, positions_));
        indexes_.clear();
        positions_.clear();
        script_ = QChar::Script_Common;
        font_ = nullptr;
    }

private:
    double offset(const Glyph& g) const { return bold_ ? g.bold_offset : 0; }
    bool on_whole_unit(double x, const Glyph& g) const { return whole(x) || whole(x - offset(g)); }

    void append(const Glyph& g, double x) {
        if (indexes_.isEmpty())
            whole_ = whole(x) && whole(x - offset(g));
        else
            whole_ = whole_ && whole(x - last_x_);
        font_ = &g.font;
        indexes_.append(g.index);
        positions_.append(QPointF(x, 0));
        last_x_ = x;
    }

    QPainter& painter_;
    double baseline_;
    bool bold_;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
    QChar::Script script_ = QChar::Script_Common;
    const QRawFont* font_ = nullptr;
    double last_x_ = 0;
    bool whole_ = true;  // the item's glyphs placed by whole numbers so far
};

// Glyphs each stretched by the same factor to their cells, drawn as one item
// under one stretch. A glyph stood at its own point; here it is placed from
// the first one on the 1/64 grid of the stretched line, a little off its
// point, so it joins only where that cannot move it across a whole device
// unit, and no farther than a reader's rounding could tell.
class StretchedGlyphs {
public:
    StretchedGlyphs(QPainter& painter, double baseline, bool bold) : painter_(painter), baseline_(baseline), bold_(bold) {}
    ~StretchedGlyphs() { flush(); }

    bool add(const Glyph& g, double x, double scale) {
        if (!g.plain) return false;
        double at = 0;
        if (!indexes_.isEmpty() && scale == scale_ && g.font == *font_) {
            at = std::round((x - x_) / scale * 64) / 64;
            const double off = std::fabs(x_ + scale * at - x);
            // A synthesized bold face draws it again, its bold offset to the left on the stretched line.
            const double again = x - (bold_ ? scale * g.bold_offset : 0);
            const double to_unit = std::min(std::fabs(x - std::round(x)), std::fabs(again - std::round(again)));
            if (to_unit <= off + 1e-3) {
                flush();
                at = 0;
            }
        } else {
            flush();
        }
        if (indexes_.isEmpty()) {
            x_ = x;
            scale_ = scale;
            font_ = &g.font;
        }
        indexes_.append(g.index);
        positions_.append(QPointF(at, 0));
        return true;
    }

    void flush() {
        if (indexes_.isEmpty()) return;
        painter_.save();
        painter_.translate(x_, baseline_);
        painter_.scale(scale_, 1.0);
        painter_.drawGlyphRun(QPointF(0, 0), glyph_run(*font_, indexes_, positions_));
        painter_.restore();
        indexes_.clear();
        positions_.clear();
    }

private:
    QPainter& painter_;
    double baseline_;
    bool bold_;
    double x_ = 0, scale_ = 1;
    const QRawFont* font_ = nullptr;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
};

// Draws characters side by side from `origin`, as an item of their own.
void draw_glyphs(QPainter& painter, const QPointF& origin, const QString& text, const std::vector<const Glyph*>& glyphs) {
    QList<quint32> indexes;
    QList<QPointF> positions;
    const double start = double(int(origin.x() * 64)) / 64;
    double x = 0;
    QChar::Script script = QChar::Script_Common;
    const QRawFont* font = nullptr;
    for (const Glyph* g : glyphs)
        if (!g->plain) return painter.drawText(origin, text);
    auto flush = [&] {
        if (indexes.isEmpty()) return;
        painter.drawGlyphRun(QPointF(start, origin.y()), glyph_run(*font, indexes, positions));
        indexes.clear();
        positions.clear();
    };
    for (const Glyph* g : glyphs) {
        const bool common = g->script <= QChar::Script_Common;
        const bool new_item = !common && script > QChar::Script_Common && g->script != script;
        if (new_item || (font && g->font != *font)) flush();
        if (!common) script = g->script;
        font = &g->font;
        indexes.append(g->index);
        positions.append(QPointF(x, 0));
        x += g->advance;
    }
    flush();
}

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
    auto face = std::make_unique<LineFace>(LineFace{font, fm});
    // The baseline divides the em square as the face divides ascent and descent.
    face->ascent_share = fm.ascent() / qMax(1.0, fm.ascent() + fm.descent());
    faces.push_back({key, std::move(face)});
    return *faces.back().face;
}

void paint_line(QPainter& painter, const TextLine& line, double device_per_twip) {
    const double height = line.height() * device_per_twip;
    const double cell = line.cell_width() * device_per_twip;
    const QPaintDevice* device = painter.device();
    LineFace& face = line_face(device, line.size, line.bold, height);
    // Emptied between lines only: the one being drawn holds on to its characters.
    if (face.glyphs.size() > 20000) face.glyphs.clear();
    if (face.chars.size() > 20000) face.chars.clear();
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
    // A cell's advance and glyph, by its character when it is one.
    auto cell_advance = [&](const QString& t, LineFace::Char* ch) {
        if (!ch) return advance_of(t);
        if (!ch->measured) {
            ch->advance = face.metrics.horizontalAdvance(t);
            ch->measured = true;
        }
        return ch->advance;
    };
    auto cell_glyph = [&](const QString& t, LineFace::Char* ch) -> const Glyph* {
        if (!ch) return &glyph_of(face, device, t);
        if (!ch->shaped) {
            ch->glyph = shape_glyph(t, face.font, device);
            ch->shaped = true;
        }
        return &ch->glyph;
    };
    // Text on the baseline joins the line's glyphs; the text engine draws it
    // where one is not plain. Glyphs stretched to their cells are items of
    // their own, drawn as they come.
    LineGlyphs glyphs(painter, baseline, line.bold);
    StretchedGlyphs stretched(painter, baseline, line.bold);
    std::vector<bool> spaces;
    // The cells' texts side by side, made only for the text engine.
    auto text_of = [](const std::vector<const Cell*>& cells) {
        QString text;
        for (const Cell* c : cells) text += c->text;
        return text;
    };
    auto draw = [&](const QPointF& origin, const std::vector<const Cell*>& cells, const std::vector<const Glyph*>& shaped) {
        spaces.clear();
        for (const Cell* c : cells)
            for (qsizetype i = 0; i < c->text.size(); ++i)
                if (!c->text[i].isLowSurrogate()) spaces.push_back(c->text[i] == QLatin1Char(' '));
        if (spaces.size() == shaped.size() && glyphs.add_run(origin, shaped, spaces)) return;
        glyphs.flush();
        stretched.flush();
        painter.drawText(origin, text_of(cells));
    };
    auto draw_stretched = [&](double x, double scale, const QString& text, const std::vector<const Glyph*>& shaped) {
        stretched.flush();
        painter.save();
        painter.translate(x, baseline);
        painter.scale(scale, 1.0);
        draw_glyphs(painter, QPointF(0, 0), text, shaped);
        painter.restore();
    };
    // Characters whose glyphs fill their cells exactly go out as one run;
    // the others are fitted to their cells one by one.
    std::vector<const Cell*> run;
    std::vector<const Glyph*> run_glyphs;
    double run_x = 0, run_end = 0;
    auto flush = [&] {
        if (!run.empty()) draw(QPointF(run_x, baseline), run, run_glyphs);
        run.clear();
        run_glyphs.clear();
    };
    // Box-drawing characters side by side, each stretched to the same cells,
    // go out as one stretched run: a table's rules are drawn in one call.
    std::vector<const Cell*> box_run;
    std::vector<const Glyph*> box_glyphs;
    double box_x = 0, box_end = 0, box_scale = 1;
    auto flush_box = [&] {
        if (box_run.empty()) return;
        draw_stretched(box_x, box_scale, text_of(box_run), box_glyphs);
        box_run.clear();
        box_glyphs.clear();
    };
    std::vector<const Cell*> one_cell(1);
    std::vector<const Glyph*> one(1);
    for (const Cell& c : line.cells) {
        const double x = c.column * cell;
        const double target = c.span * cell;
        const bool control = c.text.size() == 1 && c.text[0].unicode() < 0x20;
        LineFace::Char* const ch = control ? nullptr : char_of(face, c.text);
        const double advance = control ? 0 : cell_advance(c.text, ch);
        // A run may drift from the grid by a quarter of a device pixel at most.
        const double start = run.empty() ? x : run_end;
        if (!control && advance > 0 && qAbs(start + advance - (x + target)) <= 0.25) {
            if (run.empty()) run_x = x;
            run.push_back(&c);
            run_glyphs.push_back(cell_glyph(c.text, ch));
            run_end = start + advance;
            continue;
        }
        flush();
        if (!control && advance > 0 && is_box_drawing(c.text)) {
            const double scale = target / advance;
            // One run while each starts where the last ended, at the same stretch.
            if (!box_run.empty() && (qAbs(scale - box_scale) > 1e-9 || qAbs(x - box_end) > 0.25)) flush_box();
            if (box_run.empty()) {
                box_x = x;
                box_scale = scale;
                box_end = x;
            }
            box_run.push_back(&c);
            box_glyphs.push_back(cell_glyph(c.text, ch));
            box_end += target;
            continue;
        }
        flush_box();
        if (control || advance <= 0 || c.text == QLatin1String(" ")) continue;
        one_cell[0] = &c;
        one[0] = cell_glyph(c.text, ch);
        if (advance > target) {
            // Stretch or squeeze the glyph to its cells so table lines meet.
            if (!stretched.add(*one.front(), x, target / advance)) draw_stretched(x, target / advance, c.text, one);
        } else {
            draw(QPointF(x + (target - advance) / 2, baseline), one_cell, one);
        }
    }
    flush();
    flush_box();
    stretched.flush();
    glyphs.flush();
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
