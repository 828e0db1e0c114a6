// The two-part receipt: plain paper, blank form and overlay.
#include "layouts_fixture.h"

#include "db/owner_only.h"
#include "report/painter.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::p2800;
using namespace kiv::p2800::layouts;

namespace {

// The second title is filled and the third is empty, while the first comes from the fixture's row.
// Entries in over replace any of them.
QVariantMap school(const QVariantMap& over = {}) {
    return school_row({{"Annual", u("093")}, {"mast2", u("會計主任")}, {"mast3", u("")}}, over);
}

QVariantMap receipt_row(int seat) {
    // 2004-05-10 is 093/05/10 in the Minguo calendar, four days after the collection date
    // 093/05/06 used below, so the two dates cannot be mistaken for each other.
    return student_row(seat, {{"payday", QDate(2004, 5, 10)},
                              {"Totalamt", 23456},
                              {"TotamtName", u("貳萬參仟肆佰伍拾陸")},
                              {"ItemName1", u("學費")},
                              {"ItemAmt1", 23456}});
}

}  // namespace

TEST(Kiv2800R4R6, PartTwoIsPartOneMovedAndTheHalvesSplitThePlainReceipt) {
    const ReceiptContext cx{school(), u("093/05/06")};
    const report::Report r4 = opened("Kiv2800R4", cx);
    const report::Report r5 = opened("Kiv2800R5", cx);
    const report::Report r6 = opened("Kiv2800R6", cx);
    EXPECT_EQ(r4.layout().detail.controls.size(), 219);
    EXPECT_EQ(r5.layout().detail.controls.size(), 97);
    EXPECT_EQ(r6.layout().detail.controls.size(), 123);
    EXPECT_EQ(names(r4).size(), 219);  // no name twice
    // Line20 is the one control that both form and overlay draw, which is why 97 + 123 = 220 is
    // one more than the plain receipt's 219.
    EXPECT_EQ(names(r5) & names(r6), QSet<QString>{"Line20"});
    EXPECT_EQ(names(r5) + names(r6), names(r4));
    EXPECT_EQ(r4.layout().width, 11377);
    EXPECT_EQ(r4.layout().detail.height, 8100);
    EXPECT_EQ(r5.layout().detail.height, 8085);
    EXPECT_EQ(r6.layout().detail.height, 8100);
    EXPECT_EQ(r4.layout().page_footer, 6);

    // Moved by the offset, given whole, and the halves' own places.
    EXPECT_EQ(r4.find("Text39")->rect(), QRect(5712, 1476, 900, 228));
    EXPECT_EQ(r4.find("Text39")->field, "Grade_name");
    // This is the place in names mode. Seal mode lifts the same box from 7416 to 7160, as the seal
    // test below expects.
    EXPECT_EQ(r4.find("Label50")->rect().topLeft(), QPoint(7740, 7416));
    EXPECT_EQ(r4.find("Label17")->rect(), QRect(6036, 648, 3936, 252));
    EXPECT_EQ(r4.find("Text78")->format, u("ee 年 m 月 d 日"));
    // The expression is false only if both boxes are hidden: without a debit date asked for,
    // neither part may show one.
    EXPECT_FALSE(r4.find("Text78")->visible || r4.find("Text79")->visible);
    EXPECT_EQ(r5.find("Label27")->rect(), QRect(6930, 285, 1800, 270));
    EXPECT_EQ(r6.find("Image8")->rect(), QRect(8595, 5565, 1470, 1380));
    // The overlay has to keep the plain receipt's place, or its data would miss the boxes of the
    // blank form.
    EXPECT_EQ(r6.find("Text7")->rect(), r4.find("Text7")->rect());
}

