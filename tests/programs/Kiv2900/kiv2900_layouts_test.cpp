// The eight counter slip layouts: what their set-ups print from the school
// rows, and the barcodes a scanner reads off slips the builders wrote.
#include "kiv2900_layouts.h"
#include "fixture.h"
#include "kiv2900_core.h"
#include "support/reads.h"

#include "KIV2900F1.h"
#include "report/barcode.h"
#include "report/painter.h"
#include "support/program_fixture.h"
#include "support/slip_fixture.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::p2900;
using namespace kiv::p2900::testing;
using report::forms::SlipSetupContext;

namespace {

// The runs on a connection of their own, as a window action opens one.
SlipFlow write_counter_slips(const SlipInput& in) {
    // The connection is gone once this returns, so the tests read the flow after its connection
    // has closed. The call names the namespace in full because this wrapper has the same name; the
    // tests' calls with one argument land here, and the one with two goes on to the program.
    db::Connection c;
    return kiv::p2900::write_counter_slips(c, in);
}

// The school row on a connection of its own; a failed read fails the test.
std::optional<QVariantMap> print_school_row(bool overprint, bool with_school, bool with_account) {
    db::Connection c;
    // The three flags go through unchanged. A failed read is recorded but does not stop the test
    // by itself: the caller then gets an empty optional, the same as when there is no row to show.
    const auto r = kiv::p2900::print_school_row(c, overprint, with_school, with_account);
    EXPECT_TRUE(r.ok()) << r.outcome().description.toStdString();
    return r.shown_or(std::nullopt);
}

// Opens a layout with its set-up already run, so the captions can be read at once. It uses EXPECT
// because gtest's ASSERT macros return without a value and cannot stand in a function that returns
// a report.
report::Report opened(const QString& name, const SlipSetupContext& cx) {
    auto r = open_slip(name, cx);
    EXPECT_TRUE(r) << name.toStdString() << ": " << r.outcome().description.toStdString();
    // On failure the caller gets a report over a default layout. The test goes on with that
    // instead of dereferencing a failed result, and the failure is already on record with the
    // layout's name.
    return r ? *r : report::Report(report::Layout{});
}

// Looks up one control's caption by its exact name. A missing control also gives an empty string,
// so the EXPECT here is what keeps the tests for blank captions from passing on a control that is
// not there.
QString caption(report::Report& r, const char* label) {
    const report::Control* c = r.find(QLatin1String(label));
    EXPECT_NE(c, nullptr) << label;
    return c ? c->caption : QString();
}

// Reads a rendered page back through the external zbarimg program and returns the values it found.
// The page goes through a PNG in a temporary directory, which is removed on return. A scan that
// finds nothing gives an empty list, and the caller's comparison then fails on it.
QStringList scan(const QImage& page) {
    QTemporaryDir dir;
    const QString png = dir.filePath("page.png");
    page.save(png);
    QProcess zbar;
    // The order of the two -S options counts: the first turns every symbology off, the second
    // turns Code 39 back on, so no other kind of code can add a line. With --raw each line is the
    // bare value without the symbology's name before it.
    zbar.start(QStringLiteral("zbarimg"), {"--quiet", "--raw", "-Sdisable", "-Scode39.enable", png});
    zbar.waitForFinished(30000);
    // The output ends in a newline, which would leave an empty last entry if empty parts were
    // kept.
    QStringList found = QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The scanner's order follows what it meets in the image, so the list is sorted here and the
    // caller sorts its expected values the same way.
    found.sort();
    return found;
}

}  // namespace

TEST(Kiv2900Layouts, EveryLayoutSetsItselfUpAndTheDeadlineReads) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    // A date whose month and day are both below ten, so that the zero padding shows in the result.
    school["Deadline"] = QDate(2016, 3, 5);
    for (const QString& name : slip_layouts()) {
        // A fresh report for each layout: the captions come from the set-up that runs when the
        // slip is opened, with the same row and the same two group texts every time round.
        report::Report r = opened(name, SlipSetupContext::of_school(school, u("第一組"), u("第二組")));
        EXPECT_TRUE(r.missing().isEmpty()) << name.toStdString() << ": " << r.missing().join(',').toStdString();
        QStringList deadline;
        // The seven labels of the deadline, read in printing order: the heading, then year, month
        // and day, each number followed by its unit word. These names have to be the same in every
        // layout of slip_layouts().
        for (const char* l : {"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"})
            deadline << caption(r, l);
        // The year is counted in the Republic of China calendar: 2016 - 1911 = 105. Month 3 and
        // day 5 print as 03 and 05, always two digits.
        EXPECT_EQ(deadline, QStringList({u("繳費期限 ："), "105", u("年"), "03", u("月"), "05", u("日")})) << name.toStdString();
        // Code 39 needs an asterisk as its start and stop character, so the barcode label carries
        // the number 12345678 between two of them.
        EXPECT_EQ(caption(r, "Label10"), QStringLiteral("*12345678*")) << name.toStdString();
    }
    // With a null deadline the fixed words go blank along with the numbers; a slip must not show a
    // heading and bare unit words with nothing between them.
    school["Deadline"] = QVariant();
    report::Report r = opened(QStringLiteral("Kiv2900R3"), SlipSetupContext::of_school(school));
    for (const char* l : {"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"})
        EXPECT_TRUE(caption(r, l).isEmpty()) << l;
    // The plain number is still there, without asterisks, which shows that the set-up ran and that
    // just the deadline was left out.
    EXPECT_EQ(caption(r, "Label32"), QStringLiteral("12345678"));
}

