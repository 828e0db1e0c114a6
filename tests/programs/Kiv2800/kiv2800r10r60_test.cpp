// The itemized receipts in one part (two receipts a row) and in two parts
// (four receipts a page): plain paper, blank form and overlay.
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

// A padded school name; all three titles and the second set's, none empty.
QVariantMap school(const QVariantMap& over = {}) {
    // Captions must show the name without its outer spaces. The second set is filled but switched
    // off, so a title such as 理事主席 in a test that does not switch it on means the wrong set was
    // read. Entries of over take the place of those given here.
    return school_row({{"SchName", u(" 光華國小 ")},
                       {"Annual", u("112")},
                       {"mast2", u("會計主任")},
                       {"mast3", u("出納組長")},
                       {"IsUseSubTitle", false},
                       {"Mast11", u("理事主席")},
                       {"Mast12", u("經理")},
                       {"Mast13", u("司庫")},
                       {"Mast12_Name", u("林五")}},
                      over);
}

// day is a date already written in the local calendar, and the captions take its parts as they
// stand: 105/11/03 becomes 105年11月03日. With pay_date 0 the receipts show this day; with 1 they
// show the payday of each row instead.
ReceiptContext context(const QVariantMap& school, const char* day = "105/11/03", int pay_date = 0) {
    ReceiptContext cx{school, u(day), pay_date};
    cx.band_title1 = u("學生註冊核定代收代付款項");
    cx.band_title2 = u("學生註冊自行代收代付款項");
    return cx;
}

// Items in both sections, one of them of no amount.
QVariantMap receipt_row(int seat, const QDate& payday = QDate(2023, 9, 5)) {
    // Items 1 to 14 belong to the first group and 15 to 28 to the second, so 14 and 15 sit on
    // either side of the border. The totals agree with the items: 5000 + 780 + 300 is 6080, and
    // 56780 + 0 is 56780.
    return student_row(seat, {{"payday", payday},
                              {"ItemName1", u("學費")},
                              {"ItemAmt1", 5000},
                              {"ItemName2", u("雜費")},
                              {"ItemAmt2", 780},
                              {"ItemName14", u("冷氣費")},
                              {"ItemAmt14", 300},
                              {"ItemName15", u("代辦費")},
                              {"ItemAmt15", 56780},
                              {"ItemName28", u("午餐費")},
                              {"ItemAmt28", 0},
                              {"Stotalamt1", 6080},
                              {"Stotalamt2", 56780},
                              {"StotalName1", u("陸仟零捌拾")},
                              {"StotalName2", u("伍萬陸仟柒佰捌拾")},
                              {"Memo1", u("本收據請妥善保存")}});
}

// Keeps the order of the labels, so one comparison covers a whole row of captions.
QStringList captions(const report::Report& r, const QStringList& labels) {
    QStringList out;
    for (const QString& l : labels) out << caption(r, l);
    return out;
}

// Every picture column filled with a file of its own.
QVariantMap pictures(const QTemporaryDir& dir) {
    // Turns on picture mode and the second set together. The files go away with dir, so the caller
    // keeps dir alive while reports are being opened.
    QVariantMap pics{{"print_select", u("3")}, {"IsUseSubTitle", true}};
    for (const char* c : {"mast_pic1", "mast_pic2", "mast_pic3", "mast_pic4", "Mast11_Pic", "Mast12_Pic", "Mast13_Pic"})
        pics[QLatin1String(c)] = picture_file(dir, QLatin1String(c));
    return pics;
}

// Both ends are included: range("Image", 1, 8) gives eight names.
QStringList range(const char* prefix, int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << QLatin1String(prefix) + QString::number(n);
    return out;
}

// The page items of the named controls, by name, to lay one page over another.
QMap<QString, QRectF> places(const report::Page& p) {
    // A line keeps its ends in its own member, so its box is built from those. The name is the
    // key, and a page with two records holds each name twice, of which only the later would stay.
    // Pages to be compared therefore carry one record.
    QMap<QString, QRectF> m;
    for (const report::Item& it : p.items)
        m.insert(it.name, it.kind == report::ItemKind::Line ? QRectF(it.line.p1(), it.line.p2()) : it.rect);
    return m;
}

// Checks one way only: what the part prints must be on the plain page at the same place, while the
// plain page may hold more. The count at the end keeps an almost empty page from passing.
void expect_lands_on_plain(const report::Page& part, const report::Page& plain) {
    const QMap<QString, QRectF> mine = places(part), theirs = places(plain);
    int count = 0;
    for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
        ASSERT_TRUE(theirs.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(it.value(), theirs.value(it.key())) << it.key().toStdString();
        ++count;
    }
    EXPECT_GT(count, 20);
}

}  // namespace

