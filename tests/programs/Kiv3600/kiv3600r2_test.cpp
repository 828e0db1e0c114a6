// Kiv3600R2, the three-receipt item-split slip: built from the page model only,
// since no print path opens it.
#include "dialogs/message_box.h"
#include "kiv3600_layouts.h"
#include "report/report.h"
#include "support/scripted.h"

#include "support/slip_fixture.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>

using namespace kiv;
using report::Item;
using report::Report;

namespace {

// Opens a new slip on each call, so a refused set-up leaves nothing behind for the next one. A
// failed open is passed on with its outcome, which lets a test read the description, and value(0)
// gives an empty page if the run made none.
db::Read<report::Page> r2_page(const QVariantMap& school) {
    const auto cx = report::forms::SlipSetupContext::of_school(school, QStringLiteral("核定代收"), QStringLiteral("自行代收"));
    auto r = p3600::open_slip(QStringLiteral("Kiv3600R2"), cx);
    if (!r) return db::Read<report::Page>::failed(r);
    QList<QVariantMap> rows = test::slips::two_rows();
    // Item 15 falls in the second band and is the only amount given to it here, so that band's
    // subtotal, Stotalamt2, is the same 345.
    rows[0]["itemname15"] = QStringLiteral("代辦費");
    rows[0]["itemamt15"] = 345;
    rows[0]["Stotalamt1"] = 12000;
    rows[0]["Stotalamt2"] = 345;
    return r->run(rows).pages.value(0);
}

// A label without a caption prints nothing.
QString text(const report::Page& page, const QString& name) {
    // A missing item and an empty caption look alike through this helper. Checks that need to tell
    // them apart call find() on the page directly.
    const Item* it = page.find(name);
    return it ? it->lines.join(QString()) : QString();
}

QStringList texts(const report::Page& page, const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << text(page, n);
    return out;
}

}  // namespace

TEST(Kiv3600R2, SetUpFillsThreeReceiptsWithTheFirstSignatorySet) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    school["Girono"] = "1234567";
    // Expected below as 105, 03 and 05: the year less 1911, the month and day with two digits. The
    // later post-office date would give 04 and 01, so a mix-up of the two would show.
    school["Deadline"] = "2016-03-05";
    school["Deadline_post"] = "2016-04-01";  // this slip has no post-office deadline
    // Set on purpose although this slip ignores them: if the second signatory set were read, 董事長
    // would turn up among the title labels, which must all stay 校長.
    school["IsUseSubTitle"] = 1;
    school["Mast11"] = "董事長";
    auto page = r2_page(school);
    ASSERT_TRUE(page) << page.outcome().description.toStdString();

    // Seven digits fill seven boxes; the barcode holds them between asterisks.
    EXPECT_EQ(texts(*page, {"Label19", "Label57", "Label61", "Label62"}), QStringList({"1", "3", "7", ""}));
    EXPECT_NE(page->find(QStringLiteral("Label10")), nullptr);
    EXPECT_EQ(texts(*page, {"Label67", "Label52", "Label105", "Label69", "Label53", "Label106"}),
              QStringList({"114", "114", "114", "一", "一", "一"}));
    // Each group title on the second part and on its stub.
    EXPECT_EQ(texts(*page, {"Label22", "Label70", "Label39", "Label111"}),
              QStringList({"核定代收", "核定代收", "自行代收", "自行代收"}));
    // "繳費期限 ：" runs down a one-character column: the blank falls where it breaks and takes no line.
    EXPECT_EQ(texts(*page, {"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"}),
              QStringList({"繳費期限：", "105", "年", "03", "月", "05", "日"}));
    EXPECT_EQ(texts(*page, {"Label71", "Label72", "Label112"}), QStringList(3, QStringLiteral("依教育部規定收費")));
    EXPECT_EQ(texts(*page, {"Label82", "Label54", "Label107", "Label114"}),
              QStringList({"示範國民小學", "示範國民小學", "示範國民小學", "示範國小學生代收款專戶"}));
    // The second set is never read here.
    EXPECT_EQ(texts(*page, {"Label35", "Label92", "Label122", "Label37", "Label94", "Label124"}),
              QStringList({"校長", "校長", "校長", "出納組長", "出納組長", "出納組長"}));
    EXPECT_EQ(texts(*page, {"Label21", "Label51", "Label104"}), QStringList(3, QStringLiteral("學期收費收據")));
    EXPECT_EQ(texts(*page, {"Label31", "Label74", "Label113"}),
              QStringList({"第二聯學生註冊聯︵送交學校︶", "第三聯學生收執聯", "第三聯學生收執聯"}));
    // Names on all nine places; no picture.
    EXPECT_EQ(texts(*page, {"Label73", "Label96", "Label127"}), QStringList({"林大同", "張美", "歐陽小芬"}));
    EXPECT_EQ(page->find(QStringLiteral("Image1")), nullptr);
    // The rows: the second band's first item on the right stub, the subtotals.
    EXPECT_EQ(texts(*page, {"L_Itemname1", "R_Itemname15", "S_Itemname15", "R_Stotal"}),
              QStringList({"學費", "代辦費", "代辦費", "345"}));

    // The same row is changed and the slip set up again. second_kiv now replaces the default
    // heading of the second part, and third_kiv replaces the one shared by the two third-part
    // labels.
    school["third_kiv"] = "收執聯";
    school["second_kiv"] = "註冊聯";
    school["Title_kiv"] = "收據";
    // Without a deadline the whole group goes blank, its heading and the 日 sign included, so no
    // bare units are left on the slip. An empty Girono likewise leaves both the digit box and the
    // barcode without text.
    school["Deadline"] = QVariant();
    school["Girono"] = "";
    page = r2_page(school);
    ASSERT_TRUE(page) << page.outcome().description.toStdString();
    EXPECT_EQ(texts(*page, {"Label31", "Label74", "Label113", "Label21", "Label104"}),
              QStringList({"註冊聯", "收執聯", "收執聯", "學期收費收據", "學期收費收據"}));
    EXPECT_EQ(texts(*page, {"Label79", "Label80", "Label90", "Label19", "Label10"}), QStringList(5, QString()));
}