TEST(Kiv2900Layouts, TitlesOfTheReceiptParts) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    // First the default title: nothing was added to the row, and the receipt is called 收據.
    report::Report r = opened(QStringLiteral("Kiv2900R1"), SlipSetupContext::of_school(school));
    EXPECT_EQ(caption(r, "Label21"), u("學期收費收據"));
    EXPECT_EQ(caption(r, "Label119"), u("學生註冊聯"));
    EXPECT_EQ(caption(r, "Label120"), u("學生存根聯"));
    school["Title_kiv"] = u("代收款");
    school["IsUseSubTitle"] = true;
    // The changed row needs a newly opened report. The title is put together from a fixed first
    // half and the row's text: 學期收費 followed by 代收款 gives 學期收費代收款.
    r = opened(QStringLiteral("Kiv2900R1"), SlipSetupContext::of_school(school));
    EXPECT_EQ(caption(r, "Label39"), u("學期收費代收款"));
    EXPECT_EQ(caption(r, "Label51"), u("理事主席"));
    EXPECT_EQ(caption(r, "Label35"), u("校長"));

    // Label numbers mean something within one layout only. Label39 is the receipt title in
    // Kiv2900R1 above, but in Kiv2900R4 it takes the third argument of of_school, while Label70
    // takes the second.
    r = opened(QStringLiteral("Kiv2900R4"), SlipSetupContext::of_school(test::slips::school_row(), u("核定"), u("自行")));
    // The brackets in this caption are the vertical presentation forms, not ordinary parentheses,
    // and the comparison tells them apart.
    EXPECT_EQ(caption(r, "Label31"), u("第二聯學生註冊聯︵送交學校︶"));
    EXPECT_EQ(caption(r, "Label74"), u("第三聯學生收執聯"));
    EXPECT_EQ(caption(r, "Label70"), u("核定"));
    EXPECT_EQ(caption(r, "Label39"), u("自行"));
}

// A fixture class of its own because these tests seed a school through the program fixture. gtest
// does not let TEST and TEST_F share a suite name, so they cannot join Kiv2900Layouts.
class Kiv2900Overprint : public test::ProgramTest<KIV2900F1> {};

TEST_F(Kiv2900Overprint, ShowsOnlyWhatIsTicked) {
    // The account number and name are seeded on purpose: the blanks checked below then come from
    // the flags and not from an empty row.
    school({{"SchName", u("示範國小")}, {"Girono", QStringLiteral("12345678")}, {"GiroName", u("代收專戶")}});
    // Overprint with the school ticked and the account not ticked. The row is checked before it is
    // dereferenced for the set-up.
    const auto row = print_school_row(true, true, false);
    ASSERT_TRUE(row);
    report::Report r = opened(QStringLiteral("Kiv2900R6"), {*row, *row, {}, {}});
    EXPECT_EQ(caption(r, "Label82"), u("示範國小"));
    // The controls for what was not ticked must exist and be blank; caption() fails on one that is
    // missing.
    for (const char* l : {"Label19", "Label50", "Label62", "Label10", "Label114"}) EXPECT_TRUE(caption(r, l).isEmpty()) << l;
    // The stock carries the ruling and the titles.
    for (const report::Control& c : r.layout().detail.controls) EXPECT_NE(c.kind, report::Kind::Line) << c.name.toStdString();
    // In Kiv2900R1 this label holds the receipt title. Here an empty caption would not do: the
    // control itself must be absent from the overprint layout.
    EXPECT_EQ(r.find(QStringLiteral("Label21")), nullptr);
}

TEST(Kiv2900Layouts, NameStampsOnThePlainSlip) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    // The name stamp is asked for by this value together with a name in the field set next; the
    // same settings are tried on both layouts.
    school["print_select"] = QStringLiteral("2");
    school["Presidet"] = u("陳志強");
    for (const char* name : {"Kiv2900R1", "Kiv2900R3"}) {
        report::Report r = opened(QLatin1String(name), SlipSetupContext::of_school(school));
        const report::Control* stamp = r.find(QStringLiteral("Label73"));
        ASSERT_NE(stamp, nullptr);
        // A seal reads down its columns from right to left. The name 陳志強 plus the seal character 印
        // makes four characters; set two to a row they stand as 強陳 over 印志, which gives this
        // caption. A name passed through unchanged would fail here.
        EXPECT_EQ(stamp->caption, u("強陳印志"));
        EXPECT_EQ(stamp->top, 14780);
        EXPECT_EQ(QSize(stamp->width, stamp->height), QSize(672, 594));
        EXPECT_EQ(stamp->font.color, QColor(255, 0, 0));
    }
}

