// The reprinted receipts Kiv3900R1 and Kiv3900R3: their set-up from the school
// row and the two group headings, and the seals of the one-receipt page.
#include "kiv3900_layouts.h"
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

// Hands back the read itself, with its outcome, for the tests that expect the set-up to fail. The
// two headings are fixed here and reappear in the split layout's checks.
db::Read<Report> opened(const char* name, const QVariantMap& school) {
    const auto cx = report::forms::SlipSetupContext::of_school(school, QStringLiteral("第一組"), QStringLiteral("第二組"));
    return p3900::open_receipt(QLatin1String(name), cx);
}

// For set-ups that should succeed. A failure is recorded and an empty report returned, so the
// caller goes on without touching a value that is not there.
Report receipt(const char* name, const QVariantMap& school) {
    auto r = opened(name, school);
    EXPECT_TRUE(r) << r.outcome().description.toStdString();
    return r ? *r : Report(report::Layout{});
}

// Runs the report on two sample rows and takes page one, or an empty page if there is none.
report::Page first_page(const char* name, const QVariantMap& school) {
    return receipt(name, school).run(test::slips::two_rows()).pages.value(0);
}

QString text(const report::Page& page, const char* name) {
    const Item* it = page.find(QLatin1String(name));
    return it ? it->lines.join(QString()) : QStringLiteral("<none>");
}

}  // namespace

