/*
 * Reads a report layout from JSON into a Layout. load_layout parses the file and then goes one of
 * two ways: a root with a "derive" key goes to derive_layout, which calls load_layout again for
 * the base and edits the result; for other files the controls are read one by one, and
 * repeat_block then copies them for later parts. Whole controls, overrides and the "given" entries
 * of a repeat all end in apply_control, so a key means the same in each. A failure on the way
 * returns its text and no layout.
 */
#include "report/layout.h"

#include "app/sql_messages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The layouts are compiled into the static library; a static library drops an
// unreferenced resource object, so it is registered here before first use.
static void init_layout_resources() { Q_INIT_RESOURCE(report_layouts); }

namespace kiv::report {
namespace {

db::Read<Layout> refused(const QString& text) { return db::Read<Layout>::failed(db::failed(text)); }

// Only the size falls back to `base`. A font object replaces the whole font: {"bold": true} over a
// red Arial 12 gives 新細明體 in the base's size, bold and black.
Font read_font(const QJsonObject& o, const Font& base) {
    Font f;
    f.name = o.value(QLatin1String("name")).toString(QStringLiteral("新細明體"));
    f.size = o.value(QLatin1String("size")).toDouble(base.size);
    f.bold = o.value(QLatin1String("bold")).toBool(false);
    f.italic = o.value(QLatin1String("italic")).toBool(false);
    f.color = o.contains(QLatin1String("color")) ? QColor(o.value(QLatin1String("color")).toString()) : QColor(Qt::black);
    return f;
}

// The match is exact, case included. On an unknown word *kind stays as it was, and the caller
// reports the error.
bool read_kind(const QString& k, Kind* kind) {
    static const QList<QPair<QString, Kind>> kinds = {{QStringLiteral("label"), Kind::Label},
                                                      {QStringLiteral("text"), Kind::TextBox},
                                                      {QStringLiteral("line"), Kind::Line},
                                                      {QStringLiteral("box"), Kind::Box},
                                                      {QStringLiteral("image"), Kind::Image}};
    for (const auto& [name, value] : kinds)
        if (name == k) {
            *kind = value;
            return true;
        }
    return false;
}

// A missing or unknown word means left.
HAlign read_align(const QString& a) {
    if (a == QLatin1String("center")) return HAlign::Center;
    if (a == QLatin1String("right")) return HAlign::Right;
    return HAlign::Left;
}

// Sets the keys a control's object gives; the others keep what `c` holds.
db::Outcome apply_control(const QJsonObject& o, const Font& report_font, const QString& path, Control* c) {
    auto has = [&](const char* k) { return o.contains(QLatin1String(k)); };
    if (has("name")) c->name = o.value(QLatin1String("name")).toString();
    // An absent kind keeps the current one, but an unknown word fails. This comes before the
    // geometry and the picture because both depend on the kind.
    if (has("kind") && !read_kind(o.value(QLatin1String("kind")).toString(), &c->kind)) {
        return db::failed(QStringLiteral("報表格式 %1:控制項 %2 的種類不明").arg(path, c->name));
    }
    if (has("left")) c->left = o.value(QLatin1String("left")).toInt();
    if (has("top")) c->top = o.value(QLatin1String("top")).toInt();
    if (has("width")) c->width = o.value(QLatin1String("width")).toInt();
    if (has("height")) c->height = o.value(QLatin1String("height")).toInt();
    // The ends are worked out again on each call, so an override that gives such a line a new
    // "left" moves its ends too. Left 240, top 100, width 500 and height 0 give a line from (240,
    // 100) to (740, 100).
    if (c->kind == Kind::Line && !has("x1")) {
        // A line given as the layout tables give it: from (left, top) over its width and height.
        c->x1 = c->left;
        c->y1 = c->top;
        c->x2 = c->left + c->width;
        c->y2 = c->top + c->height;
    } else if (has("x1")) {
        // The presence of x1 stands for all four keys; any of the other three left out is read as
        // 0, not kept.
        c->x1 = o.value(QLatin1String("x1")).toInt();
        c->y1 = o.value(QLatin1String("y1")).toInt();
        c->x2 = o.value(QLatin1String("x2")).toInt();
        c->y2 = o.value(QLatin1String("y2")).toInt();
    }
    if (has("font")) c->font = read_font(o.value(QLatin1String("font")).toObject(), report_font);
    // Has to follow "font", which sets the colour as well. On its own this key recolours the text
    // and keeps face and size.
    if (has("color")) c->font.color = QColor(o.value(QLatin1String("color")).toString());
    if (has("align")) c->align = read_align(o.value(QLatin1String("align")).toString());
    if (has("border")) c->border_style = o.value(QLatin1String("border")).toInt(0);
    if (has("border_color")) c->border_color = QColor(o.value(QLatin1String("border_color")).toString());
    // Any word other than "opaque" makes the background transparent, so an override can also
    // switch an opaque one off.
    if (has("back")) c->back_opaque = o.value(QLatin1String("back")).toString() == QLatin1String("opaque");
    if (has("back_color")) c->back_color = QColor(o.value(QLatin1String("back_color")).toString());
    if (has("style"))
        c->line_style = o.value(QLatin1String("style")).toString() == QLatin1String("dot") ? LineStyle::Dot : LineStyle::Solid;
    if (has("line_width")) c->line_width = o.value(QLatin1String("line_width")).toInt(15);
    if (has("caption")) c->caption = o.value(QLatin1String("caption")).toString();
    if (has("field")) c->field = o.value(QLatin1String("field")).toString();
    if (has("format")) c->format = o.value(QLatin1String("format")).toString();
    if (has("grow")) c->can_grow = o.value(QLatin1String("grow")).toBool(false);
    if (has("visible")) c->visible = o.value(QLatin1String("visible")).toBool(true);
    if (has("form")) c->form = o.value(QLatin1String("form")).toString();
    // Pictures are loaded while the layout is read, so an unreadable one fails the whole layout
    // here and not at print time. The key is ignored on controls of other kinds.
    if (c->kind == Kind::Image && has("picture")) {
        c->picture_path = o.value(QLatin1String("picture")).toString();
        if (!c->picture.load(c->picture_path)) {
            return db::failed(QStringLiteral("報表格式 %1:控制項 %3 的圖片 %2 無法讀取").arg(path, c->picture_path, c->name));
        }
    }
    return {};
}

// A control as the layout file gives it whole: keys it leaves out take their defaults.
db::Outcome read_control(const QJsonObject& o, const Font& report_font, const QString& path, Control* c) {
    *c = Control{};
    // Set before apply_control runs, so a control without a "font" key keeps the report's font.
    c->font = report_font;
    // A whole control must name its kind, whereas apply_control alone accepts an object without
    // one. The message takes the name from the JSON because `c` has none yet.
    if (!read_kind(o.value(QLatin1String("kind")).toString(), &c->kind)) {
        return db::failed(
            QStringLiteral("報表格式 %1:控制項 %2 的種類不明").arg(path, o.value(QLatin1String("name")).toString()));
    }
    return apply_control(o, report_font, path, c);
}

}  // namespace

QString layout_resource(const QString& report_name) {
    return QStringLiteral(":/report/layouts/") + report_name + QStringLiteral(".json");
}

// A later part of a multi-part receipt: every control that names its
// counterpart under the block's key is copied under that name, moved by the
// block's offset, and appended in the first part's order; a copy bound to a
// field the block's "fields" map names binds the mapped field instead; the
// controls the block gives whole take the keys they list over the moved copy.
static db::Outcome repeat_block(const QJsonObject& block, const QJsonArray& controls, const QString& path, Layout* l) {
    const QString key = block.value(QLatin1String("key")).toString();
    const QJsonArray offset = block.value(QLatin1String("offset")).toArray();
    // Both are required: without a key no counterpart could be found, and the offset must be
    // exactly the pair [dx, dy] in twips.
    if (key.isEmpty() || offset.size() != 2) {
        return db::failed(QStringLiteral("報表格式 %1:重複的區塊須有對應欄及位移").arg(path));
    }
    const int dx = offset.at(0).toInt(), dy = offset.at(1).toInt();
    const QJsonObject fields = block.value(QLatin1String("fields")).toObject();
    QList<QJsonObject> given;
    for (const QJsonValue& v : block.value(QLatin1String("given")).toArray()) given.append(v.toObject());
    QList<bool> used(given.size(), false);
    for (int i = 0; i < controls.size(); ++i) {
        // The key's value is the name of the copy. With key "part2", a control {"name": "Label1",
        // "part2": "Label17"} yields a Label17; controls without the key are not repeated.
        const QString name = controls.at(i).toObject().value(key).toString();
        if (name.isEmpty()) continue;
        // Index i is valid in both lists because load_layout appends one Control per JSON entry,
        // in order, and blocks only append after them. Skipping or sorting entries there would
        // pair names with the wrong controls.
        Control c = l->detail.controls.at(i);
        c.name = name;
        c.left += dx;
        c.top += dy;
        // Box and line coordinates move together, so a line keeps its ends whether they were given
        // directly or worked out from its box.
        c.x1 += dx;
        c.x2 += dx;
        c.y1 += dy;
        c.y2 += dy;
        if (fields.contains(c.field)) c.field = fields.value(c.field).toString();
        for (int g = 0; g < given.size(); ++g) {
            if (given[g].value(QLatin1String("name")).toString().compare(name, Qt::CaseInsensitive) != 0) continue;
            // Applied after the move, so coordinates in a given entry are final positions in the
            // section, not offsets. With offset [5460, 12] and a first part at left 300, an entry
            // that lists only top 648 puts the copy at left 5760, top 648.
            if (db::Outcome o = apply_control(given[g], l->font, path, &c); !o) return o;
            used[g] = true;
        }
        // Looks through the first part and the copies made so far, earlier blocks included. Case
        // is ignored, as it is when derive_layout looks up an override by name.
        for (int k = 0; k < l->detail.controls.size(); ++k)
            if (l->detail.controls.at(k).name.compare(name, Qt::CaseInsensitive) == 0) {
                return db::failed(QStringLiteral("報表格式 %1:控制項 %2 重複").arg(path, name));
            }
        l->detail.controls.append(c);
    }
    // A given entry that matched no copy is an error; otherwise a misspelt name would drop its
    // changes silently.
    for (int g = 0; g < given.size(); ++g)
        if (!used[g]) {
            return db::failed(QStringLiteral("報表格式 %1:控制項 %2 沒有可重複的對應控制項")
                                  .arg(path, given[g].value(QLatin1String("name")).toString()));
        }
    return {};
}

// A layout made of another's controls of one printed form, with the changes it lists.
static db::Read<Layout> derive_layout(const QJsonObject& root, const QString& path) {
    const QJsonObject d = root.value(QLatin1String("derive")).toObject();
    const QString from = d.value(QLatin1String("from")).toString();
    // The base is looked up among the compiled-in layouts even when `path` is a file on disk. It
    // may itself derive from another, but the chain has to end at a layout with its own controls.
    auto base = load_layout(layout_resource(from));
    if (!base) return base;
    Layout l = *base;
    // Keys the derived file leaves out keep the base's values. Its font, row break and section
    // name are not read at all and stay the base's.
    auto has = [&](const char* k) { return root.contains(QLatin1String(k)); };
    if (has("name")) l.name = root.value(QLatin1String("name")).toString();
    if (has("caption")) l.caption = root.value(QLatin1String("caption")).toString();
    if (has("paper")) l.paper = root.value(QLatin1String("paper")).toString();
    if (has("orientation")) l.landscape = root.value(QLatin1String("orientation")).toString() == QLatin1String("landscape");
    if (has("width")) l.width = root.value(QLatin1String("width")).toInt();
    if (has("margin_left")) l.margin_left = root.value(QLatin1String("margin_left")).toInt();
    if (has("margin_top")) l.margin_top = root.value(QLatin1String("margin_top")).toInt();
    if (has("page_header")) l.page_header = root.value(QLatin1String("page_header")).toInt();
    if (has("page_footer")) l.page_footer = root.value(QLatin1String("page_footer")).toInt();
    const QJsonObject sec = root.value(QLatin1String("section")).toObject();
    if (sec.contains(QLatin1String("height"))) l.detail.height = sec.value(QLatin1String("height")).toInt();
    const QString form = d.value(QLatin1String("form")).toString();
    // Once a form is named, controls without a form mark are dropped too. The filter runs before
    // the overrides, so an override for a dropped control fails as not found.
    if (!form.isEmpty()) {
        QList<Control> kept;
        for (const Control& c : l.detail.controls)
            if (c.form == form || c.form == QLatin1String("both")) kept.append(c);
        l.detail.controls = kept;
    }
    for (const QJsonValue& v : d.value(QLatin1String("overrides")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QLatin1String("name")).toString();
        Control* target = nullptr;
        for (Control& c : l.detail.controls)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) target = &c;
        if (!target) {
            return refused(QStringLiteral("報表格式 %1:%3 中沒有要修改的控制項 %2").arg(path, name, from));
        }
        // `target` points into the control list, so nothing may be added to or removed from that
        // list between the lookup and the rename.
        if (db::Outcome a = apply_control(o, l.font, path, target); !a) return db::Read<Layout>::failed(a);
        // "name" is the lookup key of an override, so a new name needs its own key. Later
        // overrides in the list must use the new name.
        if (o.contains(QLatin1String("rename"))) target->name = o.value(QLatin1String("rename")).toString();
    }
    return l;
}

