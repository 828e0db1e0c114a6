#include "report/forms/cash_receipts.h"

#include "report/school_row.h"
#include "report/seals.h"

// The layouts are compiled into the program's static library; a static library
// drops an unreferenced resource object, so it is registered before first use.
static void init_cash_receipt_layouts() { Q_INIT_RESOURCE(cash_receipt_layouts); }

namespace kiv::report::forms {

namespace {

ReceiptContext context(const QVariantMap& school) {
    ReceiptContext cx;
    cx.school = school;
    return cx;
}

// The one-part receipts' titles: a blank title takes the layout's default
// (the third with a full-width colon), others end in ": ".
bool titles(Report& r, const ReceiptContext& cx, QString*) {
    const QVariantMap school = cx.school.value_or(QVariantMap{});
    const struct {
        const char *label, *column, *fallback;
    } t[] = {{"Label30", "mast1", "校長:"}, {"Label31", "mast2", "會計主任:"}, {"Label32", "mast3", "出納組長："}};
    for (const auto& x : t)
        r[QLatin1String(x.label)].caption =
            receipt_title(text_of(school, QLatin1String(x.column)), QString::fromUtf8(x.fallback));
    return true;
}

SignatoryMarks marks() {
    SignatoryMarks m;
    m.names = first_signatory_names(QStringLiteral("Label34"), QStringLiteral("Label35"), QStringLiteral("Label36"));
    m.pictures = first_signatory_pictures(QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3"));
    m.stamp_picture = {QStringLiteral("Image4"), QStringLiteral("mast_pic4")};
    m.stamp_box = {QStringLiteral("Line28"), QStringLiteral("Line29"), QStringLiteral("Line30"),  QStringLiteral("Line31"),
                   QStringLiteral("Line32"), QStringLiteral("Line33"), QStringLiteral("Label37"), QStringLiteral("Label39")};
    m.seal_top = 7140;
    return m;
}

// These receipts' seal impressions are square and every one centred.
bool square_seals(Report& r, const ReceiptContext& cx, QString*) {
    if (text_of(cx.school.value_or(QVariantMap{}), QStringLiteral("print_select")) != QLatin1String("2")) return true;
    for (const char* l : {"Label34", "Label35", "Label36"}) {
        Control& c = r[QLatin1String(l)];
        c.width = 588;
        c.height = 588;
        c.top = 7140;
        c.align = HAlign::Center;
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

}  // namespace

QString receipt_title(const QString& column_value, const QString& fallback) {
    const QString v = column_value.trimmed();
    return v.isEmpty() ? fallback : v + QStringLiteral(": ");
}

SetupResult setup_kiv4200r2(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions({{QStringLiteral("Label1"), QStringLiteral("SchName")}}).step(titles);
    return finish(s, SetupErrors::Silent);
}

SetupResult setup_kiv4200r3(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    overlay_steps(s);
    return finish(s, SetupErrors::Silent);
}

SetupResult setup_kiv4200r1(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions({{QStringLiteral("Label1"), QStringLiteral("SchName")}});
    overlay_steps(s);
    s.step(titles);
    return finish(s, SetupErrors::Silent);
}

// ---- two parts ---------------------------------------------------------------------

namespace {

QString title_rule(const ReceiptContext& cx, const QString& column) {
    const QString t = school_text(cx, column);
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

bool second_set(const ReceiptContext& cx) { return cx.school && flag_of(*cx.school, QStringLiteral("IsUseSubTitle")); }

QString picture_of(const ReceiptContext& cx, const QString& name) {
    if (!cx.school) return {};
    const QVariant v = column(*cx.school, name);
    return v.isNull() ? QString() : v.toString();
}

// A label takes another's caption, as set so far.
void copy_captions(Report& r, const QList<QPair<const char*, const char*>>& to_from) {
    for (const auto& [to, from] : to_from) r[QLatin1String(to)].caption = r[QLatin1String(from)].caption;
}

void hide(Report& r, const QStringList& names) {
    for (const QString& n : names) r[n].visible = false;
}

QStringList numbered(const char* stem, int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i) l << QLatin1String(stem) + QString::number(i);
    return l;
}

// The seal impression of a name on a label: a two-character name is centred.
void seal_caption(Control& label, const QString& name) {
    if (name.size() == 2) label.align = HAlign::Center;
    label.caption = stamp_text(name);
}

// The second part's titles: copies of the first part's, or the second set by the title rule.
void second_part_titles(ReceiptSetup& s, const char* t1, const char* t2, const char* t3) {
    if (s.failed()) return;
    Report& r = s.report();
    if (!second_set(s.context())) {
        copy_captions(r, {{t1, "Label30"}, {t2, "Label31"}, {t3, "Label32"}});
        return;
    }
    const char* cols[] = {"Mast11", "Mast12", "Mast13"};
    const char* labels[] = {t1, t2, t3};
    for (int i = 0; i < 3; ++i) r[QLatin1String(labels[i])].caption = title_rule(s.context(), QLatin1String(cols[i]));
}

// The signatories of both parts by print_select. `stamp_early`: the plain-paper
// layout loads the second part's stamp picture before its signatures.
void two_part_marks(ReceiptSetup& s, bool stamp_early) {
    if (s.failed()) return;
    Report& r = s.report();
    const ReceiptContext& cx = s.context();
    const QString how = school_text(cx, QStringLiteral("print_select"));
    const QStringList first = {QStringLiteral("Label34"), QStringLiteral("Label35"), QStringLiteral("Label36")};
    const QStringList second = {QStringLiteral("Label49"), QStringLiteral("Label50"), QStringLiteral("Label51")};
    const QStringList names = {QStringLiteral("Presidet"), QStringLiteral("Treasure"), QStringLiteral("Cashier")};
    const QStringList names2 = {QStringLiteral("Mast11_Name"), QStringLiteral("Mast12_Name"), QStringLiteral("Mast13_Name")};
    if (how == QLatin1String("2")) {
        for (int i = 0; i < 3; ++i) seal_caption(r[first[i]], school_text(cx, names[i]));
        for (int i = 0; i < 3; ++i) {
            r[second[i]].caption = r[first[i]].caption;
            r[second[i]].align = r[first[i]].align;
        }
        if (second_set(cx))
            for (int i = 0; i < 3; ++i) seal_caption(r[second[i]], school_text(cx, names2[i]));
        hide(r, numbered("Image", 1, 8));
        for (const QString& l : first + second) seal_box(r[l], 7160);
    } else if (how == QLatin1String("3")) {
        hide(r, first + second + numbered("Line", 28, 33) + numbered("Line", 61, 66));
        hide(r, {QStringLiteral("Label37"), QStringLiteral("Label52"), QStringLiteral("Label39"), QStringLiteral("Label54")});
        const QStringList pics = {QStringLiteral("mast_pic1"), QStringLiteral("mast_pic2"), QStringLiteral("mast_pic3"),
                                  QStringLiteral("mast_pic4")};
        for (int i = 0; i < 4; ++i)
            if (!s.load_picture(QStringLiteral("Image%1").arg(i + 1), picture_of(cx, pics[i]))) return;
        const QString stamp = QStringLiteral("Image8");
        if (stamp_early && !s.load_picture(stamp, picture_of(cx, pics[3]))) return;
        const QStringList pics2 =
            second_set(cx) ? QStringList{QStringLiteral("Mast11_Pic"), QStringLiteral("Mast12_Pic"), QStringLiteral("Mast13_Pic")}
                           : pics.mid(0, 3);
        for (int i = 0; i < 3; ++i)
            if (!s.load_picture(QStringLiteral("Image%1").arg(i + 5), picture_of(cx, pics2[i]))) return;
        if (!stamp_early) s.load_picture(stamp, picture_of(cx, pics[3]));
    } else {
        for (int i = 0; i < 3; ++i) r[first[i]].caption = school_text(cx, names[i]);
        for (int i = 0; i < 3; ++i) r[second[i]].caption = second_set(cx) ? school_text(cx, names2[i]) : r[first[i]].caption;
        hide(r, numbered("Image", 1, 8));
    }
}

const QList<LabelColumn> kTwoPartTitles = {{QStringLiteral("Label30"), QStringLiteral("mast1")},
                                           {QStringLiteral("Label31"), QStringLiteral("mast2")},
                                           {QStringLiteral("Label32"), QStringLiteral("mast3")}};
const QList<LabelColumn> kOverlaySchool = {{QStringLiteral("Label4"), QStringLiteral("Term")},
                                           {QStringLiteral("Label2"), QStringLiteral("Annual")},
                                           {QStringLiteral("Label10"), QStringLiteral("PayBasis")}};

}  // namespace

SetupResult setup_kiv4200r5(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions({{QStringLiteral("Label1"), QStringLiteral("SchName")}}).signatory_titles(kTwoPartTitles, QString());
    second_part_titles(s, "Label45", "Label46", "Label47");
    s.step([](Report& rr, const ReceiptContext&, QString*) {
        copy_captions(rr, {{"Label17", "Label1"}});
        return true;
    });
    return finish(s, SetupErrors::Inform);
}

SetupResult setup_kiv4200r6(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions(kOverlaySchool);
    two_part_marks(s, false);
    s.collection_stamp(QStringLiteral("Label37")).step([](Report& rr, const ReceiptContext&, QString*) {
        copy_captions(rr, {{"Label18", "Label2"},
                           {"Label20", "Label4"},
                           {"Label26", "Label10"},
                           {"Label52", "Label37"},
                           {"Label54", "Label39"}});
        return true;
    });
    return finish(s, SetupErrors::Inform);
}

SetupResult setup_kiv4200r4(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions({{QStringLiteral("Label1"), QStringLiteral("SchName")}}).school_captions(kOverlaySchool);
    two_part_marks(s, true);
    s.collection_stamp(QStringLiteral("Label37")).signatory_titles(kTwoPartTitles, QString());
    s.step([](Report& rr, const ReceiptContext&, QString*) {
        copy_captions(rr, {{"Label17", "Label1"},
                           {"Label18", "Label2"},
                           {"Label20", "Label4"},
                           {"Label26", "Label10"},
                           {"Label52", "Label37"}});
        return true;
    });
    second_part_titles(s, "Label45", "Label46", "Label47");
    s.step([](Report& rr, const ReceiptContext&, QString*) {
        copy_captions(rr, {{"Label54", "Label39"}, {"Label26", "Label10"}});
        return true;
    });
    return finish(s, SetupErrors::Inform);
}

// ---- three parts -------------------------------------------------------------------

namespace {

struct ThreePart {
    QStringList marks, images, stamp_box;
    QString stamp_picture;
    int seal_top;
};

const ThreePart& three_part(int i) {
    static const ThreePart parts[3] = {
        {{QStringLiteral("Label34"), QStringLiteral("Label35"), QStringLiteral("Label36")},
         numbered("Image", 1, 3),
         numbered("Line", 28, 33) + QStringList{QStringLiteral("Label37"), QStringLiteral("Label39")},
         QStringLiteral("Image4"),
         7140},
        {{QStringLiteral("Label51"), QStringLiteral("Label52"), QStringLiteral("Label53")},
         numbered("Image", 5, 7),
         numbered("Line", 58, 63) + QStringList{QStringLiteral("Label54"), QStringLiteral("Label56")},
         QStringLiteral("Image8"),
         15330},
        {{QStringLiteral("Label78"), QStringLiteral("Label80"), QStringLiteral("Label81")},
         numbered("Image", 9, 11),
         numbered("Line", 95, 100) + QStringList{QStringLiteral("Label82"), QStringLiteral("Label84")},
         QStringLiteral("Image12"),
         15330}};
    return parts[i];
}

// Three-part marks: the first signatory set on all three parts at once.
void three_part_marks(ReceiptSetup& s) {
    if (s.failed()) return;
    Report& r = s.report();
    const ReceiptContext& cx = s.context();
    const QString how = school_text(cx, QStringLiteral("print_select"));
    const QStringList names = {QStringLiteral("Presidet"), QStringLiteral("Treasure"), QStringLiteral("Cashier")};
    const QStringList pics = {QStringLiteral("mast_pic1"), QStringLiteral("mast_pic2"), QStringLiteral("mast_pic3")};
    if (how == QLatin1String("2")) {
        for (int n = 0; n < 3; ++n)
            for (int p = 0; p < 3; ++p) seal_caption(r[three_part(p).marks[n]], school_text(cx, names[n]));
        hide(r, numbered("Image", 1, 12));
        for (int p = 0; p < 3; ++p)
            for (const QString& l : three_part(p).marks) seal_box(r[l], three_part(p).seal_top);
        return;
    }
    for (int p = 0; p < 3; ++p) {
        const ThreePart& part = three_part(p);
        if (how == QLatin1String("3")) {
            hide(r, part.marks);
            for (int n = 0; n < 3; ++n)
                if (!s.load_picture(part.images[n], picture_of(cx, pics[n]))) return;
            if (!s.load_picture(part.stamp_picture, picture_of(cx, QStringLiteral("mast_pic4")))) return;
            hide(r, part.stamp_box);
        } else {
            for (int n = 0; n < 3; ++n) r[part.marks[n]].caption = school_text(cx, names[n]);
            hide(r, part.images + QStringList{part.stamp_picture});
        }
    }
}

// Title colon: part one's titles that are not blank end in ":".
bool title_colon(Report& r, const ReceiptContext&, QString*) {
    for (const char* l : {"Label30", "Label31", "Label32"}) {
        Control& c = r[QLatin1String(l)];
        if (!c.caption.trimmed().isEmpty()) c.caption += QLatin1Char(':');
    }
    return true;
}

bool copy_three_part_titles(Report& r, const ReceiptContext&, QString*) {
    copy_captions(r, {{"Label47", "Label30"},
                      {"Label48", "Label31"},
                      {"Label49", "Label32"},
                      {"Label74", "Label30"},
                      {"Label75", "Label31"},
                      {"Label76", "Label32"}});
    return true;
}

const QList<LabelColumn> kThreePartSchool = {
    {QStringLiteral("Label1"), QStringLiteral("SchName")},  {QStringLiteral("Label4"), QStringLiteral("Term")},
    {QStringLiteral("Label2"), QStringLiteral("Annual")},   {QStringLiteral("Label10"), QStringLiteral("PayBasis")},
    {QStringLiteral("Label19"), QStringLiteral("SchName")}, {QStringLiteral("Label22"), QStringLiteral("Term")},
    {QStringLiteral("Label20"), QStringLiteral("Annual")},  {QStringLiteral("Label29"), QStringLiteral("PayBasis")},
    {QStringLiteral("Label57"), QStringLiteral("SchName")}, {QStringLiteral("Label60"), QStringLiteral("Term")},
    {QStringLiteral("Label58"), QStringLiteral("Annual")},  {QStringLiteral("Label66"), QStringLiteral("PayBasis")}};

QList<LabelColumn> only(const QList<LabelColumn>& all, const QString& column, bool keep) {
    QList<LabelColumn> l;
    for (const LabelColumn& c : all)
        if ((c.column == column) == keep) l << c;
    return l;
}

}  // namespace

SetupResult setup_kiv4200r7(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions(kThreePartSchool);
    three_part_marks(s);
    s.collection_stamp(QStringLiteral("Label37"))
        .collection_stamp(QStringLiteral("Label54"))
        .collection_stamp(QStringLiteral("Label82"));
    s.signatory_titles(kTwoPartTitles, QString()).step(copy_three_part_titles).step(title_colon);
    return finish(s, SetupErrors::Silent);
}

// The blank form: the three heads' school names and the titles.
SetupResult setup_kiv4200r8(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions(only(kThreePartSchool, QStringLiteral("SchName"), true));
    s.signatory_titles(kTwoPartTitles, QString()).step(copy_three_part_titles).step(title_colon);
    return finish(s, SetupErrors::Silent);
}

// The overlay: the school texts but the names, the marks and the stamps.
SetupResult setup_kiv4200r9(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions(only(kThreePartSchool, QStringLiteral("SchName"), false));
    three_part_marks(s);
    s.collection_stamp(QStringLiteral("Label37"))
        .collection_stamp(QStringLiteral("Label54"))
        .collection_stamp(QStringLiteral("Label82"));
    return finish(s, SetupErrors::Silent);
}

std::optional<Report> open_cash_receipt(const QString& name, const QVariantMap& school, QString* error, QString* inform,
                                        CashHost host) {
    init_cash_receipt_layouts();
    using Setup = SetupResult (*)(Report&, const QVariantMap&);
    const QPair<const char*, Setup> setups[] = {
        {"Kiv4200R1", &setup_kiv4200r1}, {"Kiv4200R2", &setup_kiv4200r2}, {"Kiv4200R3", &setup_kiv4200r3},
        {"Kiv4200R4", &setup_kiv4200r4}, {"Kiv4200R5", &setup_kiv4200r5}, {"Kiv4200R6", &setup_kiv4200r6},
        {"Kiv4200R7", &setup_kiv4200r7}, {"Kiv4200R8", &setup_kiv4200r8}, {"Kiv4200R9", &setup_kiv4200r9}};
    Setup setup = nullptr;
    for (const auto& [n, f] : setups)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) setup = f;
    if (!setup) {
        if (error) *error = QStringLiteral("no layout ") + name;
        return std::nullopt;
    }
    QString file = name;
    const bool moved = name.compare(QLatin1String("Kiv4200R4"), Qt::CaseInsensitive) == 0 ||
                       name.compare(QLatin1String("Kiv4200R5"), Qt::CaseInsensitive) == 0 ||
                       name.compare(QLatin1String("Kiv4200R6"), Qt::CaseInsensitive) == 0;
    if (host == CashHost::Payments && moved) file += QStringLiteral("-4100");
    auto r = Report::open(file, error);
    if (!r) return r;
    const SetupResult res = setup(*r, school);
    if (!res.print) {
        if (error) *error = res.error;
        return std::nullopt;
    }
    if (inform) *inform = res.inform;
    return r;
}

}  // namespace kiv::report::forms