TEST(Kiv3600R2, SealsInThreeRowsAndTheSmallSealOnEachPart) {
    test::Scripted guard;
    // Has to outlive every r2_page call, because the school row carries only paths and the
    // directory is deleted with this object.
    QTemporaryDir dir;
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    const QString seal = dir.filePath("small.png");
    img.save(seal);
    QVariantMap school = test::slips::school_row();
    school["print_select"] = "2";
    school["Presidet"] = "王大明";
    school["mast_pic5"] = seal;
    auto page = r2_page(school);
    ASSERT_TRUE(page) << page.outcome().description.toStdString();
    // One stamp sits at 10020 and the other two share the top 15356. The caption is the name plus
    // 印 in two columns read from the right: 王大, then 明印.
    for (const char* n : {"Label73", "Label95", "Label125"}) {
        const Item* it = page->find(QLatin1String(n));
        ASSERT_NE(it, nullptr) << n;
        EXPECT_EQ(it->lines.join(QString()), "明王印大") << n;
        EXPECT_EQ(it->rect.top(), QLatin1String(n) == QLatin1String("Label73") ? 10020 : 15356) << n;
        EXPECT_EQ(it->border_color, QColor(255, 0, 0));
    }
    // Left, top, width and height, paired by index with the image names below. Each seal fills a
    // 1200 by 1200 square although the picture is only 40 by 40 pixels. Whole numbers make the
    // exact comparison of the rectangles reliable.
    const QList<QRectF> seals = {{9315, 6810, 1200, 1200}, {2316, 14040, 1200, 1200}, {7635, 14055, 1200, 1200}};
    const QStringList images = {"Image10", "Image11", "Image12"};
    for (int i = 0; i < 3; ++i) {
        const Item* it = page->find(images[i]);
        ASSERT_NE(it, nullptr) << images[i].toStdString();
        EXPECT_EQ(it->rect, seals[i]);
    }

    // Pictures: every row shows the same three; a missing file fails the set-up.
    school["print_select"] = "3";
    // Only the second path is bad, so the file name in the error shows that the message points to
    // the picture that failed, not just to the set-up as a whole.
    school["mast_pic1"] = seal;
    school["mast_pic2"] = dir.filePath("gone.png");
    const auto refused = r2_page(school);
    EXPECT_FALSE(refused);
    const QString error = refused.outcome().description;
    EXPECT_TRUE(error.contains(QStringLiteral("gone.png"))) << error.toStdString();
    school["mast_pic2"] = seal;
    // All three pictures now exist, so the set-up goes through.
    school["mast_pic3"] = seal;
    page = r2_page(school);
    ASSERT_TRUE(page) << page.outcome().description.toStdString();
    for (const char* n : {"Image1", "Image4", "Image7", "Image9"}) EXPECT_NE(page->find(QLatin1String(n)), nullptr) << n;
    // Text stamps and pictures exclude each other: once pictures are selected, the stamp label is
    // not printed, even though Presidet still holds a name.
    EXPECT_EQ(page->find(QStringLiteral("Label73")), nullptr);
    // Checked last so that it covers every set-up in this test, the refused one included: the
    // failure is reported through the outcome and not in a dialog.
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
}
