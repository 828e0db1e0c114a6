/*
 * Checks the two-part and three-part cash receipts, with a few cases that take in the one-part
 * ones: how the plain, blank and overlay designs divide the controls, how titles, names, seals and
 * pictures follow the settings, and what reaches the printed page. Settings go in as a map with a
 * layout name and a host window; opening fills the layout and may also return a message for the
 * user. Tests of the set-up read the controls straight after opening, tests of the print run the
 * report on rows and read the page items.
 */
#include "report/forms/cash_receipts.h"

#include <QColor>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::report;
using namespace kiv::report::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The second set, Mast11 to Mast13 with their names, is filled although IsUseSubTitle is 0, so a
// test can tell that it was left aside and not just empty. Keys in `more` replace the defaults;
// keys are case-sensitive, so mast1 and Mast11 are unrelated entries.
QVariantMap school(const QVariantMap& more = {}) {
    QVariantMap s{{QStringLiteral("SchName"), u("測試國民小學")},
                  {QStringLiteral("Annual"), QStringLiteral("113")},
                  {QStringLiteral("Term"), u("一")},
                  {QStringLiteral("PayBasis"), u("依教育部函辦理")},
                  {QStringLiteral("print_select"), QStringLiteral("1")},
                  {QStringLiteral("Presidet"), u("王大明")},
                  {QStringLiteral("Treasure"), u("李四")},
                  {QStringLiteral("Cashier"), u("張三豐四")},
                  {QStringLiteral("mast1"), u("校長")},
                  {QStringLiteral("mast2"), u(" 會計主任 ")},
                  {QStringLiteral("mast3"), QVariant()},
                  {QStringLiteral("IsUseSubTitle"), 0},
                  {QStringLiteral("Mast11"), u("副校長")},
                  {QStringLiteral("Mast12"), u("組長")},
                  {QStringLiteral("Mast13"), u("幹事")},
                  {QStringLiteral("Mast11_Name"), u("陳一")},
                  {QStringLiteral("Mast12_Name"), u("林二")},
                  {QStringLiteral("Mast13_Name"), u("黃三")}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) s.insert(it.key(), it.value());
    return s;
}

// The message is kept beside the report because the two are independent: a layout can open well
// and still carry a message about a set-up step that failed.
struct Opened {
    Report report;
    QString inform;
};

Opened open(const char* name, const QVariantMap& s, CashHost host = CashHost::Receipts) {
    const OpenedReceipt o = open_cash_receipt(QLatin1String(name), s, host);
    const auto& r = o.report;
    EXPECT_TRUE(r.ok()) << name << ": " << r.outcome().description.toStdString();
    return {r ? *r : Report(Layout{}), o.inform};
}

QSet<QString> names(const Report& r) {
    QSet<QString> n;
    for (const Control& c : r.layout().detail.controls) n << c.name;
    return n;
}

// The reference leads into the report passed in, so callers hold that report in a variable for as
// long as they use the control.
const Control& at(Report& r, const char* name) { return r[QLatin1String(name)]; }

// A small picture file.
QString picture(const QTemporaryDir& dir, const char* name) {
    // The file is removed with the caller's QTemporaryDir, so that object has to be in scope while
    // the layout that uses the path is opened.
    const QString path = dir.filePath(QLatin1String(name));
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    EXPECT_TRUE(img.save(path));
    return path;
}

}  // namespace