class Kiv2900Scan : public test::ProgramTest<KIV2900F1> {};

TEST_F(Kiv2900Scan, EveryCode39OfTheSlipsReadsAsTheRowValue) {
    // The scan depends on a program outside the build. Without it on the path the test fails with
    // this message instead of being skipped, so a machine that lacks it does not look as if the
    // barcodes had been read.
    ASSERT_FALSE(QStandardPaths::findExecutable("zbarimg").isEmpty()) << "zbar-tools is not installed";
    // The row turns the convenience stores on and gives the store name, the deadline and the
    // account number; the last is the first barcode value expected on each page.
    school(
        {{"IsUseCVS", 1}, {"CVSName", u("代收商店")}, {"Deadline", QDate(2024, 9, 30)}, {"Girono", QStringLiteral("12345678")}});
    student("10425", 3, 21);
    student("10426", 3, 22);
    // Two payments that differ on purpose. The first has two items, a fee and the store fields;
    // the second has a single item and no store fields, so the pages need not carry the same
    // number of codes.
    test::PaymentSeed a = failed("10425", {{1, 12000}, {2, 500}});
    a.pre_way = QStringLiteral("2");
    a.fee = 20;
    a.more = {{"CanUseCVS", 1}, {"CVSItem", QStringLiteral("6pb")}, {"CVSFee", 30}};
    test::PaymentSeed b = failed("10426", {{1, 700}});
    b.pre_way = QStringLiteral("2");
    collection(kGroup, {a, b});
    SlipInput in;
    in.selection.tranday = kDay;
    in.convert = true;
    const SlipFlow flow = write_counter_slips(in);
    // The printed rows are read only from a flow that reports itself ready.
    ASSERT_TRUE(flow.ready);
    const QList<QVariantMap> work = flow.printed.maps();
    // One row for each of the two payments. The expected barcodes are taken from these rows, so an
    // empty list would let the page loop below pass without scanning anything.
    ASSERT_EQ(work.size(), 2);
    // The plain slip's row, with school and account both shown: the counterpart of the overprint
    // test, where the account stays blank.
    const QVariantMap school_row = *print_school_row(false, true, true);
    for (const char* name : {"Kiv2900R1", "Kiv2900R3"}) {
        // Of the two layouts in this loop, Kiv2900R3 is the one that prints the store barcodes as
        // well.
        const bool store = QLatin1String(name) == QLatin1String("Kiv2900R3");
        report::Report r = opened(QLatin1String(name), SlipSetupContext::of_school(school_row));
        const report::Document doc = r.run(work);
        // Each row makes one page, and page i is compared with row i below. The count has to hold
        // before either is indexed.
        ASSERT_EQ(doc.pages.size(), work.size());
        for (int i = 0; i < work.size(); ++i) {
            // Three codes stand on both layouts: the account number, the mail id and the total.
            // The row values go through code39_payload first, since the text that is encoded, not
            // the raw field, is what the scanner returns.
            QStringList expected = {"12345678", report::code39_payload(work[i]["mailid"].toString()),
                                    report::code39_payload(work[i]["Totalamt1"].toString())};
            // An empty store field adds no expectation. A page of Kiv2900R3 thus starts with three
            // to six values before the repeats are taken out.
            if (store)
                for (const char* c : {"CVSBarcode1", "CVSBarcode2", "CVSBarcode3"})
                    if (!work[i][c].toString().isEmpty()) expected << report::code39_payload(work[i][c].toString());
            // The store's second code repeats the postal one; a scanner reports one symbol per value.
            expected.removeDuplicates();
            // Both lists are sorted, so this checks which values can be read from the page and not
            // where they stand. A code too many fails as surely as one that is missing.
            expected.sort();
            EXPECT_EQ(scan(report::render_page(doc, i, 300)), expected) << name << " page " << i + 1;
        }
    }
}

