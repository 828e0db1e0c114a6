// The three-part receipt: plain paper, blank form and overlay.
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

// No first title; the third ends in a colon.
QVariantMap school(const QVariantMap& over = {}) {
    // The columns are laid in order: the fixture's base row, these five, then `over`, which wins.
    // A case that sets print_select alone keeps the year 108 and these titles.
    return school_row(
        {{"Term", u("二")}, {"Annual", u("108")}, {"mast1", u("")}, {"mast2", u("總務主任")}, {"mast3", u("組長:")}}, over);
}

// The total is the sum of the two items, 1500 + 23456 = 24956. The debit date falls in Republic
// year 2019 - 1911 = 108, the same year as the 108/12/31 the contexts carry but another day, so a
// test can tell which of the two dates was printed.
QVariantMap receipt_row(int seat) {
    return student_row(seat, {{"payday", QDate(2019, 12, 20)},
                              {"Totalamt", 24956},
                              {"TotamtName", u("貳萬肆仟玖佰伍拾陸")},
                              {"ItemName1", u("學費")},
                              {"ItemAmt1", 1500},
                              {"ItemName11", u("代辦費")},
                              {"ItemAmt11", 23456}});
}

// What the set-up leaves on every control of the overlay's share.
struct Look {
    QString caption;
    bool visible;
    // Left empty on both sides wherever a Look is built, so a moved control does not make two
    // looks differ; places are compared on printed pages instead.
    QRect rect;
    QString picture;
    QColor border;
    bool operator==(const Look&) const = default;
};

}  // namespace

// The sums must close: 146 + 184 names less the two shared ones make 328, and Line105 brings them
// to the plain receipt's 329. A control added to one layout alone, or moved between the shares,
// upsets them.
TEST(Kiv2800R7R9, TheBlankFormAndTheOverlayDivideThePlainReceipt) {
    const ReceiptContext cx{school(), u("108/12/31")};
    const report::Report r7 = opened("Kiv2800R7", cx);
    const report::Report r8 = opened("Kiv2800R8", cx);
    const report::Report r9 = opened("Kiv2800R9", cx);
    EXPECT_EQ(r7.layout().detail.controls.size(), 329);
    EXPECT_EQ(r8.layout().detail.controls.size(), 146);
    EXPECT_EQ(r9.layout().detail.controls.size(), 184);
    // A set drops duplicates, so 329 names for 329 controls shows that each name is unique and
    // that find() by name has one answer.
    EXPECT_EQ(names(r7).size(), 329);
    // Label50 stands in both; the blank form's Line28 is the plain receipt's Line105.
    EXPECT_TRUE((names(r8) & names(r9)) == (QSet<QString>{"Label50", "Line28"}));
    EXPECT_TRUE(names(r8) + names(r9) + QSet<QString>{"Line105"} == names(r7));
    EXPECT_EQ(r7.layout().detail.height, 16684);
    EXPECT_EQ(r7.layout().width, 11655);
    EXPECT_EQ(r8.layout().page_footer, 6);

    EXPECT_EQ(r8.find("Line105"), nullptr);
    const report::Control* line28 = r8.find("Line28");
    EXPECT_EQ(QLine(line28->x1, line28->y1, line28->x2, line28->y2), QLine(5745, 14415, 8115, 14415));
    EXPECT_EQ(r9.find("Line28")->rect(), r7.find("Line28")->rect());
    // Width 0 makes this an upright rule at x 10350, from y 2415 down to 2415 + 4620 = 7035.
    EXPECT_EQ(r8.find("Line20")->rect(), QRect(10350, 2415, 0, 4620));
    EXPECT_EQ(r9.find("Image11")->rect(), QRect(9480, 15330, 585, 600));
    EXPECT_EQ(r7.find("Line71")->line_style, report::LineStyle::Dot);
}

TEST(Kiv2800R7R9, DatesTitlesAndAmountsOfTheThreeParts) {
    const report::Report r = opened("Kiv2800R7", {school(), u("108/12/31")});
    for (const char* head : {"Label12", "Label41", "Label68"}) {
        EXPECT_EQ(caption(r, head), u("收款日期：108年12月31日")) << head;
        EXPECT_TRUE(r.find(QLatin1String(head))->visible);
    }
    for (const char* stamp : {"Label38", "Label55", "Label83"}) EXPECT_EQ(caption(r, stamp), u("108-12-31")) << stamp;
    for (const char* school_name : {"Label1", "Label19", "Label57", "Label37", "Label54", "Label82"})
        EXPECT_EQ(caption(r, school_name), u("測試國民小學")) << school_name;
    // Label31 and Label32 add a colon whatever the title ends in, so 組長: comes out with two, while
    // the other parts print it as stored. The empty first title becomes a single space in all
    // three parts, without a colon.
    const QList<QPair<const char*, const char*>> titles = {
        {"Label30", " "},        {"Label47", " "},      {"Label74", " "},     {"Label31", "總務主任:"}, {"Label48", "總務主任"},
        {"Label75", "總務主任"}, {"Label32", "組長::"}, {"Label49", "組長:"}, {"Label76", "組長:"}};
    for (const auto& [label, title] : titles) EXPECT_EQ(caption(r, label), u(title)) << label;

    // Amounts come from the row, so they need a run. The same 23456 prints bare in Text30 and with
    // a thousands comma in Text72 and Text110.
    const report::Page page = r.run({receipt_row(1)}).pages.at(0);
    EXPECT_EQ(page.find("Text30")->text(), u("23456"));
    EXPECT_EQ(page.find("Text72")->text(), u("23,456"));
    EXPECT_EQ(page.find("Text110")->text(), u("23,456"));
    EXPECT_EQ(page.find("Text7")->text(), u("1,500"));
}

