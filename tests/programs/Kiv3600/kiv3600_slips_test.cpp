// The counter deposit slips Kiv3600R1 and Kiv3600R3: the set-up from the
// school row, the seal rendering and the page model the rows produce.
#include "kiv3600_layouts.h"
#include "report/report.h"
#include "report/seals.h"
#include "report/window/output.h"
#include "support/scripted.h"

#include <QFile>
#include <numeric>
#include "support/slip_fixture.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>

using namespace kiv;
using report::Document;
using report::Item;
using report::ItemKind;
using report::Report;

namespace {

// A layout that cannot be opened is recorded as a failure, and an empty report is returned, so the
// caller does not dereference a failed result.
Report slip(const char* name, const QVariantMap& school) {
    auto r = p3600::open_slip(name, report::forms::SlipSetupContext::of_school(school));
    EXPECT_TRUE(r) << r.outcome().description.toStdString();
    return r ? *r : Report(report::Layout{});
}

QString text(const report::Page& page, const char* name) {
    const Item* it = page.find(name);
    return it ? it->lines.join(QString()) : QStringLiteral("<none>");
}

// Places in the layout equal places on the page: both slips start at the paper's corner.
void expect_at(const report::Page& page, const char* name, int left, int top, const QString& expected) {
    const Item* it = page.find(name);
    // This assertion leaves the helper alone; the calling test goes on with its next item.
    ASSERT_NE(it, nullptr) << name;
    EXPECT_EQ(it->rect.topLeft(), QPointF(left, top)) << name;
    EXPECT_EQ(it->text(), expected) << name;
}

// One solid colour makes a single pixel enough to tell which picture ended up in an image control.
QString write_png(const QTemporaryDir& dir, const QString& name, QColor color) {
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(color);
    const QString path = dir.filePath(name);
    img.save(path);
    return path;
}

}  // namespace