namespace {

// Where the overprint layouts must print: the boxes of the pre-printed stock.
struct Placed {
    // Layout and control together are the key, since the layouts reuse control names for different
    // places: Text165 has its top at 12015 in Kiv2900R8 and at 6750 in Kiv2900R9.
    const char* layout;
    const char* control;
    // In the order QRect takes them and in the same units as Control::rect(), so a row can be
    // compared without conversion.
    int left, top, width, height;
    double size;  // 0: not checked
};

// The positions are written out one by one because the stocks differ in small ways. In Kiv2900R8
// the deadline column starts at 10655, in the other two at 10940; in Kiv2900R8 and Kiv2900R9 the
// year's box, Label80, is wider than its neighbours and starts 13 further left, at 10642 and
// 10927.
const Placed kStockBoxes[] = {
    // all-items stock: remitter line, payer code, line under the stub, deadline column
    {"Kiv2900R7", "Text1", 420, 2220, 375, 210, 9.75},
    {"Kiv2900R7", "Label84", 810, 2220, 300, 195, 9.75},
    {"Kiv2900R7", "Text2", 1110, 2220, 375, 210, 9.75},
    {"Kiv2900R7", "Label85", 1500, 2220, 975, 210, 9.75},
    {"Kiv2900R7", "Text13", 2490, 2220, 435, 195, 9.75},
    {"Kiv2900R7", "Label86", 420, 2460, 705, 210, 9.75},
    {"Kiv2900R7", "Text14", 1155, 2445, 1725, 195, 9.75},
    {"Kiv2900R7", "Text93", 405, 2775, 3825, 345, 9.75},
    {"Kiv2900R7", "Text17", 84, 5196, 4512, 408, 19.5},
    {"Kiv2900R7", "Text70", 7740, 5970, 375, 270, 10.5},
    {"Kiv2900R7", "Label115", 8130, 6000, 300, 255, 10.5},
    {"Kiv2900R7", "Text71", 8430, 5985, 375, 255, 10.5},
    {"Kiv2900R7", "Label116", 8820, 6000, 990, 255, 10.5},
    {"Kiv2900R7", "Text72", 9810, 6000, 435, 255, 10.5},
    {"Kiv2900R7", "Label79", 10940, 45, 255, 1170, 9},
    {"Kiv2900R7", "Label81", 10940, 1470, 285, 225, 9},
    {"Kiv2900R7", "Label87", 10940, 1755, 300, 240, 9},
    {"Kiv2900R7", "Label88", 10940, 2010, 285, 225, 9},
    {"Kiv2900R7", "Label89", 10940, 2265, 300, 240, 9},
    {"Kiv2900R7", "Label90", 10940, 2565, 255, 225, 9},
    // all-items stock: receipt heads, item rows, signatories
    {"Kiv2900R7", "Label67", 288, 7260, 1107, 300, 12},
    {"Kiv2900R7", "Label68", 5670, 7260, 1080, 300, 12},
    {"Kiv2900R7", "Text3", 48, 7644, 1464, 246, 10.5},
    {"Kiv2900R7", "Text68", 5376, 7620, 1464, 258, 10.5},
    {"Kiv2900R7", "Text67", 1560, 7644, 1464, 270, 10.5},
    {"Kiv2900R7", "Text69", 6888, 7620, 1464, 258, 10.5},
    {"Kiv2900R7", "Text5", 30, 7890, 465, 300, 8.25},
    {"Kiv2900R7", "Text6", 5355, 7875, 465, 270, 8.25},
    {"Kiv2900R7", "Text8", 6465, 7890, 465, 255, 12},
    {"Kiv2900R7", "Text10", 7950, 7935, 465, 240, 12},
    {"Kiv2900R7", "Text11", 3660, 7908, 1512, 312, 10.5},
    {"Kiv2900R7", "Text12", 9048, 7908, 1512, 312, 10.5},
    {"Kiv2900R7", "Itemname1_2", 72, 9400, 1272, 250, 9},
    {"Kiv2900R7", "Itemname15_3", 5430, 14112, 1284, 252, 9},
    {"Kiv2900R7", "Itemamt11_2", 1400, 12768, 660, 252, 9.75},
    {"Kiv2900R7", "Label73", 600, 14832, 1044, 240, 9.75},
    {"Kiv2900R7", "Label75", 2376, 14832, 1020, 240, 9.75},
    {"Kiv2900R7", "Image4", 5892, 14784, 588, 588, 0},
    {"Kiv2900R7", "Image5", 7716, 14796, 588, 588, 0},
    {"Kiv2900R7", "Image6", 9392, 14784, 588, 588, 0},
    // item-split stock without stores: part 1 as on plain paper, heads at the stock's boxes
    {"Kiv2900R8", "D_Text1", 420, 1965, 375, 255, 11.25},
    {"Kiv2900R8", "D_Label84", 810, 1980, 300, 255, 11.25},
    {"Kiv2900R8", "D_Label85", 1500, 1980, 975, 255, 11.25},
    {"Kiv2900R8", "D_Label86", 2955, 1980, 705, 255, 11.25},
    {"Kiv2900R8", "D_Label116", 8640, 6012, 984, 252, 10.5},
    {"Kiv2900R8", "D_Text14", 3675, 1995, 1725, 255, 11.25},
    {"Kiv2900R8", "D_Text93", 420, 2928, 4944, 228, 11.25},
    {"Kiv2900R8", "D_Text17", 108, 5172, 4512, 408, 20.25},
    {"Kiv2900R8", "D_Text70", 7560, 5988, 372, 264, 10.5},
    {"Kiv2900R8", "Label79", 10655, 30, 255, 1155, 0},
    {"Kiv2900R8", "Label80", 10642, 1176, 357, 240, 0},
    {"Kiv2900R8", "Label81", 10655, 1470, 285, 225, 0},
    {"Kiv2900R8", "Label88", 10655, 2010, 270, 225, 0},
    {"Kiv2900R8", "Label90", 10655, 2565, 255, 225, 0},
    {"Kiv2900R8", "Text164", 3690, 6705, 1425, 210, 0},
    {"Kiv2900R8", "Text162", 9075, 6750, 1425, 210, 0},
    {"Kiv2900R8", "Text163", 3690, 11985, 1425, 210, 0},
    {"Kiv2900R8", "Text165", 9075, 12015, 1425, 210, 0},
    {"Kiv2900R8", "Label54", 450, 6705, 3210, 210, 0},
    {"Kiv2900R8", "Label107", 5835, 6750, 3210, 210, 0},
    {"Kiv2900R8", "Label144", 375, 11970, 3210, 210, 0},
    {"Kiv2900R8", "Label82", 5700, 12030, 3210, 210, 0},
    {"Kiv2900R8", "Label52", 345, 6930, 1005, 195, 0},
    {"Kiv2900R8", "Label105", 5670, 6945, 960, 210, 0},
    {"Kiv2900R8", "Label142", 300, 12225, 1020, 195, 0},
    {"Kiv2900R8", "Label67", 5685, 12240, 1065, 195, 0},
    {"Kiv2900R8", "Label143", 2565, 12225, 330, 240, 0},
    {"Kiv2900R8", "Label145", 345, 12840, 4995, 165, 0},
    {"Kiv2900R8", "Label71", 5670, 12840, 4920, 165, 0},
    {"Kiv2900R8", "Label22", 495, 13350, 3915, 210, 0},
    {"Kiv2900R8", "Image12", 7635, 9945, 1200, 1200, 0},
    {"Kiv2900R8", "Label38", 300, 10905, 1185, 165, 7.5},
    {"Kiv2900R8", "Label117", 5640, 10935, 1185, 150, 7.5},
    // item-split stock with stores
    {"Kiv2900R9", "D_Text1", 420, 2220, 375, 195, 9.75},
    {"Kiv2900R9", "D_Label84", 810, 2220, 300, 195, 9.75},
    {"Kiv2900R9", "D_Text2", 1110, 2220, 375, 225, 9.75},
    {"Kiv2900R9", "D_Label85", 1500, 2220, 975, 210, 9.75},
    {"Kiv2900R9", "D_Text13", 2490, 2220, 435, 210, 9.75},
    {"Kiv2900R9", "D_Label86", 420, 2445, 705, 195, 9.75},
    {"Kiv2900R9", "D_Text14", 1155, 2430, 1725, 210, 9.75},
    {"Kiv2900R9", "D_Text93", 375, 2745, 3825, 345, 9.75},
    {"Kiv2900R9", "D_Label115", 8130, 6000, 300, 255, 10.5},
    {"Kiv2900R9", "D_Label116", 8820, 6000, 990, 255, 10.5},
    {"Kiv2900R9", "Label79", 10940, 45, 255, 1170, 0},
    {"Kiv2900R9", "Label80", 10927, 1200, 360, 240, 0},
    {"Kiv2900R9", "Label81", 10940, 1470, 285, 225, 0},
    {"Kiv2900R9", "Label87", 10940, 1755, 300, 240, 0},
    {"Kiv2900R9", "Label88", 10940, 2010, 270, 225, 0},
    {"Kiv2900R9", "Label90", 10940, 2565, 270, 225, 0},
    {"Kiv2900R9", "Text164", 3750, 6720, 1425, 210, 0},
    {"Kiv2900R9", "Text165", 9285, 6750, 1425, 210, 0},
    {"Kiv2900R9", "Text166", 3780, 11970, 1425, 210, 0},
    {"Kiv2900R9", "Text167", 9150, 12030, 1425, 210, 0},
    {"Kiv2900R9", "Label107", 5865, 6750, 3195, 210, 0},
    {"Kiv2900R9", "Label52", 345, 6930, 1080, 195, 0},
    {"Kiv2900R9", "Label105", 5670, 6945, 1050, 210, 0},
    {"Kiv2900R9", "Label142", 300, 12225, 1050, 195, 0},
    {"Kiv2900R9", "Label67", 5685, 12240, 1035, 195, 0},
    {"Kiv2900R9", "Label53", 2505, 6930, 330, 255, 0},
    {"Kiv2900R9", "Label106", 7800, 6945, 315, 255, 0},
    {"Kiv2900R9", "Label69", 7845, 12240, 330, 240, 0},
    {"Kiv2900R9", "Label145", 285, 12840, 4950, 165, 0},
    {"Kiv2900R9", "Label71", 5715, 12840, 4920, 165, 0},
    {"Kiv2900R9", "Label22", 495, 13350, 3915, 210, 0},
};

}  // namespace