TEST(Kiv3900R1, TitleCarriesTheReprintMark) {
    test::Scripted guard;
    // An empty title falls back to 收據, blanks around it are trimmed, and any other title takes its
    // place; the reprint mark follows in each case. An empty second part falls back to 學生註冊聯.
    const struct {
        const char *title, *second, *heading, *part;
    } cases[] = {
        {"", "", "學期收費收據(補印)", "學生註冊聯"},
        {" 收據 ", "", "學期收費收據(補印)", "學生註冊聯"},
        {"代收款", "學校留存聯", "學期收費代收款(補印)", "學校留存聯"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        QVariantMap school = test::slips::school_row();
        school["Title_kiv"] = QString::fromUtf8(c.title);
        school["second_kiv"] = QString::fromUtf8(c.second);
        const report::Page page = first_page("Kiv3900R1", school);
        EXPECT_EQ(text(page, "Label21"), QString::fromUtf8(c.heading));
        EXPECT_EQ(text(page, "Label38"), QStringLiteral("第二聯"));
        EXPECT_EQ(text(page, "Label119"), QString::fromUtf8(c.part));
        EXPECT_EQ(text(page, "Label82"), QStringLiteral("示範國民小學"));
        EXPECT_EQ(text(page, "Label35"), QStringLiteral("校長"));
    }
}

// Each page must carry its own row, so the two names are compared on separate pages. The amount
// appears grouped as 12,345 and also written out in words.
TEST(Kiv3900R1, OneReceiptAPageWithItsRow) {
    test::Scripted guard;
    Report r = receipt("Kiv3900R1", test::slips::school_row());
    const report::Document doc = r.run(test::slips::two_rows());
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(text(doc.pages[0], "Text11"), QStringLiteral("王小明"));
    EXPECT_EQ(text(doc.pages[1], "Text11"), QStringLiteral("陳美麗"));
    EXPECT_EQ(text(doc.pages[1], "Text94"), QStringLiteral("A 00002"));
    EXPECT_EQ(text(doc.pages[0], "Text42"), QStringLiteral("12,345"));
    EXPECT_EQ(text(doc.pages[0], "Text43"), QStringLiteral("壹萬貳仟參佰肆拾伍"));
}

TEST(Kiv3900R1, SealStampsAreRedBoxesOnOneLine) {
    test::Scripted guard;
    // A stamp is read in columns from right to left. With characters 1 to 4 the caption is 3, 1,
    // 4, 2, so 張簡美玲 becomes 美張玲簡. A name of three is filled up with 印 as the fourth: 陳志強 gives
    // 強陳印志. Two characters stand one above the other, split by a carriage return, and one stands
    // alone. Blanks around the name are dropped first.
    const struct {
        const char *name, *stamp;
    } cases[] = {{"陳志強", "強陳印志"}, {"張簡美玲", "美張玲簡"}, {" 林立 ", "林\r立"}, {"王", "王"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        QVariantMap school = test::slips::school_row();
        // Choice 2 selects the stamps, and blanks around the digit do not matter.
        school["print_select"] = " 2 ";
        school["Presidet"] = QString::fromUtf8(c.name);
        Report r = receipt("Kiv3900R1", school);
        const report::Control* label = r.find(QStringLiteral("Label73"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->caption, QString::fromUtf8(c.stamp));
        // Size and top are the same for every name, whether of one character or four, which keeps
        // the stamps on one line.
        EXPECT_EQ(QSize(label->width, label->height), QSize(672, 594));
        EXPECT_EQ(label->top, 6322);
        EXPECT_EQ(label->border_style, 1);
        EXPECT_EQ(label->font.color, QColor(Qt::red));
        // The picture frames are hidden in this mode, so a seal is never shown both ways.
        EXPECT_FALSE(r.find(QStringLiteral("Image1"))->visible);
        EXPECT_FALSE(r.find(QStringLiteral("Image7"))->visible);
    }
}

// Choice 3 shows pictures in place of stamps. An empty path and a path without a file are treated
// differently: the first leaves an empty frame, the second is an error.
TEST(Kiv3900R1, PicturesAndTheSmallSeal) {
    test::Scripted guard;
    QTemporaryDir dir;
    const QString seal = dir.filePath(QStringLiteral("seal.png"));
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    // A real image has to be on disk, since the check below is that the picture was loaded.
    ASSERT_TRUE(img.save(seal));
    QVariantMap school = test::slips::school_row();
    school["print_select"] = "3";
    school["mast_pic1"] = seal;
    school["mast_pic5"] = seal;
    Report r = receipt("Kiv3900R1", school);
    EXPECT_FALSE(r.find(QStringLiteral("Label73"))->visible);
    EXPECT_FALSE(r.find(QStringLiteral("Image1"))->picture.isNull());
    EXPECT_TRUE(r.find(QStringLiteral("Image2"))->picture.isNull());  // an empty path: an empty frame
    // The small seal has a path of its own, mast_pic5, and its frame shows once that is filled.
    EXPECT_TRUE(r.find(QStringLiteral("Image7"))->visible);
    // A signatory picture that names no file fails the set-up.
    school["mast_pic2"] = dir.filePath(QStringLiteral("gone.png"));
    // Calls opened and not receipt, because receipt would count the expected failure against the
    // test.
    const auto r1 = opened("Kiv3900R1", school);
    EXPECT_FALSE(r1.outcome().description.isEmpty());
}

// One page of the split layout holds four receipts, and their titles stay without the mark that
// the plain layout adds.
TEST(Kiv3900R3, FourReceiptsWithoutTheReprintMark) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    school["second_kiv"] = "學校留存聯";
    report::Page page = first_page("Kiv3900R3", school);
    for (const char* n : {"Label21", "Label51", "Label104", "Label138"}) EXPECT_EQ(text(page, n), QStringLiteral("學期收費收據"));
    // The school's text for the second part goes to two receipts; the caption of the third part is
    // not touched by it.
    EXPECT_EQ(text(page, "Label31"), QStringLiteral("學校留存聯"));
    EXPECT_EQ(text(page, "Label30"), QStringLiteral("學校留存聯"));
    EXPECT_EQ(text(page, "Label74"), QStringLiteral("第三聯學生收執聯"));
    // Each group heading appears on two of the four receipts.
    EXPECT_EQ(text(page, "Label70"), QStringLiteral("第一組"));
    EXPECT_EQ(text(page, "Label111"), QStringLiteral("第一組"));
    EXPECT_EQ(text(page, "Label22"), QStringLiteral("第二組"));
    EXPECT_EQ(text(page, "Label39"), QStringLiteral("第二組"));
    EXPECT_EQ(text(page, "Label35"), QStringLiteral("校長"));

    // With the second set the lower receipts carry its titles and names.
    school["IsUseSubTitle"] = true;
    // The report is set up anew, as the school row is read at set-up. Label35 shows the
    // difference: it said 校長 before and says 理事主席 now, while Label33 and Label92 still carry 校長.
    page = first_page("Kiv3900R3", school);
    EXPECT_EQ(text(page, "Label92"), QStringLiteral("校長"));
    EXPECT_EQ(text(page, "Label33"), QStringLiteral("校長"));
    EXPECT_EQ(text(page, "Label122"), QStringLiteral("理事主席"));
    EXPECT_EQ(text(page, "Label35"), QStringLiteral("理事主席"));
    EXPECT_EQ(text(page, "Label124"), QStringLiteral("司庫"));
    EXPECT_EQ(text(page, "Label37"), QStringLiteral("司庫"));
    EXPECT_EQ(text(page, "Label125"), QStringLiteral("李四"));
    EXPECT_EQ(text(page, "Label95"), QStringLiteral("林大同"));
}