TEST(Kiv2800R7R9, TheDebitDateReplacesTheCollectionDateInEveryHeadAndStamp) {
    // The third member, 1, switches to the debit date: the page then shows the row's payday, the
    // 20th, and not the entered 31st.
    const report::Report r = opened("Kiv2800R7", {school(), u("108/12/31"), 1});
    const report::Page page = r.run({receipt_row(1)}).pages.at(0);
    for (const char* caption : {"Label87", "Label88", "Label89"}) EXPECT_EQ(page.find(caption)->text(), u("實扣日期:"));
    for (const char* head : {"Text115", "Text116", "Text117"}) EXPECT_EQ(page.find(head)->text(), u("108 年 12 月 20 日"));
    for (const char* stamp : {"Text118", "Text119", "Text120"}) EXPECT_EQ(page.find(stamp)->text(), u("108-12-20"));
    for (const char* gone : {"Label12", "Label41", "Label68", "Label38", "Label55", "Label83"})
        EXPECT_EQ(page.find(gone), nullptr) << gone;
}

TEST(Kiv2800R7R9, SealModeFramesNineLabelsOnTwoLines) {
    const report::Report r = opened("Kiv2800R7", {school({{"print_select", u("2")}}), u("108/12/31")});
    const QList<QPair<const char*, int>> frames = {{"Label34", 7140},  {"Label35", 7140},  {"Label36", 7140},
                                                   {"Label51", 15330}, {"Label52", 15330}, {"Label53", 15330},
                                                   {"Label78", 15330}, {"Label80", 15330}, {"Label81", 15330}};
    for (const auto& [name, top] : frames) {
        const report::Control& c = *r.find(QLatin1String(name));
        // The left edge is put to 0 on both sides, so only top, width and height count: each frame
        // measures 672 by 594 and stands at one of two heights.
        EXPECT_EQ(QRect(0, c.top, c.width, c.height), QRect(0, top, 672, 594)) << name;
        EXPECT_EQ(c.border_color, QColor(255, 0, 0)) << name;
    }
    // The carriage return sets the seal's name upright, one character to a line.
    EXPECT_EQ(caption(r, "Label80"), u("李\r四"));
}

// The set-up stops at the third picture and gives no message, which opened() checks through the
// empty inform text. What was done before that point stays; what would follow is left as the
// layout has it.
TEST(Kiv2800R7R9, AMissingPictureEndsTheSetUpSilently) {
    QTemporaryDir dir;
    const QString pic = picture_file(dir, "p");
    // Only a path is made here, with no file behind it, so this picture cannot load.
    const QString gone = dir.filePath("gone.png");
    const ReceiptContext cx{
        school({{"print_select", u("3")}, {"mast_pic1", pic}, {"mast_pic2", pic}, {"mast_pic3", gone}, {"mast_pic4", pic}}),
        u("108/12/31"), 1};
    for (const char* layout : {"Kiv2800R7", "Kiv2800R9"}) {
        SCOPED_TRACE(layout);
        const report::Report r = opened(layout, cx);
        for (const char* hidden : {"Label34", "Label35", "Label36"}) EXPECT_FALSE(r.find(QLatin1String(hidden))->visible);
        EXPECT_FALSE(r.find("Image1")->picture.isNull());
        EXPECT_FALSE(r.find("Image2")->picture.isNull());
        // Label38 shows how early the set-up broke off: with the switch at 1 a complete set-up
        // keeps it off the page, yet here it is still visible.
        for (const char* drawn : {"Line28", "Line58", "Line100", "Label38", "Label51"})
            EXPECT_TRUE(r.find(QLatin1String(drawn))->visible) << drawn;
        EXPECT_EQ(caption(r, "Label37"), QString());  // the stamp's school name never came
    }
    // Only the plain receipt is asked, since Label31 belongs to the blank form's share. caption()
    // returns a marker text for a missing control, so an empty string means the label is there but
    // unfilled.
    EXPECT_EQ(caption(opened("Kiv2800R7", cx), "Label31"), QString());  // nor the titles
}