// ---- One part: two receipts side by side ------------------------------------

TEST(Kiv2800R10R30, TheBlankFormAndTheOverlaySplitThePlainReceipt) {
    const ReceiptContext cx = context(school());
    const report::Report r10 = opened("Kiv2800R10", cx);
    const report::Report r20 = opened("Kiv2800R20", cx);
    const report::Report r30 = opened("Kiv2800R30", cx);
    // The blank form and the overlay share only Line20, so 95 + 121 - 1 gives the 215 of the plain
    // receipt. As many names as controls also means that no name is used twice. A control added to
    // the plain layout has to go into one of the other two as well, or the union below fails.
    EXPECT_EQ(r10.layout().detail.controls.size(), 215);
    EXPECT_EQ(r20.layout().detail.controls.size(), 95);
    EXPECT_EQ(r30.layout().detail.controls.size(), 121);
    EXPECT_EQ(names(r10).size(), 215);
    EXPECT_EQ(names(r20) & names(r30), QSet<QString>{"Line20"});
    EXPECT_EQ(names(r20) + names(r30), names(r10));
    for (const report::Report* r : {&r10, &r20, &r30}) {
        EXPECT_EQ(r->layout().width, 11787);
        EXPECT_EQ(r->layout().detail.height, 8100);
        EXPECT_EQ(r->layout().caption, "Morvane");
    }
    // The right receipt binds the second group.
    EXPECT_EQ(r10.find("Text44")->field, "ItemName15");
    EXPECT_EQ(r10.find("Text75")->field, "ItemAmt28");
    EXPECT_EQ(r10.find("Text64")->field, "Stotalamt2");
    EXPECT_EQ(r10.find("Text43")->field, "StotalName2");
    EXPECT_EQ(r30.find("Text6")->rect(), QRect(336, 2988, 1296, 168));
    EXPECT_EQ(r20.find("Label28")->caption, u("備     註"));
    EXPECT_EQ(r10.find("Line20")->line_style, report::LineStyle::Dot);
}

TEST(Kiv2800R10R30, DatesHeadsAndGroupTitlesReachBothReceipts) {
    for (const char* layout : {"Kiv2800R10", "Kiv2800R30"}) {
        SCOPED_TRACE(layout);
        ReceiptContext cx = context(school());
        // The spaces round the first group title are dropped, and an empty second title leaves an
        // empty caption, not a default text.
        cx.band_title1 = u("  代辦費收據 ");
        cx.band_title2 = u("");
        const report::Report r = opened(layout, cx);
        // The left and the right receipt have labels of their own for the same value, so each pair
        // is compared with the same text twice.
        EXPECT_EQ(captions(r, {"Label12", "Label29"}), QStringList(2, u("收款日期：105年11月03日")));
        EXPECT_EQ(captions(r, {"Label38", "Label53"}), QStringList(2, u("105-11-03")));
        EXPECT_EQ(caption(r, "Label55"), u("代辦費收據"));
        EXPECT_EQ(caption(r, "Label58"), u(""));
        EXPECT_EQ(captions(r, {"Label20", "Label18", "Label26", "Label52", "Label54"}),
                  (QStringList{u("一"), u("112"), u("教育部函"), u("光華國小"), u("收費章")}));
    }
    const report::Report plain = opened("Kiv2800R10", context(school()));
    EXPECT_EQ(captions(plain, {"Label1", "Label17"}), QStringList(2, u("光華國小")));
    EXPECT_EQ(caption(plain, "Label30"), u("校長"));  // bare, no colon
}

TEST(Kiv2800R10R30, TheRightReceiptTakesTheSecondSetsTitlesWhenAsked) {
    // One title padded, one empty, one Null. The padded one is trimmed; the other two become a
    // single space, not an empty caption.
    const QVariantMap only_first{{"IsUseSubTitle", true}, {"Mast11", u(" 董事長 ")}, {"Mast12", u("")}, {"Mast13", QVariant()}};
    for (const char* layout : {"Kiv2800R10", "Kiv2800R20"}) {
        SCOPED_TRACE(layout);
        const report::Report on = opened(layout, context(school(only_first)));
        EXPECT_EQ(captions(on, {"Label45", "Label46", "Label47"}), (QStringList{u("董事長"), u(" "), u(" ")}));
        EXPECT_EQ(captions(on, {"Label30", "Label31", "Label32"}), (QStringList{u("校長"), u("會計主任"), u("出納組長")}));
        // Off: the right half repeats mast1 to mast3, whatever the second set holds.
        const report::Report off = opened(layout, context(school({{"mast2", u("  ")}})));
        // With the second set off, the blank mast2 shows through on the right as a space, although
        // Mast12 holds 經理. An empty title is not filled from the other set.
        EXPECT_EQ(captions(off, {"Label45", "Label46", "Label47"}), (QStringList{u("校長"), u(" "), u("出納組長")}));
    }
}

