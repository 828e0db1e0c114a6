// The rules of itemized receipts, which print their receipts in pairs (group 1
// left, group 2 right): signatories of every receipt at once, with the second
// set on the receipts and aspects marked for it, seal boxes at each receipt's
// top, titles and the two group titles; and the loader's list of repeated blocks.
#include "report/forms/receipt_setup.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace kiv::report;
using namespace kiv::report::forms;

namespace {

// Test strings hold Chinese text as UTF-8 bytes, so they are decoded explicitly; expected and
// actual captions then compare as the same QString.
QString u(const char* s) { return QString::fromUtf8(s); }

// Joins a prefix and a number into a control name: n("Name", 31) gives "Name31".
QString n(const char* prefix, int number) { return QLatin1String(prefix) + QString::number(number); }

// Receipt k (0 to 3) of a sheet of two parts: its controls numbered from k * 10.
ItemizedReceipt receipt(int k) {
    // The numbering lets a test name a control directly: receipt 3 starts at 30, so its names are
    // Name31 to Name33, its pictures Image31 to Image33 and its stamp picture Image34.
    const int b = k * 10;
    ItemizedReceipt r;
    r.names = {n("Name", b + 1), n("Name", b + 2), n("Name", b + 3)};
    r.pictures = {n("Image", b + 1), n("Image", b + 2), n("Image", b + 3)};
    r.stamp_picture = n("Image", b + 4);
    r.stamp_box = {n("Line", b + 1), n("Line", b + 2), n("Box", b + 1)};
    r.stamp_date = {n("Date", b + 1), n("Payday", b + 1)};
    // Receipts 0 and 1 share the upper row and receipts 2 and 3 the lower one, so a pair has one
    // seal top. Any k above 3 also gets the lower value.
    r.seal_top = k < 2 ? 7160 : 15540;
    // Titles are optional in the struct but set here for every receipt, because layout_for and the
    // titles test dereference them without asking.
    r.titles = std::array<QString, 3>{n("Title", b + 1), n("Title", b + 2), n("Title", b + 3)};
    return r;
}

// Builds the receipts in order and marks them only once the list is complete, since the second-set
// marks follow from a receipt's position in it.
QList<ItemizedReceipt> sheet(int receipts = 4) {
    QList<ItemizedReceipt> out;
    for (int k = 0; k < receipts; ++k) out << receipt(k);
    choose_second_set(out);
    return out;
}

// Builds a report that holds every control the receipts name, plus four group labels. All share
// one rectangle and the caption "design", so a test can tell at once whether the setup moved or
// rewrote a control.
Report layout_for(const QList<ItemizedReceipt>& receipts) {
    Layout l;
    l.name = QStringLiteral("Itemized");
    auto add = [&](Kind kind, const QString& name, bool visible = true) {
        Control c;
        c.kind = kind;
        c.name = name;
        c.caption = QStringLiteral("design");
        c.left = 768;
        c.top = 7368;
        c.width = 1020;
        c.height = 270;
        c.visible = visible;
        l.detail.controls << c;
    };
    for (const ItemizedReceipt& r : receipts) {
        for (const QString& c : r.names) add(Kind::Label, c);
        for (const QString& c : r.pictures) add(Kind::Image, c);
        add(Kind::Image, r.stamp_picture);
        // The stamp box mixes kinds: names that start with "Line" become lines, and the remaining
        // "Box" name becomes a label.
        for (const QString& c : r.stamp_box) add(c.startsWith(QLatin1String("Line")) ? Kind::Line : Kind::Label, c);
        add(Kind::Label, r.stamp_date.date_label);
        // The payday field starts hidden, so finding it visible later proves that the setup
        // switched it on.
        add(Kind::TextBox, r.stamp_date.field, false);
        for (const QString& c : *r.titles) add(Kind::Label, c);
    }
    add(Kind::Label, QStringLiteral("Group1"));
    add(Kind::Label, QStringLiteral("Group2"));
    add(Kind::Label, QStringLiteral("Group3"));
    add(Kind::Label, QStringLiteral("Group4"));
    return Report(l);
}

// Returns a full school row in names mode with the second set off and no picture paths. Entries in
// over replace the defaults key by key, so a test states only the columns it cares about.
QVariantMap school(const QVariantMap& over = {}) {
    // The defaults cover the awkward values on purpose: padded text in mast1, empty text in mast2,
    // Null in mast3 and blanks only in Mast12.
    QVariantMap s{{"print_select", u("1")}, {"Presidet", u("王大明")},    {"Treasure", u("李四")},
                  {"Cashier", u("陳小華")}, {"mast1", u(" 校長 ")},       {"mast2", u("")},
                  {"mast3", QVariant()},    {"IsUseSubTitle", false},     {"Mast11", u("董事長")},
                  {"Mast12", u("  ")},      {"Mast13", u("司庫")},        {"Mast11_Name", u("張三")},
                  {"Mast12_Name", u("")},   {"Mast13_Name", u("趙六七")}, {"mast_pic1", u("")},
                  {"mast_pic2", u("")},     {"mast_pic3", u("")},         {"mast_pic4", u("")},
                  {"Mast11_Pic", u("")},    {"Mast12_Pic", u("")},        {"Mast13_Pic", u("")}};
    for (auto it = over.cbegin(); it != over.cend(); ++it) s[it.key()] = it.value();
    return s;
}

// Collects three captions in label order, for comparison with a list in one step. Each label must
// exist in the report, as the result of find is dereferenced directly.
QStringList captions(const Report& r, const std::array<QString, 3>& labels) {
    QStringList out;
    for (const QString& l : labels) out << r.find(l)->caption;
    return out;
}

// Writes a small picture in one colour and returns its path. PNG is lossless, so the exact colour
// can be read back to tell which file was loaded. The file lasts only as long as dir does.
QString picture_file(const QTemporaryDir& dir, const QString& name, QColor colour) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    img.save(path);
    return path;
}

}  // namespace

