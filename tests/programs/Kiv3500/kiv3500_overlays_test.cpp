// The overlays Kiv3500R1, R3, R4 and R5: the set-up over each layout's labels,
// the data at its places, and every Code 39 read back by a scanner.
#include "kiv3500_layouts.h"
#include "report/barcode.h"
#include "report/painter.h"
#include "report/report.h"
#include "support/scripted.h"

#include "common/slips/qstring_print.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kiv;
using report::Item;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// This one map serves as the school row and, in most tests, as the print row too, so a seal
// setting such as print_select is found whichever of the two a layout reads. Both dates lie in
// 2016, which the slips print as year 105 of the Republic calendar (2016 - 1911).
QVariantMap school() {
    return {{"SchName", u("示範國民小學")},
            {"GiroName", u("示範國小代收款專戶")},
            {"Girono", "12345678"},
            {"Annual", "114"},
            {"Term", u("一")},
            {"PayBasis", u("依教育部規定收費")},
            {"Deadline", "2016-03-05"},
            {"Deadline_post", "2016-03-10"},
            {"mast1", u("校長")},
            {"print_select", "1"},
            {"Presidet", u("林大同")},
            {"Treasure", u("張美")},
            {"Cashier", u("歐陽小芬")},
            {"Mast11_Name", u("李四")},
            {"Mast12_Name", u("王五")},
            {"Mast13_Name", u("趙六")},
            {"mast_pic5", ""}};
}

// Without store, the five CVS columns are absent from the map rather than empty. The items add up
// to Totalamt, 12000 + 345 = 12345, while the barcode amount is 12365, so a test can tell which of
// the two was printed. The barcode values carry the Code 39 start and stop asterisks, which a
// scanner does not report.
QVariantMap row(bool store) {
    QVariantMap r{{"Grade_name", u("三")},
                  {"Clsid", 1},
                  {"Seatno", 5},
                  {"StdName", u("王小明")},
                  {"Grade_name2", u("三年級")},
                  {"Clsid_name", u("忠班")},
                  {"Itemname1", u("學費")},
                  {"Itemamt1", 12000},
                  {"Itemname15", u("代辦費")},
                  {"Itemamt15", 345},
                  {"Totalamt", 12345},
                  {"Totalamt1", "*12365*"},
                  {"Stotalamt1", 12000},
                  {"Stotalamt2", 345},
                  {"AllTotalName", u("壹萬貳仟參佰陸拾伍")},
                  {"TotalName", u("壹萬貳仟參佰肆拾伍")},
                  {"mailid", "*7531010425245077*"},
                  {"autonum", "A 00001"},
                  {"Memo1", u("一、請於期限內繳費\r")}};
    if (store) {
        r["CVSMemo1"] = u("便利商店代收專用區 : 示範國小");
        r["CVSMemo2"] = u("需全額繳費");
        r["CVSBarcode1"] = "*1303296PA*";
        r["CVSBarcode2"] = "*1130310753101042*";
        r["CVSBarcode3"] = "*0000A4000012500*";
    }
    return r;
}

// Opens the layout, which also runs its set-up, then prints one row and hands back the first page.
// A set-up that fails comes back as a failed read with its own description, so callers must assert
// on the result before using the page.
db::Read<report::Page> page_of(const char* name, const QVariantMap& print_row, const QVariantMap& school_row, bool store) {
    const report::forms::SlipSetupContext cx{print_row, school_row, u("核定代收"), u("自行代收")};
    auto r = p3500::open_slip(QLatin1String(name), cx);
    if (!r) return db::Read<report::Page>::failed(r);
    return r->run({row(store)}).pages.value(0);
}

// The lines are joined without a separator, so a caption set one character a line compares as a
// plain string. An item missing from the page and an item with no text both give an empty string
// here.
QString text(const report::Page& page, const char* name) {
    const Item* it = page.find(QLatin1String(name));
    return it ? it->lines.join(QString()) : QString();
}

// The scanner reads a file, so the image goes through a temporary directory that is removed on
// return. Other symbologies are switched off, leaving Code 39. The result is sorted because the
// order in which symbols are found says nothing about their place on the slip. A scanner that
// cannot start gives an empty list.
QStringList scan(const QImage& page) {
    QTemporaryDir dir;
    const QString png = dir.filePath("page.png");
    page.save(png);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {"--quiet", "--raw", "-Sdisable", "-Scode39.enable", png});
    zbar.waitForFinished(30000);
    QStringList found = QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    found.sort();
    return found;
}

}  // namespace