TEST(Kiv3600R1, TwoSlipRowsPrintTheirTextsAmountsAndAccountAtTheirPlaces) {
    test::Scripted guard;
    Report r = slip("Kiv3600R1", test::slips::school_row());
    const Document doc = r.run(test::slips::two_rows());
    // One page a row, in row order.
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(doc.caption, "特戶存款單");

    const report::Page& p1 = doc.pages[0];
    // The name is repeated on the three parts of the slip, each time from its own control.
    expect_at(p1, "Text14", 3870, 1980, "王小明");
    expect_at(p1, "Text11", 3684, 7884, "王小明");
    expect_at(p1, "Text12", 9045, 7875, "王小明");
    expect_at(p1, "Text66", 1530, 1560, "壹萬貳仟參佰捌拾伍");
    expect_at(p1, "Text4", 108, 5640, "*11412317123400001236507*");
    expect_at(p1, "Text21", 4872, 5652, "*12385*");
    // The fee explains the two amounts: the items come to 12000 + 345 = 12,345, and with the 40
    // the barcode carries 12385.
    expect_at(p1, "Text93", 420, 2925, "上列繳款金額已含手續費 40 元");
    // The suffixes _2 and _3 stand for the two receipt parts, which list the same items in their
    // own columns.
    expect_at(p1, "Itemname1_2", 72, 9400, "學費");
    expect_at(p1, "Itemamt1_2", 1400, 9400, "12,000");
    expect_at(p1, "Itemamt2_3", 6768, 9720, "345");
    expect_at(p1, "Text42", 1400, 14460, "12,345");
    expect_at(p1, "Text65", 6768, 14460, "12,345");
    expect_at(p1, "Text94", 3525, 6795, "A 00001");
    // Free item places print nothing.
    EXPECT_EQ(p1.find("Itemname3_2"), nullptr);
    EXPECT_EQ(p1.find("Itemamt15_3"), nullptr);
    // The notes break at the carriage returns.
    EXPECT_EQ(p1.find("Text19")->lines.mid(0, 2), QStringList({"一、請於期限內繳費", "二、逾期請洽學校"}));

    const QList<QPair<const char*, int>> boxes = {{"Label19", 840},  {"Label50", 1140}, {"Label57", 1440}, {"Label58", 1725},
                                                  {"Label59", 2010}, {"Label60", 2280}, {"Label61", 2580}, {"Label62", 2865}};
    // The account is 12345678, so box i holds the digit i + 1. The boxes share one top and differ
    // in their left edge.
    for (int i = 0; i < boxes.size(); ++i) expect_at(p1, boxes[i].first, boxes[i].second, 525, QString::number(i + 1));

    const report::Page& p2 = doc.pages[1];
    EXPECT_EQ(text(p2, "Text14"), "陳美麗");
    EXPECT_EQ(text(p2, "Itemamt1_2"), "1,500");
    EXPECT_EQ(text(p2, "Itemamt3_3"), "155");
    // The second row has no fee, so its total of 2,635 and its barcode amount are the same number.
    EXPECT_EQ(text(p2, "Text42"), "2,635");
    EXPECT_EQ(text(p2, "Text93"), "<none>");  // no counter fee, no fee note

    // Barcodes carry the row's values without the start and stop characters.
    ASSERT_NE(p1.find("Label10"), nullptr);
    EXPECT_EQ(p1.find("Label10")->kind, ItemKind::Barcode);
    EXPECT_EQ(p1.find("Label10")->payload, "12345678");
    EXPECT_EQ(p1.find("Text17")->payload, "11412317123400001236507");
    EXPECT_EQ(p2.find("Text17")->payload, "11412317123400002236502");
    EXPECT_EQ(p1.find("Text18")->payload, "12385");
    EXPECT_EQ(p2.find("Text18")->payload, "2635");
    for (const char* name : {"Label10", "Text17", "Text18"}) {
        const Item* bc = p1.find(name);
        // Unites the bars into the rectangle they cover; the empty rectangle it starts from adds
        // nothing. That area must lie inside the control, with one unit of slack on each side for
        // rounding.
        const QRectF bars =
            std::accumulate(bc->bars.begin(), bc->bars.end(), QRectF(), [](QRectF a, const QRectF& b) { return a | b; });
        EXPECT_TRUE(bc->rect.adjusted(-1, -1, 1, 1).contains(bars)) << name;
    }
}