// Each mark is the pair second_names, second_pictures. Index 0 has neither, odd indexes have both,
// and the later even indexes have the names alone. Six receipts show that the pattern goes on past
// one sheet of four.
TEST(ItemizedReceipts, TheSecondSetStandsOnEveryReceiptButTheFirstAndItsPicturesOnGroupTwoOnly) {
    const QList<ItemizedReceipt> six = sheet(6);
    QList<std::pair<bool, bool>> marks;
    for (const ItemizedReceipt& r : six) marks << std::pair{r.second_names, r.second_pictures};
    EXPECT_EQ(marks, (QList<std::pair<bool, bool>>{
                         {false, false}, {true, true}, {true, false}, {true, true}, {true, false}, {true, true}}));
}

// Runs both text modes against false, true and Null in IsUseSubTitle, and checks that the pictures
// stay hidden while the stamp box is shown.
TEST(ItemizedReceipts, NamesAndSealsFollowTheSecondSetByTheirOwnTest) {
    const QList<ItemizedReceipt> receipts = sheet();
    const QStringList first_names = {u("王大明"), u("李四"), u("陳小華")};
    const QStringList second_names = {u("張三"), u(""), u("趙六七")};
    // Seal texts rearrange the name. Three characters become third, first, 印, second, so 王大明 gives
    // 明王印大; two characters are split by a carriage return; an empty name stays empty.
    const QStringList first_seals = {u("明王印大"), u("李\r四"), u("華陳印小")};
    const QStringList second_seals = {u("張\r三"), u(""), u("七趙印六")};
    // Seal texts take the second set only when IsUseSubTitle is true; names
    // whenever it is not false, so a Null splits the two modes.
    struct Case {
        const char* mode;
        QVariant sub;
        QStringList first, others;
    };
    // The padded " 2 " must select the same mode as "2", so the row also covers trimming of
    // print_select.
    const QList<Case> cases = {
        {"1", false, first_names, first_names},       {"1", true, first_names, second_names},
        {"1", QVariant(), first_names, second_names}, {" 2 ", false, first_seals, first_seals},
        {"2", true, first_seals, second_seals},       {"2", QVariant(), first_seals, first_seals},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.sub.toString().toStdString());
        // A new report for each case keeps captions from one mode from leaking into the next.
        Report r = layout_for(receipts);
        const ReceiptContext cx{school({{"print_select", u(c.mode)}, {"IsUseSubTitle", c.sub}}), {}};
        ReceiptSetup s(r, cx);
        s.itemized_marks(receipts);
        ASSERT_FALSE(s.failed());
        EXPECT_EQ(captions(r, receipts[0].names), c.first);
        // Receipt 2 belongs with the others here although it sits in group 1: text follows
        // second_names, which it has, and not second_pictures, which it lacks.
        for (int k = 1; k < 4; ++k) EXPECT_EQ(captions(r, receipts[k].names), c.others) << k;
        for (const ItemizedReceipt& rc : receipts) {
            for (const QString& image : rc.pictures) EXPECT_FALSE(r.find(image)->visible) << image.toStdString();
            EXPECT_FALSE(r.find(rc.stamp_picture)->visible);
            for (const QString& box : rc.stamp_box) EXPECT_TRUE(r.find(box)->visible);
        }
    }
}