TEST(Kiv2800R7R9, TheOverlayIsSetUpAsThePlainReceiptWithoutItsStockShare) {
    QTemporaryDir dir;
    QVariantMap pics;
    // Each column gets a file named after itself, so a picture put on the wrong control shows as a
    // different path.
    for (const char* c : {"mast_pic1", "mast_pic2", "mast_pic3", "mast_pic4"})
        pics[QLatin1String(c)] = picture_file(dir, QLatin1String(c));
    for (const char* mode : {"1", "2", "3"}) {
        for (const int pay_date : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("mode %1 switch %2").arg(mode).arg(pay_date).toStdString());
            QVariantMap row = pics;
            row["print_select"] = u(mode);
            const ReceiptContext cx{school(row), u("108/12/31"), pay_date};
            const report::Report r7 = opened("Kiv2800R7", cx);
            const report::Report r9 = opened("Kiv2800R9", cx);
            // Walking the overlay's controls, not the plain receipt's, keeps find() below from
            // returning null: the plain receipt has all of these names.
            for (const report::Control& c : r9.layout().detail.controls) {
                const report::Control& p = *r7.find(c.name);
                EXPECT_EQ((Look{c.caption, c.visible, {}, c.picture_path, c.border_color}),
                          (Look{p.caption, p.visible, {}, p.picture_path, p.border_color}))
                    << c.name.toStdString();
            }
        }
    }
    // The overlay prints no heading, title or rule of the stock.
    const report::Report r9 = opened("Kiv2800R9", {school(), u("108/12/31")});
    for (const char* stock : {"Label1", "Label30", "Label47", "Line1", "Line108", "Label11", "Label33"})
        EXPECT_EQ(r9.find(QLatin1String(stock)), nullptr) << stock;
}

TEST(Kiv2800R7R9, TheBlankFormCarriesSchoolNamesAndTitlesAndPrintsTwice) {
    const report::Report r8 = opened("Kiv2800R8", {school({{"SchName", QVariant()}}), u("108/12/31")});
    for (const char* name : {"Label1", "Label19", "Label57"}) EXPECT_EQ(caption(r8, name), QString()) << name;
    EXPECT_EQ(caption(r8, "Label31"), u("總務主任:"));
    EXPECT_EQ(caption(r8, "Label75"), u("總務主任"));
    // The blank form runs on school rows, without a student's, and gives one page for each row.
    EXPECT_EQ(r8.run({school(), school()}).pages.size(), 2);
}

TEST(Kiv2800R7R9, OnePagePerReceiptAndTheOverlayOnThePlainPlaces) {
    const ReceiptContext cx{school(), u("108/12/31")};
    const report::Document plain = opened("Kiv2800R7", cx).run({receipt_row(1), receipt_row(2)});
    EXPECT_EQ(plain.pages.size(), 2);
    const report::Document over = opened("Kiv2800R9", cx).run({receipt_row(1)});
    // The overlay goes onto paper that already carries the form, so a text placed differently from
    // the plain receipt would miss its box.
    for (const char* same : {"Text4", "Text42", "Text80", "Text30", "Text110", "Label37", "Label34"})
        EXPECT_EQ(over.pages[0].find(QLatin1String(same))->rect, plain.pages[0].find(QLatin1String(same))->rect) << same;
}

// The overlay printed over its blank form on one page, for people to look at
// when KIV_RENDER_DIR is set.
TEST(Kiv2800R7R9, OverlayOverBlankFormPicture) {
    if (!qEnvironmentVariableIsSet("KIV_RENDER_DIR")) GTEST_SKIP() << "no picture asked for";
    const ReceiptContext cx{school({{"print_select", u("2")}}), u("108/12/31")};
    const report::Document blank = opened("Kiv2800R8", cx).run({school()});
    const report::Document over = opened("Kiv2800R9", cx).run({receipt_row(1)});
    QImage sheet = report::render_page(blank, 0, 110);
    {
        // The painter has its own block because it must be finished with the sheet before the
        // sheet is saved.
        QPainter p(&sheet);
        // Multiplying keeps the form visible: overlay white (255) on a form pixel of 90 gives 255
        // * 90 / 255 = 90, and black text stays black. Plain drawing would cover the form with the
        // overlay's white paper.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.drawImage(0, 0, report::render_page(over, 0, 110));
    }
    db::OwnerOnlyFiles owner_only;
    // save() creates no directories, so the one in KIV_RENDER_DIR has to exist already.
    EXPECT_TRUE(sheet.save(qEnvironmentVariable("KIV_RENDER_DIR") + QStringLiteral("/Kiv2800R9_over_R8.png")));
}