TEST(Kiv2800R10R30, SealsAndNamesFollowTheSetOfTheirReceipt) {
    for (const char* layout : {"Kiv2800R10", "Kiv2800R30"}) {
        SCOPED_TRACE(layout);
        // Mode 2 draws the seals as red boxes with the name inside and hides the pictures.
        const report::Report r = opened(layout, context(school({{"print_select", u("2")}, {"IsUseSubTitle", true}})));
        // The right receipt repeats the left one 5460 twips further on: 768 + 5460 is 6228, 2280 +
        // 5460 is 7740 and 4020 + 5460 is 9480.
        const QList<QPair<const char*, int>> boxes = {{"Label34", 768},  {"Label35", 2280}, {"Label36", 4020},
                                                      {"Label49", 6228}, {"Label50", 7740}, {"Label51", 9480}};
        for (const auto& [name, left] : boxes) {
            const report::Control& c = *r.find(QLatin1String(name));
            EXPECT_EQ(c.rect(), QRect(left, 7160, 672, 594)) << name;
            EXPECT_EQ(c.border_color, QColor(255, 0, 0));
        }
        // A name of three characters gets 印 as its fourth and is laid out in two rows of two. 七趙
        // over 印六 reads down the right column and then down the left as 趙六七印. A name of two
        // characters is stacked with a line break and gets no 印.
        EXPECT_EQ(captions(r, {"Label34", "Label49", "Label51"}), (QStringList{u("明王印大"), u("張\r三"), u("七趙印六")}));
        for (const QString& image : range("Image", 1, 8)) EXPECT_FALSE(r.find(image)->visible) << image.toStdString();
        // A Null IsUseSubTitle counts as switched on: the right receipt shows 林五 from Mast12_Name,
        // not 李四. With pay_date 1 the fixed day in Label53 is hidden and the fields bound to the
        // row take its place.
        const report::Report names = opened(layout, context(school({{"IsUseSubTitle", QVariant()}}), "105/11/03", 1));
        EXPECT_EQ(captions(names, {"Label35", "Label50"}), (QStringList{u("李四"), u("林五")}));
        EXPECT_FALSE(names.find("Label53")->visible);
        EXPECT_TRUE(names.find("Text79")->visible);
        EXPECT_TRUE(names.find("Text78")->visible);
    }
}

TEST(Kiv2800R10R30, PicturesOfTheSecondSetStandOnTheRightAndAMissingFileStopsTheSetUp) {
    QTemporaryDir dir;
    const QVariantMap pics = pictures(dir);
    for (const char* layout : {"Kiv2800R10", "Kiv2800R30"}) {
        SCOPED_TRACE(layout);
        const report::Report r = opened(layout, context(school(pics)));
        // The left receipt takes the mast_pic files and the right one the Mast pictures of the
        // second set. The stamp mast_pic4 has no second version, so Image4 and Image8 load the
        // same file.
        const QList<QPair<const char*, const char*>> loaded = {
            {"Image1", "mast_pic1"},  {"Image3", "mast_pic3"},  {"Image4", "mast_pic4"}, {"Image5", "Mast11_Pic"},
            {"Image6", "Mast12_Pic"}, {"Image7", "Mast13_Pic"}, {"Image8", "mast_pic4"}};
        for (const auto& [image, column] : loaded)
            EXPECT_EQ(r.find(QLatin1String(image))->picture_path, pics[QLatin1String(column)]) << image;
    }
    QVariantMap broken = pics;
    // Pictures load in order, so the third being absent leaves the first two in place and Images 3
    // to 8 empty, although the files of the later ones exist. The report is still handed out, with
    // the message beside it in inform.
    broken["mast_pic3"] = dir.filePath("gone.png");
    OpenedReceipt o = open_receipt("Kiv2800R10", context(school(broken)));
    ASSERT_TRUE(o.report) << o.report.outcome().description.toStdString();
    EXPECT_EQ(o.inform, u("找不到檔案 ") + dir.filePath("gone.png"));
    const report::Report& r = *o.report;
    EXPECT_FALSE(r.find("Image1")->picture.isNull());
    EXPECT_FALSE(r.find("Image2")->picture.isNull());
    for (const QString& image : range("Image", 3, 8)) EXPECT_TRUE(r.find(image)->picture.isNull()) << image.toStdString();
    // Steps 1 to 3 stand; the rest keeps the layout's empty captions.
    EXPECT_EQ(caption(r, "Label12"), u("收款日期：105年11月03日"));
    EXPECT_EQ(caption(r, "Label1"), u("光華國小"));
    // The left date and school name are filled before the pictures, while these labels are filled
    // after them. Moving a step of the set-up across the picture loading changes this list.
    for (const char* empty : {"Label17", "Label18", "Label20", "Label26", "Label29", "Label53", "Label52", "Label30", "Label45",
                              "Label55", "Label58"})
        EXPECT_EQ(caption(r, QLatin1String(empty)), QString()) << empty;
}

