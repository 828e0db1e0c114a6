/*
 * Checks two receipt layouts, the blank form Kiv2800R2 and the overlay Kiv2800R3 that is printed
 * on it, against the plain receipt Kiv2800R1. Two helpers build a school row and a student row;
 * the tests put the school row and a collection date into a context, open a layout with it, then
 * read its controls or run it over rows and read the printed items. Comparisons go by control
 * name, so the three layouts have to keep their names in step. The last test draws blank form and
 * overlay onto one image and runs only when an environment variable asks for it.
 */
#include "layouts_fixture.h"

#include "db/owner_only.h"
#include "report/painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>
#include <QSet>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::p2800;
using namespace kiv::p2800::layouts;

namespace {

// Seals as names, the first title padded, the second empty and the third null.
QVariantMap school(const QVariantMap& over = {}) {
    // Entries in over win over the ones given here, so a test can change print_select alone and
    // keep the three awkward titles.
    return school_row({{"print_select", u("2")}, {"mast1", u(" 主任 ")}, {"mast2", u("")}, {"mast3", QVariant()}}, over);
}

QVariantMap receipt_row(int seat) {
    // 2013 is year 102 of the Minguo calendar (2013 - 1911), so payday is the same day as the
    // collection date 102/06/26 in the contexts below.
    return student_row(seat, {{"payday", QDate(2013, 6, 26)},
                              {"Totalamt", 1500},
                              {"TotamtName", u("壹仟伍佰")},
                              {"ItemName1", u("學費")},
                              {"ItemAmt1", 1500}});
}

}  // namespace

TEST(Kiv2800R2R3, BlankFormAndOverlaySplitThePlainReceiptsControls) {
    const ReceiptContext cx{school(), u("102/06/26")};
    const report::Report r1 = opened("Kiv2800R1", cx);
    const report::Report r2 = opened("Kiv2800R2", cx);
    const report::Report r3 = opened("Kiv2800R3", cx);
    EXPECT_EQ(r2.layout().detail.controls.size(), 47);
    EXPECT_EQ(r3.layout().detail.controls.size(), 61);
    // Together with the next check this proves a clean split: no plain control is lost, and none
    // is printed by both form and overlay.
    EXPECT_TRUE(names(r2).intersect(names(r3)).isEmpty());
    EXPECT_EQ(names(r2) + names(r3), names(r1));
    EXPECT_EQ(r2.layout().detail.height, 8070);
    EXPECT_EQ(r3.layout().detail.height, 8100);
    EXPECT_EQ(r2.layout().width, 10782);
    EXPECT_EQ(r3.layout().width, 10617);

    // Changed places, and the others as on plain paper.
    EXPECT_EQ(r3.find("Label12")->rect(), QRect(7770, 600, 2205, 270));
    EXPECT_EQ(r2.find("Label11")->rect(), QRect(3375, 285, 3435, 390));
    const report::Control* line1 = r2.find("Line1");
    EXPECT_EQ(QLine(line1->x1, line1->y1, line1->x2, line1->y2), QLine(240, 2400, 10095, 2400));
    for (const char* same : {"Text1", "Text7", "Text28", "Label34"})
        EXPECT_EQ(r3.find(same)->rect(), r1.find(same)->rect()) << same;
    EXPECT_EQ(r2.find("Line18")->rect(), r1.find("Line18")->rect());
}

TEST(Kiv2800R2R3, TheBlankFormCarriesTheSchoolAndTheTitlesOnly) {
    for (const char* mode : {"1", "2", "3"}) {
        SCOPED_TRACE(mode);
        const report::Report r2 = opened("Kiv2800R2", {school({{"print_select", u(mode)}}), u("102/06/26")});
        EXPECT_EQ(r2.find("Label1")->caption, u("測試國民小學"));
        // The title is trimmed and gets a colon and a space. An empty and a null title both become
        // one space, without a colon.
        EXPECT_EQ(r2.find("Label30")->caption, u("主任: "));
        EXPECT_EQ(r2.find("Label31")->caption, u(" "));
        EXPECT_EQ(r2.find("Label32")->caption, u(" "));
        // Two school rows stand for the two forms on a sheet, so the title Label11 has to turn up
        // twice on a single page.
        const report::Document doc = r2.run({school(), school()});
        ASSERT_EQ(doc.pages.size(), 1);
        int titles = 0;
        for (const report::Item& it : doc.pages[0].items) {
            if (it.name == QLatin1String("Label11")) ++titles;
            EXPECT_NE(it.kind, report::ItemKind::Picture);
            EXPECT_NE(it.border_color, QColor(255, 0, 0));
        }
        EXPECT_EQ(titles, 2);
    }
}