TEST(CashLayouts, BlankFormAndOverlayDivideThePlainPaperDesign) {
    // The counts fit together once the one shared name is taken off: 99 + 117 - 1 = 215 for two
    // parts, and 149 + 175 - 1 = 323 for three. A control added to one design has to be added to
    // its counterpart too.
    const struct {
        const char *plain, *blank, *overlay;
        int n_plain, n_blank, n_overlay;
        QSet<QString> shared;
    } cases[] = {{"Kiv4200R4", "Kiv4200R5", "Kiv4200R6", 215, 99, 117, {QStringLiteral("Line20")}},
                 {"Kiv4200R7", "Kiv4200R8", "Kiv4200R9", 323, 149, 175, {QStringLiteral("Label50")}}};
    for (const auto& c : cases) {
        const Report plain = open(c.plain, school()).report;
        const Report blank = open(c.blank, school()).report;
        const Report overlay = open(c.overlay, school()).report;
        EXPECT_EQ(plain.layout().detail.controls.size(), c.n_plain) << c.plain;
        EXPECT_EQ(blank.layout().detail.controls.size(), c.n_blank) << c.blank;
        EXPECT_EQ(overlay.layout().detail.controls.size(), c.n_overlay) << c.overlay;
        // The three-part blank form holds the design's Line105 under the name Line28.
        QSet<QString> blank_names = names(blank);
        // The renaming has to come before both set comparisons. The overlay has a Line28 of its
        // own, so without it the intersection would show Line28 as a second shared name, and the
        // union would lack the design's Line105.
        if (blank.layout().name == QLatin1String("Kiv4200R8")) {
            EXPECT_FALSE(blank_names.contains(QStringLiteral("Line105")));
            blank_names.remove(QStringLiteral("Line28"));
            blank_names << QStringLiteral("Line105");
        }
        EXPECT_EQ(blank_names & names(overlay), c.shared) << c.plain;
        const QSet<QString> both = blank_names + names(overlay);
        EXPECT_EQ(both, names(plain)) << c.plain;
        // The overlay falls on the blank form's fields: the same page, width and margins.
        for (const Report* r : {&blank, &overlay}) {
            EXPECT_EQ(r->layout().width, plain.layout().width);
            EXPECT_EQ(r->layout().margin_left, plain.layout().margin_left);
            EXPECT_EQ(r->layout().margin_top, plain.layout().margin_top);
            EXPECT_EQ(r->layout().row_break, plain.layout().row_break);
        }
    }
}

TEST(CashLayouts, TwoPartTitlesFollowTheSecondSet) {
    // Each case gives the extra settings and the three titles expected on each part. With
    // IsUseSubTitle 0 the second part repeats the first, although Mast11 to Mast13 are filled.
    // With 1 it takes those, so 組長 and 幹事 appear, and a Mast11 of two blanks becomes a single
    // blank instead of falling back to 校長. A null title, as mast3 is here, also becomes one blank,
    // and the blanks around 會計主任 are cut.
    const struct {
        QVariantMap more;
        QStringList first, second;
    } cases[] = {
        {{}, {u("校長"), u("會計主任"), QStringLiteral(" ")}, {u("校長"), u("會計主任"), QStringLiteral(" ")}},
        {{{QStringLiteral("IsUseSubTitle"), 1}, {QStringLiteral("Mast11"), QStringLiteral("  ")}},
         {u("校長"), u("會計主任"), QStringLiteral(" ")},
         {QStringLiteral(" "), u("組長"), u("幹事")}},
    };
    for (const char* name : {"Kiv4200R5", "Kiv4200R4"})
        for (const auto& c : cases) {
            Opened o = open(name, school(c.more));
            EXPECT_TRUE(o.inform.isEmpty());
            EXPECT_EQ(
                (QStringList{at(o.report, "Label30").caption, at(o.report, "Label31").caption, at(o.report, "Label32").caption}),
                c.first)
                << name;
            EXPECT_EQ(
                (QStringList{at(o.report, "Label45").caption, at(o.report, "Label46").caption, at(o.report, "Label47").caption}),
                c.second)
                << name;
            EXPECT_EQ(at(o.report, "Label17").caption, u("測試國民小學"));
        }
}