TEST(Kiv2800R10R30, TheBlankFormsErrorIsTheHostsWhileThePlainOnesIsTold) {
    // No school row at all. The blank form gives no report and carries the error in its outcome;
    // the other layouts give a report and put the same text in inform. A caller has to look at
    // both places.
    const ReceiptContext none{std::nullopt, u("105/11/03")};
    const OpenedReceipt blank = open_receipt("Kiv2800R20", none);
    EXPECT_FALSE(blank.report);
    EXPECT_EQ(blank.report.outcome().description, u("查 無 學 校 資 料"));
    for (const char* layout : {"Kiv2800R10", "Kiv2800R30", "Kiv2800R40", "Kiv2800R50", "Kiv2800R60"}) {
        const OpenedReceipt told = open_receipt(QLatin1String(layout), none);
        EXPECT_TRUE(told.report) << layout;
        EXPECT_EQ(told.inform, u("查 無 學 校 資 料")) << layout;
    }
}

TEST(Kiv2800R10R30, TwoRowsASheetAndTheOverlayLandsOnTheBlankForm) {
    const ReceiptContext cx = context(school());
    // Two rows fit on a sheet, so three rows need two pages. The seat below reads 01, which shows
    // that find() gives the item of the first row when a name stands twice on the page.
    const report::Document plain = opened("Kiv2800R10", cx).run({receipt_row(1), receipt_row(2), receipt_row(3)});
    ASSERT_EQ(plain.pages.size(), 2);
    const report::Page& p = plain.pages[0];
    EXPECT_EQ(p.find("Text7")->text(), u("5,000"));
    EXPECT_EQ(p.find("Text45")->text(), u("56,780"));
    // An item with a name and an amount of zero prints 0, not an empty field.
    EXPECT_EQ(p.find("Text75")->text(), u("0"));
    EXPECT_EQ(p.find("Text3")->text(), u("01"));
    EXPECT_EQ(p.find("Text5")->text(), u("陸仟零捌拾"));
    EXPECT_EQ(p.find("Text43")->text(), u("伍萬陸仟柒佰捌拾"));

    // The blank form prints two frames from the school row twice.
    const report::Document blank = opened("Kiv2800R20", cx).run({school(), school()});
    ASSERT_EQ(blank.pages.size(), 1);
    int frames = 0;
    // Label11 stands once in each frame, so counting it counts the frames.
    for (const report::Item& it : blank.pages[0].items) frames += it.name == QLatin1String("Label11");
    EXPECT_EQ(frames, 2);
    // Each of the two halves on the places of the plain receipt.
    const report::Document over = opened("Kiv2800R30", cx).run({receipt_row(1)});
    const report::Document one = opened("Kiv2800R10", cx).run({receipt_row(1)});
    const report::Document blank_one = opened("Kiv2800R20", cx).run({school()});
    expect_lands_on_plain(over.pages[0], one.pages[0]);
    expect_lands_on_plain(blank_one.pages[0], one.pages[0]);
}

// ---- Two parts: four receipts a page ----------------------------------------