// Covers the geometry and colours of the seal boxes, then the switch between the date label and
// the payday field.
TEST(ItemizedReceipts, SealBoxesStandAtTheirReceiptsTopAndTheStampsShowTheDebitDateOnRequest) {
    const QList<ItemizedReceipt> receipts = sheet();
    // The value goes in as the third member of the context: 0 keeps the date label, 1 shows the
    // payday field in its place.
    for (const int pay_date : {0, 1}) {
        Report r = layout_for(receipts);
        const ReceiptContext cx{school({{"print_select", u("2")}}), {}, pay_date};
        ReceiptSetup s(r, cx);
        s.itemized_marks(receipts);
        for (const ItemizedReceipt& rc : receipts) {
            for (const QString& name : rc.names) {
                const Control& c = *r.find(name);
                // Only the left edge survives from the layout. The top moves from 7368 to the
                // receipt's seal_top, and the size changes from 1020 by 270 to 672 by 594.
                EXPECT_EQ(c.rect(), QRect(768, rc.seal_top, 672, 594)) << name.toStdString();
                EXPECT_EQ(c.border_style, 1);
                EXPECT_EQ(c.border_color, QColor(255, 0, 0));
                EXPECT_EQ(c.font.color, QColor(255, 0, 0));
            }
            // Exactly one of the two is visible in either case, so they can occupy the same place.
            EXPECT_EQ(r.find(rc.stamp_date.date_label)->visible, pay_date == 0);
            EXPECT_EQ(r.find(rc.stamp_date.field)->visible, pay_date == 1);
        }
    }
    // Names mode switches the stamps the same way and leaves the labels as laid out.
    Report names = layout_for(receipts);
    const ReceiptContext cx{school(), {}, 1};
    ReceiptSetup s(names, cx);
    s.itemized_marks(receipts);
    // Name31 is on the lower row, where a seal box would stand at 15540; the unchanged 7368 shows
    // that names mode does not apply seal_top.
    EXPECT_EQ(names.find("Name31")->rect(), QRect(768, 7368, 1020, 270));
    EXPECT_EQ(names.find("Name31")->border_style, 0);
    EXPECT_FALSE(names.find("Date31")->visible);
    EXPECT_TRUE(names.find("Payday31")->visible);
}

