/*
 * Puts officers' names or seal pictures, and a small seal, on a report from the school row. Four
 * functions build placements, tables of the control names one layout uses; place_seals walks such
 * a table and changes those controls through the Report. It has to come before the report is run,
 * because the run lays out the controls as they then stand.
 */
#include "report/seals.h"

#include "report/school_row.h"

#include <QFileInfo>

namespace kiv::report {
namespace {

// The four tables run in step: entry i of a name table and of its picture table belongs to
// labels[i] and images[i] of a block.
const std::array<QString, 3> kFirstNames = {QStringLiteral("Presidet"), QStringLiteral("Treasure"), QStringLiteral("Cashier")};
const std::array<QString, 3> kSecondNames = {QStringLiteral("Mast11_Name"), QStringLiteral("Mast12_Name"),
                                             QStringLiteral("Mast13_Name")};
const std::array<QString, 3> kFirstPics = {QStringLiteral("mast_pic1"), QStringLiteral("mast_pic2"), QStringLiteral("mast_pic3")};
const std::array<QString, 3> kSecondPics = {QStringLiteral("Mast11_Pic"), QStringLiteral("Mast12_Pic"),
                                            QStringLiteral("Mast13_Pic")};

// Picture paths are trimmed too: the platform the paths were written on
// ignored blanks at the end of a file name.
QString picture_path(const QVariantMap& school, const QString& column_name) { return text_of(school, column_name); }

// Turns a name label into a red framed stamp of 672 by 594 twips. At 12 points an em is 240 twips,
// so two full-width characters fit on a line and a third wraps. Without a top the label stays at
// the height the layout gave it.
void stamp_box(Control& c, std::optional<int> top) {
    c.border_style = 1;
    c.height = 594;
    c.width = 672;
    if (top) c.top = *top;
    c.border_color = QColor(255, 0, 0);
    c.font.color = QColor(255, 0, 0);
    c.font.size = 12;
    c.align = HAlign::Center;
}

}  // namespace

SealPlacement two_block_seals() {
    SealPlacement p;
    p.blocks = {
        {{QStringLiteral("Label73"), QStringLiteral("Label75"), QStringLiteral("Label77")},
         {QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3")},
         false},
        {{QStringLiteral("Label74"), QStringLiteral("Label76"), QStringLiteral("Label78")},
         {QStringLiteral("Image4"), QStringLiteral("Image5"), QStringLiteral("Image6")},
         true},
    };
    p.small_seal = {QStringLiteral("Image7"), QStringLiteral("Image8")};
    // Twips from the section's top, used for blocks that carry no top of their own.
    p.stamp_top = 14780;
    return p;
}

SealPlacement four_block_seals() {
    SealPlacement p;
    p.blocks = {
        {{QStringLiteral("Label95"), QStringLiteral("Label96"), QStringLiteral("Label97")},
         {QStringLiteral("Image4"), QStringLiteral("Image5"), QStringLiteral("Image6")},
         false},
        {{QStringLiteral("Label131"), QStringLiteral("Label132"), QStringLiteral("Label133")},
         {QStringLiteral("Image10"), QStringLiteral("Image13"), QStringLiteral("Image14")},
         false},
        {{QStringLiteral("Label125"), QStringLiteral("Label126"), QStringLiteral("Label127")},
         {QStringLiteral("Image7"), QStringLiteral("Image8"), QStringLiteral("Image9")},
         true},
        {{QStringLiteral("Label73"), QStringLiteral("Label75"), QStringLiteral("Label77")},
         {QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3")},
         true},
    };
    p.small_seal = {QStringLiteral("Image11"), QStringLiteral("Image12")};
    return p;
}

SealPlacement overlay_seals() {
    SealPlacement p = two_block_seals();
    // Both blocks now show the first set of names, whatever IsUseSubTitle says.
    p.blocks[1].second_set = false;
    p.test_small_seal = false;
    return p;
}

SealPlacement three_row_seals() {
    SealPlacement p;
    p.blocks = {
        {{QStringLiteral("Label73"), QStringLiteral("Label75"), QStringLiteral("Label77")},
         {QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3")},
         false,
         10020},
        {{QStringLiteral("Label95"), QStringLiteral("Label96"), QStringLiteral("Label97")},
         {QStringLiteral("Image4"), QStringLiteral("Image5"), QStringLiteral("Image6")},
         false,
         15356},
        {{QStringLiteral("Label125"), QStringLiteral("Label126"), QStringLiteral("Label127")},
         {QStringLiteral("Image7"), QStringLiteral("Image8"), QStringLiteral("Image9")},
         false,
         15356},
    };
    p.small_seal = {QStringLiteral("Image10"), QStringLiteral("Image11"), QStringLiteral("Image12")};
    // A seal path whose file is missing then fails place_seals instead of being notified and
    // skipped.
    p.test_small_seal = false;
    return p;
}

// Orders the characters so that the wrapped stamp reads in columns, top to bottom and right to
// left. ABCD becomes CADB, printed as CA over DB: the right column reads AB, the left CD. Three
// characters get 印 as the fourth, and two stand one above the other through the line break. Other
// lengths stay as they are.
QString stamp_text(const QString& name) {
    switch (name.size()) {
        case 2: return name.at(0) + QStringLiteral("\r") + name.at(1);
        case 3: return QString(name.at(2)) + name.at(0) + QStringLiteral("印") + name.at(1);
        case 4: return QString(name.at(2)) + name.at(0) + name.at(3) + name.at(1);
        default: return name;
    }
}

// Mode "2" stamps the names, "3" loads pictures, and any other value, blank included, prints plain
// names. A picture that fails to load ends the call at once, with the controls handled before it
// already changed.
db::Outcome place_seals(Report& r, const QVariantMap& school, const SealPlacement& placement, const Notify& notify) {
    const QString mode = text_of(school, QStringLiteral("print_select"));
    const bool second = flag_of(school, QStringLiteral("IsUseSubTitle"));

    for (const SealBlock& block : placement.blocks) {
        const bool use_second = block.second_set && second;
        const auto& names = use_second ? kSecondNames : kFirstNames;
        const auto& pics = use_second ? kSecondPics : kFirstPics;
        for (int i = 0; i < 3; ++i) {
            // A name the layout lacks does not fail here; the report remembers it, and the caller
            // can ask missing_text() afterwards.
            Control& label = r[block.labels[i]];
            Control& image = r[block.images[i]];
            const QString name = text_of(school, names[i]);
            if (mode == QLatin1String("2")) {
                label.caption = stamp_text(name);
                stamp_box(label, block.stamp_top ? block.stamp_top : placement.stamp_top);
                image.visible = false;
            } else if (mode == QLatin1String("3")) {
                label.visible = false;
                // A blank path is no failure: the image is left empty and prints nothing.
                if (db::Outcome o = r.load_picture(block.images[i], picture_path(school, pics[i])); !o) return o;
            } else {
                label.caption = name;
                image.visible = false;
            }
        }
    }

    const QString seal = text_of(school, QStringLiteral("mast_pic5"));
    bool show_seal = false;
    if (!seal.isEmpty()) {
        // With the test on, a missing file only costs the seal: the clerk's notice goes out if
        // there is one, and the rest of the report stands.
        if (!placement.test_small_seal || QFileInfo::exists(seal)) {
            for (const QString& name : placement.small_seal)
                if (db::Outcome o = r.load_picture(name, seal); !o) return o;
            show_seal = true;
        } else if (notify) {
            notify(QStringLiteral("找不到小官章檔案路徑") + seal);
        }
    }
    // Set both ways, so a seal without a path or file is hidden even where the layout shows a
    // picture of its own.
    for (const QString& name : placement.small_seal) r[name].visible = show_seal;
    return {};
}

}  // namespace kiv::report