TEST(Kiv2800R40R60, FourPanelsByOffsetTheExceptionsExactAndTheThreeReportsDivided) {
    const ReceiptContext cx = context(school());
    const report::Report r40 = opened("Kiv2800R40", cx);
    const report::Report r50 = opened("Kiv2800R50", cx);
    const report::Report r60 = opened("Kiv2800R60", cx);
    // 195 + 243 is 438, three more than the 435 of the plain layout: the three separators are in
    // both parts. The other five shared names do not count as shared controls, since the blank
    // form uses them for something else.
    EXPECT_EQ(r40.layout().detail.controls.size(), 435);
    EXPECT_EQ(r50.layout().detail.controls.size(), 195);
    EXPECT_EQ(r60.layout().detail.controls.size(), 243);
    EXPECT_EQ(names(r40).size(), 435);
    // Shared: the separators, and five names the blank form gives to controls of its own.
    EXPECT_EQ(names(r50) & names(r60),
              (QSet<QString>{"Line20", "Line110", "Line147", "Label2", "Label4", "Label10", "Label55", "Line28"}));
    EXPECT_EQ(r40.layout().detail.height, 16380);
    EXPECT_EQ(r40.layout().width, 11787);
    // Panels by their offsets; the exception table's controls where it puts them.
    EXPECT_EQ(r40.find("Text39")->rect(), QRect(5712, 1476, 900, 228));
    EXPECT_EQ(r40.find("Text33")->rect(), QRect(264, 9849, 900, 228));
    EXPECT_EQ(r40.find("Line146")->rect().topLeft(), QPoint(5772, 15126));
    EXPECT_EQ(r40.find("Label29")->rect(), QRect(8730, 375, 2070, 195));
    EXPECT_EQ(r40.find("Label107")->rect(), QRect(6240, 15765, 1050, 195));
    EXPECT_EQ(r40.find("Image12")->rect(), QRect(6210, 15555, 600, 585));
    EXPECT_EQ(r40.find("Text150")->rect(), QRect(9600, 8745, 1365, 285));
    // Group 2 on the right of both parts, group 1 on the left.
    EXPECT_EQ(r40.find("Text117")->field, "ItemName15");
    EXPECT_EQ(r40.find("Text148")->field, "ItemAmt28");
    EXPECT_EQ(r40.find("Text138")->field, "Stotalamt2");
    EXPECT_EQ(r40.find("Text80")->field, "StotalName1");
    EXPECT_EQ(r40.find("Text107")->field, "ItemName14");
    EXPECT_EQ(r40.find("Text78")->format, u("ee 年 m 月 d 日"));
    // Both labels hold the second seal of a lower panel, yet only the left one may grow, so this
    // setting cannot be copied from panel to panel.
    EXPECT_FALSE(r40.find("Label108")->can_grow);
    EXPECT_TRUE(r40.find("Label81")->can_grow);
    // The blank form's own part titles and lines under names that are others' in R40.
    EXPECT_EQ(r50.find("Label2")->rect(), QRect(30, 2400, 240, 1710));
    // Here the same name means a different control in each layout: a tall strip with the part
    // title on the blank form, a flat label in another place on plain paper.
    EXPECT_EQ(r50.find("Label2")->caption, u("第一聯學生收執聯"));
    EXPECT_EQ(r50.find("Label10")->caption, u("第二聯學校留存聯"));
    EXPECT_EQ(r50.find("Line28")->rect().topLeft(), QPoint(5790, 13620));
    EXPECT_EQ(r50.find("Line38")->rect(), QRect(300, 5490, 5010, 0));
    EXPECT_EQ(r40.find("Label2")->rect(), QRect(240, 1056, 1248, 288));
    EXPECT_EQ(r60.find("Label117"), nullptr);
    EXPECT_EQ(r60.find("Text152")->rect(), r40.find("Text152")->rect());
}

TEST(Kiv2800R40R60, DatesHeadsStampsAndGroupTitlesOnAllFourPanels) {
    for (const char* layout : {"Kiv2800R40", "Kiv2800R60"}) {
        SCOPED_TRACE(layout);
        const report::Report r = opened(layout, context(school(), "112/09/01"));
        // One label for each of the four panels, all from the same day; a panel left out of the
        // set-up would keep its empty caption.
        EXPECT_EQ(captions(r, {"Label12", "Label29", "Label70", "Label97"}), QStringList(4, u("收款日期：112年09月01日")));
        EXPECT_EQ(captions(r, {"Label38", "Label53", "Label84", "Label111"}), QStringList(4, u("112-09-01")));
        EXPECT_EQ(captions(r, {"Label37", "Label52", "Label83", "Label110"}), QStringList(4, u("光華國小")));
        EXPECT_EQ(captions(r, {"Label87", "Label89", "Label95", "Label112"}),
                  (QStringList{u("112"), u("一"), u("教育部函"), u("收費章")}));
        // The title goes by side, not by part: the left panels of both parts carry the first group
        // and the right panels the second.
        EXPECT_EQ(captions(r, {"Label55", "Label115"}), QStringList(2, u("學生註冊核定代收代付款項")));
        EXPECT_EQ(captions(r, {"Label58", "Label116"}), QStringList(2, u("學生註冊自行代收代付款項")));
    }
    const report::Report plain = opened("Kiv2800R40", context(school()));
    EXPECT_EQ(captions(plain, {"Label1", "Label17", "Label59", "Label86"}), QStringList(4, u("光華國小")));
}