TEST(Kiv2800R2R3, TheOverlayLandsOnTheBlankFormsPlaces) {
    const ReceiptContext cx{school({{"print_select", u("1")}}), u("102/06/26")};
    const report::Document blank = opened("Kiv2800R2", cx).run({school(), school()});
    const report::Document over = opened("Kiv2800R3", cx).run({receipt_row(1), receipt_row(2)});
    ASSERT_EQ(over.pages.size(), 1);
    EXPECT_EQ(over.pages[0].find("Label12")->text(), u("收款日期：102年06月26日"));
    EXPECT_EQ(over.pages[0].find("Label34")->text(), u("王大明"));
    EXPECT_EQ(over.pages[0].find("Label30"), nullptr);
    // The second receipt's student name stands on the second frame's name line,
    // 30 twips lower than on the first (the overlay's section is 30 taller).
    QList<double> name_tops, underline_tops;
    for (const report::Item& it : over.pages[0].items)
        if (it.name == QLatin1String("Text4")) name_tops << it.rect.top();
    for (const report::Item& it : blank.pages[0].items)
        if (it.name == QLatin1String("Line27")) underline_tops << it.line.y1();
    ASSERT_EQ(name_tops.size(), 2);
    ASSERT_EQ(underline_tops.size(), 2);
    EXPECT_LT(name_tops[0], underline_tops[0]);
    // On the first receipt the underline lies 2025 - 1790 = 235 twips below the top of the name.
    EXPECT_NEAR(underline_tops[0] - name_tops[0], 2025 - 1790, 0.5);
    // The second overlay section starts at 8100 and the second blank one at 8070, so there the
    // distance shrinks from 235 to 205.
    EXPECT_NEAR((underline_tops[1] - name_tops[1]) - (underline_tops[0] - name_tops[0]), -30, 0.5);
}

TEST(Kiv2800R2R3, AnOverlayPictureThatCannotBeReadIsTheHostsError) {
    // The directory exists but stamp.png is never written into it, so the missing file is what
    // makes the set-up fail.
    QTemporaryDir dir;
    const OpenedReceipt o =
        open_receipt("Kiv2800R3", {school({{"print_select", u("3")}, {"mast_pic4", dir.filePath("stamp.png")}}), u("102/06/26")});
    EXPECT_FALSE(o.report);
    EXPECT_EQ(o.report.outcome().description, u("找不到檔案 ") + dir.filePath("stamp.png"));
    // The plain receipt goes on printing with what its set-up had set.
    const OpenedReceipt r1 =
        open_receipt("Kiv2800R1", {school({{"print_select", u("3")}, {"mast_pic4", dir.filePath("stamp.png")}}), u("102/06/26")});
    EXPECT_TRUE(r1.report);
}

// The overlay printed over its blank form on one sheet, for people to look at
// when KIV_RENDER_DIR is set.
TEST(Kiv2800R2R3, OverlayOverBlankFormPicture) {
    if (!qEnvironmentVariableIsSet("KIV_RENDER_DIR")) GTEST_SKIP() << "no picture asked for";
    const ReceiptContext cx{school(), u("102/06/26")};
    const report::Document blank = opened("Kiv2800R2", cx).run({school(), school()});
    const report::Document over = opened("Kiv2800R3", cx).run({receipt_row(1), receipt_row(2)});
    QImage sheet = report::render_page(blank, 0, 110);
    {
        // The painter has to be gone before the sheet is saved, hence the inner block.
        QPainter p(&sheet);
        // Multiplying leaves the form's ink visible under the overlay's white paper; plain drawing
        // would cover it.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.drawImage(0, 0, report::render_page(over, 0, 110));
    }
    db::OwnerOnlyFiles owner_only;
    EXPECT_TRUE(sheet.save(qEnvironmentVariable("KIV_RENDER_DIR") + QStringLiteral("/Kiv2800R3_over_R2.png")));
}
