#include "report/report.h"

#include "report/barcode.h"
#include "report/fonts.h"
#include "report/format.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPageSize>

namespace kiv::report {
namespace {

// A barcode face at a point size: the width of one module as the face would
// print it; a box too narrow for that gets narrower modules so no bar is cut.
constexpr double kModulesPerEm = 16.0;
constexpr double kMaxCondense = 1.25;
constexpr double kQuietModules = 10.0;

// An item of the control's kind and name, placed at the control's box.
Item item_at(ItemKind kind, const Control& c, QPointF origin) {
    Item it;
    it.kind = kind;
    it.name = c.name;
    it.rect = QRectF(origin.x() + c.left, origin.y() + c.top, c.width, c.height);
    return it;
}

void add_barcode(QList<Item>& items, const Control& c, const QString& text, QPointF origin) {
    const Barcode face = barcode_face(c.font.name);
    const QString payload = code39_payload(text);
    if (payload.isEmpty()) return;
    const Code39 code = code39(payload);
    if (code.bars.isEmpty() || code.modules <= 0) return;
    Item it = item_at(ItemKind::Barcode, c, origin);
    it.payload = payload;
    it.font = c.font;
    it.align = c.align;
    double bar_height = c.height;
    if (face == Barcode::Code39WithText) {
        it.human_text = text.trimmed();
        it.font = Font{QStringLiteral("新細明體"), 8, false, false, c.font.color};
        bar_height = qMax(1.0, c.height - line_height(it.font));
    }
    const double em = c.font.size * 20.0;
    // Scanners need a quiet zone of ten modules on each side; it is kept inside the box.
    const double module = qMin(em / kModulesPerEm, c.width / (code.modules + 2 * kQuietModules));
    const double total = module * code.modules;
    double x = it.rect.left();
    if (c.align == HAlign::Center)
        x += (c.width - total) / 2;
    else if (c.align == HAlign::Right)
        x += c.width - total;
    it.bars.reserve(code.bars.size());
    for (const QRectF& b : code.bars) it.bars.append(QRectF(x + b.x() * module, it.rect.top(), b.width() * module, bar_height));
    items.append(it);
}

void add_text(QList<Item>& items, const Control& c, const QString& text, QPointF origin) {
    Item it = item_at(ItemKind::Text, c, origin);
    it.font = c.font;
    it.align = c.align;
    it.border_style = c.border_style;
    it.border_color = c.border_color;
    it.back_opaque = c.back_opaque;
    it.back_color = c.back_color;
    // Lines below the box are cut, as a label that cannot grow shows them;
    // the first line always prints. A box that can grow takes them all.
    const double lh = line_height(c.font);
    int shown = 1;
    while ((shown + 1) * lh <= c.height + lh * 0.25) ++shown;
    QStringList lines = wrap(text, c.font, c.width, c.can_grow ? std::numeric_limits<int>::max() : shown);
    int fit = qMin<int>(shown, qMax<int>(1, int(lines.size())));
    if (c.can_grow && lines.size() > fit) {
        fit = int(lines.size());
        it.rect.setHeight(qMax<double>(c.height, fit * lh));
    }
    // Broken, or shortened by the blanks dropped where it broke.
    const bool overflows = lines.size() > 1 || (lines.size() == 1 && lines.first().size() != text.size());
    if (overflows && fit == 1 && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
        // The layouts were measured with the original face; ours runs a little
        // wider, so a one-line box condenses a text that would just overflow
        // rather than lose its end.
        const double natural = metrics(c.font).horizontalAdvance(text);
        if (natural <= c.width * kMaxCondense) {
            lines = QStringList{text};
            it.condense = c.width / natural;
        }
    }
    if (lines.size() > fit) lines = lines.mid(0, fit);
    it.lines = lines;
    if (it.lines.isEmpty() && !c.border_style && !c.back_opaque) return;
    items.append(it);
}

// One control at a section origin; `value` is the row's value of a text box's
// column, null for the parts that do not depend on the row.
void lay_out(QList<Item>& items, const Control& c, QPointF origin, const QVariant* value) {
    if (!c.visible) return;
    switch (c.kind) {
        case Kind::Label:
        case Kind::TextBox: {
            const QString text = c.kind == Kind::Label ? c.caption : format_value(value ? *value : QVariant(), c.format);
            if (barcode_face(c.font.name) != Barcode::None)
                add_barcode(items, c, text, origin);
            else
                add_text(items, c, text, origin);
            break;
        }
        case Kind::Line: {
            Item it;
            it.kind = ItemKind::Line;
            it.name = c.name;
            it.line = QLineF(origin.x() + c.x1, origin.y() + c.y1, origin.x() + c.x2, origin.y() + c.y2);
            it.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
            it.line_style = c.line_style;
            it.line_width = c.line_width;
            it.border_color = c.border_color;
            items.append(it);
            break;
        }
        case Kind::Box: {
            Item it = item_at(ItemKind::Box, c, origin);
            it.line_style = c.line_style;
            it.line_width = c.line_width;
            it.border_color = c.border_color;
            it.back_opaque = c.back_opaque;
            it.back_color = c.back_color;
            items.append(it);
            break;
        }
        case Kind::Image: {
            if (c.picture.isNull()) return;
            Item it = item_at(ItemKind::Picture, c, origin);
            it.picture = c.picture;
            items.append(it);
            break;
        }
    }
}

}  // namespace

const Item* Page::find(const QString& name) const {
    for (const Item& it : items)
        if (it.name.compare(name, Qt::CaseInsensitive) == 0) return &it;
    return nullptr;
}

QSizeF paper_twips(const QString& paper, bool landscape) {
    QPageSize::PageSizeId id = QPageSize::A4;
    if (paper.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
        id = QPageSize::Letter;
    else if (paper.compare(QLatin1String("B4"), Qt::CaseInsensitive) == 0)
        id = QPageSize::B4;
    else if (paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0)
        id = QPageSize::A3;
    // Millimetres are exact for the metric sizes; inches come rounded to two places (A4 would lose 4 twips).
    QSizeF s = QPageSize(id).size(QPageSize::Millimeter) * (kTwipsPerInch / 25.4);
    return landscape ? s.transposed() : s;
}

Report::Report(Layout layout) : layout_(std::move(layout)) {}

db::Read<Report> Report::open(const QString& report_name) {
    auto l = load_layout(layout_resource(report_name));
    if (!l) return db::Read<Report>::failed(l);
    return Report(std::move(l).value());
}

Control* Report::find(const QString& name) {
    for (Control& c : layout_.detail.controls)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const Control* Report::find(const QString& name) const { return const_cast<Report*>(this)->find(name); }

QString Report::missing_text() const {
    if (missing_.isEmpty()) return {};
    return QStringLiteral("報表格式 %1 中沒有控制項 %2").arg(layout_.name, missing_.join(QStringLiteral(", ")));
}

Control& Report::operator[](const QString& name) {
    if (Control* c = find(name)) return *c;
    if (!missing_.contains(name)) missing_.append(name);
    scratch_ = Control{};
    return scratch_;
}

db::Outcome Report::load_picture(const QString& name, const QString& path) {
    Control& c = (*this)[name];
    if (path.isEmpty()) {
        c.picture = QImage();
        c.picture_path.clear();
        return {};
    }
    if (!QFileInfo::exists(path)) return db::failed(QStringLiteral("找不到圖檔:") + path);
    QImageReader reader(path);
    QImage img = reader.read();
    if (img.isNull()) return db::failed(QStringLiteral("圖檔無法讀取:") + path);
    c.picture = img;
    c.picture_path = path;
    return {};
}

Document Report::run(const QList<QVariantMap>& rows) const { return run_table(db::RowTable::of(rows)); }

Document Report::run_table(const db::RowTable& rows) const {
    Document doc;
    doc.name = layout_.name;
    doc.caption = layout_.caption;
    doc.landscape = layout_.landscape;
    doc.paper = paper_twips(layout_.paper, layout_.landscape);

    // What does not depend on the row is laid out once, at the section's own
    // origin; controls keep the design's order, later ones drawn over earlier ones.
    struct Slot {
        const Control* bound = nullptr;
        int column = -1;  // of the rows, for a text box
        QList<Item> fixed;
    };
    QList<Slot> plan;
    plan.reserve(layout_.detail.controls.size());
    int fixed_count = 0;
    for (const Control& c : layout_.detail.controls) {
        Slot s;
        if (c.kind == Kind::TextBox) {
            s.bound = &c;
            s.column = rows.column(c.field);
        } else {
            lay_out(s.fixed, c, QPointF(0, 0), nullptr);
            fixed_count += int(s.fixed.size());
        }
        plan.append(std::move(s));
    }

    const double section = layout_.detail.height;
    const double top = layout_.margin_top + layout_.page_header;
    const double page_bottom = doc.paper.height() - layout_.page_footer;
    double y = top;
    Page page;
    bool page_open = false;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // A section is kept whole: one that does not fit starts the next page.
        const bool fits = y + section <= page_bottom;
        if (page_open && (layout_.row_break == RowBreak::Page || !fits)) {
            doc.pages.append(std::move(page));
            page = Page{};
            y = top;
        }
        page_open = true;
        const QPointF origin(layout_.margin_left, y);
        page.items.reserve(page.items.size() + fixed_count + plan.size());
        // A blank row keeps its place, and so the page breaks, but draws nothing.
        if (bare_rows_ && bare_rows_(rows, row)) {
            y += section;
            continue;
        }
        for (const Slot& s : plan) {
            if (s.bound) {
                lay_out(page.items, *s.bound, origin, &rows.value(row, s.column));
                continue;
            }
            for (Item it : s.fixed) {
                it.rect.translate(origin);
                it.line.translate(origin);
                for (QRectF& b : it.bars) b.translate(origin);
                page.items.append(std::move(it));
            }
        }
        y += section;
    }
    if (page_open) doc.pages.append(std::move(page));
    return doc;
}

}  // namespace kiv::report