TEST(Kiv2800R40R60, SealsOfEachPartOnItsOwnTopAndTheSecondSetOnPanelsTwoToFour) {
    for (const char* layout : {"Kiv2800R40", "Kiv2800R60"}) {
        SCOPED_TRACE(layout);
        const report::Report r =
            opened(layout, context(school({{"print_select", u("2")}, {"IsUseSubTitle", true}, {"Mast12_Name", u("")}})));
        // The upper boxes stand at 7160 and the lower ones at 15540, all of one size. The six
        // lower labels need a top of their own; with the upper one they would be drawn on the
        // upper part.
        const QList<QPair<int, int>> tops = {{34, 7160},  {35, 7160},  {36, 7160},  {49, 7160},   {50, 7160},   {51, 7160},
                                             {80, 15540}, {81, 15540}, {82, 15540}, {107, 15540}, {108, 15540}, {109, 15540}};
        for (const auto& [label, top] : tops) {
            const report::Control& c = *r.find(QStringLiteral("Label%1").arg(label));
            EXPECT_EQ(c.top, top) << label;
            EXPECT_EQ(c.rect().size(), QSize(672, 594)) << label;
            EXPECT_EQ(c.border_style, 1) << label;
            EXPECT_EQ(c.border_color, QColor(255, 0, 0)) << label;
        }
        // The empty Mast12_Name leaves the seal empty on panels two to four and does not fall back
        // on the first set. Panel one still shows 李四, as it reads the first set whatever the
        // switch says.
        EXPECT_EQ(captions(r, {"Label50", "Label81", "Label108"}), QStringList(3, QString()));
        EXPECT_EQ(caption(r, "Label35"), u("李\r四"));
        EXPECT_EQ(captions(r, {"Label49", "Label80", "Label107"}), QStringList(3, u("張\r三")));
        for (const QString& image : range("Image", 1, 16)) EXPECT_FALSE(r.find(image)->visible) << image.toStdString();
    }
}

TEST(Kiv2800R40R60, PictureModeHidesTheFortyEightAndLoadsTheSecondSetOnTheRightOnly) {
    QTemporaryDir dir;
    const QVariantMap pics = pictures(dir);
    const QStringList images = range("Image", 1, 16);
    // What is hidden even without picture mode, less the images, which that mode leaves hidden
    // anyway. Taking this away below leaves just what picture mode hides by itself.
    const QSet<QString> laid_out_hidden =
        hidden(opened("Kiv2800R40", context(school()))) - QSet<QString>(images.begin(), images.end());
    // Eight runs of three labels and four runs of six lines: 24 + 24 is 48. A set drops repeats,
    // so the size check fails if two runs overlap by mistake.
    QSet<QString> forty_eight;
    for (const int first : {34, 49, 80, 107, 37, 52, 83, 110})
        for (int k = 0; k < 3; ++k) forty_eight << QStringLiteral("Label%1").arg(first + k);
    for (const int first : {28, 61, 97, 134})
        for (int k = 0; k < 6; ++k) forty_eight << QStringLiteral("Line%1").arg(first + k);
    ASSERT_EQ(forty_eight.size(), 48);
    // Pictures go by side: Images 9 to 11 on the lower left take the first set again, unlike the
    // titles and names there, which follow the second set. All four stamps load mast_pic4.
    const QList<QPair<const char*, const char*>> loaded = {
        {"Image1", "mast_pic1"},  {"Image2", "mast_pic2"},   {"Image3", "mast_pic3"},   {"Image9", "mast_pic1"},
        {"Image10", "mast_pic2"}, {"Image11", "mast_pic3"},  {"Image5", "Mast11_Pic"},  {"Image6", "Mast12_Pic"},
        {"Image7", "Mast13_Pic"}, {"Image12", "Mast11_Pic"}, {"Image13", "Mast12_Pic"}, {"Image14", "Mast13_Pic"},
        {"Image4", "mast_pic4"},  {"Image8", "mast_pic4"},   {"Image15", "mast_pic4"},  {"Image16", "mast_pic4"}};
    for (const char* layout : {"Kiv2800R40", "Kiv2800R60"}) {
        SCOPED_TRACE(layout);
        const report::Report r = opened(layout, context(school(pics), "112/09/01"));
        EXPECT_EQ(hidden(r) - laid_out_hidden, forty_eight);
        for (const auto& [image, column] : loaded)
            EXPECT_EQ(r.find(QLatin1String(image))->picture_path, pics[QLatin1String(column)]) << image;
    }
}