TEST(CashLayouts, TwoPartSealsPicturesAndNames) {
    // Seals: six red frames 672 x 594 at 7160; the second part from the second set.
    Opened seal = open("Kiv4200R6",
                       school({{QStringLiteral("print_select"), QStringLiteral(" 2 ")}, {QStringLiteral("IsUseSubTitle"), 1}}));
    for (const char* l : {"Label34", "Label35", "Label36", "Label49", "Label50", "Label51"}) {
        const Control& c = at(seal.report, l);
        EXPECT_EQ(QRect(c.left, c.top, c.width, c.height).size(), QSize(672, 594)) << l;
        EXPECT_EQ(c.top, 7160) << l;
        EXPECT_EQ(c.border_style, 1);
        EXPECT_EQ(c.border_color, QColor(255, 0, 0));
        EXPECT_EQ(c.font.color, QColor(255, 0, 0));
    }
    // The caption is laid out row by row for a seal read from the right column down: 王大明 plus the
    // filler 印 becomes 明王 over 印大. Label49 below takes 陳一 from Mast11_Name, because the second set
    // is on.
    EXPECT_EQ(at(seal.report, "Label34").caption, u("明王印大"));
    EXPECT_EQ(at(seal.report, "Label35").caption, u("李") + QChar(13) + u("四"));
    EXPECT_EQ(at(seal.report, "Label36").caption, u("豐張四三"));
    EXPECT_EQ(at(seal.report, "Label49").caption, u("陳") + QChar(13) + u("一"));
    EXPECT_FALSE(at(seal.report, "Image8").visible);
    EXPECT_EQ(at(seal.report, "Label52").caption, u("測試國民小學"));
    EXPECT_EQ(at(seal.report, "Label18").caption, QStringLiteral("113"));
    EXPECT_EQ(at(seal.report, "Label26").caption, u("依教育部函辦理"));

    // Names: the second part copies the first without the second set.
    Opened names = open("Kiv4200R6", school());
    // 李四 is the first set's Treasure; 林二, the second set's name, would mean that IsUseSubTitle was
    // ignored. The frame belongs to seal mode, so the border is 0 here.
    EXPECT_EQ(at(names.report, "Label50").caption, u("李四"));
    EXPECT_EQ(at(names.report, "Label50").border_style, 0);

    // Pictures: both stamps carry mast_pic4; the stamp boxes go.
    QTemporaryDir dir;
    // An empty path counts as no picture and not as a failure: Image6 stays empty, no message
    // comes, and the pictures after it are still loaded. Compare the next test, where a path that
    // names no file stops the set-up.
    const QVariantMap pics{{QStringLiteral("print_select"), QStringLiteral("3")},
                           {QStringLiteral("mast_pic1"), picture(dir, "p1.png")},
                           {QStringLiteral("mast_pic2"), QString()},
                           {QStringLiteral("mast_pic3"), picture(dir, "p3.png")},
                           {QStringLiteral("mast_pic4"), picture(dir, "p4.png")}};
    for (const char* name : {"Kiv4200R6", "Kiv4200R4"}) {
        Opened o = open(name, school(pics));
        EXPECT_TRUE(o.inform.isEmpty()) << name;
        EXPECT_EQ(at(o.report, "Image8").picture_path, pics.value(QStringLiteral("mast_pic4")).toString()) << name;
        EXPECT_EQ(at(o.report, "Image5").picture_path, pics.value(QStringLiteral("mast_pic1")).toString()) << name;
        EXPECT_TRUE(at(o.report, "Image6").picture.isNull());
        EXPECT_FALSE(at(o.report, "Line61").visible);
        EXPECT_FALSE(at(o.report, "Label54").visible);
        EXPECT_FALSE(at(o.report, "Label49").visible);
        // Picture mode hides the names and the stamp box, but the data field stays visible.
        EXPECT_TRUE(at(o.report, "Text79").visible);
    }
}