TEST(Kiv3600R1, SchoolValuesFillHeadingsDeadlinesAndTitles) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    // A deadline in January checks the year and the zeros: 2025 becomes 114, and month and day
    // print as 01 and 09.
    school["Deadline_post"] = "2025-01-09";
    // The surrounding blanks must go: the title is set directly behind the fixed words 學期收費 with
    // no gap.
    school["Title_kiv"] = " 註冊費收據 ";
    school["second_kiv"] = "學生收執聯";
    Report r = slip("Kiv3600R1", school);
    const report::Page page = r.run(test::slips::two_rows()).pages[0];

    // Reads several labels of the page in the order given, so a date spread over seven labels is
    // compared in one go.
    auto column = [&](std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* n : names) out << text(page, n);
        return out;
    };
    EXPECT_EQ(column({"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"}),
              QStringList({"超商繳費期限 ：", "105", "年", "12", "月", "05", "日"}));
    EXPECT_EQ(column({"Label31", "Label47", "Label66", "Label91", "Label92", "Label93", "Label94"}),
              QStringList({"郵局臨櫃繳費截止日期：", "114", "年", "01", "月", "09", "日"}));
    EXPECT_EQ(page.find("Label80")->font.color, QColor(Qt::red));
    // The text checked above was joined again; here the eleven characters, colon included, must
    // stand on eleven lines.
    EXPECT_EQ(page.find("Label31")->lines.size(), 11);  // one character a line down the column
    EXPECT_EQ(column({"Label82", "Label83", "Label114"}),
              QStringList({"示範國民小學", "示範國民小學", "示範國小學生代收款專戶"}));
    EXPECT_EQ(column({"Label67", "Label68", "Label69", "Label70"}), QStringList({"114", "114", "一", "一"}));
    EXPECT_EQ(column({"Label71", "Label72"}), QStringList({"依教育部規定收費", "依教育部規定收費"}));
    EXPECT_EQ(column({"Label21", "Label39", "Label119", "Label120"}),
              QStringList({"學期收費註冊費收據", "學期收費註冊費收據", "學生收執聯", "學生存根聯"}));
    EXPECT_EQ(column({"Label35", "Label36", "Label37", "Label51", "Label52", "Label53"}),
              QStringList({"校長", "會計主任", "出納組長", "校長", "會計主任", "出納組長"}));

    // No deadline: the whole column prints nothing, caption included.
    school["Deadline"] = QVariant();
    // A title of blanks counts as none, and the heading falls back to 學期收費收據.
    school["Title_kiv"] = "   ";
    // Turns on the second set of titles, which changes the third part alone: Label35 below keeps
    // the first set's title.
    school["IsUseSubTitle"] = 1;
    school["Mast11"] = "";
    Report r2 = slip("Kiv3600R1", school);
    const report::Page p2 = r2.run(test::slips::two_rows()).pages[0];
    for (const char* n : {"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"})
        EXPECT_EQ(p2.find(n), nullptr) << n;
    EXPECT_EQ(text(p2, "Label21"), "學期收費收據");
    // The second set's titles, empty ones included, with no fall-back to the first set.
    EXPECT_EQ(p2.find("Label51"), nullptr);
    EXPECT_EQ(text(p2, "Label52"), "經理");
    EXPECT_EQ(text(p2, "Label35"), "校長");
}

TEST(Kiv3600R1, ReceivingAccountFillsTheBoxesAndTheBarcode) {
    struct Case {
        const char* girono;
        QStringList boxes;
        const char* barcode;
    };
    // The boxes take the first eight digits and the barcode takes the account whole. Six digits
    // leave the last two boxes empty; ten digits lose the 90 in the boxes but not in the barcode;
    // an empty account gives an empty barcode text, not a pair of asterisks.
    const QList<Case> cases = {
        {"12345678", {"1", "2", "3", "4", "5", "6", "7", "8"}, "*12345678*"},
        {"123456", {"1", "2", "3", "4", "5", "6", "", ""}, "*123456*"},
        {"1234567890", {"1", "2", "3", "4", "5", "6", "7", "8"}, "*1234567890*"},
        {"", {"", "", "", "", "", "", "", ""}, ""},
    };
    test::Scripted guard;
    for (const Case& c : cases) {
        QVariantMap school = test::slips::school_row();
        school["Girono"] = c.girono;
        Report r = slip("Kiv3600R1", school);
        // Captions are set when the slip is opened, so they can be read from the report before a
        // row is run.
        QStringList boxes;
        for (const char* n : {"Label19", "Label50", "Label57", "Label58", "Label59", "Label60", "Label61", "Label62"})
            boxes << r.find(n)->caption;
        EXPECT_EQ(boxes, c.boxes) << c.girono;
        EXPECT_EQ(r.find("Label10")->caption, c.barcode) << c.girono;

        // The store slip shows the account in a single label, so all ten digits of the long one
        // appear there.
        Report r3 = slip("Kiv3600R3", school);
        EXPECT_EQ(r3.find("Label32")->caption, c.girono);
        EXPECT_EQ(r3.find("Label10")->caption, c.barcode) << c.girono;
    }
}

