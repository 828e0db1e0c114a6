/*
 * Opens one of the three one-part cash receipt layouts by name and fills it from the school row.
 * open_cash_receipt picks the set-up function, opens the report and runs the set-up on it, and the
 * caller gets a report only if that set-up allows printing. Kiv4200R1 combines the school name and
 * titles of Kiv4200R2 with the overlay steps of Kiv4200R3, so a change to a shared step shows in
 * two layouts.
 */
#include "kiv4200_receipts.h"

#include "report/forms/receipt_setup.h"
#include "report/school_row.h"

// The layouts are compiled into the program's static library; a static library
// drops an unreferenced resource object, so it is registered before first use.
static void init_cash_receipt_layouts() { Q_INIT_RESOURCE(kiv4100_layouts); }

namespace kiv::p4100 {

using report::forms::LabelColumn;
using report::forms::ReceiptContext;
using report::forms::ReceiptSetup;

namespace {

// The one-part receipts' titles: a blank title takes the layout's default
// (the third with a full-width colon), others end in ": ".
bool titles(report::Report& r, const ReceiptContext& cx, QString*) {
    const QVariantMap school = cx.school.value_or(QVariantMap{});
    const struct {
        const char *label, *column, *fallback;
    } t[] = {{"Label30", "mast1", "校長:"}, {"Label31", "mast2", "會計主任:"}, {"Label32", "mast3", "出納組長："}};
    // The fallbacks are Chinese text in UTF-8 and need fromUtf8; the labels and column names are
    // plain ASCII, for which QLatin1String is enough.
    for (const auto& x : t)
        r[QLatin1String(x.label)].caption =
            receipt_title(report::text_of(school, QLatin1String(x.column)), QString::fromUtf8(x.fallback));
    return true;
}

// Tells the shared signatory step which of these layouts' controls hold the names, the pictures
// and the stamp. The labels are named again in square_seals and overlay_steps, so renumbering a
// control means changing it there too.
report::forms::SignatoryMarks marks() {
    report::forms::SignatoryMarks m;
    m.names =
        report::forms::first_signatory_names(QStringLiteral("Label34"), QStringLiteral("Label35"), QStringLiteral("Label36"));
    m.pictures =
        report::forms::first_signatory_pictures(QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3"));
    m.stamp_picture = {QStringLiteral("Image4"), QStringLiteral("mast_pic4")};
    m.stamp_box = {QStringLiteral("Line28"), QStringLiteral("Line29"), QStringLiteral("Line30"),  QStringLiteral("Line31"),
                   QStringLiteral("Line32"), QStringLiteral("Line33"), QStringLiteral("Label37"), QStringLiteral("Label39")};
    // The same height is set again in square_seals; move both together.
    m.seal_top = 7140;
    return m;
}

// These receipts' seal impressions are square and every one centred.
bool square_seals(report::Report& r, const ReceiptContext& cx, QString*) {
    // Only print_select "2" reshapes the three labels; for other values they stay as
    // signatory_marks left them.
    if (report::text_of(cx.school.value_or(QVariantMap{}), QStringLiteral("print_select")) != QLatin1String("2")) return true;
    for (const char* l : {"Label34", "Label35", "Label36"}) {
        report::Control& c = r[QLatin1String(l)];
        c.width = 588;
        c.height = 588;
        c.top = 7140;
        c.align = report::HAlign::Center;
    }
    return true;
}

// Kiv4200R3's steps, which Kiv4200R1 runs too.
void overlay_steps(ReceiptSetup& s) {
    s.school_captions({{QStringLiteral("Label4"), QStringLiteral("Term")},
                       {QStringLiteral("Label2"), QStringLiteral("Annual")},
                       {QStringLiteral("Label10"), QStringLiteral("PayBasis")}})
        .signatory_marks(marks())
        .step(square_seals)
        .collection_stamp(QStringLiteral("Label37"));
}

ReceiptContext context(const QVariantMap& school) {
    ReceiptContext cx;
    cx.school = school;
    return cx;
}

}  // namespace

QString receipt_title(const QString& column_value, const QString& fallback) {
    // A title of spaces alone counts as blank, and "校長 " becomes "校長: ".
    const QString v = column_value.trimmed();
    return v.isEmpty() ? fallback : v + QStringLiteral(": ");
}

report::forms::SetupResult setup_kiv4200r2(report::Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions({{QStringLiteral("Label1"), QStringLiteral("SchName")}}).step(titles);
    return finish(s, report::forms::SetupErrors::Silent);
}

report::forms::SetupResult setup_kiv4200r3(report::Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    overlay_steps(s);
    return finish(s, report::forms::SetupErrors::Silent);
}

report::forms::SetupResult setup_kiv4200r1(report::Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions({{QStringLiteral("Label1"), QStringLiteral("SchName")}});
    overlay_steps(s);
    s.step(titles);
    return finish(s, report::forms::SetupErrors::Silent);
}

std::optional<report::Report> open_cash_receipt(const QString& name, const QVariantMap& school, QString* error) {
    // The call goes through a function at global scope because Q_INIT_RESOURCE cannot be used
    // inside a namespace.
    init_cash_receipt_layouts();
    using Setup = report::forms::SetupResult (*)(report::Report&, const QVariantMap&);
    const QPair<const char*, Setup> setups[] = {
        {"Kiv4200R1", &setup_kiv4200r1}, {"Kiv4200R2", &setup_kiv4200r2}, {"Kiv4200R3", &setup_kiv4200r3}};
    Setup setup = nullptr;
    // Names match without regard to case, so "kiv4200r1" finds Kiv4200R1. An unknown name leaves
    // `setup` null and is refused before a report is opened.
    for (const auto& [n, f] : setups)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) setup = f;
    if (!setup) {
        // The two- and three-part layouts are not carried yet.
        if (error) *error = QStringLiteral("no layout ") + name;
        return std::nullopt;
    }
    auto r = report::Report::open(name, error);
    // An empty result goes back as it is; `error` was already handed to Report::open.
    if (!r) return r;
    const report::forms::SetupResult res = setup(*r, school);
    // A refused set-up may have filled some controls already, so the report is dropped and not
    // returned half done.
    if (!res.print) {
        if (error) *error = res.error;
        return std::nullopt;
    }
    return r;
}

}  // namespace kiv::p4100