TEST(CashLayouts, TwoPartFailureIsToldAndLeavesTheRestEmpty) {
    // Set-up runs in a fixed order and stops at the first picture it can't find. What came earlier
    // stays filled and what comes later is left blank, so a change of that order changes which
    // labels belong in the two groups below. The message is what tells the user; the one-part
    // receipt, by contrast, keeps the layout's own captions in this case.
    Opened o = open("Kiv4200R4", school({{QStringLiteral("print_select"), QStringLiteral("3")},
                                         {QStringLiteral("mast_pic1"), QStringLiteral("/nonexistent/p1.png")}}));
    EXPECT_FALSE(o.inform.isEmpty());
    // Set before the picture: the school name and the first part's year.
    EXPECT_EQ(at(o.report, "Label1").caption, u("測試國民小學"));
    EXPECT_EQ(at(o.report, "Label2").caption, QStringLiteral("113"));
    // Not reached: nothing false prints in their place.
    for (const char* l : {"Label30", "Label45", "Label17", "Label18", "Label20", "Label26", "Label52"})
        EXPECT_TRUE(at(o.report, l).caption.trimmed().isEmpty()) << l;
    EXPECT_TRUE(at(o.report, "Image2").picture.isNull());
}

TEST(CashLayouts, ThreePartTitlesTakeAColonOnPartOneOnly) {
    // A title of blanks only becomes one blank and gets no colon, even on part one, where 校長
    // becomes 校長:. Label47 and Label74, on the later parts, show the same title bare.
    const QVariantMap titles{{QStringLiteral("mast1"), u("校長")},
                             {QStringLiteral("mast2"), u("會計主任")},
                             {QStringLiteral("mast3"), QStringLiteral("   ")}};
    for (const char* name : {"Kiv4200R7", "Kiv4200R8"}) {
        Opened o = open(name, school(titles));
        EXPECT_EQ(
            (QStringList{at(o.report, "Label30").caption, at(o.report, "Label31").caption, at(o.report, "Label32").caption}),
            (QStringList{u("校長:"), u("會計主任:"), QStringLiteral(" ")}))
            << name;
        for (const char* p2 : {"Label47", "Label74"}) EXPECT_EQ(at(o.report, p2).caption, u("校長")) << name;
        EXPECT_EQ(at(o.report, "Label76").caption, QStringLiteral(" "));
        for (const char* head : {"Label1", "Label19", "Label57"}) EXPECT_EQ(at(o.report, head).caption, u("測試國民小學"));
    }
    // The blank form carries the form and no data.
    Opened blank = open("Kiv4200R8", school());
    EXPECT_EQ(at(blank.report, "Label11").caption, u("現金收據"));
    // A control with a field name would draw on the data row, so an empty field on all of them
    // means that the blank form can print no student data.
    for (const Control& c : blank.report.layout().detail.controls) EXPECT_TRUE(c.field.isEmpty()) << c.name.toStdString();
}

TEST(CashLayouts, ThreePartSealsAndAnUnreadablePicture) {
    Opened seal = open("Kiv4200R7", school({{QStringLiteral("print_select"), QStringLiteral("2")}}));
    // Part one has its seals at 7140 and the two later parts have theirs at 15330, so a single
    // height for all would put some of them in the wrong part.
    const struct {
        const char* label;
        int top;
    } seals[] = {{"Label34", 7140},  {"Label36", 7140},  {"Label51", 15330},
                 {"Label53", 15330}, {"Label78", 15330}, {"Label81", 15330}};
    for (const auto& s : seals) {
        const Control& c = at(seal.report, s.label);
        EXPECT_EQ(c.top, s.top) << s.label;
        EXPECT_EQ(c.width, 672);
        EXPECT_EQ(c.height, 594);
        EXPECT_EQ(c.border_color, QColor(255, 0, 0));
    }
    EXPECT_EQ(at(seal.report, "Label80").caption, u("李") + QChar(13) + u("四"));
    EXPECT_FALSE(at(seal.report, "Image12").visible);
    EXPECT_EQ(at(seal.report, "Label82").caption, u("測試國民小學"));

    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("not_a_picture.png"));
    {
        // The inner block closes the file, which flushes the text to disk before a layout tries to
        // read it as a picture.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no picture");
    }
    // Here the second picture exists but can't be decoded. No message comes, yet the set-up goes
    // no further: the first picture is in and the part-one names are hidden, while Line28 and the
    // second part's Label51 are still visible and the school name in Label37 is empty.
    for (const char* name : {"Kiv4200R7", "Kiv4200R9"}) {
        Opened o = open(name, school({{QStringLiteral("print_select"), QStringLiteral("3")},
                                      {QStringLiteral("mast_pic1"), picture(dir, "p1.png")},
                                      {QStringLiteral("mast_pic2"), bad}}));
        EXPECT_TRUE(o.inform.isEmpty()) << name;
        for (const char* l : {"Label34", "Label35", "Label36"}) EXPECT_FALSE(at(o.report, l).visible) << name << l;
        EXPECT_FALSE(at(o.report, "Image1").picture.isNull());
        EXPECT_TRUE(at(o.report, "Line28").visible) << name;
        EXPECT_TRUE(at(o.report, "Label51").visible);
        EXPECT_TRUE(at(o.report, "Label37").caption.isEmpty());
    }
}

