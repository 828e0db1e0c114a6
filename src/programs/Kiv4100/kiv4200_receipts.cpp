#include "kiv4200_receipts.h"

#include "report/school_row.h"
#include "report/seals.h"

namespace kiv::p4100 {
namespace {

QString t(const QVariantMap& school, const char* column) { return report::text_of(school, QLatin1String(column)); }

void titles(report::Report& r, const QVariantMap& school) {
    r[QStringLiteral("Label30")].caption = receipt_title(t(school, "mast1"), QStringLiteral("校長:"));
    r[QStringLiteral("Label31")].caption = receipt_title(t(school, "mast2"), QStringLiteral("會計主任:"));
    r[QStringLiteral("Label32")].caption = receipt_title(t(school, "mast3"), QStringLiteral("出納組長："));
}

// The signatories by print_select: "2" red seal impressions, "3" pictures, else names.
// False when a picture could not be loaded (the set-up stops there).
bool signatories(report::Report& r, const QVariantMap& school) {
    const QString mode = t(school, "print_select");
    const char* names[] = {"Presidet", "Treasure", "Cashier"};
    const char* labels[] = {"Label34", "Label35", "Label36"};
    const char* images[] = {"Image1", "Image2", "Image3", "Image4"};
    const char* pictures[] = {"mast_pic1", "mast_pic2", "mast_pic3", "mast_pic4"};
    if (mode == QLatin1String("3")) {
        for (const char* l : labels) r[QLatin1String(l)].visible = false;
        for (const char* l : {"Line28", "Line29", "Line30", "Line31", "Line32", "Line33", "Label37", "Label39"})
            r[QLatin1String(l)].visible = false;
        for (int i = 0; i < 4; ++i) {
            const QVariant v = report::column(school, QLatin1String(pictures[i]));
            // A picture column without value fails as a missing file would.
            if (v.isNull()) return false;
            if (!r.load_picture(QLatin1String(images[i]), v.toString())) return false;
        }
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        report::Control& c = r[QLatin1String(labels[i])];
        const QString name = t(school, names[i]);
        if (mode == QLatin1String("2")) {
            c.caption = report::stamp_text(name);
            c.align = report::HAlign::Center;
        } else {
            c.caption = name;
        }
    }
    for (const char* img : images) r[QLatin1String(img)].visible = false;
    if (mode == QLatin1String("2")) {
        for (const char* l : labels) {
            report::Control& c = r[QLatin1String(l)];
            c.border_style = 1;
            c.height = 588;
            c.width = 588;
            c.top = 7140;
            c.border_color = QColor(255, 0, 0);
            c.font.color = QColor(255, 0, 0);
        }
    }
    return true;
}

// Kiv4200R3's steps, which Kiv4200R1 runs too.
bool overlay_steps(report::Report& r, const QVariantMap& school) {
    r[QStringLiteral("Label4")].caption = t(school, "Term");
    r[QStringLiteral("Label2")].caption = t(school, "Annual");
    r[QStringLiteral("Label10")].caption = t(school, "PayBasis");
    if (!signatories(r, school)) return false;
    r[QStringLiteral("Label37")].caption = t(school, "SchName");
    return true;
}

}  // namespace

QString receipt_title(const QString& column_value, const QString& fallback) {
    const QString v = column_value.trimmed();
    return v.isEmpty() ? fallback : v + QStringLiteral(": ");
}

void setup_kiv4200r2(report::Report& r, const QVariantMap& school) {
    r[QStringLiteral("Label1")].caption = t(school, "SchName");
    titles(r, school);
}

void setup_kiv4200r3(report::Report& r, const QVariantMap& school) { overlay_steps(r, school); }

void setup_kiv4200r1(report::Report& r, const QVariantMap& school) {
    r[QStringLiteral("Label1")].caption = t(school, "SchName");
    if (!overlay_steps(r, school)) return;
    titles(r, school);
}

std::optional<report::Report> open_cash_receipt(const QString& name, const QVariantMap& school, QString* error) {
    auto r = report::Report::open(name, error);
    if (!r) return r;
    if (name == QLatin1String("Kiv4200R1"))
        setup_kiv4200r1(*r, school);
    else if (name == QLatin1String("Kiv4200R2"))
        setup_kiv4200r2(*r, school);
    else if (name == QLatin1String("Kiv4200R3"))
        setup_kiv4200r3(*r, school);
    return r;
}

}  // namespace kiv::p4100
