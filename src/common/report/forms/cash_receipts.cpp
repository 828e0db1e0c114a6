/*
 * Fills the nine Kiv4200 cash receipt layouts with a school's texts, titles, seals and stamps.
 * open_cash_receipt picks a set-up by layout name, opens the layout and runs the set-up on it;
 * each set-up chains steps on a ReceiptSetup and ends with finish. The layouts go in threes by
 * number of parts: R2, R5 and R8 set the form's own texts, R3, R6 and R9 the overlay, and R1, R4
 * and R7 both. Order matters, as a caption must be filled before it is copied.
 */
#include "report/forms/cash_receipts.h"

#include "report/school_row.h"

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
db::Outcome titles(Report& r, const ReceiptContext& cx) {
    const QVariantMap school = cx.school.value_or(QVariantMap{});
    const struct {
        const char *label, *column, *fallback;
    } t[] = {{"Label30", "mast1", "校長:"}, {"Label31", "mast2", "會計主任:"}, {"Label32", "mast3", "出納組長："}};
    // The fallbacks carry their own colon because receipt_title returns a fallback as it is.
    for (const auto& x : t)
        r[QLatin1String(x.label)].caption =
            receipt_title(text_of(school, QLatin1String(x.column)), QString::fromUtf8(x.fallback));
    return {};
}