db::Read<Layout> load_layout(const QString& path) {
    // Must come before the open: a ":/" path resolves only once its resource is registered.
    init_layout_resources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refused(QStringLiteral("報表格式 %1 無法開啟:%2").arg(path, app::failure_words(file.errorString())));
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // Valid JSON whose top level is not an object, an array for example, is refused with the same
    // message.
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        return refused(QStringLiteral("報表格式 %1 的內容有誤(第 %2 位元組)").arg(path).arg(parse.offset));
    }
    const QJsonObject root = doc.object();
    // The return leaves the code below unused for a derived file, so section controls or a
    // "repeat" written in one have no effect.
    if (root.contains(QLatin1String("derive"))) return derive_layout(root, path);
    Layout l;
    l.name = root.value(QLatin1String("name")).toString();
    l.caption = root.value(QLatin1String("caption")).toString();
    l.paper = root.value(QLatin1String("paper")).toString(QStringLiteral("A4"));
    l.landscape = root.value(QLatin1String("orientation")).toString() == QLatin1String("landscape");
    l.width = root.value(QLatin1String("width")).toInt();
    l.margin_left = root.value(QLatin1String("margin_left")).toInt();
    l.margin_top = root.value(QLatin1String("margin_top")).toInt();
    // Read before the controls, which take it as their default font. Without a size the report
    // falls back to the 9 points of Font.
    l.font = read_font(root.value(QLatin1String("font")).toObject(), Font{});
    // Rows stack only for the exact word "section"; a missing or other word gives each row its own
    // page.
    l.row_break = root.value(QLatin1String("rows")).toString() == QLatin1String("section") ? RowBreak::Section : RowBreak::Page;
    l.page_header = root.value(QLatin1String("page_header")).toInt();
    l.page_footer = root.value(QLatin1String("page_footer")).toInt();
    const QJsonObject sec = root.value(QLatin1String("section")).toObject();
    l.detail.name = sec.value(QLatin1String("name")).toString();
    l.detail.height = sec.value(QLatin1String("height")).toInt();
    const QJsonArray controls = sec.value(QLatin1String("controls")).toArray();
    for (const QJsonValue& v : controls) {
        const QJsonObject o = v.toObject();
        Control c;
        if (db::Outcome r = read_control(o, l.font, path, &c); !r) return db::Read<Layout>::failed(r);
        l.detail.controls.append(c);
    }
    // One repeated block, or a list of them appended in turn (parts 2, 3, 4 ...).
    const QJsonValue repeat = root.value(QLatin1String("repeat"));
    // Every block copies from the same first part, so the offset of part 3 is measured from part
    // 1, not from part 2.
    const QJsonArray blocks = repeat.isArray() ? repeat.toArray() : QJsonArray{repeat};
    // Without "repeat" the list above still holds one empty value, which repeat_block would refuse
    // for its missing key.
    if (!repeat.isUndefined())
        for (const QJsonValue& block : blocks)
            if (db::Outcome r = repeat_block(block.toObject(), controls, path, &l); !r) return db::Read<Layout>::failed(r);
    return l;
}

}  // namespace kiv::report
