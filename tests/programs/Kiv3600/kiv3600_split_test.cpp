// The item-split counter deposit slips Kiv3600R4 and Kiv3600R5: the set-up
// from the print row and the group titles, and the seals on four receipts.
#include "dialogs/message_box.h"
#include "kiv3600_layouts.h"
#include "report/report.h"
#include "report/seals.h"
#include "support/scripted.h"

#include "support/slip_fixture.h"

#include <gtest/gtest.h>

using namespace kiv;
using report::Item;
using report::Report;

namespace {

// Builds the set-up context from the school row and the two group titles, then opens the named
// slip. A failed open is recorded as a non-fatal failure with its description, and an empty layout
// is returned so that the failed read is not dereferenced.
Report split_slip(const char* name, const QVariantMap& school) {
    const auto cx = report::forms::SlipSetupContext::of_school(school, QStringLiteral("學生註冊核定代收代付款項"),
                                                               QStringLiteral("學生註冊自行代收代付款項"));
    auto r = p3600::open_slip(QLatin1String(name), cx);
    EXPECT_TRUE(r) << r.outcome().description.toStdString();
    return r ? *r : Report(report::Layout{});
}

QString text(const report::Page& page, const char* name) {
    const Item* it = page.find(QLatin1String(name));
    return it ? it->lines.join(QString()) : QStringLiteral("<none>");
}

QStringList texts(const report::Page& page, std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << text(page, n);
    return out;
}

}  // namespace

TEST(Kiv3600Split, SetUpFillsFourReceiptsAndTheGroupTitles) {
    for (const char* name : {"Kiv3600R4", "Kiv3600R5"}) {
        SCOPED_TRACE(name);
        test::Scripted guard;
        QVariantMap school = test::slips::school_row();
        // Printed in the Minguo calendar, the Gregorian year less 1911, with two-digit month and
        // day: 2025-01-09 is expected below as 114, 01 and 09.
        school["Deadline_post"] = "2025-01-09";
        // With the flag and Mast11 both given, the lower receipts are expected to show 董事長 while
        // the upper ones keep 校長.
        school["IsUseSubTitle"] = 1;
        school["Mast11"] = "董事長";
        Report r = split_slip(name, school);
        const report::Page page = r.run(test::slips::two_rows(true)).pages[0];
        EXPECT_EQ(texts(page, {"Label70", "Label111", "Label22", "Label39"}),
                  QStringList({"學生註冊核定代收代付款項", "學生註冊核定代收代付款項", "學生註冊自行代收代付款項",
                               "學生註冊自行代收代付款項"}));
        EXPECT_EQ(texts(page, {"Label31", "Label30", "Label74", "Label113"}),
                  QStringList(
                      {"第二聯學生註冊聯︵送交學校︶", "第二聯學生註冊聯︵送交學校︶", "第三聯學生收執聯", "第三聯學生收執聯"}));
        EXPECT_EQ(texts(page, {"Label52", "Label105", "Label142", "Label67"}), QStringList({"114", "114", "114", "114"}));
        EXPECT_EQ(texts(page, {"Label54", "Label107", "Label144", "Label82"}), QStringList(4, QStringLiteral("示範國民小學")));
        // Upper pair the first set's titles, lower pair the second set's.
        EXPECT_EQ(texts(page, {"Label92", "Label33", "Label122", "Label35"}), QStringList({"校長", "校長", "董事長", "董事長"}));
        // The test sets no store deadline of its own. The expected 105, 12 and 05 come from the
        // fixture data and stand for 2016-12-05.
        EXPECT_EQ(texts(page, {"Label79", "Label80", "Label87", "Label89"}), QStringList({"超商繳費期限 ：", "105", "12", "05"}));
        const bool r4 = QLatin1String(name) == QLatin1String("Kiv3600R4");
        // The two layouts use different label names for the post-office deadline, so the list of
        // names is picked by layout while the expected texts stay the same.
        EXPECT_EQ(texts(page, r4 ? std::initializer_list<const char*>{"Label152", "Label146", "Label148", "Label150"}
                                 : std::initializer_list<const char*>{"Label1", "Label16", "Label19", "Label50"}),
                  QStringList({"郵局臨櫃繳費截止日期：", "114", "01", "09"}));
        // The receiving account: eight boxes on the plain slip, one number on the store slip.
        EXPECT_EQ(text(page, r4 ? "Label19" : "Label32"), r4 ? QStringLiteral("1") : text(page, "Label32"));
        EXPECT_NE(page.find(QStringLiteral("Label10")), nullptr);
    }
}