// Runs picture mode four times: all files present, second set off, one file missing, and columns
// without a path.
TEST(ItemizedReceipts, PicturesLoadPairByPairWithTheSecondSetOnGroupTwoAndStopAtAnUnreadableFile) {
    QTemporaryDir dir;
    QVariantMap pics{{"print_select", u(" 3")}, {"IsUseSubTitle", QVariant()}};
    // Each file's red value is its identity: 1 to 4 for the first set and the stamp, 11 to 13 for
    // the second set. A test can then read from a pixel which column a control was filled from.
    const QList<std::pair<const char*, QColor>> files = {{"mast_pic1", QColor(1, 0, 0)},   {"mast_pic2", QColor(2, 0, 0)},
                                                         {"mast_pic3", QColor(3, 0, 0)},   {"mast_pic4", QColor(4, 0, 0)},
                                                         {"Mast11_Pic", QColor(11, 0, 0)}, {"Mast12_Pic", QColor(12, 0, 0)},
                                                         {"Mast13_Pic", QColor(13, 0, 0)}};
    for (const auto& [column, colour] : files) pics[QLatin1String(column)] = picture_file(dir, QLatin1String(column), colour);
    const QList<ItemizedReceipt> receipts = sheet();
    // Returns the identity of the loaded picture, or -1 when there is none. A red value lies
    // between 0 and 255, so -1 cannot be mistaken for a picture.
    const auto red_of = [](const Report& r, const QString& image) {
        const QImage& p = r.find(image)->picture;
        return p.isNull() ? -1 : qRed(p.pixel(0, 0));
    };
    {
        Report r = layout_for(receipts);
        const ReceiptContext cx{school(pics), {}, 1};
        ReceiptSetup s(r, cx);
        s.itemized_marks(receipts);
        ASSERT_FALSE(s.failed()) << s.error().toStdString();
        // A Null IsUseSubTitle is not false: the group-2 receipts take the second set.
        for (int k = 0; k < 4; ++k) {
            // Odd k is group 2 and expects 11 to 13; even k expects 1 to 3. Receipt 2 therefore
            // shows first-set pictures, although in the text modes its names come from the second
            // set.
            const int base = k % 2 == 1 ? 11 : 1;
            for (int i = 0; i < 3; ++i) EXPECT_EQ(red_of(r, receipts[k].pictures[i]), base + i) << k << " " << i;
            // The stamp has no second-set version: mast_pic4 serves all four receipts.
            EXPECT_EQ(red_of(r, receipts[k].stamp_picture), 4);
            for (const QString& c : receipts[k].names) EXPECT_FALSE(r.find(c)->visible);
            for (const QString& c : receipts[k].stamp_box) EXPECT_FALSE(r.find(c)->visible);
            // No date in the stamp's place, whatever the debit-date switch says.
            EXPECT_FALSE(r.find(receipts[k].stamp_date.field)->visible);
        }
    }
    {
        // The second set is off: group 2 repeats the first set, and its missing files are never read.
        QVariantMap off = pics;
        off["IsUseSubTitle"] = false;
        // This path is never created, so the run could not succeed if the column were read while
        // the second set is off.
        off["Mast12_Pic"] = dir.filePath("gone.png");
        Report r = layout_for(receipts);
        const ReceiptContext cx{school(off), {}};
        ReceiptSetup s(r, cx);
        s.itemized_marks(receipts);
        EXPECT_FALSE(s.failed());
        // Image12 is the second picture of receipt 1. It shows 2 from mast_pic2, where the second
        // set would have given 12.
        EXPECT_EQ(red_of(r, "Image12"), 2);
    }
    {
        // Left signatures, left stamp, right stamp, right signatures: a missing
        // second-set file stops after receipt 2's stamp.
        QVariantMap broken = pics;
        broken["IsUseSubTitle"] = true;
        broken["Mast12_Pic"] = dir.filePath("gone.png");
        Report r = layout_for(receipts);
        const ReceiptContext cx{school(broken), {}};
        ReceiptSetup s(r, cx);
        s.itemized_marks(receipts);
        // Called after the failure on purpose: it must leave the titles alone, which the check on
        // Title1 below confirms.
        s.itemized_titles(receipts);
        ASSERT_TRUE(s.failed());
        EXPECT_EQ(s.error(), u("找不到檔案 ") + dir.filePath("gone.png"));
        // Image11 is loaded too, because Mast11_Pic exists and comes before the missing Mast12_Pic
        // among the right-hand signatures.
        for (const char* loaded : {"Image1", "Image3", "Image4", "Image14", "Image11"})
            EXPECT_NE(red_of(r, QLatin1String(loaded)), -1) << loaded;
        // Image12 is the one that failed and Image13 follows it; the names from Image21 on belong
        // to the second pair, which was not started.
        for (const char* not_yet : {"Image12", "Image13", "Image21", "Image24", "Image31"})
            EXPECT_EQ(red_of(r, QLatin1String(not_yet)), -1) << not_yet;
        EXPECT_EQ(r.find("Title1")->caption, u("design"));  // nothing after the failure
    }
    {
        // An empty or Null column is an empty picture, not an error.
        QVariantMap empty = pics;
        // The two columns differ on purpose, one empty text and one Null, since both must count as
        // having no picture.
        empty["mast_pic4"] = u("");
        empty["mast_pic2"] = QVariant();
        Report r = layout_for(receipts);
        const ReceiptContext cx{school(empty), {}};
        ReceiptSetup s(r, cx);
        s.itemized_marks(receipts);
        EXPECT_FALSE(s.failed());
        // Image34 is receipt 3's stamp, from mast_pic4, and Image22 is receipt 2's second
        // signature, from mast_pic2. Image31 still loads 11, so the run went on past both gaps.
        EXPECT_EQ(red_of(r, "Image34"), -1);
        EXPECT_EQ(red_of(r, "Image22"), -1);
        EXPECT_EQ(red_of(r, "Image31"), 11);
        // An empty picture control stays visible; it is not hidden as it is in the text modes.
        EXPECT_TRUE(r.find("Image34")->visible);
    }
}

// A title is trimmed, and one with nothing left becomes a single space. So " 校長 " gives 校長, while
// the empty mast2, the Null mast3 and the blank Mast12 each give " ".
TEST(ItemizedReceipts, TitlesAreBareAndTheOtherReceiptsCopyThemOrTakeTheSecondSet) {
    const QList<ItemizedReceipt> receipts = sheet();
    for (const QVariant& sub : {QVariant(false), QVariant(true), QVariant()}) {
        SCOPED_TRACE(sub.toString().toStdString());
        Report r = layout_for(receipts);
        const ReceiptContext cx{school({{"IsUseSubTitle", sub}}), {}};
        ReceiptSetup s(r, cx);
        s.itemized_titles(receipts);
        EXPECT_EQ(captions(r, *receipts[0].titles), (QStringList{u("校長"), u(" "), u(" ")}));
        // Null goes with true here, as it does for names: only an explicit false makes the other
        // receipts repeat the first one's titles.
        const QStringList others =
            sub == QVariant(false) ? QStringList{u("校長"), u(" "), u(" ")} : QStringList{u("董事長"), u(" "), u("司庫")};
        for (int k = 1; k < 4; ++k) EXPECT_EQ(captions(r, *receipts[k].titles), others) << k;
    }
}

