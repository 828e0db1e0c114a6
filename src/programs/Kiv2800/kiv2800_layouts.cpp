/*
 * Opens a receipt layout by name and sets the captions, signatory marks and stamps that come from
 * the school row and the window, then hands back the prepared report. A table ties each layout
 * name to a step function and to the way a set-up failure is reported; open_receipt looks up the
 * name, opens the report, runs the steps on a ReceiptSetup and has finish turn them into an
 * outcome and a message. The step functions rely on call order: captions are set for the first
 * receipt and often copied to the others, so a copy must come after the step that fills its
 * source.
 */
#include "kiv2800_layouts.h"

#include <tuple>

// The layouts are compiled into the program's static library; a static library
// drops an unreferenced resource object, so it is registered before first use.
static void init_receipt_layouts() { Q_INIT_RESOURCE(kiv2800_layouts); }

namespace kiv::p2800 {

using namespace report::forms;

namespace {

// The signatory marks and the collection stamp of the one-part receipt,
// shared by plain paper and overlay.
SignatoryMarks one_part_marks() {
    // Also the base for part one of the two-part sheet, where two_part_first changes just the seal
    // position. A change to a name here therefore reaches R1, R3, R4 and R6.
    SignatoryMarks marks;
    marks.names = first_signatory_names(QStringLiteral("Label34"), QStringLiteral("Label35"), QStringLiteral("Label36"));
    marks.pictures = first_signatory_pictures(QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3"));
    marks.stamp_picture = {QStringLiteral("Image4"), QStringLiteral("mast_pic4")};
    // Six frame lines first, then three labels. The middle label, Label38, is also the stamp's
    // date caption below, so renaming it means changing both places.
    marks.stamp_box = {QStringLiteral("Line28"),  QStringLiteral("Line29"),  QStringLiteral("Line30"),
                       QStringLiteral("Line31"),  QStringLiteral("Line32"),  QStringLiteral("Line33"),
                       QStringLiteral("Label37"), QStringLiteral("Label38"), QStringLiteral("Label39")};
    marks.stamp_date = StampDate{QStringLiteral("Label38"), QStringLiteral("Text118")};
    marks.seal_top = 7140;
    return marks;
}

// Each entry pairs a title label with the school column that supplies its text. The two-part and
// three-part sheets use the same pairs for their first part.
const QList<LabelColumn> kOnePartTitles = {{QStringLiteral("Label30"), QStringLiteral("mast1")},
                                           {QStringLiteral("Label31"), QStringLiteral("mast2")},
                                           {QStringLiteral("Label32"), QStringLiteral("mast3")}};

// The overlay's steps: the dates, the year, term and basis, the marks and the stamp.
ReceiptSetup& overlay_steps(ReceiptSetup& s, bool school_name) {
    // Despite serving the overlay, these steps are shared with plain paper: R1 calls them with the
    // school name and adds the titles, R3 calls them without either.
    QList<LabelColumn> captions = {{QStringLiteral("Label4"), QStringLiteral("Term")},
                                   {QStringLiteral("Label2"), QStringLiteral("Annual")},
                                   {QStringLiteral("Label10"), QStringLiteral("PayBasis")}};
    // Label1 is touched only when the school name is wanted; the overlay's stock already carries
    // it.
    if (school_name) captions.prepend({QStringLiteral("Label1"), QStringLiteral("SchName")});
    return s.collection_date_captions(QStringLiteral("Label12"), QStringLiteral("Label38"))
        .date_switch_head({QStringLiteral("Label12"), QStringLiteral("Label19"), QStringLiteral("Text39")})
        .school_captions(captions)
        .signatory_marks(one_part_marks())
        .collection_stamp(QStringLiteral("Label37"));
}

// Shortens the long lists of element names below. The bytes are read as Latin-1, one character per
// byte, so element names must stay within that set.
QString n(const char* name) { return QLatin1String(name); }

void steps_r1(ReceiptSetup& s) { overlay_steps(s, true).signatory_titles(kOnePartTitles); }

// The blank form gets just the school name and the titles: no dates, marks or stamp, since no
// payment stands behind it.
void steps_r2(ReceiptSetup& s) { s.school_captions({{n("Label1"), n("SchName")}}).signatory_titles(kOnePartTitles); }

void steps_r3(ReceiptSetup& s) { overlay_steps(s, false); }

// Two parts: part one as the one-part receipt, part two beside it.
SignatoryMarks two_part_first() {
    SignatoryMarks m = one_part_marks();
    m.seal_top = 7160;
    return m;
}

SecondPartMarks two_part_second(bool stamp_picture_last) {
    // Part two has its own element names but no seal position of its own. The flag is the one
    // thing that differs between its callers: false for R4, true for R6.
    SecondPartMarks m;
    m.names = {n("Label49"), n("Label50"), n("Label51")};
    m.pictures = {n("Image5"), n("Image6"), n("Image7")};
    m.stamp_picture = n("Image8");
    m.stamp_box = {n("Line61"), n("Line62"),  n("Line63"),  n("Line64"), n("Line65"),
                   n("Line66"), n("Label52"), n("Label53"), n("Label54")};
    m.stamp_date = StampDate{n("Label53"), n("Text79")};
    m.stamp_picture_last = stamp_picture_last;
    return m;
}

// The same three labels as in kOnePartTitles, here without their columns. The two arrays are
// matched by position, so Label45 belongs with Label30, Label46 with Label31 and Label47 with
// Label32.
const std::array<QString, 3> kPartOneTitles = {n("Label30"), n("Label31"), n("Label32")};
const std::array<QString, 3> kPartTwoTitles = {n("Label45"), n("Label46"), n("Label47")};

// The dates of both heads; part two's captions are copied later.
ReceiptSetup& two_part_dates(ReceiptSetup& s) {
    // Label29 takes part in the second head's date switch here but receives its caption later,
    // when R4 and R6 copy Label12 into it. A caller that leaves out that copy leaves part two's
    // date caption unset.
    return s.collection_date_captions(n("Label12"), n("Label38"))
        .date_switch_head({n("Label12"), n("Label56"), n("Text77")})
        .date_switch_head({n("Label29"), n("Label57"), n("Text78")});
}

void steps_r4(ReceiptSetup& s) {
    // Part one is filled first, then copied: in each pair the first label is the target and the
    // second the source. The copies of Label12, Label38, the school captions and Label37 must
    // therefore stay below the steps that set those labels.
    two_part_dates(s)
        .school_captions(
            {{n("Label1"), n("SchName")}, {n("Label4"), n("Term")}, {n("Label2"), n("Annual")}, {n("Label10"), n("PayBasis")}})
        .two_part_marks(two_part_first(), two_part_second(false))
        .collection_stamp(n("Label37"))
        .signatory_titles(kOnePartTitles, kNoTitleSuffix)
        .copy_captions({{n("Label29"), n("Label12")},
                        {n("Label53"), n("Label38")},
                        {n("Label17"), n("Label1")},
                        {n("Label18"), n("Label2")},
                        {n("Label20"), n("Label4")},
                        {n("Label26"), n("Label10")},
                        {n("Label52"), n("Label37")}})
        .second_set_titles(kPartTwoTitles, kPartOneTitles)
        .copy_captions({{n("Label54"), n("Label39")}});
}

// Label17 is part two's school name and is copied last, after Label1 has been set from the school
// row.
void steps_r5(ReceiptSetup& s) {
    s.school_captions({{n("Label1"), n("SchName")}})
        .signatory_titles(kOnePartTitles, kNoTitleSuffix)
        .second_set_titles(kPartTwoTitles, kPartOneTitles)
        .copy_captions({{n("Label17"), n("Label1")}});
}

void steps_r6(ReceiptSetup& s) {
    // Compared with R4, the school name, its copy into Label17 and both sets of titles are left
    // out, because the overlay's stock prints them.
    two_part_dates(s)
        .school_captions({{n("Label4"), n("Term")}, {n("Label2"), n("Annual")}, {n("Label10"), n("PayBasis")}})
        .two_part_marks(two_part_first(), two_part_second(true))
        .collection_stamp(n("Label37"))
        .copy_captions({{n("Label29"), n("Label12")},
                        {n("Label53"), n("Label38")},
                        {n("Label18"), n("Label2")},
                        {n("Label20"), n("Label4")},
                        {n("Label26"), n("Label10")},
                        {n("Label52"), n("Label37")},
                        {n("Label54"), n("Label39")}});
}

// Three parts: part 1 across the top, parts 2 and 3 side by side below.
ThreePartMarks three_part_marks() {
    ThreePartMarks m;
    // Builds a stamp frame from six consecutive lines and three labels, in the same order as the
    // one-part box: 28 gives Line28 to Line33, then the name, date and caption labels.
    auto stamp_box = [](int first_line, const char* name, const char* date, const char* caption) {
        QStringList box;
        for (int l = first_line; l < first_line + 6; ++l) box << QStringLiteral("Line%1").arg(l);
        return box << n(name) << n(date) << n(caption);
    };
    m.parts[0] = {{n("Label34"), n("Label35"), n("Label36")},
                  {n("Image1"), n("Image2"), n("Image3")},
                  n("Image4"),
                  stamp_box(28, "Label37", "Label38", "Label39"),
                  7140};
    m.parts[1] = {{n("Label51"), n("Label52"), n("Label53")},
                  {n("Image5"), n("Image6"), n("Image7")},
                  n("Image8"),
                  stamp_box(58, "Label54", "Label55", "Label56"),
                  15330};
    // The signatory labels are not consecutive here: Label79 is skipped. Parts 2 and 3 share the
    // seal position 15330 because they stand side by side.
    m.parts[2] = {{n("Label78"), n("Label80"), n("Label81")},
                  {n("Image9"), n("Image10"), n("Image11")},
                  n("Image12"),
                  stamp_box(95, "Label82", "Label83", "Label84"),
                  15330};
    // One entry per part, in part order. Each label is the date label already given to that part's
    // stamp_box above, so the two must be changed together.
    m.stamp_dates =
        std::array<StampDate, 3>{{{n("Label38"), n("Text118")}, {n("Label55"), n("Text119")}, {n("Label83"), n("Text120")}}};
    return m;
}

// Dates of the three heads and stamps, and the parts' school year, term and
// basis (with the school name where the layout prints it).
ReceiptSetup& three_part_heads(ReceiptSetup& s, bool school_name) {
    // Only the date captions are copied from part 1, and the copies follow the call that sets
    // Label12 and Label38. The school captions below are set directly in all three parts instead
    // of being copied.
    s.collection_date_captions(n("Label12"), n("Label38"))
        .date_switch_head({n("Label12"), n("Label87"), n("Text115")})
        .date_switch_head({n("Label41"), n("Label88"), n("Text116")})
        .date_switch_head({n("Label68"), n("Label89"), n("Text117")})
        .copy_captions({{n("Label41"), n("Label12")},
                        {n("Label68"), n("Label12")},
                        {n("Label55"), n("Label38")},
                        {n("Label83"), n("Label38")}});
    QList<LabelColumn> heads;
    // The first entry spells out std::tuple so that the list's element type can be deduced; the
    // braced entries after it convert to that type. The order is name, term, annual, basis, which
    // is not the numeric order of the labels.
    for (const auto& [name, term, annual, basis] : {std::tuple{"Label1", "Label4", "Label2", "Label10"},
                                                    {"Label19", "Label22", "Label20", "Label29"},
                                                    {"Label57", "Label60", "Label58", "Label66"}}) {
        // With the school name the list holds twelve captions, four per part; without it nine, and
        // Label1, Label19 and Label57 are left alone.
        if (school_name) heads << LabelColumn{n(name), n("SchName")};
        heads << LabelColumn{n(term), n("Term")} << LabelColumn{n(annual), n("Annual")} << LabelColumn{n(basis), n("PayBasis")};
    }
    return s.school_captions(heads);
}

ReceiptSetup& three_part_stamps(ReceiptSetup& s) {
    // Each part's stamp is set in its own call, unlike the two-part and itemized sheets, which set
    // Label37 and copy it.
    return s.three_part_marks(three_part_marks())
        .collection_stamp(n("Label37"))
        .collection_stamp(n("Label54"))
        .collection_stamp(n("Label82"));
}

// Titles bare in parts 2 and 3, with the colon in part 1.
ReceiptSetup& three_part_titles(ReceiptSetup& s) {
    // The order makes the difference between the parts: the titles are set without a suffix,
    // copied to parts 2 and 3, and only then does part 1 get its colon. Adding the colon before
    // the copies would carry it into the other parts.
    return s.signatory_titles(kOnePartTitles, kNoTitleSuffix)
        .copy_captions({{n("Label47"), n("Label30")},
                        {n("Label48"), n("Label31")},
                        {n("Label49"), n("Label32")},
                        {n("Label74"), n("Label30")},
                        {n("Label75"), n("Label31")},
                        {n("Label76"), n("Label32")}})
        .title_colon({n("Label30"), n("Label31"), n("Label32")});
}

// The nested calls run from the inside out: heads, then stamps, then titles.
void steps_r7(ReceiptSetup& s) { three_part_titles(three_part_stamps(three_part_heads(s, true))); }

void steps_r8(ReceiptSetup& s) {
    three_part_titles(
        s.school_captions({{n("Label1"), n("SchName")}, {n("Label19"), n("SchName")}, {n("Label57"), n("SchName")}}));
}

void steps_r9(ReceiptSetup& s) { three_part_stamps(three_part_heads(s, false)); }

// Itemized receipts: a group-1 receipt on the left and a group-2 receipt on
// the right of each part. One receipt's signatory places and stamp box.
ItemizedReceipt itemized_receipt(std::array<int, 3> names, int first_image, int stamp_image, int first_line,
                                 std::array<int, 3> stamp_labels, const char* stamp_field, std::array<int, 3> titles,
                                 int seal_top) {
    // Element names are built from numbers here, so a wrong number still compiles and simply names
    // another element of the layout.
    const auto label = [](int k) { return QStringLiteral("Label%1").arg(k); };
    ItemizedReceipt r;
    r.names = {label(names[0]), label(names[1]), label(names[2])};
    // The three pictures are consecutive, but the stamp picture need not follow them, which is why
    // it is a separate argument: first_image 9 gives Image9 to Image11, while that receipt's stamp
    // is Image15.
    for (int i = 0; i < 3; ++i) r.pictures[i] = QStringLiteral("Image%1").arg(first_image + i);
    r.stamp_picture = QStringLiteral("Image%1").arg(stamp_image);
    // The lines fill places 0 to 5 of the box and the labels 6 to 8. three_part_itemized replaces
    // place 5 and depends on this order.
    for (int l = first_line; l < first_line + 6; ++l) r.stamp_box << QStringLiteral("Line%1").arg(l);
    for (int k : stamp_labels) r.stamp_box << label(k);
    // The second of the three stamp labels is the date: {52, 53, 54} gives Label53, tied here to
    // the receipt's date field.
    r.stamp_date = {label(stamp_labels[1]), n(stamp_field)};
    r.titles = std::array<QString, 3>{label(titles[0]), label(titles[1]), label(titles[2])};
    r.seal_top = seal_top;
    return r;
}

// The receipts of the one-part sheet (first two) and of the two-part sheet (all four).
QList<ItemizedReceipt> itemized_receipts(int count) {
    // Receipts run left then right, part by part, so the first two make up the one-part sheet. The
    // seal positions follow the parts: 7160 for the first pair, 15540 for the second.
    QList<ItemizedReceipt> r = {
        itemized_receipt({34, 35, 36}, 1, 4, 28, {37, 38, 39}, "Text118", {30, 31, 32}, 7160),
        itemized_receipt({49, 50, 51}, 5, 8, 61, {52, 53, 54}, "Text79", {45, 46, 47}, 7160),
        itemized_receipt({80, 81, 82}, 9, 15, 97, {83, 84, 85}, "Text151", {76, 77, 78}, 15540),
        itemized_receipt({107, 108, 109}, 12, 16, 134, {110, 111, 112}, "Text152", {103, 104, 105}, 15540),
    };
    // The list is cut before choose_second_set runs, so that step works only on receipts that
    // exist on the sheet.
    r = r.mid(0, count);
    choose_second_set(r);
    return r;
}

// One part, itemized: the steps of plain paper, or of the overlay, which
// leaves out the head school name and the titles the stock carries.
void itemized_one_part(ReceiptSetup& s, bool plain) {
    // The right-hand receipt is filled mostly by copying the left one, but its marks and titles
    // come from its own entry in this list.
    const QList<ItemizedReceipt> receipts = itemized_receipts(2);
    QList<LabelColumn> head = {{n("Label4"), n("Term")}, {n("Label2"), n("Annual")}, {n("Label10"), n("PayBasis")}};
    if (plain) head.prepend({n("Label1"), n("SchName")});
    QList<CaptionCopy> copies = {{n("Label29"), n("Label12")}, {n("Label53"), n("Label38")}, {n("Label18"), n("Label2")},
                                 {n("Label20"), n("Label4")},  {n("Label26"), n("Label10")}, {n("Label52"), n("Label37")}};
    // Place 2 comes right after the two date copies. On the overlay Label1 is never set, so
    // copying it into Label17 is left out as well.
    if (plain) copies.insert(2, {n("Label17"), n("Label1")});
    s.collection_date_captions(n("Label12"), n("Label38"))
        .date_switch_head({n("Label12"), n("Label56"), n("Text77")})
        .date_switch_head({n("Label29"), n("Label57"), n("Text78")})
        .school_captions(head)
        .itemized_marks(receipts)
        .collection_stamp(n("Label37"));
    if (plain) s.itemized_titles(receipts);
    // Label39 is copied in a separate call after the others. Each group_titles list holds one
    // label per part: one here, two on the two-part sheet and three on the three-part sheet.
    s.copy_captions(copies).copy_captions({{n("Label54"), n("Label39")}}).group_titles({n("Label55")}, {n("Label58")});
}

void steps_r10(ReceiptSetup& s) { itemized_one_part(s, true); }

// Blank itemized form: no dates, marks, stamp or group titles, just the school name on both
// receipts and their titles.
void steps_r20(ReceiptSetup& s) {
    s.school_captions({{n("Label1"), n("SchName")}})
        .itemized_titles(itemized_receipts(2))
        .copy_captions({{n("Label17"), n("Label1")}});
}

void steps_r30(ReceiptSetup& s) { itemized_one_part(s, false); }

// Two parts, itemized: four receipts, panel 1 set from the school row and
// the window, panels 2 to 4 copying it.
void itemized_two_parts(ReceiptSetup& s, bool plain) {
    // The same four receipts supply both marks and titles. Their stamp labels appear again in the
    // panel table below, so the two tables must agree: receipt 3's {83, 84, 85} are places 6, 1
    // and 7 of the second row.
    const QList<ItemizedReceipt> receipts = itemized_receipts(4);
    QList<LabelColumn> head = {{n("Label4"), n("Term")}, {n("Label2"), n("Annual")}, {n("Label10"), n("PayBasis")}};
    if (plain) head.prepend({n("Label1"), n("SchName")});
    s.collection_date_captions(n("Label12"), n("Label38"))
        .date_switch_head({n("Label12"), n("Label56"), n("Text77")})
        .date_switch_head({n("Label29"), n("Label57"), n("Text78")})
        .date_switch_head({n("Label70"), n("Label113"), n("Text149")})
        .date_switch_head({n("Label97"), n("Label114"), n("Text150")})
        .school_captions(head)
        .itemized_marks(receipts)
        .collection_stamp(n("Label37"));
    // Panel 1's head, stamp date and stamp school name into panels 2, 3 and 4.
    const QList<std::array<int, 8>> panels = {
        {29, 53, 17, 18, 20, 26, 52, 54}, {70, 84, 59, 60, 62, 68, 83, 85}, {97, 111, 86, 87, 89, 95, 110, 112}};
    // Source label numbers, matched by position with every row of panels. Place 2 is the school
    // name: the second row's 59 at that place means Label59 copies Label1.
    const std::array<int, 8> from = {12, 38, 1, 2, 4, 10, 37, 39};
    QList<CaptionCopy> copies, stamp_captions;
    for (const std::array<int, 8>& p : panels) {
        // Stops at 7 although the rows have eight places; the last one, the stamp caption, goes
        // into its own list and is copied later.
        for (int i = 0; i < 7; ++i) {
            // Label1 is not set on the overlay, so its copies are skipped. That leaves 18 copies
            // for the three panels instead of 21 on plain paper.
            if (!plain && from[i] == 1) continue;
            copies << CaptionCopy{QStringLiteral("Label%1").arg(p[i]), QStringLiteral("Label%1").arg(from[i])};
        }
        stamp_captions << CaptionCopy{QStringLiteral("Label%1").arg(p[7]), n("Label39")};
    }
    // Must follow school_captions, the date captions and the collection stamp above, which fill
    // the labels copied here.
    s.copy_captions(copies);
    if (plain) s.itemized_titles(receipts);
    s.copy_captions(stamp_captions).group_titles({n("Label55"), n("Label115")}, {n("Label58"), n("Label116")});
}

void steps_r40(ReceiptSetup& s) { itemized_two_parts(s, true); }

// Label17, Label59 and Label86 are the school names of panels 2 to 4, the same labels as place 2
// in the rows of itemized_two_parts.
void steps_r50(ReceiptSetup& s) {
    s.school_captions({{n("Label1"), n("SchName")}})
        .itemized_titles(itemized_receipts(4))
        .copy_captions({{n("Label17"), n("Label1")}, {n("Label59"), n("Label1")}, {n("Label86"), n("Label1")}});
}

void steps_r60(ReceiptSetup& s) { itemized_two_parts(s, false); }

// Three parts, itemized: six receipts, receipt 1 set from the school row and
// the window, receipts 2 to 6 copying it.
QList<ItemizedReceipt> three_part_itemized() {
    // The first four receipts use the same element names as on the two-part sheet, but the seal
    // positions are this sheet's own, one value per part. Receipt 5 starts at Line92, so counting
    // six lines would end on Line97, which belongs to receipt 3's frame; hence the replacement
    // below.
    QList<ItemizedReceipt> r = {
        itemized_receipt({34, 35, 36}, 1, 4, 28, {37, 38, 39}, "Text118", {30, 31, 32}, 4830),
        itemized_receipt({49, 50, 51}, 5, 8, 61, {52, 53, 54}, "Text79", {45, 46, 47}, 4830),
        itemized_receipt({80, 81, 82}, 9, 15, 97, {83, 84, 85}, "Text151", {76, 77, 78}, 10260),
        itemized_receipt({107, 108, 109}, 12, 16, 134, {110, 111, 112}, "Text152", {103, 104, 105}, 10260),
        itemized_receipt({122, 123, 124}, 17, 20, 92, {125, 126, 127}, "Text188", {118, 119, 120}, 15735),
        itemized_receipt({151, 152, 153}, 21, 24, 121, {154, 155, 156}, "Text226", {147, 148, 149}, 15735),
    };
    // Receipt 5's stamp frame is Line92 to Line96 with Line103 on its right.
    r[4].stamp_box.replace(5, n("Line103"));
    choose_second_set(r);
    return r;
}

// The steps of plain paper, or of the overlay, which leaves out the head
// school name and the titles the stock carries.
void itemized_three_parts(ReceiptSetup& s, bool plain) {
    // Receipt 1 is receipts[0], and the rows of others below belong to receipts[1] to receipts[4]
    // plus the last, receipts[5]; adding or moving a receipt means keeping both in step.
    const QList<ItemizedReceipt> receipts = three_part_itemized();
    QList<LabelColumn> head = {{n("Label4"), n("Term")}, {n("Label2"), n("Annual")}, {n("Label10"), n("PayBasis")}};
    if (plain) head.prepend({n("Label1"), n("SchName")});
    s.collection_date_captions(n("Label12"), n("Label38"));
    // One date switch per receipt, in receipt order. Receipt 2's field is Text178 here, not the
    // Text78 of the smaller itemized sheets.
    for (const auto& [date, caption, field] : {std::tuple{"Label12", "Label56", "Text77"},
                                               {"Label29", "Label57", "Text178"},
                                               {"Label70", "Label113", "Text149"},
                                               {"Label97", "Label114", "Text150"},
                                               {"Label99", "Label128", "Text187"},
                                               {"Label141", "Label157", "Text225"}})
        s.date_switch_head({n(date), n(caption), n(field)});
    s.school_captions(head).itemized_marks(receipts).collection_stamp(n("Label37"));
    if (plain) s.itemized_titles(receipts);
    // Receipt 1's dates, head texts and stamp school name into receipts 2
    // to 6; then each one's stamp caption and, once more, its pay basis.
    const std::array<int, 7> from = {12, 38, 1, 2, 4, 10, 37};
    // Each row has eight places but from has seven: places 0 to 6 pair with from, and place 7 is
    // the stamp caption's target. Row 4, for example, copies Label12 into Label99 and Label1 into
    // Label61.
    const QList<std::array<int, 8>> others = {{29, 53, 17, 18, 20, 26, 52, 54},
                                              {70, 84, 59, 60, 62, 68, 83, 85},
                                              {97, 111, 86, 87, 89, 95, 110, 112},
                                              {99, 126, 61, 64, 75, 96, 125, 127},
                                              {141, 155, 130, 131, 133, 139, 154, 156}};
    const auto label = [](int k) { return QStringLiteral("Label%1").arg(k); };
    // The first pass holds 35 copies on plain paper, seven for each of five receipts, and 30 on
    // the overlay, where Label1 is skipped. The second pass holds ten either way.
    QList<CaptionCopy> first_pass, second_pass;
    for (const std::array<int, 8>& r : others) {
        for (int i = 0; i < 7; ++i)
            if (plain || from[i] != 1) first_pass << CaptionCopy{label(r[i]), label(from[i])};
        second_pass << CaptionCopy{label(r[7]), n("Label39")} << CaptionCopy{label(r[5]), n("Label10")};
    }
    s.copy_captions(first_pass)
        .copy_captions(second_pass)
        .group_titles({n("Label55"), n("Label115"), n("Label129")}, {n("Label58"), n("Label116"), n("Label158")});
}

void steps_r70(ReceiptSetup& s) { itemized_three_parts(s, true); }

// The blank form: the school name and the titles of all six frames.
void steps_r80(ReceiptSetup& s) {
    // Label1 is set from the school row and then copied to the other five receipts, so the copies
    // must stay last.
    s.school_captions({{n("Label1"), n("SchName")}})
        .itemized_titles(three_part_itemized())
        .copy_captions({{n("Label17"), n("Label1")},
                        {n("Label59"), n("Label1")},
                        {n("Label86"), n("Label1")},
                        {n("Label61"), n("Label1")},
                        {n("Label130"), n("Label1")}});
}

void steps_r90(ReceiptSetup& s) { itemized_three_parts(s, false); }

// How each layout's set-up runs and how its failure reaches program 2800.
struct ReceiptLayout {
    // Serves both as the key for the lookup and as the name the report is opened under.
    const char* name;
    void (*steps)(ReceiptSetup&);
    SetupErrors errors;
};

// Eighteen entries, one for each combination of parts, print mode and family. A new layout needs
// its step function and its entry here; without the entry open_receipt refuses the name.
const ReceiptLayout kLayouts[] = {
    {"Kiv2800R1", &steps_r1, SetupErrors::Silent},   {"Kiv2800R2", &steps_r2, SetupErrors::ToHost},
    {"Kiv2800R3", &steps_r3, SetupErrors::ToHost},   {"Kiv2800R4", &steps_r4, SetupErrors::Inform},
    {"Kiv2800R5", &steps_r5, SetupErrors::Inform},   {"Kiv2800R6", &steps_r6, SetupErrors::Inform},
    {"Kiv2800R7", &steps_r7, SetupErrors::Silent},   {"Kiv2800R8", &steps_r8, SetupErrors::Silent},
    {"Kiv2800R9", &steps_r9, SetupErrors::Silent},   {"Kiv2800R10", &steps_r10, SetupErrors::Inform},
    {"Kiv2800R20", &steps_r20, SetupErrors::ToHost}, {"Kiv2800R30", &steps_r30, SetupErrors::Inform},
    {"Kiv2800R40", &steps_r40, SetupErrors::Inform}, {"Kiv2800R50", &steps_r50, SetupErrors::Inform},
    {"Kiv2800R60", &steps_r60, SetupErrors::Inform}, {"Kiv2800R70", &steps_r70, SetupErrors::Inform},
    {"Kiv2800R80", &steps_r80, SetupErrors::Inform}, {"Kiv2800R90", &steps_r90, SetupErrors::Inform},
};

}  // namespace

OpenedReceipt open_receipt(const QString& name, const ReceiptContext& cx) {
    // Must run before Report::open looks for the layout. The function stands outside the namespace
    // because Q_INIT_RESOURCE cannot be used inside one.
    init_receipt_layouts();
    const ReceiptLayout* layout = nullptr;
    // Case is ignored in the caller's spelling, but the report is then opened under the table's
    // spelling.
    for (const ReceiptLayout& l : kLayouts)
        if (name.compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0) layout = &l;
    // An unknown name ends here as a failed read that carries the name, with no message to show
    // and before any report is opened.
    if (!layout) return {db::Read<report::Report>::failed(db::failed(QStringLiteral("沒有報表格式 ") + name)), {}};
    auto r = report::Report::open(QLatin1String(layout->name));
    if (!r) return {std::move(r), {}};
    report::Report report = std::move(r).value();
    // The set-up works on this local report, which is why the report is moved into the result only
    // after the steps and finish are done.
    ReceiptSetup s(report, cx);
    layout->steps(s);
    // The steps return nothing themselves; whether they succeeded is learned here, and the
    // layout's own error mode decides how a failure is passed on.
    const SetupResult res = finish(s, layout->errors);
    // A failed outcome discards the opened report, so the caller gets no half-prepared receipt. A
    // message in res.inform, by contrast, travels with a usable report.
    if (!res.outcome) return {db::Read<report::Report>::failed(res.outcome), {}};
    return {std::move(report), res.inform};
}

}  // namespace kiv::p2800