TEST(Kiv2900Layouts, OverprintsLandInTheStocksBoxes) {
    test::Scripted guard;
    const SlipSetupContext cx = SlipSetupContext::of_school(test::slips::school_row(), u("第一組"), u("第二組"));
    for (const Placed& p : kStockBoxes) {
        // Opened anew for every table row, so the order of the table does not matter and no check
        // sees a report that another one has used.
        report::Report r = opened(QLatin1String(p.layout), cx);
        const report::Control* c = r.find(QLatin1String(p.control));
        // A missing control ends the test at once, as the lines below dereference it. A wrong box
        // or font size is recorded and the loop goes on, so one run lists every misplaced control
        // up to that point.
        ASSERT_NE(c, nullptr) << p.layout << ' ' << p.control;
        // An exact comparison without tolerance: a box one unit off fails.
        EXPECT_EQ(c->rect(), QRect(p.left, p.top, p.width, p.height)) << p.layout << ' ' << p.control;
        if (p.size > 0) {
            EXPECT_DOUBLE_EQ(c->font.size, p.size) << p.layout << ' ' << p.control;
        }
    }
    // The stock has no box for these: they would print over the captions beside them.
    const std::pair<const char*, const char*> absent[] = {{"Kiv2900R7", "Text98"},   {"Kiv2900R7", "Text99"},
                                                          {"Kiv2900R8", "D_Text96"}, {"Kiv2900R8", "D_Text97"},
                                                          {"Kiv2900R9", "D_Text98"}, {"Kiv2900R9", "D_Text99"}};
    // A layout that could not be opened would have no such control either, but opened() has then
    // already failed the test, so this cannot pass for the wrong reason.
    for (const auto& [layout, control] : absent)
        EXPECT_EQ(opened(QLatin1String(layout), cx).find(QLatin1String(control)), nullptr) << layout << ' ' << control;
    // The first entry spells out std::pair so that the list's type can be deduced; the bare braces
    // after it rely on that.
    for (const auto& [layout, height] : {std::pair{"Kiv2900R7", 17940}, {"Kiv2900R8", 16617}, {"Kiv2900R9", 16647}})
        EXPECT_EQ(opened(QLatin1String(layout), cx).layout().detail.height, height) << layout;
}