TEST(Kiv2800R4R6, TheCollectionDateReachesBothHeadsAndBothStamps) {
    for (const char* layout : {"Kiv2800R4", "Kiv2800R6"}) {
        SCOPED_TRACE(layout);
        const report::Report r = opened(layout, {school(), u("093/05/06")});
        // One date is written in two ways: the heads spell out year, month and day, and the stamps
        // join the same digits with dashes. Both keep the leading zeros of 093/05/06.
        EXPECT_EQ(caption(r, "Label12"), u("收款日期：093年05月06日"));
        EXPECT_EQ(caption(r, "Label29"), u("收款日期：093年05月06日"));
        EXPECT_EQ(caption(r, "Label38"), u("093-05-06"));
        EXPECT_EQ(caption(r, "Label53"), u("093-05-06"));
        EXPECT_EQ(caption(r, "Label20"), u("一"));
        EXPECT_EQ(caption(r, "Label18"), u("093"));
        EXPECT_EQ(caption(r, "Label52"), u("測試國民小學"));
        EXPECT_EQ(caption(r, "Label54"), u("收費章"));
        // The debit date instead, in both heads and both stamps.
        const report::Report d = opened(layout, {school(), u("093/05/06"), 1});
        for (const char* shown : {"Label56", "Text77", "Label57", "Text78", "Text118", "Text79"})
            EXPECT_TRUE(d.find(QLatin1String(shown))->visible) << shown;
        for (const char* hidden : {"Label12", "Label29", "Label38", "Label53"})
            EXPECT_FALSE(d.find(QLatin1String(hidden))->visible) << hidden;
    }
}

TEST(Kiv2800R4R6, TitlesPrintBareAndPartTwoTakesTheSecondSetWhenAsked) {
    const report::Report off = opened("Kiv2800R4", {school(), u("093/05/06")});
    EXPECT_EQ(caption(off, "Label30"), u("校長"));
    EXPECT_EQ(caption(off, "Label45"), u("校長"));
    // The third title is empty and prints as one space, on part two as well as on part one.
    EXPECT_EQ(caption(off, "Label47"), u(" "));
    EXPECT_EQ(caption(off, "Label17"), u("測試國民小學"));
    const report::Report on = opened("Kiv2800R4", {school({{"IsUseSubTitle", 1}}), u("093/05/06")});
    // Only part two (Label45 to Label47) changes to the second set; Label31 on part one keeps its
    // title from the first.
    EXPECT_EQ(caption(on, "Label45"), u("董事長"));
    EXPECT_EQ(caption(on, "Label46"), u(" "));
    EXPECT_EQ(caption(on, "Label31"), u("會計主任"));
    // Names mode: an empty second-set name prints nothing on part two only.
    EXPECT_EQ(caption(on, "Label50"), u(""));
    EXPECT_EQ(caption(on, "Label35"), u("李四"));
    EXPECT_EQ(caption(on, "Label49"), u("張三"));

    // The blank form: titles and school name only.
    const report::Report r5off = opened("Kiv2800R5", {school(), u("093/05/06")});
    // Each pair is a part two title and its part one counterpart. Without IsUseSubTitle they have
    // to agree, whatever the text is.
    for (const auto& [two, one] : {std::pair{"Label45", "Label30"}, {"Label46", "Label31"}, {"Label47", "Label32"}})
        EXPECT_EQ(caption(r5off, two), caption(r5off, one)) << two;
    EXPECT_EQ(caption(r5off, "Label17"), caption(r5off, "Label1"));
    // An empty and a null title of the second set are tried together, and both have to come out as
    // a single space.
    const report::Report r5on =
        opened("Kiv2800R5", {school({{"IsUseSubTitle", 1}, {"Mast12", u("")}, {"Mast13", QVariant()}}), u("093/05/06")});
    EXPECT_EQ((QStringList{caption(r5on, "Label45"), caption(r5on, "Label46"), caption(r5on, "Label47")}),
              (QStringList{u("董事長"), u(" "), u(" ")}));
}

