/*
 * Opens the one-part cash receipt in its three layouts, plain paper, blank form and overlay, and
 * checks both what stands in the layout and what comes out on the pages. The tests build a
 * settings map, hand it with a layout name to the opening helper, and get back a report whose
 * captions, seals and pictures are already set from those settings. Some then run it on data rows
 * and read the printed items. No state passes from one test to the next.
 */
#include "report/forms/cash_receipts.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::report::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Entries in `more` win over the defaults, because QVariantMap::insert replaces the value of a key
// already there. The odd defaults are inputs in their own right: the blanks around 王大明 have to be
// gone from Label34, and the null mast3 has to come out as 出納組長： in Label32.
QVariantMap school(QVariantMap more = {}) {
    QVariantMap s{{QStringLiteral("SchName"), u("測試國民小學")},
                  {QStringLiteral("Annual"), QStringLiteral("113")},
                  {QStringLiteral("Term"), u("一")},
                  {QStringLiteral("PayBasis"), u("依教育部函辦理")},
                  {QStringLiteral("print_select"), QStringLiteral("1")},
                  {QStringLiteral("Presidet"), u(" 王大明 ")},
                  {QStringLiteral("Treasure"), u("李四")},
                  {QStringLiteral("Cashier"), u("張三豐四")},
                  {QStringLiteral("mast1"), QString()},
                  {QStringLiteral("mast2"), u(" 組長 ")},
                  {QStringLiteral("mast3"), QVariant()}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) s.insert(it.key(), it.value());
    return s;
}

// A layout that fails to open is recorded as a failure and an empty report comes back, since
// gtest's fatal ASSERT macros can't be used in a function that returns a value.
report::Report open(const char* name, const QVariantMap& s) {
    const auto r = open_cash_receipt(QLatin1String(name), s).report;
    EXPECT_TRUE(r.ok()) << r.outcome().description.toStdString();
    return r ? *r : report::Report(report::Layout{});
}

QSet<QString> names(const report::Report& r) {
    QSet<QString> n;
    for (const report::Control& c : r.layout().detail.controls) n << c.name;
    return n;
}

}  // namespace

TEST(Kiv4200Receipts, PlainPaperHoldsTheFormAndTheDataUnderOneName) {
    const report::Report r1 = open("Kiv4200R1", school());
    const report::Report r2 = open("Kiv4200R2", school());
    const report::Report r3 = open("Kiv4200R3", school());
    EXPECT_EQ(r1.layout().detail.controls.size(), 106);
    EXPECT_EQ(r2.layout().detail.controls.size(), 46);
    EXPECT_EQ(r3.layout().detail.controls.size(), 58);
    // The two layouts may not share a name, and the counts bear this out: 46 on the blank form and
    // 58 on the overlay make 104, and Label17 and Label18, added below, bring it to the 106 of the
    // plain paper.
    EXPECT_TRUE(names(r2).intersect(names(r3)).isEmpty());
    QSet<QString> both = names(r2) + names(r3);
    both << QStringLiteral("Label17") << QStringLiteral("Label18");
    EXPECT_EQ(both, names(r1));
    // The overlay falls on the blank form's fields: the same layout frame and section.
    EXPECT_EQ(r2.layout().width, r3.layout().width);
    EXPECT_EQ(r2.layout().margin_left, r3.layout().margin_left);
    EXPECT_EQ(r2.layout().margin_top, r3.layout().margin_top);
    EXPECT_EQ(r2.layout().detail.height, 8100);
    // R1's own offsets.
    EXPECT_EQ(r1.find(QStringLiteral("Image4"))->rect(), QRect(8685, 4425, 1470, 1425));
    EXPECT_EQ(r3.find(QStringLiteral("Image4"))->rect(), QRect(8670, 4425, 1500, 1410));
    EXPECT_EQ(r1.find(QStringLiteral("Text3"))->rect(), r3.find(QStringLiteral("Text3"))->rect());
}