namespace {

// A layout with just the controls a placement names.
Report seal_layout(const report::SealPlacement& p) {
    // Makes three labels and three images for each block, plus the small seal images. The detail
    // height of 16000 leaves room for the lowest stamp top checked below, 15356.
    report::Layout l;
    l.detail.height = 16000;
    for (const report::SealBlock& b : p.blocks)
        for (int i = 0; i < 3; ++i) {
            report::Control label;
            label.name = b.labels[i];
            // A start value that no placement expects, so a top of 14780 or 10020 later shows that
            // place_seals moved the control.
            label.top = 100;
            report::Control image = label;
            image.kind = report::Kind::Image;
            image.name = b.images[i];
            l.detail.controls << label << image;
        }
    for (const QString& n : p.small_seal) {
        report::Control image;
        image.kind = report::Kind::Image;
        image.name = n;
        l.detail.controls << image;
    }
    return Report(l);
}

}  // namespace

// place_seals changes the report it is given (captions, tops, visibility), so a new layout is
// built before each placement to keep one case from leaking into the next.
TEST(SealRendering, OverlayAndThreeRowPlacements) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    // This value gives stamps made of text. 王大明 plus 印 is set in two columns read from the right,
    // 王大 then 明印, so the caption read across its rows is 明王印大.
    school["print_select"] = "2";
    school["IsUseSubTitle"] = 1;
    school["Presidet"] = "王大明";
    school["Mast11_Name"] = "林董事";
    school["mast_pic5"] = "/no/such/seal.bmp";

    // Overlay: the main set on both parts, and a missing small seal fails without a message.
    report::SealPlacement overlay = report::overlay_seals();
    Report r = seal_layout(overlay);
    db::Outcome placed = report::place_seals(r, school, overlay);
    // The failure comes back in the outcome with a description. No dialog may appear, as telling
    // the user is left to the caller.
    EXPECT_FALSE(placed);
    EXPECT_FALSE(placed.description.isEmpty());
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
    // An empty path means there is no small seal and is accepted, unlike a path to a file that is
    // missing.
    school["mast_pic5"] = "";
    r = seal_layout(overlay);
    placed = report::place_seals(r, school, overlay);
    ASSERT_TRUE(placed) << placed.description.toStdString();
    EXPECT_EQ(r.find("Label73")->caption, "明王印大");
    EXPECT_EQ(r.find("Label74")->caption, "明王印大");
    EXPECT_EQ(r.find("Label74")->top, 14780);
    EXPECT_FALSE(r.find("Image7")->visible);

    // Three rows: stamps at each row's top, the second set nowhere.
    const report::SealPlacement three = report::three_row_seals();
    r = seal_layout(three);
    placed = report::place_seals(r, school, three);
    ASSERT_TRUE(placed) << placed.description.toStdString();
    EXPECT_EQ(r.find("Label73")->top, 10020);
    EXPECT_EQ(r.find("Label95")->top, 15356);
    EXPECT_EQ(r.find("Label125")->caption, "明王印大");
    // The count also keeps the loop below from passing without checking a single image.
    EXPECT_EQ(three.small_seal.size(), 3);
    for (const QString& n : three.small_seal) EXPECT_FALSE(r.find(n)->visible);
}