TEST(Kiv2800R40R60, TitlesFollowTheSecondSetOnPanelsTwoToFourAndTheBlankFormAgrees) {
    // Null again counts as on. The empty Mast12 turns into a space on three panels, while panel
    // one keeps all its titles from mast1 to mast3.
    const QVariantMap on{{"IsUseSubTitle", QVariant()}, {"Mast12", u("")}};
    for (const char* layout : {"Kiv2800R40", "Kiv2800R50"}) {
        SCOPED_TRACE(layout);
        const report::Report r = opened(layout, context(school(on)));
        EXPECT_EQ(captions(r, {"Label30", "Label31", "Label32"}), (QStringList{u("校長"), u("會計主任"), u("出納組長")}));
        for (const QStringList& panel :
             {QStringList{"Label45", "Label46", "Label47"}, QStringList{"Label76", "Label77", "Label78"},
              QStringList{"Label103", "Label104", "Label105"}})
            EXPECT_EQ(captions(r, panel), (QStringList{u("理事主席"), u(" "), u("司庫")}));
        // The second set is off here by the default of school(), so the Null mast2 gives a space
        // on all four panels.
        const report::Report off = opened(layout, context(school({{"mast2", QVariant()}})));
        EXPECT_EQ(captions(off, {"Label31", "Label46", "Label77", "Label104"}), QStringList(4, u(" ")));
    }
    // The blank form's part titles whatever the school row holds, and empty heads for a Null name.
    const report::Report blank = opened("Kiv2800R50", context(school({{"SchName", QVariant()}, {"Annual", u("999")}})));
    EXPECT_EQ(captions(blank, {"Label2", "Label4", "Label55", "Label10"}),
              (QStringList{u("第一聯學生收執聯"), u("第一聯學生收執聯"), u("第二聯學校留存聯"), u("第二聯學校留存聯")}));
    EXPECT_EQ(captions(blank, {"Label1", "Label17", "Label59", "Label86"}), QStringList(4, QString()));
}

TEST(Kiv2800R40R60, EachPagesStampsShowThatPagesDebitDate) {
    for (const char* mode : {"1", "2"}) {
        SCOPED_TRACE(mode);
        // The set-up day 112/09/01 differs from both paydays, so a stamp that still showed it
        // would be noticed. Both modes are tried because the stamps must follow the row in either.
        const report::Report r = opened("Kiv2800R40", context(school({{"print_select", u(mode)}}), "112/09/01", 1));
        const report::Document d = r.run({receipt_row(1, QDate(2023, 9, 5)), receipt_row(2, QDate(2012, 10, 1))});
        ASSERT_EQ(d.pages.size(), 2);
        for (const char* stamp : {"Text118", "Text79", "Text151", "Text152"}) {
            // 2023 less 1911 is 112 and 2012 less 1911 is 101. The stamps are bound to the row and
            // filled for each page, which a caption set once at opening could not do.
            EXPECT_EQ(d.pages[0].find(QLatin1String(stamp))->text(), u("112-09-05")) << stamp;
            EXPECT_EQ(d.pages[1].find(QLatin1String(stamp))->text(), u("101-10-01")) << stamp;
        }
        // A hidden control leaves no item on the page, so find() gives a null pointer. These
        // labels would otherwise print the fixed day over the bound one.
        for (const char* date : {"Label38", "Label53", "Label84", "Label111", "Label12", "Label97"})
            EXPECT_EQ(d.pages[0].find(QLatin1String(date)), nullptr) << date;
        // In the long form the month and day carry no leading zero, unlike in the stamps.
        EXPECT_EQ(d.pages[1].find("Text150")->text(), u("101 年 10 月 1 日"));
    }
}

TEST(Kiv2800R40R60, TheOverlayAndTheBlankFormLandOnThePlainPage) {
    const ReceiptContext cx = context(school({{"print_select", u("2")}}));
    const report::Document plain = opened("Kiv2800R40", cx).run({receipt_row(1)});
    const report::Document over = opened("Kiv2800R60", cx).run({receipt_row(1)});
    // One record fills a page here, so two school rows give two pages, and a page holds each name
    // once, as places() needs.
    const report::Document blank = opened("Kiv2800R50", cx).run({school(), school()});
    ASSERT_EQ(blank.pages.size(), 2);
    expect_lands_on_plain(over.pages[0], plain.pages[0]);
    EXPECT_EQ(over.pages[0].find("Text117")->text(), u("代辦費"));
    EXPECT_EQ(over.pages[0].find("Text119")->text(), u("56,780"));
    // The blank form's own part titles and two lines stand a few twips off the
    // plain page; all else of the frame is where plain paper draws it.
    QMap<QString, QRectF> frame = places(blank.pages[0]);
    for (const char* own : {"Label2", "Label4", "Label10", "Label55", "Line28", "Line38"}) frame.remove(QLatin1String(own));
    const QMap<QString, QRectF> theirs = places(plain.pages[0]);
    // value() gives an empty rectangle for a name the plain page lacks, so such a name fails the
    // comparison too. The helper above is not used because the six names taken out need their
    // exception.
    for (auto it = frame.cbegin(); it != frame.cend(); ++it)
        EXPECT_EQ(it.value(), theirs.value(it.key())) << it.key().toStdString();
    EXPECT_GT(frame.size(), 150);
}