TEST(Kiv4200Receipts, TitlesNamesAndDatesOfThePlainReceipt) {
    report::Report r1 = open("Kiv4200R1", school());
    EXPECT_EQ(r1.find(QStringLiteral("Label30"))->caption, u("校長:"));
    EXPECT_EQ(r1.find(QStringLiteral("Label31"))->caption, u("組長: "));
    EXPECT_EQ(r1.find(QStringLiteral("Label32"))->caption, u("出納組長："));
    EXPECT_EQ(r1.find(QStringLiteral("Label34"))->caption, u("王大明"));
    EXPECT_FALSE(r1.find(QStringLiteral("Image1"))->visible);
    EXPECT_EQ(r1.find(QStringLiteral("Label1"))->caption, u("測試國民小學"));
    EXPECT_EQ(r1.find(QStringLiteral("Label37"))->caption, u("測試國民小學"));

    QVariantMap row{{QStringLiteral("PayDay"), QDate(2013, 6, 5)},
                    {QStringLiteral("Grade_name"), u("幼小(向日葵班)")},
                    {QStringLiteral("Clsid_name"), QStringLiteral("3")},
                    {QStringLiteral("Seatno"), 7},
                    {QStringLiteral("Stdname"), u("王小明")},
                    {QStringLiteral("ItemName1"), u("學費")},
                    {QStringLiteral("ItemAmt1"), 12345},
                    {QStringLiteral("Totalamt"), 12345},
                    {QStringLiteral("autonum"), QStringLiteral("A 00001")}};
    const report::Document doc = r1.run({row, row, row});
    ASSERT_EQ(doc.pages.size(), 2);  // two receipts to a sheet
    const report::Page& p = doc.pages[0];
    // Years print in the Republic of China calendar, 1911 less than the Western one: 2013 gives
    // 102. The one PayDay value feeds two formats, the long one unpadded, the short one with
    // two-digit month and day.
    EXPECT_EQ(p.find(QStringLiteral("Text26"))->text(), u("102 年 6 月 5 日"));
    EXPECT_EQ(p.find(QStringLiteral("Text30"))->text(), QStringLiteral("102-06-05"));
    EXPECT_EQ(p.find(QStringLiteral("Text2"))->text(), QStringLiteral("03"));
    EXPECT_EQ(p.find(QStringLiteral("Text3"))->text(), QStringLiteral("07"));
    EXPECT_EQ(p.find(QStringLiteral("Text7"))->text(), QStringLiteral("12,345"));
    EXPECT_EQ(p.find(QStringLiteral("Label17"))->text(), u("代收款收費項目"));
}

TEST(Kiv4200Receipts, SignatoriesPrintAsSealsOrPictures) {
    report::Report seals = open("Kiv4200R3", school({{QStringLiteral("print_select"), QStringLiteral("2")}}));
    // A seal is read down the right column first, then the left. 王大明 has three characters, so 印
    // fills the fourth place; 王大 on the right and 明印 on the left, written row by row, give 明王印大.
    // Two characters stand one above the other, split by a carriage return.
    const struct {
        const char* label;
        int left;
        const char* text;
    } stamps[] = {{"Label34", 1632, "明王印大"}, {"Label35", 4644, "李\r四"}, {"Label36", 7896, "豐張四三"}};
    for (const auto& s : stamps) {
        const report::Control* c = seals.find(QLatin1String(s.label));
        EXPECT_EQ(c->caption, u(s.text));
        EXPECT_EQ(c->rect(), QRect(s.left, 7140, 588, 588));
        EXPECT_EQ(c->border_style, 1);
        EXPECT_EQ(c->font.color, QColor(255, 0, 0));
        EXPECT_EQ(c->align, report::HAlign::Center);
    }
    EXPECT_TRUE(seals.find(QStringLiteral("Line28"))->visible);

    QTemporaryDir dir;
    const QString pic = dir.filePath(QStringLiteral("seal.png"));
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(pic));
    // The second path names no file while the third is good, so an empty Image3 shows that set-up
    // stopped at the second, not that its own file was bad. The blanks around the 3 don't keep
    // picture mode from being chosen.
    report::Report pictures =
        open("Kiv4200R1", school({{QStringLiteral("print_select"), QStringLiteral(" 3 ")},
                                  {QStringLiteral("mast_pic1"), pic},
                                  {QStringLiteral("mast_pic2"), dir.filePath(QStringLiteral("missing.png"))},
                                  {QStringLiteral("mast_pic3"), pic},
                                  {QStringLiteral("mast_pic4"), pic}}));
    EXPECT_FALSE(pictures.find(QStringLiteral("Label34"))->visible);
    EXPECT_FALSE(pictures.find(QStringLiteral("Label37"))->visible);
    EXPECT_FALSE(pictures.find(QStringLiteral("Line31"))->visible);
    EXPECT_TRUE(pictures.find(QStringLiteral("Text30"))->visible);
    EXPECT_FALSE(pictures.find(QStringLiteral("Image1"))->picture.isNull());
    // The missing file stopped the set-up silently: later frames and the titles keep the layout's.
    EXPECT_TRUE(pictures.find(QStringLiteral("Image3"))->picture.isNull());
    EXPECT_EQ(pictures.find(QStringLiteral("Label32"))->caption, u("出納組長:"));
}

TEST(Kiv4200Receipts, BlankFormCarriesNoData) {
    report::Report r2 = open("Kiv4200R2", school());
    // The settings map doubles as the data row, so Annual is there to be printed, and the absence
    // of 113 below shows that the form doesn't print it. Two rows fill one sheet, hence the counts
    // of 2.
    const report::Document doc = r2.run({school(), school()});
    ASSERT_EQ(doc.pages.size(), 1);
    QStringList texts;
    for (const report::Item& i : doc.pages[0].items)
        if (i.kind == report::ItemKind::Text && !i.text().isEmpty()) texts << i.text();
    EXPECT_EQ(texts.count(u("現金收據")), 2);
    EXPECT_EQ(texts.count(u("測試國民小學")), 2);
    EXPECT_FALSE(texts.contains(QStringLiteral("113")));
    EXPECT_FALSE(texts.contains(u("收費章")));
    EXPECT_EQ(texts.count(u("組長: ")), 2);
}