TEST(CashLayouts, ItemElevenOfPartOneIsUngrouped) {
    Report r = open("Kiv4200R7", school()).report;
    // Both items have the same amount so that the format alone tells the prints apart. Two items
    // on three parts make six amounts: item eleven on part one gives the single 2500, the other
    // five give 2,500. The seat and the date appear once a part, and 2024 less 1911 is year 113.
    QVariantMap row{{QStringLiteral("ItemName11"), u("代辦費")},
                    {QStringLiteral("ItemAmt11"), 2500},
                    {QStringLiteral("ItemName1"), u("學費")},
                    {QStringLiteral("ItemAmt1"), 2500},
                    {QStringLiteral("Seatno"), 3},
                    {QStringLiteral("payday"), QDate(2024, 3, 5)}};
    const Document doc = r.run({row});
    ASSERT_EQ(doc.pages.size(), 1);
    QStringList texts;
    for (const auto& item : doc.pages[0].items) texts << item.text();
    EXPECT_EQ(texts.count(QStringLiteral("2500")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("2,500")), 5);
    EXPECT_EQ(texts.count(QStringLiteral("03")), 3);
    EXPECT_EQ(texts.count(QStringLiteral("113-03-05")), 3);
}

TEST(CashLayouts, CashPaymentWindowsCopiesDifferOnlyInTheirPlaces) {
    // `moved` names the controls whose rectangle differs between the two windows' copies; an empty
    // set means that all places agree.
    const struct {
        const char* name;
        QSet<QString> moved;
    } cases[] = {{"Kiv4200R4", {QStringLiteral("Image4")}},
                 {"Kiv4200R5", {QStringLiteral("Label14"), QStringLiteral("Label31")}},
                 {"Kiv4200R6", {QStringLiteral("Image4")}},
                 {"Kiv4200R7", {}}};
    for (const auto& c : cases) {
        const auto here = open_cash_receipt(QLatin1String(c.name), school()).report;
        const auto there = open_cash_receipt(QLatin1String(c.name), school(), CashHost::Payments).report;
        ASSERT_TRUE(here && there) << (here ? there : here).outcome().description.toStdString();
        EXPECT_EQ(there->layout().name, QLatin1String(c.name));
        const auto& a = here->layout().detail.controls;
        const auto& b = there->layout().detail.controls;
        // The loop pairs controls by index, so the lists must be equally long, or b[i] could run
        // past the end. It also relies on both copies listing their controls in the same order.
        ASSERT_EQ(a.size(), b.size());
        QSet<QString> differ;
        for (int i = 0; i < a.size(); ++i)
            if (a[i].rect() != b[i].rect()) differ << a[i].name;
        EXPECT_EQ(differ, c.moved) << c.name;
    }
}