namespace {

// Plain-paper twins of the stocks: each has its own table, not the stock's.
const Placed kPlainBoxes[] = {
    // the plain slip's fixed captions of part 1
    {"Kiv2900R1", "Label55", 5520, 2265, 1515, 300, 9.75},
    {"Kiv2900R1", "Label11", 156, 4872, 1464, 300, 12},
    {"Kiv2900R1", "Label15", 8025, 4065, 1800, 300, 11.25},
    // the receipt's account-and-name column, the part-3 remarks, the signatories' names and pictures
    {"Kiv2900R1", "Label12", 7140, 45, 300, 270, 11.25},
    {"Kiv2900R1", "Label2", 7140, 300, 300, 270, 11.25},
    {"Kiv2900R1", "Label32", 7140, 525, 300, 270, 11.25},
    {"Kiv2900R1", "Label17", 7140, 765, 300, 210, 11.25},
    {"Kiv2900R1", "Label48", 7140, 945, 300, 270, 11.25},
    {"Kiv2900R1", "Text20", 7536, 9396, 2880, 3980, 9.75},
    {"Kiv2900R1", "Label74", 5880, 14832, 1032, 240, 9.75},
    {"Kiv2900R1", "Label76", 7716, 14832, 1032, 240, 9.75},
    {"Kiv2900R1", "Label78", 9408, 14832, 1032, 240, 9.75},
    {"Kiv2900R1", "Image2", 2424, 14780, 588, 588, 0},
    // all items with stores
    {"Kiv2900R3", "Label3", 60, 60, 7455, 300, 12},
    {"Kiv2900R3", "Text1", 405, 2220, 375, 210, 9.75},
    {"Kiv2900R3", "Label84", 795, 2250, 300, 210, 9.75},
    {"Kiv2900R3", "Text14", 1155, 2460, 1725, 225, 9.75},
    {"Kiv2900R3", "Text93", 405, 2805, 3795, 330, 9.75},
    {"Kiv2900R3", "Label11", 165, 4872, 1470, 300, 12},
    {"Kiv2900R3", "Text17", 84, 5196, 4512, 408, 19.5},
    {"Kiv2900R3", "Label15", 7665, 4095, 1515, 270, 9.75},
    {"Kiv2900R3", "Text70", 7740, 5970, 375, 270, 10.5},
    {"Kiv2900R3", "Label79", 10940, 30, 255, 1170, 9},
    {"Kiv2900R3", "Label80", 10927, 1200, 360, 240, 9},
    {"Kiv2900R3", "Label81", 10940, 1455, 270, 225, 9},
    {"Kiv2900R3", "Label88", 10940, 1995, 300, 225, 9},
    {"Kiv2900R3", "Label90", 10940, 2550, 270, 225, 9},
    {"Kiv2900R3", "Text3", 48, 7644, 1464, 246, 10.5},
    {"Kiv2900R3", "Text69", 6888, 7620, 1464, 258, 10.5},
    {"Kiv2900R3", "Text5", 30, 7890, 465, 300, 8.25},
    {"Kiv2900R3", "Text11", 3660, 7908, 1512, 312, 10.5},
    {"Kiv2900R3", "Label73", 600, 14832, 1044, 240, 9.75},
    {"Kiv2900R3", "Label75", 2376, 14832, 1020, 240, 9.75},
    {"Kiv2900R3", "Image4", 5892, 14784, 588, 588, 0},
    {"Kiv2900R3", "Image5", 7716, 14796, 588, 588, 0},
    {"Kiv2900R3", "Image6", 9392, 14784, 588, 588, 0},
    // item split with stores
    {"Kiv2900R2", "Label114", 1410, 1095, 6090, 300, 0},
    {"Kiv2900R2", "D_Text1", 420, 2220, 375, 225, 0},
    {"Kiv2900R2", "D_Label84", 810, 2250, 300, 195, 0},
    {"Kiv2900R2", "D_Text14", 1155, 2445, 1725, 210, 0},
    {"Kiv2900R2", "D_Text93", 375, 2805, 3825, 330, 0},
    {"Kiv2900R2", "D_Text17", 75, 5190, 4515, 405, 0},
    {"Kiv2900R2", "D_Text94", 4260, 2025, 3255, 300, 0},
    {"Kiv2900R2", "D_Text21", 4275, 4155, 3240, 585, 0},
    {"Kiv2900R2", "Label79", 10940, 60, 255, 1125, 0},
    {"Kiv2900R2", "Label80", 10927, 1200, 390, 240, 0},
    {"Kiv2900R2", "Label90", 10940, 2580, 300, 225, 0},
    {"Kiv2900R2", "Label92", 255, 11235, 450, 420, 0},
    {"Kiv2900R2", "Label95", 765, 11235, 1170, 285, 0},
    {"Kiv2900R2", "Image4", 765, 11235, 600, 585, 0},
    {"Kiv2900R2", "Image6", 4245, 11235, 600, 585, 0},
    {"Kiv2900R2", "Label77", 9570, 15450, 1020, 240, 0},
    // item split: part 1 as on the all-items plain slip, its own seal boxes and deadline column
    {"Kiv2900R4", "D_Text1", 420, 1965, 375, 255, 0},
    {"Kiv2900R4", "D_Label84", 810, 1980, 300, 255, 0},
    {"Kiv2900R4", "D_Label86", 2955, 1980, 705, 255, 0},
    {"Kiv2900R4", "D_Text14", 3675, 1995, 1725, 255, 0},
    {"Kiv2900R4", "D_Text15", 420, 2256, 4980, 408, 11.25},
    {"Kiv2900R4", "D_Text93", 420, 2928, 4944, 228, 11.25},
    {"Kiv2900R4", "D_Text17", 108, 5172, 4512, 408, 20.25},
    {"Kiv2900R4", "D_Text70", 7560, 5988, 372, 264, 10.5},
    {"Kiv2900R4", "D_Label55", 5520, 2145, 1530, 300, 0},
    {"Kiv2900R4", "D_Label15", 8070, 4065, 1830, 300, 0},
    {"Kiv2900R4", "Label79", 10655, 30, 255, 1125, 0},
    {"Kiv2900R4", "Label80", 10642, 1176, 387, 240, 0},
    {"Kiv2900R4", "Label81", 10655, 1470, 285, 225, 0},
    {"Kiv2900R4", "Label87", 10655, 1725, 300, 240, 0},
    {"Kiv2900R4", "Label88", 10655, 2010, 285, 225, 0},
    {"Kiv2900R4", "Label90", 10655, 2565, 255, 225, 0},
    {"Kiv2900R4", "Label96", 2550, 11235, 1020, 240, 0},
    {"Kiv2900R4", "Image4", 765, 11235, 600, 585, 0},
};

}  // namespace