TEST(Kiv2800R4R6, SealModeFramesSixRedBoxesOnOneLine) {
    // The boxes must be framed and placed alike whether part two shows the first or the second
    // set; only the seal texts depend on sub.
    for (const int sub : {0, 1}) {
        SCOPED_TRACE(sub);
        const report::Report r =
            opened("Kiv2800R4", {school({{"print_select", u("2")}, {"IsUseSubTitle", sub}}), u("093/05/06")});
        // Part two's boxes stand 5460 twips right of part one's: 768 + 5460 = 6228, 2280 + 5460 =
        // 7740 and 4020 + 5460 = 9480.
        const QList<QPair<const char*, int>> boxes = {{"Label34", 768},  {"Label35", 2280}, {"Label36", 4020},
                                                      {"Label49", 6228}, {"Label50", 7740}, {"Label51", 9480}};
        for (const auto& [name, left] : boxes) {
            const report::Control& c = *r.find(QLatin1String(name));
            EXPECT_EQ(c.rect(), QRect(left, 7160, 672, 594)) << name;
            EXPECT_EQ(c.border_style, 1);
            EXPECT_EQ(c.border_color, QColor(255, 0, 0));
        }
        // A seal reads down the right column, then down the left. A name of characters 1, 2, 3
        // gets 印 as its fourth, and the rows from left to right give 3, 1, 印, 2.
        EXPECT_EQ(caption(r, "Label34"), u("明王印大"));
        // A name of two characters gets no 印; a carriage return stacks the two instead.
        EXPECT_EQ(caption(r, "Label49"), sub ? u("張\r三") : u("明王印大"));
        EXPECT_EQ(caption(r, "Label51"), sub ? u("七趙印六") : u("華陳印小"));
    }
}

TEST(Kiv2800R4R6, PictureModeLoadsBothSetsAndTheStampTwice) {
    QTemporaryDir dir;
    // The same map feeds the school row and the expected paths below, so each image is compared
    // with exactly the file its column named.
    QVariantMap pics{{"print_select", u("3")}, {"IsUseSubTitle", 1}};
    for (const char* c : {"mast_pic1", "mast_pic2", "mast_pic3", "mast_pic4", "Mast11_Pic", "Mast12_Pic", "Mast13_Pic"})
        pics[QLatin1String(c)] = picture_file(dir, QLatin1String(c));
    for (const char* layout : {"Kiv2800R4", "Kiv2800R6"}) {
        SCOPED_TRACE(layout);
        // The debit date is asked for on purpose: picture mode has to hide its stamp boxes Text118
        // and Text79 too, because the picture takes the place of the whole stamp.
        const report::Report r = opened(layout, {school(pics), u("093/05/06"), 1});
        const QList<QPair<const char*, const char*>> loaded = {
            {"Image1", "mast_pic1"},  {"Image3", "mast_pic3"},  {"Image4", "mast_pic4"}, {"Image5", "Mast11_Pic"},
            {"Image6", "Mast12_Pic"}, {"Image7", "Mast13_Pic"}, {"Image8", "mast_pic4"}};
        for (const auto& [image, column] : loaded)
            EXPECT_EQ(r.find(QLatin1String(image))->picture_path, pics[QLatin1String(column)]) << image;
        for (const char* hidden : {"Label34", "Label51", "Line28", "Line66", "Label37", "Label54", "Text118", "Text79"})
            EXPECT_FALSE(r.find(QLatin1String(hidden))->visible) << hidden;
    }
}

TEST(Kiv2800R4R6, AMissingPictureIsToldThenTheReceiptsPrintAsFarAsTheSetUpGot) {
    QTemporaryDir dir;
    const QString pic = picture_file(dir, "p");
    const QString gone = dir.filePath("gone.png");
    // The third picture is missing while the fourth is there. If Image4 stays empty all the same,
    // the set-up stopped at the gap and did not merely skip one file.
    const ReceiptContext cx{
        school({{"print_select", u("3")}, {"mast_pic1", pic}, {"mast_pic2", pic}, {"mast_pic3", gone}, {"mast_pic4", pic}}),
        u("093/05/06")};
    // Unlike the overlay Kiv2800R3, which fails to open over a missing stamp, this layout opens
    // and hands the message back in inform.
    OpenedReceipt o = open_receipt("Kiv2800R4", cx);
    // The report is dereferenced below, so the test has to end here if there is none.
    ASSERT_TRUE(o.report) << o.report.outcome().description.toStdString();
    EXPECT_EQ(o.inform, u("找不到檔案 ") + gone);
    const report::Report& r = *o.report;
    EXPECT_FALSE(r.find("Image1")->picture.isNull());
    EXPECT_FALSE(r.find("Image2")->picture.isNull());
    for (const char* image : {"Image3", "Image4", "Image5", "Image6", "Image7", "Image8"})
        EXPECT_TRUE(r.find(QLatin1String(image))->picture.isNull()) << image;
    // These captions are filled in after the pictures, so the stop leaves them empty: titles,
    // school name, year, term and the copied dates.
    for (const char* empty : {"Label30", "Label31", "Label32", "Label17", "Label18", "Label20", "Label26", "Label29", "Label52",
                              "Label53", "Label45"})
        EXPECT_EQ(caption(r, empty), QString()) << empty;
    EXPECT_EQ(r.run({receipt_row(1)}).pages.size(), 1);
}