// After a class of odd size the free half of the last sheet is a filler: it
// prints nothing at all, no form, grade or seat 500, so it cannot pass for a
// receipt; the next class starts on a new sheet. Both windows, every
// signatory mode, one and two parts.
TEST(CashLayouts, AFillerHalfPrintsNothing) {
    QTemporaryDir dir;
    const QString pic = picture(dir, "p.png");
    const struct {
        const char* name;
        CashHost host;
    } cases[] = {{"Kiv4200R1", CashHost::Receipts}, {"Kiv4200R2", CashHost::Receipts}, {"Kiv4200R3", CashHost::Receipts},
                 {"Kiv4200R4", CashHost::Receipts}, {"Kiv4200R6", CashHost::Receipts}, {"Kiv4200R4", CashHost::Payments},
                 {"Kiv4200R6", CashHost::Payments}};
    const QVariantMap student{{QStringLiteral("Grade"), 3},
                              {QStringLiteral("Clsid"), 1},
                              {QStringLiteral("Seatno"), 7},
                              {QStringLiteral("Stdname"), u("王小明")},
                              {QStringLiteral("Totalamt"), 1500},
                              {QStringLiteral("ItemName1"), u("學費")},
                              {QStringLiteral("ItemAmt1"), 1500},
                              {QStringLiteral("payday"), QDate(2024, 3, 5)},
                              {QStringLiteral("autonum"), u("A 00001")}};
    // The filler has the student's grade and class, so it falls on the same sheet, and it carries
    // values that would show if its half were printed.
    const QVariantMap filler{{QStringLiteral("Grade"), 3},
                             {QStringLiteral("grade_name"), u("三")},
                             {QStringLiteral("Clsid"), 1},
                             {QStringLiteral("Seatno"), 500}};
    // Only the class differs from the first student, so the new sheet comes from the change of
    // class and not from other data.
    QVariantMap next_class = student;
    next_class[QStringLiteral("Clsid")] = 2;
    for (const auto& c : cases) {
        for (const char* mode : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(c.name) + (c.host == CashHost::Payments ? " 4100 " : " 4200 ") + mode);
            const auto r = open_cash_receipt(QLatin1String(c.name),
                                             school({{QStringLiteral("print_select"), QLatin1String(mode)},
                                                     {QStringLiteral("mast_pic1"), pic},
                                                     {QStringLiteral("mast_pic2"), pic},
                                                     {QStringLiteral("mast_pic3"), pic},
                                                     {QStringLiteral("mast_pic4"), pic}}),
                                             c.host)
                               .report;
            ASSERT_TRUE(r) << r.outcome().description.toStdString();
            const Document doc = r->run({student, filler, next_class});
            ASSERT_EQ(doc.pages.size(), 2);  // two halves to a sheet; the next class on the next
            // The first receipt starts below the top margin and is one detail section high, so
            // this is the height at which the second one begins.
            const double half = r->layout().margin_top + r->layout().detail.height;
            for (int page = 0; page < 2; ++page) {
                int upper = 0, lower = 0;
                // The conditional yields the counter itself, which is then increased. An item
                // belongs to the half in which its top edge lies.
                for (const Item& it : doc.pages[page].items) ++(it.rect.top() < half ? upper : lower);
                EXPECT_GT(upper, 5) << "page " << page + 1;  // a student's receipt
                if (page == 0) {
                    EXPECT_EQ(lower, 0);  // the filler's half
                }
            }
        }
    }
}

// The three-part receipt's later parts print titles of four characters whole,
// wrapped under each other in their narrow boxes, on plain paper and on the blank form.
TEST(CashLayouts, ThreePartTitlesOfFourCharactersPrintWhole) {
    const QVariantMap titles{
        {QStringLiteral("mast1"), u("校長")}, {QStringLiteral("mast2"), u("會計主任")}, {QStringLiteral("mast3"), u("出納組長")}};
    const QVariantMap row{{QStringLiteral("Seatno"), 3}, {QStringLiteral("Stdname"), u("王小明")}};
    for (const char* name : {"Kiv4200R7", "Kiv4200R8"}) {
        const Document doc = open(name, school(titles)).report.run({row});
        ASSERT_EQ(doc.pages.size(), 1);
        const struct {
            const char *label, *title;
        } parts[] = {{"Label31", "會計主任:"}, {"Label32", "出納組長:"}, {"Label47", "校長"},     {"Label48", "會計主任"},
                     {"Label49", "出納組長"},  {"Label74", "校長"},      {"Label75", "會計主任"}, {"Label76", "出納組長"}};
        for (const auto& p : parts) {
            const Item* it = doc.pages[0].find(QLatin1String(p.label));
            ASSERT_TRUE(it) << name << ' ' << p.label;
            // The lines are joined with nothing between them, so the test doesn't depend on where
            // a title wraps, but a character lost at the edge of the box makes it fail.
            EXPECT_EQ(it->lines.join(QString()), u(p.title)) << name << ' ' << p.label;
        }
    }
}