TEST(SealRendering, StampTextFollowsTheNameLength) {
    // A stamp of four characters is read in columns from the right. 林大同 is filled up with 印 and
    // stored row by row as 同林, 印大, so the right column reads 林大 and the left one 同印. Two
    // characters are broken by a carriage return; names of one character or of five stay as they
    // are.
    const QList<QPair<QString, QString>> cases = {{"", ""},
                                                  {"林", "林"},
                                                  {"張美", "張\r美"},
                                                  {"林大同", "同林印大"},
                                                  {"歐陽小芬", "小歐芬陽"},
                                                  {"司馬相如子", "司馬相如子"}};
    for (const auto& [name, stamp] : cases) EXPECT_EQ(report::stamp_text(name), stamp) << name.toStdString();
}

TEST(SealRendering, ThreeModesOnTheSlip) {
    test::Scripted guard;
    QTemporaryDir dir;
    QVariantMap school = test::slips::school_row();
    // The blanks around the name check that it is trimmed before it is printed or turned into a
    // stamp.
    school["Presidet"] = " 林大同 ";
    school["mast_pic1"] = write_png(dir, "p1.png", Qt::red);
    school["mast_pic2"] = write_png(dir, "p2.png", Qt::green);
    // One signatory of the first set has no picture, and of the second set the first has one, so
    // the picture mode meets both filled and empty paths.
    school["mast_pic3"] = "";
    school["Mast11_Pic"] = write_png(dir, "s1.png", Qt::blue);

    // The first three names belong to the second part of the slip, the last three to the third
    // part, in the same order of signatories.
    const QStringList labels = {"Label73", "Label75", "Label77", "Label74", "Label76", "Label78"};
    const QStringList images = {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6"};

    // Names: the trimmed names in the layout's look, no pictures.
    school["print_select"] = "1";
    report::Page page = slip("Kiv3600R1", school).run(test::slips::two_rows()).pages[0];
    QStringList shown;
    for (const QString& l : labels) shown << text(page, l.toLatin1());
    EXPECT_EQ(shown, QStringList({"林大同", "張美", "歐陽小芬", "林大同", "張美", "歐陽小芬"}));
    EXPECT_EQ(page.find("Label73")->border_style, 0);
    // In this mode the label keeps its own size from the layout, 1164 by 288; the stamps below
    // replace it.
    EXPECT_EQ(page.find("Label73")->rect, QRectF(600, 14832, 1164, 288));
    for (const QString& i : images) EXPECT_EQ(page.find(i), nullptr) << i.toStdString();

    // Name stamps, with the second set on the third part.
    school["print_select"] = " 2 ";
    // The setting stays in the map, so the picture mode further down uses the second set as well.
    school["IsUseSubTitle"] = true;
    page = slip("Kiv3600R1", school).run(test::slips::two_rows()).pages[0];
    // Four characters break into two lines of two within the narrow stamp.
    const QList<QStringList> stamps = {{"同林", "印大"}, {"張", "美"}, {"小歐", "芬陽"},
                                       {"李", "四"},     {"王", "五"}, {"趙", "六"}};
    const QList<int> lefts = {600, 2376, 4056, 5880, 7716, 9408};
    for (int i = 0; i < labels.size(); ++i) {
        const Item* it = page.find(labels[i]);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->lines, stamps[i]) << labels[i].toStdString();
        // A stamp keeps the left edge of its label but takes a common top and size, so the six of
        // them stand on one line.
        EXPECT_EQ(it->rect, QRectF(lefts[i], 14780, 672, 594)) << labels[i].toStdString();
        EXPECT_EQ(it->border_style, 1);
        EXPECT_EQ(it->border_color, QColor(255, 0, 0));
        EXPECT_EQ(it->font.color, QColor(255, 0, 0));
        EXPECT_EQ(it->font.size, 12);
        EXPECT_EQ(it->align, report::HAlign::Center);
    }
    for (const QString& i : images) EXPECT_EQ(page.find(i), nullptr) << i.toStdString();

    // Seal pictures; an empty path prints an empty image without an error.
    school["print_select"] = "3";
    page = slip("Kiv3600R1", school).run(test::slips::two_rows()).pages[0];
    for (const QString& l : labels) EXPECT_EQ(page.find(l), nullptr) << l.toStdString();
    ASSERT_NE(page.find("Image1"), nullptr);
    EXPECT_EQ(page.find("Image1")->rect, QRectF(600, 14784, 588, 588));
    // The colour shows whose picture was loaded: red and green are the first set's, blue is the
    // second set's.
    EXPECT_EQ(page.find("Image1")->picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(page.find("Image2")->picture.pixelColor(0, 0), QColor(Qt::green));
    // An empty path leaves the image off the page.
    EXPECT_EQ(page.find("Image3"), nullptr);
    EXPECT_EQ(page.find("Image4")->picture.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(page.find("Image4")->rect, QRectF(5892, 14772, 588, 588));
    EXPECT_EQ(page.find("Image5"), nullptr);  // Mast12_Pic is empty

    // Without the second set the third part repeats the first set's pictures.
    school["IsUseSubTitle"] = QVariant();
    page = slip("Kiv3600R1", school).run(test::slips::two_rows()).pages[0];
    EXPECT_EQ(page.find("Image4")->picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(page.find("Image5")->picture.pixelColor(0, 0), QColor(Qt::green));
    // None of the modes, the empty paths included, may raise a message box.
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
}

TEST(SealRendering, SmallOfficialSeal) {
    test::Scripted guard;
    QTemporaryDir dir;
    QVariantMap school = test::slips::school_row();

    school["mast_pic5"] = write_png(dir, "small.png", Qt::magenta);
    report::Page page = slip("Kiv3600R1", school).run(test::slips::two_rows()).pages[0];
    ASSERT_NE(page.find("Image7"), nullptr);
    // The one picture is placed twice, at the same height and size on two parts of the slip.
    EXPECT_EQ(page.find("Image7")->rect, QRectF(2208, 13488, 1200, 1200));
    EXPECT_EQ(page.find("Image8")->rect, QRectF(7572, 13488, 1200, 1200));

    // A missing file is shown once, the seal is left off and the set-up goes on.
    const QString missing = dir.filePath("gone.png");
    // The blanks around the path must be trimmed, as the message below ends in the bare path.
    school["mast_pic5"] = " " + missing + " ";
    report::forms::SlipSetupContext cx = report::forms::SlipSetupContext::of_school(school);
    // This function is what turns the notice into a message box; the script then records the box.
    cx.notify = report::forms::window_notify(nullptr);
    auto r = p3600::open_slip("Kiv3600R1", cx);
    ASSERT_TRUE(r) << r.outcome().description.toStdString();
    // The full list is compared, so two seal images with one missing file still give a single
    // message.
    EXPECT_EQ(dialogs::script::texts(), QStringList({"找不到小官章檔案路徑" + missing}));
    page = r->run(test::slips::two_rows()).pages[0];
    EXPECT_EQ(page.find("Image7"), nullptr);
    EXPECT_EQ(page.find("Image8"), nullptr);
    EXPECT_EQ(text(page, "Label82"), "示範國民小學");  // the rest of the set-up ran
}

// A signatory's picture is treated more strictly than the small seal: when it cannot be loaded the
// slip does not open at all, and the error has to name the path so that the file can be found.
TEST(SealRendering, SignatoryPictureThatCannotBeLoadedFailsTheSetUp) {
    test::Scripted guard;
    QTemporaryDir dir;
    QFile notes(dir.filePath("notes.png"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    // Closing writes the bytes out, so the slip meets a file that exists but holds no image. The
    // other path of the loop does not exist.
    notes.close();
    for (const QString& path : {dir.filePath("gone.png"), dir.filePath("notes.png")}) {
        QVariantMap school = test::slips::school_row();
        school["print_select"] = "3";
        school["mast_pic2"] = path;
        const auto r = p3600::open_slip("Kiv3600R3", report::forms::SlipSetupContext::of_school(school));
        EXPECT_FALSE(r);
        const QString error = r.outcome().description;
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

TEST(Kiv3600R3, StoreSectionAndItsBarcodes) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    Report r = slip("Kiv3600R3", school);
    QList<QVariantMap> rows = test::slips::two_rows(true);
    // Blanking the five store columns in the second row gives a page with the store section but
    // without store data.
    rows[1]["CVSMemo1"] = "";
    rows[1]["CVSMemo2"] = "";
    rows[1]["CVSBarcode1"] = "";
    rows[1]["CVSBarcode2"] = "";
    rows[1]["CVSBarcode3"] = "";
    const Document doc = r.run(rows);
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(doc.caption, "Morvane");

    const report::Page& p1 = doc.pages[0];
    expect_at(p1, "Label32", 1410, 585, "12345678");
    // Control names do not carry over between the slips: Text94 is the serial on Kiv3600R1 but the
    // store note here, where the serial is in Text96 and Text97.
    expect_at(p1, "Text94", 4245, 2025, "便利商店代收專用區 : 四大超商");
    expect_at(p1, "Text95", 4245, 2385, "需全額繳費");
    expect_at(p1, "Text96", 3540, 6765, "A 00001");
    expect_at(p1, "Text97", 9180, 6885, "A 00001");
    expect_at(p1, "Text14", 1140, 2685, "王小明");
    const QList<QPair<const char*, QString>> store = {
        {"Text15", "1412316J2"}, {"Text16", "712340000123650"}, {"Text21", "1231000012385"}};
    for (const auto& [name, payload] : store) {
        const Item* it = p1.find(name);
        ASSERT_NE(it, nullptr) << name;
        // The payload is what the bars encode and leaves out the asterisks; the readable text
        // under the store barcodes keeps them.
        EXPECT_EQ(it->payload, payload);
        EXPECT_EQ(it->human_text, "*" + payload + "*");  // this face prints its text under the bars
    }
    EXPECT_EQ(p1.find("Text18")->payload, "12385");
    // The amount's barcode uses a face without readable text, though it stands on the same slip.
    EXPECT_TRUE(p1.find("Text18")->human_text.isEmpty());
    // The counter deadline column has its own names here.
    EXPECT_EQ(p1.find("Label1"), nullptr);  // no post-office deadline in the school row
    EXPECT_EQ(text(p1, "Label80"), "105");

    // A row without store columns keeps the emblem and prints no notes or barcodes.
    const report::Page& p2 = doc.pages[1];
    ASSERT_NE(p2.find("Image9"), nullptr);
    EXPECT_EQ(p2.find("Image9")->rect, QRectF(4200, 1980, 3390, 2865));
    for (const char* n : {"Text94", "Text95", "Text15", "Text16", "Text21"}) EXPECT_EQ(p2.find(n), nullptr) << n;
    // The payer's address and telephone are not on this slip.
    EXPECT_EQ(r.find("Text15")->field, "CVSBarcode1");
}

TEST(SlipLayouts, EveryBoundColumnIsAWorkTableColumnAndEveryControlLiesInItsSection) {
    QStringList columns;
    // Names are compared in lower case on both sides, so a layout may spell a column differently
    // from the work table.
    for (const QString& c : test::slips::work_table_columns()) columns << c.toLower();
    for (const char* name : {"Kiv3600R1", "Kiv3600R3"}) {
        // Opened without a school row, so the layout is checked as it is stored, before a set-up
        // changes texts, sizes or visibility.
        auto r = Report::open(name);
        ASSERT_TRUE(r) << r.outcome().description.toStdString();
        const report::Layout& l = r->layout();
        EXPECT_EQ(l.name, name);
        QStringList seen;
        for (const report::Control& c : l.detail.controls) {
            // Two controls may not differ merely in upper and lower case.
            EXPECT_FALSE(seen.contains(c.name.toLower())) << name << " " << c.name.toStdString();
            seen << c.name.toLower();
            // Text boxes are the controls bound to a column; an unknown name would leave the box
            // without data.
            if (c.kind == report::Kind::TextBox) {
                EXPECT_TRUE(columns.contains(c.field.toLower())) << c.field.toStdString();
            }
            // A line is given by two end points that may run in either direction. Normalizing puts
            // the smaller coordinates first, which the containment test needs.
            const QRect box =
                c.kind == report::Kind::Line ? QRect(QPoint(c.x1, c.y1), QPoint(c.x2, c.y2)).normalized() : c.rect();
            EXPECT_TRUE(QRect(0, 0, l.width, l.detail.height).contains(box)) << name << " " << c.name.toStdString();
        }
        // Fifteen item rows on each receipt part.
        for (int i = 1; i <= 15; ++i)
            for (int part : {2, 3}) EXPECT_TRUE(r->find(QStringLiteral("Itemamt%1_%2").arg(i).arg(part))) << i;
        // Fifteen is also the upper limit: there is no sixteenth row.
        EXPECT_FALSE(r->find("Itemamt16_2"));
    }
}

TEST(SealRendering, FourBlockPlacementKeepsTheLayoutsTopAndUsesTheSecondSetBelow) {
    test::Scripted guard;
    // The layout is built by hand from the placement's own names, so the seal code is tested
    // without a stored layout.
    report::Layout l;
    l.detail.height = 16000;
    const report::SealPlacement four = report::four_block_seals();
    // The four blocks get the tops 1000, 5000, 9000 and 13000, so a label's top tells which block
    // it came from.
    int top = 1000;
    for (const report::SealBlock& b : four.blocks) {
        for (int i = 0; i < 3; ++i) {
            report::Control label;
            label.name = b.labels[i];
            label.left = 600 + i * 1800;
            label.top = top;
            label.width = 1030;
            label.height = 240;
            // The image starts as a copy of its label, place and size included; then its kind and
            // name are changed.
            report::Control image = label;
            image.kind = report::Kind::Image;
            image.name = b.images[i];
            l.detail.controls << label << image;
        }
        top += 4000;
    }
    // The small seal's images need no place here, but they must exist for the check on missing
    // controls to pass.
    for (const QString& n : four.small_seal) {
        report::Control image;
        image.kind = report::Kind::Image;
        image.name = n;
        l.detail.controls << image;
    }
    Report r(l);
    QVariantMap school = test::slips::school_row();
    school["print_select"] = "2";
    // The switch counts as on for -1 just as it does for 1 and true in the tests above.
    school["IsUseSubTitle"] = -1;
    const db::Outcome placed = report::place_seals(r, school, four);
    ASSERT_TRUE(placed) << placed.description.toStdString();
    // No name of the placement may be reported as missing from the layout.
    EXPECT_TRUE(r.missing().isEmpty());
    EXPECT_EQ(r.find("Label95")->caption, "同林印大");
    // The label keeps its top while its width shrinks from 1030 to the stamp's 672. Unlike the
    // slips above, this placement imposes no common top, or the four blocks would fall on one
    // another.
    EXPECT_EQ(r.find("Label95")->top, 1000);
    EXPECT_EQ(r.find("Label95")->width, 672);
    EXPECT_EQ(r.find("Label131")->caption, "同林印大");
    // The second set, here 李四, goes to the lower blocks: Label73 is in the last one, at 13000.
    EXPECT_EQ(r.find("Label125")->caption, "李\r四");
    EXPECT_EQ(r.find("Label73")->caption, "李\r四");
    EXPECT_EQ(r.find("Label73")->top, 13000);
    // In the stamp mode the picture controls have to be hidden, since they lie on the same places
    // as the labels.
    EXPECT_FALSE(r.find("Image14")->visible);
    EXPECT_FALSE(r.find("Image11")->visible);
}