TEST(Kiv2900Layouts, PlainSlipsPrintAtTheirOwnPositions) {
    test::Scripted guard;
    const SlipSetupContext cx = SlipSetupContext::of_school(test::slips::school_row(), u("第一組"), u("第二組"));
    // The same check as for the stocks, against the plain table. The two must not be merged: Text1
    // starts at 405 in Kiv2900R3 but at 420 in Kiv2900R7, and Label79 is 1125 high in Kiv2900R4
    // but 1155 in Kiv2900R8.
    for (const Placed& p : kPlainBoxes) {
        report::Report r = opened(QLatin1String(p.layout), cx);
        const report::Control* c = r.find(QLatin1String(p.control));
        ASSERT_NE(c, nullptr) << p.layout << ' ' << p.control;
        EXPECT_EQ(c->rect(), QRect(p.left, p.top, p.width, p.height)) << p.layout << ' ' << p.control;
        if (p.size > 0) {
            EXPECT_DOUBLE_EQ(c->font.size, p.size) << p.layout << ' ' << p.control;
        }
    }
    // Display names have no place in the payer box: they would print over the name line.
    const std::pair<const char*, const char*> absent[] = {{"Kiv2900R2", "D_Text98"}, {"Kiv2900R2", "D_Text99"},
                                                          {"Kiv2900R3", "Text98"},   {"Kiv2900R3", "Text99"},
                                                          {"Kiv2900R4", "D_Text96"}, {"Kiv2900R4", "D_Text97"}};
    for (const auto& [layout, control] : absent)
        EXPECT_EQ(opened(QLatin1String(layout), cx).find(QLatin1String(control)), nullptr) << layout << ' ' << control;
}