// The three-part receipt's part captions run down a one-character column; the
// two blanks after "聯" take no line, so the last character still fits the box.
TEST(CashLayouts, ThreePartCaptionsDownTheEdgePrintWhole) {
    for (const char* name : {"Kiv4200R7", "Kiv4200R8"}) {
        const Document doc = open(name, school()).report.run({QVariantMap{}});
        ASSERT_EQ(doc.pages.size(), 1);
        const struct {
            const char *label, *caption;
        } parts[] = {{"Label79", "第二聯學校留存聯一"}, {"Label85", "第三聯學校留存聯二"}};
        for (const auto& p : parts) {
            const Item* it = doc.pages[0].find(QLatin1String(p.label));
            ASSERT_TRUE(it) << name << ' ' << p.label;
            // Each caption has nine characters and gets one line for each. A line given to the
            // blanks would raise the count above nine.
            EXPECT_EQ(it->lines.size(), 9) << name << ' ' << p.label;
            EXPECT_EQ(it->lines.join(QString()), u(p.caption)) << name << ' ' << p.label;
        }
    }
}

// The school's name above 收費章 is a two-line box: a name with a Latin or digit
// run prints whole there, as it does where it fits on one line; so it does on the
// cash payment window's copies of the two-part receipts, opened for that host.
TEST(CashLayouts, TheStampBoxShowsASchoolNameWithALatinRunWhole) {
    const struct {
        const char* layout;
        CashHost host;
    } layouts[] = {{"Kiv4200R1", CashHost::Receipts}, {"Kiv4200R3", CashHost::Receipts}, {"Kiv4200R4", CashHost::Receipts},
                   {"Kiv4200R6", CashHost::Receipts}, {"Kiv4200R7", CashHost::Receipts}, {"Kiv4200R9", CashHost::Receipts},
                   {"Kiv4200R4", CashHost::Payments}, {"Kiv4200R6", CashHost::Payments}};
    for (const char* name : {"臺北市立Taipei-2實驗國小", "高雄市立KMS-3國民小學"})
        for (const auto& l : layouts) {
            const bool payments = l.host == CashHost::Payments;
            SCOPED_TRACE(std::string(l.layout) + (payments ? " for the cash payment window" : ""));
            Opened o = open(l.layout, school({{QStringLiteral("SchName"), u(name)}}), l.host);
            // Without this check a host that was ignored would go unnoticed, since the receipts
            // window's layout would pass the rest of the test as well.
            if (payments) {  // the copy itself, whose stamp picture stands elsewhere
                Opened receipts = open(l.layout, school());
                EXPECT_NE(at(o.report, "Image4").rect(), at(receipts.report, "Image4").rect());
            }
            // QList::value returns an empty page if the run made none, so the count of boxes below
            // fails instead of an index going out of range.
            const Page page = o.report.run({QVariantMap()}).pages.value(0);
            int boxes = 0;
            for (const Item& it : page.items) {
                // The box is found by its content, not by its name: a text of two lines or more
                // whose first line begins with the first four characters, 臺北市立 or 高雄市立. Items that
                // show the name on one line are passed over.
                if (it.kind != ItemKind::Text || it.lines.size() < 2 || !it.lines.first().startsWith(u(name).left(4))) continue;
                ++boxes;
                EXPECT_EQ(it.lines.join(QString()), u(name)) << it.name.toStdString();
            }
            // If nothing matched, the loop would have compared nothing and the test would pass
            // without this.
            EXPECT_GT(boxes, 0) << "no two-line box holds the name";
        }
}