// An empty group title stays empty, unlike a receipt title, which becomes a single space.
TEST(ItemizedReceipts, GroupTitlesAreTheTrimmedTextsOfTheirGroup) {
    Report r = layout_for(sheet());
    ReceiptContext cx{school(), {}};
    // The band titles are set before the setup is built from the context.
    cx.band_title1 = u("  代辦費收據 ");
    cx.band_title2 = u("");
    ReceiptSetup s(r, cx);
    s.group_titles({"Group1", "Group3"}, {"Group2", "Group4"});
    for (const char* g : {"Group1", "Group3"}) EXPECT_EQ(r.find(g)->caption, u("代辦費收據"));
    for (const char* g : {"Group2", "Group4"}) EXPECT_EQ(r.find(g)->caption, u(""));
}

namespace {

// Writes a text file and returns its path. The QFile closes as the function returns, so the whole
// content is on disk before the caller loads it.
QString write_file(const QTemporaryDir& dir, const char* name, const char* text) {
    QFile f(dir.filePath(QLatin1String(name)));
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return f.fileName();
}

}  // namespace

// A control takes part in a block only if it has that block's key, whose value is the copy's name.
// Offsets count from the first part, and a "given" entry overrides single properties of a copy.
TEST(ReportLayoutRepeat, AListOfBlocksRepeatsTheFirstPartForEachLaterPart) {
    QTemporaryDir dir;
    const QString path = write_file(dir, "r.json", R"({"name": "R", "section": {"height": 16380, "controls": [
          {"kind": "text", "name": "Text5", "left": 1836, "top": 2436, "width": 2592, "height": 204, "field": "StotalName1",
           "part2": "Text43", "part3": "Text80", "part4": "Text116"},
          {"kind": "label", "name": "Label11", "left": 1464, "top": 168, "width": 1800, "height": 264, "part2": "Label27",
           "part3": "Label69"},
          {"kind": "line", "name": "Line20", "left": 5424, "top": 156, "width": 6, "height": 8394}]},
        "repeat": [
          {"key": "part2", "offset": [5460, 12], "given": [{"name": "Text43", "field": "StotalName2"}]},
          {"key": "part3", "offset": [12, 8385]},
          {"key": "part4", "offset": [5472, 8394], "given": [{"name": "Text116", "field": "StotalName2"}]}]})");
    auto l = load_layout(path);
    ASSERT_TRUE(l) << l.outcome().description.toStdString();
    QStringList names;
    for (const Control& c : l->detail.controls) names << c.name;
    // The first part comes first, then the blocks in list order, each in the order of its sources.
    // Line20 has no part key and appears once; Label11 has no part4, so the last block holds
    // Text116 alone.
    EXPECT_EQ(names, QStringList({"Text5", "Label11", "Line20", "Text43", "Label27", "Text80", "Label69", "Text116"}));
    EXPECT_EQ(l->detail.controls[3].field, "StotalName2");
    // part3 gives no override for Text80, so it keeps the field of its source, Text5.
    EXPECT_EQ(l->detail.controls[5].field, "StotalName1");
    // Text5 stands at 1836, 2436. Adding 12 and 8385 gives 1848, 10821; adding part4's 5472 and
    // 8394 gives 7308, 10830. The size is copied unchanged.
    EXPECT_EQ(l->detail.controls[5].rect(), QRect(1848, 10821, 2592, 204));
    EXPECT_EQ(l->detail.controls[7].rect(), QRect(7308, 10830, 2592, 204));
    EXPECT_EQ(l->detail.controls[7].field, "StotalName2");
    // A later block may not bring a name an earlier one already placed.
    const auto twice = load_layout(write_file(dir, "twice.json", R"({"section": {"controls": [
          {"kind": "label", "name": "A", "part2": "B", "part3": "B"}]},
        "repeat": [{"key": "part2", "offset": [1, 1]}, {"key": "part3", "offset": [2, 2]}]})"));
    EXPECT_FALSE(twice);
    // The message must contain the repeated name, so that whoever edits the layout can find it.
    EXPECT_TRUE(twice.outcome().description.contains("B"));
}
