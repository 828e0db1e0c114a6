// The rules of receipts in two and three parts: copies into later parts, the
// second signatory set, three-part signatories and the title colon; and the
// loader's repeated block that lays out a later part.
#include "report/forms/receipt_setup.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace kiv::report;
using namespace kiv::report::forms;

namespace {

// The literals hold Chinese text as UTF-8 bytes, so they are decoded as UTF-8; QLatin1String, used
// here for plain ASCII names, would turn each byte into a character of its own.
QString u(const char* s) { return QString::fromUtf8(s); }

// Each control gets the same rectangle and the caption "design", so whatever a rule changes stands
// out: a seal moves the top from 7368 and resizes 1020 x 270 to 672 x 594, while left stays 768.
Control control(Kind kind, const QString& name, int top = 7368) {
    Control c;
    c.kind = kind;
    c.name = name;
    c.caption = QStringLiteral("design");
    c.left = 768;
    c.top = top;
    c.width = 1020;
    c.height = 270;
    return c;
}

// Builds a report in memory without a layout file. The names given here are the ones the tests can
// look up, since they use the result of find() without checking it; a new lookup in a test needs
// its name added to the lists.
Report layout_of(const QStringList& labels, const QStringList& images, const QStringList& hidden_texts,
                 const QStringList& lines) {
    Layout l;
    l.name = QStringLiteral("Receipt");
    for (const QString& n : labels) l.detail.controls << control(Kind::Label, n);
    for (const QString& n : images) l.detail.controls << control(Kind::Image, n);
    for (const QString& n : hidden_texts) {
        // These boxes start hidden, so a test that finds one visible knows the date switch turned
        // it on.
        Control t = control(Kind::TextBox, n);
        t.visible = false;
        l.detail.controls << t;
    }
    for (const QString& n : lines) l.detail.controls << control(Kind::Line, n);
    return Report(l);
}

// For names with gaps between their numbers: {30, 31, 34} with "Label" gives Label30, Label31,
// Label34.
QStringList numbered(const char* prefix, std::initializer_list<int> numbers) {
    QStringList out;
    for (int n : numbers) out << QLatin1String(prefix) + QString::number(n);
    return out;
}

// Both ends are included: range("Line", 28, 33) gives six names, Line28 to Line33. A start above
// the end gives an empty list.
QStringList range(const char* prefix, int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << QLatin1String(prefix) + QString::number(n);
    return out;
}

// The controls of a two-part receipt that its marks and titles reach.
Report two_parts() {
    // Labels 34 to 39 are part one's names and stamp box, 49 to 54 the same for part two; 30 to 32
    // and 45 to 47 hold the titles of the two parts.
    return layout_of(numbered("Label", {30, 31, 32, 34, 35, 36, 37, 38, 39, 45, 46, 47, 49, 50, 51, 52, 53, 54}),
                     range("Image", 1, 8), {"Text118", "Text79"}, range("Line", 28, 33) + range("Line", 61, 66));
}

// Label38 appears twice on purpose: as part of the stamp box it is hidden in picture mode, and as
// the label of the date pair it gives way to Text118 when the pay-date switch is on.
SignatoryMarks first_part() {
    SignatoryMarks m;
    m.names = first_signatory_names("Label34", "Label35", "Label36");
    m.pictures = first_signatory_pictures("Image1", "Image2", "Image3");
    m.stamp_picture = {"Image4", "mast_pic4"};
    m.stamp_box = range("Line", 28, 33) + QStringList{"Label37", "Label38", "Label39"};
    m.stamp_date = StampDate{"Label38", "Text118"};
    // Differs from the design top of 7368, so the seal test can tell that the value given here was
    // used.
    m.seal_top = 7160;
    return m;
}

// Only control names are given for the signatories, no columns, because IsUseSubTitle decides at
// run time which set of columns fills them. No seal top is set either: the seal test expects part
// two at part one's 7160.
SecondPartMarks second_part() {
    SecondPartMarks m;
    m.names = {"Label49", "Label50", "Label51"};
    m.pictures = {"Image5", "Image6", "Image7"};
    m.stamp_picture = "Image8";
    m.stamp_box = range("Line", 61, 66) + QStringList{"Label52", "Label53", "Label54"};
    m.stamp_date = StampDate{"Label53", "Text79"};
    return m;
}

// A complete school row, with the entries of over replacing or adding to the defaults. The titles
// cover the ways of being empty: mast3 and Mast12 are blanks, Mast13 is Null. Mast12_Name is an
// empty string, so the second set has a gap in its middle place.
QVariantMap school(const QVariantMap& over = {}) {
    QVariantMap s{{"SchName", u("郵政國小")}, {"print_select", u("1")}, {"Presidet", u("王大明")},    {"Treasure", u("李四")},
                  {"Cashier", u("陳小華")},   {"mast1", u("校長")},     {"mast2", u("會計主任")},     {"mast3", u("  ")},
                  {"IsUseSubTitle", 0},       {"Mast11", u("董事長")},  {"Mast12", u("  ")},          {"Mast13", QVariant()},
                  {"Mast11_Name", u("張三")}, {"Mast12_Name", u("")},   {"Mast13_Name", u("趙六七")}, {"mast_pic1", u("")},
                  {"mast_pic2", u("")},       {"mast_pic3", u("")},     {"mast_pic4", u("")},         {"Mast11_Pic", u("")},
                  {"Mast12_Pic", u("")},      {"Mast13_Pic", u("")}};
    for (auto it = over.cbegin(); it != over.cend(); ++it) s[it.key()] = it.value();
    return s;
}

// QImage::save picks the format from the suffix, so name needs one such as ".png". The file lives
// only as long as dir, which must therefore outlast the set-up that loads it.
QString picture_file(const QTemporaryDir& dir, const QString& name) {
    QImage img(12, 12, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString path = dir.filePath(name);
    img.save(path);
    return path;
}

QString caption(const Report& r, const QString& name) { return r.find(name)->caption; }

}  // namespace

// In seal mode a three-character name is laid out as characters 3, 1, 印, 2, which reads as two
// columns from right to left; a two-character name is split by "\r" into two lines. The cases
// cross the mode with the switch at 0, 1 and Null, as Null is neither true nor false and so falls
// to a different set in each mode.
TEST(ReceiptParts, PartTwoShowsTheFirstOrTheSecondSignatorySet) {
    // The seal step asks whether IsUseSubTitle is true, the others whether it
    // is false: a Null switch takes the first set for seals, the second otherwise.
    struct Case {
        const char* mode;
        QVariant sub;
        QStringList part_two;
    };
    const QVariant null;
    const Case cases[] = {
        {"2", 0, {u("明王印大"), u("李\r四"), u("華陳印小")}},
        {"2", 1, {u("張\r三"), u(""), u("七趙印六")}},
        {"2", null, {u("明王印大"), u("李\r四"), u("華陳印小")}},
        {"1", 0, {u("王大明"), u("李四"), u("陳小華")}},
        {"1", 1, {u("張三"), u(""), u("趙六七")}},
        {"", null, {u("張三"), u(""), u("趙六七")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 sub %2").arg(c.mode, c.sub.toString()).toStdString());
        Report r = two_parts();
        // Starting from Left means that a Center found afterwards can only come from the seal
        // step.
        for (const char* n : {"Label49", "Label50", "Label51", "Label35"}) r.find(n)->align = HAlign::Left;
        // The last value is the pay-date switch. At 1 it replaces the stamp's date label by the
        // text box, which the end of the loop checks for both parts.
        const ReceiptContext cx{school({{"print_select", u(c.mode)}, {"IsUseSubTitle", c.sub}}), u("102/06/26"), 1};
        ReceiptSetup s(r, cx);
        s.two_part_marks(first_part(), second_part());
        ASSERT_FALSE(s.failed()) << s.error().toStdString();
        EXPECT_EQ((QStringList{caption(r, "Label49"), caption(r, "Label50"), caption(r, "Label51")}), c.part_two);
        const bool seals = QLatin1String(c.mode) == QLatin1String("2");
        EXPECT_EQ(caption(r, "Label35"), seals ? u("李\r四") : u("李四"));  // part one: always the first set
        // A two-character name centres its place in both parts; the second set's
        // own two-character name centres its own label.
        EXPECT_EQ(r.find("Label35")->align, seals ? HAlign::Center : HAlign::Left);
        // Holds even when the second set leaves Label50 empty: the two-character Treasure name of
        // part one centres the middle place of both parts, whatever part two prints there.
        EXPECT_EQ(r.find("Label50")->align, seals ? HAlign::Center : HAlign::Left);
        // Label49 gets a two-character name only from the second set; the first set's name has
        // three characters and leaves it at Left. toInt() gives 0 for the Null switch, which
        // matches the first set being used for seals.
        EXPECT_EQ(r.find("Label49")->align, seals && c.sub.toInt() == 1 ? HAlign::Center : HAlign::Left);
        for (const QString& n : range("Image", 1, 8)) EXPECT_FALSE(r.find(n)->visible) << n.toStdString();
        for (const char* n : {"Label34", "Label35", "Label36", "Label49", "Label50", "Label51"}) {
            const Control& l = *r.find(n);
            if (seals) {
                EXPECT_EQ(QRect(l.left, l.top, l.width, l.height), QRect(768, 7160, 672, 594)) << n;
                EXPECT_EQ(l.border_color, QColor(255, 0, 0)) << n;
            } else {
                // Outside seal mode the names are plain text, so the labels must end up without a
                // border.
                EXPECT_EQ(l.border_style, 0) << n;
            }
        }
        // The stamp date switch in both parts.
        EXPECT_FALSE(r.find("Label38")->visible);
        EXPECT_FALSE(r.find("Label53")->visible);
        EXPECT_TRUE(r.find("Text118")->visible);
        EXPECT_TRUE(r.find("Text79")->visible);
    }
}

// Each picture file is named after its column, so picture_path tells which column a control was
// loaded from. Mast12_Pic is left out of the map and keeps the empty default of school(), which
// tests a missing picture in the middle of the second set.
TEST(ReceiptParts, PictureModeLoadsEitherSetIntoPartTwoAndTheStampTwice) {
    QTemporaryDir dir;
    QVariantMap pics{{"print_select", u("3")}};
    for (const char* c : {"mast_pic1", "mast_pic2", "mast_pic3", "mast_pic4", "Mast11_Pic", "Mast13_Pic"})
        pics[QLatin1String(c)] = picture_file(dir, QLatin1String(c) + QStringLiteral(".png"));
    for (const int sub : {0, 1}) {
        SCOPED_TRACE(sub);
        Report r = two_parts();
        // Works on a copy, so pics stays the plain list of expected paths for both passes.
        QVariantMap row = pics;
        row["IsUseSubTitle"] = sub;
        const ReceiptContext cx{school(row), u("102/06/26"), 1};
        ReceiptSetup s(r, cx);
        s.two_part_marks(first_part(), second_part());
        ASSERT_FALSE(s.failed()) << s.error().toStdString();
        EXPECT_EQ(r.find("Image1")->picture_path, pics["mast_pic1"]);
        EXPECT_EQ(r.find("Image4")->picture_path, pics["mast_pic4"]);
        // The stamp has no counterpart in the second set: part two shows mast_pic4 whichever way
        // the switch stands.
        EXPECT_EQ(r.find("Image8")->picture_path, pics["mast_pic4"]);
        EXPECT_EQ(r.find("Image5")->picture_path, pics[sub ? "Mast11_Pic" : "mast_pic1"]);
        EXPECT_EQ(r.find("Image6")->picture.isNull(), sub == 1);  // an empty Mast12_Pic prints nothing
        EXPECT_EQ(r.find("Image7")->picture_path, pics[sub ? "Mast13_Pic" : "mast_pic3"]);
        for (const char* n : {"Label34", "Label51", "Line28", "Line66", "Label37", "Label53", "Label54"})
            EXPECT_FALSE(r.find(n)->visible) << n;
        // The pay-date switch is 1 here, which shows these boxes in the other modes; hiding the
        // stamp box has to win over it.
        EXPECT_FALSE(r.find("Text118")->visible);  // no date in picture mode
        EXPECT_FALSE(r.find("Text79")->visible);
    }
}

TEST(ReceiptParts, ACaptionCopyReadsThePartOneLabelAsItStandsNow) {
    Report r = two_parts();
    r.find("Label37")->caption = u("郵政國小");
    ReceiptSetup s(r, ReceiptContext{school()});
    // Each pair is target first, source second. Label37 was changed before the set-up began, so
    // its new text must arrive, not the design caption.
    s.copy_captions({{"Label52", "Label37"}, {"Label53", "Label38"}});
    EXPECT_EQ(caption(r, "Label52"), u("郵政國小"));
    EXPECT_EQ(caption(r, "Label53"), u("design"));  // nothing set it: its design caption travels
}

// With the switch at 0 part two takes over the captions of the labels in one, so signatory_titles
// has to run first to fill them. With 1 it reads Mast11 to Mast13 instead, where both the blank
// and the Null title become a single space.
TEST(ReceiptParts, SecondSetTitlesCopyPartOneOrTakeTheSecondSetsTitles) {
    const std::array<QString, 3> two = {"Label45", "Label46", "Label47"}, one = {"Label30", "Label31", "Label32"};
    for (const int sub : {0, 1}) {
        SCOPED_TRACE(sub);
        Report r = two_parts();
        const ReceiptContext cx{school({{"IsUseSubTitle", sub}})};
        ReceiptSetup s(r, cx);
        s.signatory_titles({{"Label30", "mast1"}, {"Label31", "mast2"}, {"Label32", "mast3"}}, kNoTitleSuffix)
            .second_set_titles(two, one);
        EXPECT_EQ(caption(r, "Label30"), u("校長"));
        EXPECT_EQ(caption(r, "Label32"), u(" "));
        const QStringList part_two{caption(r, "Label45"), caption(r, "Label46"), caption(r, "Label47")};
        EXPECT_EQ(part_two, sub ? QStringList({u("董事長"), u(" "), u(" ")}) : QStringList({u("校長"), u("會計主任"), u(" ")}));
    }
}

// The colon goes on any title that is not blank, even one that already ends in a colon: "組長:"
// becomes "組長::". A blank title stays a single space, and surrounding blanks are trimmed before
// the colon is added.
TEST(ReceiptParts, TitleColonFollowsWhateverTheTitleHolds) {
    struct Case {
        const char* title;
        const char* part_one;
    };
    const Case cases[] = {{"", " "}, {"  ", " "}, {"總務主任", "總務主任:"}, {"組長:", "組長::"}, {" 校長 ", "校長:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Report r = two_parts();
        const ReceiptContext cx{school({{"mast1", u(c.title)}})};
        ReceiptSetup s(r, cx);
        // The order matters: copy_captions runs before title_colon, so Label45 receives the title
        // without the added colon.
        s.signatory_titles({{"Label30", "mast1"}}, kNoTitleSuffix)
            .copy_captions({{"Label45", "Label30"}})
            .title_colon({"Label30"});
        EXPECT_EQ(caption(r, "Label30"), u(c.part_one));
        // Takes exactly one colon off the expected text, the one title_colon added after the copy:
        // "組長::" leaves "組長:", and " " stays as it is.
        EXPECT_EQ(caption(r, "Label45"), QString(u(c.part_one)).chopped(QString(u(c.part_one)).endsWith(':') ? 1 : 0));
    }
}

namespace {

Report three_parts() {
    // The third part's labels skip a number, 78 and then 80 to 84, which is why the labels are
    // listed one by one while the images and lines use ranges.
    return layout_of(numbered("Label", {34, 35, 36, 37, 38, 39, 51, 52, 53, 54, 55, 56, 78, 80, 81, 82, 83, 84}),
                     range("Image", 1, 12), {"Text118", "Text119", "Text120"},
                     range("Line", 28, 33) + range("Line", 58, 63) + range("Line", 95, 100));
}

// Unlike the two-part marks, each part carries its own seal top as its last value: 7140 for the
// first, 15330 for the second and third.
ThreePartMarks three_part_marks(bool date_switch) {
    ThreePartMarks m;
    m.parts[0] = {{"Label34", "Label35", "Label36"},
                  {"Image1", "Image2", "Image3"},
                  "Image4",
                  range("Line", 28, 33) + QStringList{"Label37", "Label38", "Label39"},
                  7140};
    m.parts[1] = {{"Label51", "Label52", "Label53"},
                  {"Image5", "Image6", "Image7"},
                  "Image8",
                  range("Line", 58, 63) + QStringList{"Label54", "Label55", "Label56"},
                  15330};
    m.parts[2] = {{"Label78", "Label80", "Label81"},
                  {"Image9", "Image10", "Image11"},
                  "Image12",
                  range("Line", 95, 100) + QStringList{"Label82", "Label83", "Label84"},
                  15330};
    // Left unset, the option means that the stamp's date label stays in place even when the
    // context's pay-date switch is on.
    if (date_switch)
        m.stamp_dates = std::array<StampDate, 3>{{{"Label38", "Text118"}, {"Label55", "Text119"}, {"Label83", "Text120"}}};
    return m;
}

}  // namespace

// The mode " 2 " and the blanks around the Treasure name check that both values are trimmed:
// untrimmed, the name would have four characters and take another seal form. The pay-date switch
// is 1 throughout, so only the option in the marks decides whether the date changes over.
TEST(ReceiptParts, ThreePartSealsFrameNineLabelsAndTheDateSwitchIsAnOption) {
    for (const bool date_switch : {true, false}) {
        for (const char* mode : {" 2 ", "1"}) {
            SCOPED_TRACE(QStringLiteral("switch %1 mode %2").arg(date_switch).arg(mode).toStdString());
            Report r = three_parts();
            const ReceiptContext cx{school({{"print_select", u(mode)}, {"Treasure", u(" 李四 ")}}), u("108/12/31"), 1};
            ReceiptSetup s(r, cx);
            s.three_part_marks(three_part_marks(date_switch));
            ASSERT_FALSE(s.failed());
            // Compares with "1" because the seal mode is spelled " 2 " here, with blanks.
            const bool seals = QLatin1String(mode) != QLatin1String("1");
            for (const char* n : {"Label35", "Label52", "Label80"}) {
                const Control& l = *r.find(n);
                EXPECT_EQ(l.caption, seals ? u("李\r四") : u("李四")) << n;
                EXPECT_EQ(l.align, seals ? HAlign::Center : HAlign::Left) << n;
                if (seals) {
                    EXPECT_EQ(QSize(l.width, l.height), QSize(672, 594));
                    EXPECT_EQ(l.top, QLatin1String(n) == QLatin1String("Label35") ? 7140 : 15330) << n;
                    EXPECT_EQ(l.font.color, QColor(255, 0, 0));
                } else {
                    // Plain names keep the design position; only a seal takes the part's own top.
                    EXPECT_EQ(l.top, 7368) << n;
                }
            }
            for (const QString& n : range("Image", 1, 12)) EXPECT_FALSE(r.find(n)->visible) << n.toStdString();
            for (const char* n : {"Label38", "Label55", "Label83"}) EXPECT_EQ(r.find(n)->visible, !date_switch) << n;
            for (const char* n : {"Text118", "Text119", "Text120"}) EXPECT_EQ(r.find(n)->visible, date_switch) << n;
        }
    }
}

// Pictures load in order and the first failure ends the set-up. Here part one's name labels are
// hidden and two pictures loaded before mast_pic3 fails, so its stamp box, its date switch and the
// two later parts are never reached.
TEST(ReceiptParts, ThreePartPicturesStopAtAnUnreadableFileLeavingLaterPartsAsDesigned) {
    QTemporaryDir dir;
    const QString pic = picture_file(dir, "p.png");
    Report r = three_parts();
    const ReceiptContext cx{
        school({{"print_select", u("3")}, {"mast_pic1", pic}, {"mast_pic2", pic}, {"mast_pic3", dir.filePath("gone.png")}}),
        u("108/12/31"), 1};
    ReceiptSetup s(r, cx);
    s.three_part_marks(three_part_marks(true));
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.error(), u("找不到檔案 ") + dir.filePath("gone.png"));
    EXPECT_FALSE(r.find("Image1")->picture.isNull());
    EXPECT_FALSE(r.find("Image2")->picture.isNull());
    EXPECT_TRUE(r.find("Image3")->picture.isNull());
    for (const char* n : {"Label34", "Label35", "Label36"}) EXPECT_FALSE(r.find(n)->visible) << n;
    for (const char* n : {"Line28", "Label37", "Label38", "Line58", "Label51", "Label78", "Line100"})
        EXPECT_TRUE(r.find(n)->visible) << n;
    // Still hidden as in the design although the switch is 1, because the set-up ended before the
    // date step.
    EXPECT_FALSE(r.find("Text118")->visible);
}

namespace {

// f closes when the function returns, which flushes the text to disk, so the loader can read the
// complete file by the returned path.
QString write_file(const QTemporaryDir& dir, const char* name, const char* text) {
    QFile f(dir.filePath(QLatin1String(name)));
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return f.fileName();
}

}  // namespace

// A control with a "part2" name is repeated under that name, moved by the offset; Line20 has none
// and appears once. An entry under "given" replaces the moved position with its own numbers, for
// controls that do not sit exactly one offset away: Label17 would land at 6012, 672 but is given
// 6036, 648.
TEST(ReportLayoutRepeat, LaterPartIsTheFirstMovedUnderItsOwnNamesButForWhatIsGivenWhole) {
    QTemporaryDir dir;
    const QString path = write_file(dir, "r.json", R"({"name": "R", "width": 11377, "rows": "section",
        "section": {"height": 8100, "controls": [
          {"kind": "label", "name": "Label1", "left": 552, "top": 660, "width": 3936, "height": 240,
           "font": {"size": 10.5}, "align": "center", "form": "blank", "part2": "Label17"},
          {"kind": "text", "name": "Text1", "left": 252, "top": 1464, "width": 900, "height": 228, "field": "Grade_name",
           "align": "right", "form": "overlay", "part2": "Text39"},
          {"kind": "line", "name": "Line19", "left": 5292, "top": 2400, "width": 0, "height": 4620, "form": "blank", "part2": "Line54"},
          {"kind": "line", "name": "Line20", "left": 5424, "top": 156, "width": 0, "height": 7590, "style": "dot", "form": "both"}]},
        "repeat": {"key": "part2", "offset": [5460, 12], "given": [
          {"name": "Label17", "left": 6036, "top": 648, "width": 3936, "height": 252},
          {"name": "Line54", "left": 10752, "top": 2400, "width": 0, "height": 4620}]}})");
    auto l = load_layout(path);
    ASSERT_TRUE(l) << l.outcome().description.toStdString();
    QStringList names;
    for (const Control& c : l->detail.controls) names << c.name;
    // The copies follow after the originals, in the originals' order; the indexes 4 to 6 used
    // below rely on it.
    EXPECT_EQ(names, QStringList({"Label1", "Text1", "Line19", "Line20", "Label17", "Text39", "Line54"}));
    const Control& text39 = l->detail.controls[5];
    // The offset applied: 252 + 5460 = 5712 and 1464 + 12 = 1476, with the size unchanged.
    EXPECT_EQ(text39.rect(), QRect(5712, 1476, 900, 228));
    EXPECT_EQ(text39.field, "Grade_name");
    EXPECT_EQ(text39.align, HAlign::Right);
    EXPECT_EQ(text39.form, "overlay");
    const Control& label17 = l->detail.controls[4];
    EXPECT_EQ(label17.rect(), QRect(6036, 648, 3936, 252));
    EXPECT_EQ(label17.font.size, 10.5);  // what the given entry leaves out stays the counterpart's
    EXPECT_EQ(label17.align, HAlign::Center);
    const Control& line54 = l->detail.controls[6];
    // Given at top 2400, where the offset would have made 2412. The end point follows from the
    // size: 10752 + 0 and 2400 + 4620 = 7020.
    EXPECT_EQ(QLine(line54.x1, line54.y1, line54.x2, line54.y2), QLine(10752, 2400, 10752, 7020));

    // A given control without a counterpart, or a repeated name that already
    // stands, is a broken file.
    const auto orphan = load_layout(write_file(dir, "orphan.json", R"({"section": {"controls": [
          {"kind": "label", "name": "A", "part2": "B"}]},
        "repeat": {"key": "part2", "offset": [1, 1], "given": [{"name": "C", "top": 1}]}})"));
    // "C" matches no repeated name, since the only one is B, and the message must name the
    // culprit.
    EXPECT_FALSE(orphan);
    EXPECT_TRUE(orphan.outcome().description.contains("C"));
    const auto twice = load_layout(write_file(dir, "twice.json", R"({"section": {"controls": [
          {"kind": "label", "name": "A", "part2": "B"}, {"kind": "label", "name": "B"}]},
        "repeat": {"key": "part2", "offset": [1, 1]}})"));
    // A would be repeated as B while the section already has its own B; two controls of one name
    // could not be told apart by name.
    EXPECT_FALSE(twice);
    EXPECT_TRUE(twice.outcome().description.contains("B"));
}
