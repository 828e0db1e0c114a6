/*
 * Builds two frames on one window, the first with the helper's default label settings and the
 * second with rectangles, object names and no underline handed in, then reads both labels back to
 * compare their text, font, names and geometry.
 */
#include "ui/build.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace kiv;

namespace {

TEST(ProgramFrame, LabelsStandWhereTheWindowPutsThem) {
    QWidget window;
    // The usual frame: unnamed labels, the program's name underlined.
    QGroupBox* usual = ui::program_frame(&window, "fra_a", QStringLiteral("程式代號 KIV1600"), QStringLiteral("繳費金額設定"),
                                         240, 120, 12120, 9000);
    auto [caption, name] = ui::frame_labels(usual);
    ASSERT_TRUE(caption && name);
    EXPECT_EQ(caption->text(), QStringLiteral("程式名稱"));
    EXPECT_EQ(name->text(), QStringLiteral("繳費金額設定"));
    EXPECT_TRUE(name->font().underline());
    EXPECT_EQ(caption->geometry(), QRect(ui::twips(240), ui::twips(360), ui::twips(1000), ui::twips(300)));

    // A window placing and naming its own labels.
    QGroupBox* own =
        ui::program_frame(&window, "fra_b", QStringLiteral("程式代號 KIV 1300"), QStringLiteral("繳費項目資料設定"), 120, 60,
                          11400, 780, {{240, 330, 1200, 330}, {1560, 330, 3600, 330}, false, "lbl_00", "lbl_01"});
    // std::tie assigns to the variables bound above, so from here caption and name are the labels
    // of the second frame, not of the first.
    std::tie(caption, name) = ui::frame_labels(own);
    EXPECT_EQ(caption->objectName(), QStringLiteral("lbl_00"));
    EXPECT_EQ(name->objectName(), QStringLiteral("lbl_01"));
    EXPECT_FALSE(name->font().underline());
    EXPECT_EQ(name->geometry(), QRect(ui::twips(1560), ui::twips(330), ui::twips(3600), ui::twips(330)));
}

}  // namespace