// The all-items slips print their fifteen item rows on the form's grid; where a
// form's row stands off the grid, the layout follows the form, not the grid.
TEST(Kiv2900Layouts, ItemRowsStandWhereTheirFormHasThem) {
    test::Scripted guard;
    const SlipSetupContext cx = SlipSetupContext::of_school(test::slips::school_row());
    // The tops of rows 1 to 15, listed because the spacing is uneven: 320 from the first row to
    // the second, 348 from the second to the third. No fixed pitch would reproduce them.
    const int tops[] = {9400, 9720, 10068, 10416, 10752, 11076, 11412, 11736, 12072, 12408, 12768, 13104, 13428, 13764, 14112};
    const struct {
        const char* layout;
        int name_width_2, name_width_3;
        // The value 16 lies past the last row, so in Kiv2900R1 and Kiv2900R6 all fifteen rows are
        // 250 high. With 11, rows 1 to 10 are 250 high and rows 11 to 15 are 252.
        int first_tall_row;  // rows from here on are 252 high, those above 250
    } grids[] = {
        {"Kiv2900R1", 1272, 1272, 16},
        {"Kiv2900R6", 1272, 1272, 16},
        {"Kiv2900R3", 1272, 1284, 11},
        {"Kiv2900R7", 1272, 1284, 11},
    };
    // The exceptions give a position only; width and height still come from the grid. Itemamt2_2
    // of Kiv2900R1 stands at 9708, 12 above its row's 9720, and Itemname13_3 of Kiv2900R6 at 5472,
    // 42 to the right of the column's 5430.
    const struct {
        const char* layout;
        const char* control;
        int left, top;
    } off_grid[] = {
        {"Kiv2900R1", "Itemamt2_2", 1400, 9708},    {"Kiv2900R1", "Itemamt3_2", 1400, 10080},
        {"Kiv2900R1", "Itemamt4_2", 1400, 10428},   {"Kiv2900R1", "Itemamt5_2", 1400, 10764},
        {"Kiv2900R1", "Itemamt6_2", 1400, 11088},   {"Kiv2900R1", "Itemamt7_2", 1400, 11424},
        {"Kiv2900R1", "Itemamt8_2", 1400, 11748},   {"Kiv2900R1", "Itemamt9_2", 1400, 12096},
        {"Kiv2900R1", "Itemamt15_2", 1400, 14100},  {"Kiv2900R1", "Itemname15_3", 5436, 14112},
        {"Kiv2900R6", "Itemname11_3", 5460, 12768}, {"Kiv2900R6", "Itemamt11_3", 6792, 12768},
        {"Kiv2900R6", "Itemname12_3", 5460, 13104}, {"Kiv2900R6", "Itemamt12_3", 6792, 13104},
        {"Kiv2900R6", "Itemname13_3", 5472, 13428}, {"Kiv2900R6", "Itemamt13_3", 6804, 13428},
        {"Kiv2900R6", "Itemname14_3", 5472, 13764}, {"Kiv2900R6", "Itemamt14_3", 6804, 13764},
        {"Kiv2900R6", "Itemname15_3", 5472, 14112}, {"Kiv2900R6", "Itemamt15_3", 6804, 14112},
    };
    for (const auto& g : grids) {
        // One report serves the whole grid here: fifteen rows in two parts, each with a name and
        // an amount, make 60 controls for each layout.
        report::Report r = opened(QLatin1String(g.layout), cx);
        for (int row = 1; row <= 15; ++row) {
            const int height = row >= g.first_tall_row ? 252 : 250;
            // The part number is the suffix of the control name and picks the columns: names at 72
            // and amounts at 1400 for part 2, 5430 and 6768 for part 3.
            for (int part : {2, 3}) {
                const QString name = QStringLiteral("Itemname%1_%2").arg(row).arg(part);
                const QString amount = QStringLiteral("Itemamt%1_%2").arg(row).arg(part);
                // Keyed by control name, so that an exception can find its rectangle. Kiv2900R7's
                // Itemname15_3 works out as 5430, 14112, 1284 by 252, the same box kStockBoxes has
                // for it; a change to the form has to reach both tables.
                QHash<QString, QRect> expected{
                    {name, QRect(part == 2 ? 72 : 5430, tops[row - 1], part == 2 ? g.name_width_2 : g.name_width_3, height)},
                    {amount, QRect(part == 2 ? 1400 : 6768, tops[row - 1], 660, height)}};
                // An exception applies when both its layout and its control match this round. The
                // contains() test comes before the lookup because operator[] would insert an empty
                // rectangle for a control of another row. moveTopLeft() shifts the rectangle and
                // keeps its size, where setTopLeft() would stretch it.
                for (const auto& o : off_grid)
                    if (QLatin1String(o.layout) == QLatin1String(g.layout) && expected.contains(QLatin1String(o.control)))
                        expected[QLatin1String(o.control)].moveTopLeft(QPoint(o.left, o.top));
                for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                    // Looked up by the generated name, so a control renamed in the layout shows up
                    // here as missing.
                    const report::Control* c = r.find(it.key());
                    ASSERT_NE(c, nullptr) << g.layout << ' ' << it.key().toStdString();
                    EXPECT_EQ(c->rect(), it.value()) << g.layout << ' ' << it.key().toStdString();
                }
            }
        }
    }
}