TEST(Kiv3500Overlays, EachSetsUpItsLabelsAndPrintsTheRowAtItsPlaces) {
    test::Scripted guard;
    struct Case {
        const char* name;
        bool store;
        const char *account, *counter_caption, *counter_year, *serial;
    };
    // The same datum sits under a different label in each layout, hence the table. A null serial
    // marks the layouts where no serial is checked.
    const Case cases[] = {
        {"Kiv3500R1", false, "Label19", "Label31", "Label47", "Text94"},
        {"Kiv3500R3", true, "Label32", "Label1", "Label2", nullptr},
        {"Kiv3500R4", false, "Label19", "Label152", "Label146", nullptr},
        {"Kiv3500R5", true, "Label32", "Label1", "Label16", "Text164"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = page_of(c.name, school(), school(), c.store);
        ASSERT_TRUE(page) << page.outcome().description.toStdString();
        // The store layouts print the account whole in one label; the others spread it over boxes,
        // and the label named here is the first box, so 12345678 shows as 1.
        EXPECT_EQ(text(*page, c.account), c.store ? QStringLiteral("12345678") : QStringLiteral("1"));
        EXPECT_EQ(text(*page, c.counter_caption), u("郵局臨櫃繳費截止日期："));
        EXPECT_EQ(text(*page, c.counter_year), QStringLiteral("105"));
        EXPECT_EQ(text(*page, "Label80"), QStringLiteral("105"));
        EXPECT_EQ(text(*page, "Label82"), u("示範國民小學"));
        EXPECT_EQ(text(*page, "Label67"), QStringLiteral("114"));
        if (c.serial) {
            EXPECT_EQ(text(*page, c.serial), QStringLiteral("A 00001"));
        }
        // Data only: no caption of the stock prints.
        for (const Item& it : page->items)
            EXPECT_FALSE(it.lines.join(QString()).contains(u("收款帳戶"))) << it.name.toStdString();
    }
}

TEST(Kiv3500Overlays, SplitBandTitlesAndSealModes) {
    test::Scripted guard;
    QVariantMap s = school();
    s["IsUseSubTitle"] = 1;
    s["print_select"] = "2";
    auto page = page_of("Kiv3500R4", s, s, false);
    ASSERT_TRUE(page) << page.outcome().description.toStdString();
    // The two titles come from the last two arguments that page_of puts in the context: the first
    // pair of labels takes one, the second pair the other.
    EXPECT_EQ(QStringList({text(*page, "Label70"), text(*page, "Label111"), text(*page, "Label22"), text(*page, "Label39")}),
              QStringList({u("核定代收"), u("核定代收"), u("自行代收"), u("自行代收")}));
    // The second band's third part takes the second set, as stamps.
    EXPECT_EQ(page->find(QStringLiteral("Label125"))->lines, QStringList({u("李"), u("四")}));
    EXPECT_EQ(page->find(QStringLiteral("Label95"))->border_color, QColor(255, 0, 0));

    // R1 reads its seals from the print row and gives both parts the first set.
    page = page_of("Kiv3500R1", s, s, false);
    ASSERT_TRUE(page) << page.outcome().description.toStdString();
    EXPECT_EQ(text(*page, "Label74"), text(*page, "Label73"));
    // R3 with the second set on its third part.
    page = page_of("Kiv3500R3", s, s, true);
    ASSERT_TRUE(page) << page.outcome().description.toStdString();
    // A name of two characters is stamped one above the other, so it arrives as two lines.
    EXPECT_EQ(page->find(QStringLiteral("Label74"))->lines, QStringList({u("李"), u("四")}));
    ASSERT_NE(page->find(QStringLiteral("Image9")), nullptr);  // the store box's emblem
}

TEST(Kiv3500Overlays, StoreSchoolOfUnitZeroShowsOnlyTheEmblem) {
    test::Scripted guard;
    QVariantMap s = school();
    // An invalid QVariant plays a column without a value. With no deadline and a row without store
    // columns, the barcode texts and the deadline caption and year must all come out empty.
    s["Deadline"] = QVariant();
    const auto page = page_of("Kiv3500R3", s, s, false);
    ASSERT_TRUE(page) << page.outcome().description.toStdString();
    ASSERT_NE(page->find(QStringLiteral("Image9")), nullptr);
    for (const char* n : {"Text15", "Text16", "Text21", "Label79", "Label80"}) EXPECT_EQ(text(*page, n), QString()) << n;
}

TEST(Kiv3500Overlays, EveryCode39ReadsAsTheRowValue) {
    // A missing scanner has to fail here: further on it would look like a slip on which no barcode
    // could be read.
    ASSERT_FALSE(QStandardPaths::findExecutable("zbarimg").isEmpty()) << "zbar-tools is not installed";
    test::Scripted guard;
    for (const char* name : {"Kiv3500R1", "Kiv3500R3", "Kiv3500R4", "Kiv3500R5"}) {
        // Index 8 is the digit after the R, so Kiv3500R3 and Kiv3500R5 get the row with store
        // columns.
        const bool store = name[8] == '3' || name[8] == '5';
        const report::forms::SlipSetupContext cx{school(), school(), {}, {}};
        auto r = p3500::open_slip(QLatin1String(name), cx);
        ASSERT_TRUE(r) << r.outcome().description.toStdString();
        const report::Document doc = r->run({row(store)});
        // These three codes stand on all four layouts, written as the scanner gives them, without
        // asterisks: the account, mailid and Totalamt1. The store layouts add three more.
        QStringList expected = {"12345678", "7531010425245077", "12365"};
        if (store)
            expected << "1303296PA"
                     << "1130310753101042"
                     << "0000A4000012500";
        expected.sort();
        // Whole lists are compared, so a barcode too many or one printed twice fails just like a
        // missing one.
        EXPECT_EQ(scan(report::render_page(doc, 0, 300)), expected) << name;
    }
}