// The overlays printed over their blank forms on one sheet, for people to
// look at when KIV_RENDER_DIR is set.
TEST(Kiv2800R10R60, OverlayOverBlankFormPictures) {
    if (!qEnvironmentVariableIsSet("KIV_RENDER_DIR")) GTEST_SKIP() << "no picture asked for";
    const ReceiptContext cx = context(school({{"print_select", u("2")}, {"IsUseSubTitle", true}}));
    // Has to stay alive until the last picture is saved, so it stands outside the loop.
    db::OwnerOnlyFiles owner_only;
    for (const auto& [blank_name, over_name] : {std::pair{"Kiv2800R20", "Kiv2800R30"}, {"Kiv2800R50", "Kiv2800R60"}}) {
        const report::Document blank = opened(blank_name, cx).run({school(), school()});
        const report::Document over = opened(over_name, cx).run({receipt_row(1), receipt_row(2)});
        QImage sheet = report::render_page(blank, 0, 110);
        {
            // The inner block ends the painter before the sheet is saved.
            QPainter p(&sheet);
            // Multiplying leaves the form as it is under the white of the overlay and darkens it
            // only where the overlay prints. Plain drawing would cover the form with white paper.
            p.setCompositionMode(QPainter::CompositionMode_Multiply);
            p.drawImage(0, 0, report::render_page(over, 0, 110));
        }
        EXPECT_TRUE(
            sheet.save(qEnvironmentVariable("KIV_RENDER_DIR") + QStringLiteral("/%1_over_%2.png").arg(over_name, blank_name)));
    }
}

// The two-line boxes of the school's name above 收費章 and of the official basis
// show a text with a Latin or digit run whole: the run breaks where the line is
// full rather than push the text's end below the box.
TEST(Kiv2800Receipts, TwoLineBoxesShowANameOrBasisWithALatinRunWhole) {
    const QString basis = u("教育部臺北市政府教育局函轉國民小ABC-1234收費辦法第十二條規定辦理並公告");
    const struct {
        const char* layout;
        bool basis;  // the basis box is two lines high
    } layouts[] = {{"Kiv2800R1", false}, {"Kiv2800R3", false},  {"Kiv2800R4", false},  {"Kiv2800R6", false},
                   {"Kiv2800R7", false}, {"Kiv2800R9", false},  {"Kiv2800R10", true},  {"Kiv2800R30", false},
                   {"Kiv2800R40", true}, {"Kiv2800R60", false}, {"Kiv2800R70", false}, {"Kiv2800R90", false}};
    for (const char* name : {"臺北市立Taipei-2實驗國小", "高雄市立KMS-3國民小學"})
        for (const auto& l : layouts) {
            SCOPED_TRACE(l.layout);
            report::Report r = opened(l.layout, context(school({{"SchName", u(name)}, {"PayBasis", basis}})));
            // If nothing was printed, value(0) gives an empty page, and the count of names below
            // reports it.
            const report::Page page = r.run({receipt_row(1)}).pages.value(0);
            int names = 0, bases = 0;
            for (const report::Item& it : page.items) {
                // A text on a single line has no break to check and is passed over. The counts
                // below make sure that this does not skip everything.
                if (it.kind != report::ItemKind::Text || it.lines.size() < 2) continue;
                // The first four characters tell the boxes apart: 臺北市立 or 高雄市立 for the name, 教育部臺
                // for the basis. This needs the first line to hold at least those four.
                if (it.lines.first().startsWith(u(name).left(4))) {
                    ++names;
                    // Joined without a separator, the lines must give back the whole text; an end
                    // pushed out of the box would leave it shorter.
                    EXPECT_EQ(it.lines.join(QString()), u(name)) << l.layout << " " << it.name.toStdString();
                } else if (it.lines.first().startsWith(basis.left(4))) {
                    ++bases;
                    EXPECT_EQ(it.lines.join(QString()), basis) << l.layout << " " << it.name.toStdString();
                }
            }
            EXPECT_GT(names, 0) << l.layout << ": no two-line box holds the name";
            // Where the flag is false a basis in two lines is not demanded, but one that turns up
            // has still been compared whole above.
            if (l.basis) {
                EXPECT_GT(bases, 0) << l.layout << ": no two-line box holds the basis";
            }
        }
}