// Label37, listed here in the stamp's box, is also the label overlay_steps gives to
// collection_stamp, so the two have to name the same one.
SignatoryMarks marks() {
    SignatoryMarks m;
    m.names = first_signatory_names(QStringLiteral("Label34"), QStringLiteral("Label35"), QStringLiteral("Label36"));
    m.pictures = first_signatory_pictures(QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3"));
    m.stamp_picture = {QStringLiteral("Image4"), QStringLiteral("mast_pic4")};
    m.stamp_box = {QStringLiteral("Line28"), QStringLiteral("Line29"), QStringLiteral("Line30"),  QStringLiteral("Line31"),
                   QStringLiteral("Line32"), QStringLiteral("Line33"), QStringLiteral("Label37"), QStringLiteral("Label39")};
    // square_seals puts the name labels at this same 7140; change both together.
    m.seal_top = 7140;
    return m;
}

// These receipts' seal impressions are square and every one centred.
db::Outcome square_seals(Report& r, const ReceiptContext& cx) {
    // Only a school whose print_select is "2" gets the square boxes; otherwise the labels stay as
    // signatory_marks left them.
    if (text_of(cx.school.value_or(QVariantMap{}), QStringLiteral("print_select")) != QLatin1String("2")) return {};
    for (const char* l : {"Label34", "Label35", "Label36"}) {
        Control& c = r[QLatin1String(l)];
        c.width = 588;
        c.height = 588;
        c.top = 7140;
        c.align = HAlign::Center;
    }
    return {};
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

// A column holding only blanks counts as blank. 主任 becomes "主任: ", while a fallback comes back
// untouched.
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

// R2's texts and R3's overlay on one report. The overlay names none of the labels that the school
// name and the titles fill, so neither overwrites the other.
SetupResult setup_kiv4200r1(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions({{QStringLiteral("Label1"), QStringLiteral("SchName")}});
    overlay_steps(s);
    s.step(titles);
    return finish(s, SetupErrors::Silent);
}

// ---- two and three parts -----------------------------------------------------------

namespace {

// Both ends count: numbered("Line", 28, 33) gives the six names Line28 to Line33. A start above
// the end gives an empty list.
QStringList numbered(const char* stem, int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i) l << QLatin1String(stem) + QString::number(i);
    return l;
}

const QList<LabelColumn> kTitles = {{QStringLiteral("Label30"), QStringLiteral("mast1")},
                                    {QStringLiteral("Label31"), QStringLiteral("mast2")},
                                    {QStringLiteral("Label32"), QStringLiteral("mast3")}};
const QList<LabelColumn> kOverlaySchool = {{QStringLiteral("Label4"), QStringLiteral("Term")},
                                           {QStringLiteral("Label2"), QStringLiteral("Annual")},
                                           {QStringLiteral("Label10"), QStringLiteral("PayBasis")}};

// The two-part receipt's first part: seals at 7160.
SignatoryMarks two_part_first() {
    SignatoryMarks m;
    m.names = first_signatory_names(QStringLiteral("Label34"), QStringLiteral("Label35"), QStringLiteral("Label36"));
    m.pictures = first_signatory_pictures(QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3"));
    m.stamp_picture = {QStringLiteral("Image4"), QStringLiteral("mast_pic4")};
    m.stamp_box = numbered("Line", 28, 33) + QStringList{QStringLiteral("Label37"), QStringLiteral("Label39")};
    m.seal_top = 7160;
    return m;
}

// Its second part. The plain-paper layout loads the second stamp before the
// second part's signatures, the overlay after them.
SecondPartMarks two_part_second(bool stamp_last) {
    SecondPartMarks m;
    m.names = {QStringLiteral("Label49"), QStringLiteral("Label50"), QStringLiteral("Label51")};
    m.pictures = {QStringLiteral("Image5"), QStringLiteral("Image6"), QStringLiteral("Image7")};
    m.stamp_picture = QStringLiteral("Image8");
    // Label52 and Label54 get their captions later, copied from Label37 and Label39 in part one's
    // box.
    m.stamp_box = numbered("Line", 61, 66) + QStringList{QStringLiteral("Label52"), QStringLiteral("Label54")};
    // True for R6, false for R4. The order shows when a picture fails, as the steps after it are
    // not carried out.
    m.stamp_picture_last = stamp_last;
    return m;
}

const std::array<QString, 3> kSecondTitles = {QStringLiteral("Label45"), QStringLiteral("Label46"), QStringLiteral("Label47")};
const std::array<QString, 3> kFirstTitles = {QStringLiteral("Label30"), QStringLiteral("Label31"), QStringLiteral("Label32")};

// The overlay's second part copies the first part's school texts.
const QList<CaptionCopy> kSecondPartTexts = {{QStringLiteral("Label18"), QStringLiteral("Label2")},
                                             {QStringLiteral("Label20"), QStringLiteral("Label4")},
                                             {QStringLiteral("Label26"), QStringLiteral("Label10")},
                                             {QStringLiteral("Label52"), QStringLiteral("Label37")}};

}  // namespace

SetupResult setup_kiv4200r5(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    // Part one is completed first: the second titles go by the first ones and Label17 copies
    // Label1, so both come after the steps that fill their sources.
    s.school_captions({{QStringLiteral("Label1"), QStringLiteral("SchName")}})
        .signatory_titles(kTitles, kNoTitleSuffix)
        .second_set_titles(kSecondTitles, kFirstTitles)
        .copy_captions({{QStringLiteral("Label17"), QStringLiteral("Label1")}});
    // The two-part set-ups finish with Inform, the one-part and three-part ones with Silent.
    return finish(s, SetupErrors::Inform);
}

SetupResult setup_kiv4200r6(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    // collection_stamp comes before the copies because Label52 copies Label37, the label it is
    // given; copied earlier, part two would hold the text Label37 had before the stamp.
    s.school_captions(kOverlaySchool)
        .two_part_marks(two_part_first(), two_part_second(true))
        .collection_stamp(QStringLiteral("Label37"))
        .copy_captions(kSecondPartTexts + QList<CaptionCopy>{{QStringLiteral("Label54"), QStringLiteral("Label39")}});
    return finish(s, SetupErrors::Inform);
}

// Both set-ups at once, under one trap: a picture that fails also leaves the
// titles and the second part's texts unset.
SetupResult setup_kiv4200r4(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    // Joins the steps of R5 and R6. Each copy still follows the step that fills its source:
    // Label1, Label2, Label4 and Label10 come from school_captions, Label37 from collection_stamp,
    // and Label30 to Label32 from signatory_titles.
    s.school_captions({{QStringLiteral("Label1"), QStringLiteral("SchName")}})
        .school_captions(kOverlaySchool)
        .two_part_marks(two_part_first(), two_part_second(false))
        .collection_stamp(QStringLiteral("Label37"))
        .signatory_titles(kTitles, kNoTitleSuffix)
        .copy_captions({{QStringLiteral("Label17"), QStringLiteral("Label1")}})
        .copy_captions(kSecondPartTexts)
        .second_set_titles(kSecondTitles, kFirstTitles)
        .copy_captions(
            {{QStringLiteral("Label54"), QStringLiteral("Label39")}, {QStringLiteral("Label26"), QStringLiteral("Label10")}});
    return finish(s, SetupErrors::Inform);
}

namespace {

// Each part's braces go by position: three name labels, three images, the stamp image, the stamp's
// box and the seal top. Label numbers do not carry over from the two-part layouts: Label52 is part
// two's second name here, but a stamp caption there.
ThreePartMarks three_part() {
    ThreePartMarks m;
    m.parts[0] = {{QStringLiteral("Label34"), QStringLiteral("Label35"), QStringLiteral("Label36")},
                  {QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3")},
                  QStringLiteral("Image4"),
                  numbered("Line", 28, 33) + QStringList{QStringLiteral("Label37"), QStringLiteral("Label39")},
                  7140};
    m.parts[1] = {{QStringLiteral("Label51"), QStringLiteral("Label52"), QStringLiteral("Label53")},
                  {QStringLiteral("Image5"), QStringLiteral("Image6"), QStringLiteral("Image7")},
                  QStringLiteral("Image8"),
                  numbered("Line", 58, 63) + QStringList{QStringLiteral("Label54"), QStringLiteral("Label56")},
                  15330};
    m.parts[2] = {{QStringLiteral("Label78"), QStringLiteral("Label80"), QStringLiteral("Label81")},
                  {QStringLiteral("Image9"), QStringLiteral("Image10"), QStringLiteral("Image11")},
                  QStringLiteral("Image12"),
                  numbered("Line", 95, 100) + QStringList{QStringLiteral("Label82"), QStringLiteral("Label84")},
                  15330};
    return m;  // no date switch: the stamps print the payment date
}

// School captions part by part: name, term, year, basis.
QList<LabelColumn> three_part_school(bool with_name, bool with_texts) {
    // Labels and columns pair by index, and index 0 is the school name. Both flags set give twelve
    // pairs; with_name alone gives Label1, Label19 and Label57; with_texts alone gives the nine
    // others.
    const char* parts[3][4] = {{"Label1", "Label4", "Label2", "Label10"},
                               {"Label19", "Label22", "Label20", "Label29"},
                               {"Label57", "Label60", "Label58", "Label66"}};
    const char* columns[4] = {"SchName", "Term", "Annual", "PayBasis"};
    QList<LabelColumn> l;
    for (const auto& p : parts)
        for (int i = 0; i < 4; ++i)
            if (i == 0 ? with_name : with_texts) l.append({QLatin1String(p[i]), QLatin1String(columns[i])});
    return l;
}

// Parts two and three print part one's titles bare; part one's take the colon after.
void three_part_titles(ReceiptSetup& s) {
    // The copies have to stay between the two title steps: with title_colon first, parts two and
    // three would take over the colon as well.
    s.signatory_titles(kTitles, kNoTitleSuffix)
        .copy_captions({{QStringLiteral("Label47"), QStringLiteral("Label30")},
                        {QStringLiteral("Label48"), QStringLiteral("Label31")},
                        {QStringLiteral("Label49"), QStringLiteral("Label32")},
                        {QStringLiteral("Label74"), QStringLiteral("Label30")},
                        {QStringLiteral("Label75"), QStringLiteral("Label31")},
                        {QStringLiteral("Label76"), QStringLiteral("Label32")}})
        .title_colon({QStringLiteral("Label30"), QStringLiteral("Label31"), QStringLiteral("Label32")});
}

// One stamp for each part. three_part() lists the same labels in its stamp boxes, so a change
// there belongs here too.
void three_stamps(ReceiptSetup& s) {
    s.collection_stamp(QStringLiteral("Label37"))
        .collection_stamp(QStringLiteral("Label54"))
        .collection_stamp(QStringLiteral("Label82"));
}

}  // namespace

SetupResult setup_kiv4200r7(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions(three_part_school(true, true)).three_part_marks(three_part());
    three_stamps(s);
    three_part_titles(s);
    return finish(s, SetupErrors::Silent);
}

// The blank form: the three heads' school names and the titles.
SetupResult setup_kiv4200r8(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions(three_part_school(true, false));
    three_part_titles(s);
    return finish(s, SetupErrors::Silent);
}

// The overlay: the school texts but the heads' names, the marks and the stamps.
SetupResult setup_kiv4200r9(Report& r, const QVariantMap& school) {
    const ReceiptContext cx = context(school);
    ReceiptSetup s(r, cx);
    s.school_captions(three_part_school(false, true)).three_part_marks(three_part());
    three_stamps(s);
    return finish(s, SetupErrors::Silent);
}

// A report is handed back only when the name is known, the layout opens and the set-up succeeds.
// On failure the second member stays empty.
OpenedReceipt open_cash_receipt(const QString& name, const QVariantMap& school, CashHost host) {
    init_cash_receipt_layouts();
    using Setup = SetupResult (*)(Report&, const QVariantMap&);
    const QPair<const char*, Setup> setups[] = {
        {"Kiv4200R1", &setup_kiv4200r1}, {"Kiv4200R2", &setup_kiv4200r2}, {"Kiv4200R3", &setup_kiv4200r3},
        {"Kiv4200R4", &setup_kiv4200r4}, {"Kiv4200R5", &setup_kiv4200r5}, {"Kiv4200R6", &setup_kiv4200r6},
        {"Kiv4200R7", &setup_kiv4200r7}, {"Kiv4200R8", &setup_kiv4200r8}, {"Kiv4200R9", &setup_kiv4200r9}};
    Setup setup = nullptr;
    // Case is ignored, so kiv4200r7 finds R7. The names differ, so at most one matches and the
    // loop needs no break.
    for (const auto& [n, f] : setups)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) setup = f;
    if (!setup) return {db::Read<Report>::failed(db::failed(QStringLiteral("沒有報表格式 ") + name)), {}};
    QString file = name;
    const bool moved = name.compare(QLatin1String("Kiv4200R4"), Qt::CaseInsensitive) == 0 ||
                       name.compare(QLatin1String("Kiv4200R5"), Qt::CaseInsensitive) == 0 ||
                       name.compare(QLatin1String("Kiv4200R6"), Qt::CaseInsensitive) == 0;
    // For the payments host Kiv4200R5 opens as Kiv4200R5-4100. The set-up stays the same, so both
    // variants of a two-part layout need the labels it fills.
    if (host == CashHost::Payments && moved) file += QStringLiteral("-4100");
    auto r = Report::open(file);
    if (!r) return {std::move(r), {}};
    Report report = std::move(r).value();
    const SetupResult res = setup(report, school);
    // A failed set-up drops the partly filled report instead of returning it.
    if (!res.outcome) return {db::Read<Report>::failed(res.outcome), {}};
    // inform goes back even though the set-up succeeded, so a caller has to look at it as well as
    // at the report.
    return {std::move(report), res.inform};
}

}  // namespace kiv::report::forms