TEST(Kiv2800R4R6, FiveRowsMakeThreeSheetsAndTheOverlayFallsOnThePlainPlaces) {
    const ReceiptContext cx{school(), u("093/05/06")};
    const report::Report r4 = opened("Kiv2800R4", cx);
    QList<QVariantMap> rows;
    for (int seat = 1; seat <= 5; ++seat) rows << receipt_row(seat);
    const report::Document plain = r4.run(rows);
    // Two receipts go on a sheet, so five rows need two full sheets and a third with one receipt.
    EXPECT_EQ(plain.pages.size(), 3);
    const report::Page& first = plain.pages[0];
    EXPECT_EQ(first.find("Text42")->text(), u("王小明"));
    EXPECT_EQ(first.find("Text45")->text(), u("23,456"));
    EXPECT_EQ(first.find("Text7")->text(), u("23,456"));

    // The overlay's data on its stock: item boxes where plain paper prints them,
    // and the second receipt of the sheet 15 twips lower than on the blank
    // form, as the two sections' heights give.
    const report::Document over = opened("Kiv2800R6", cx).run({receipt_row(1), receipt_row(2)});
    const report::Document blank = opened("Kiv2800R5", cx).run({school(), school()});
    ASSERT_EQ(over.pages.size(), 1);
    ASSERT_EQ(blank.pages.size(), 1);
    for (const char* same : {"Text7", "Text45", "Text42", "Text64", "Label34", "Label49"})
        EXPECT_EQ(over.pages[0].find(QLatin1String(same))->rect, first.find(QLatin1String(same))->rect) << same;
    // Gives the top of every item of that name in the order of the page's items. A line is
    // measured by its first end point, anything else by its rectangle.
    auto tops = [](const report::Page& p, const char* name) {
        QList<double> t;
        for (const report::Item& it : p.items)
            if (it.name == QLatin1String(name)) t << (it.kind == report::ItemKind::Line ? it.line.y1() : it.rect.top());
        return t;
    };
    const QList<double> names = tops(over.pages[0], "Text42"), lines = tops(blank.pages[0], "Line60");
    // Both sizes are asserted first because the check below indexes the second entry of each list.
    ASSERT_EQ(names.size(), 2);
    ASSERT_EQ(lines.size(), 2);
    // The sections are 8100 and 8085 high, so the second name moves down 15 twips more than its
    // line and the distance between them shrinks by 15.
    EXPECT_NEAR((lines[1] - names[1]) - (lines[0] - names[0]), -15, 0.5);
}

// The overlay printed over its blank form on one sheet, for people to look at
// when KIV_RENDER_DIR is set.
TEST(Kiv2800R4R6, OverlayOverBlankFormPicture) {
    if (!qEnvironmentVariableIsSet("KIV_RENDER_DIR")) GTEST_SKIP() << "no picture asked for";
    // Seal mode puts the red boxes on the sheet as well, so their fit within the form can be
    // judged by eye.
    const ReceiptContext cx{school({{"print_select", u("2")}}), u("093/05/06")};
    const report::Document blank = opened("Kiv2800R5", cx).run({school(), school()});
    const report::Document over = opened("Kiv2800R6", cx).run({receipt_row(1), receipt_row(2)});
    // Form and overlay are rendered with the same last argument, so that their pixels fall on each
    // other.
    QImage sheet = report::render_page(blank, 0, 110);
    {
        QPainter p(&sheet);
        // White times any colour is that colour, so the overlay's empty paper does not wipe out
        // the form beneath.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.drawImage(0, 0, report::render_page(over, 0, 110));
    }
    db::OwnerOnlyFiles owner_only;
    EXPECT_TRUE(sheet.save(qEnvironmentVariable("KIV_RENDER_DIR") + QStringLiteral("/Kiv2800R6_over_R5.png")));
}
