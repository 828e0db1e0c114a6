// The engine on small layouts of its own: formats, wrapping, rows to pages,
// pictures, barcodes, layout files, and printing and previewing behind the seam.
#include "common/slips/qstring_print.h"
#include "dialogs/print_dialog.h"
#include "report/barcode.h"
#include "report/fonts.h"
#include "report/format.h"
#include "report/painter.h"
#include "report/report.h"
#include "report/window/preview.h"
#include "report/window/printing.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineF>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace kiv;
using namespace kiv::report;

namespace {

// Positions and sizes are in twips, measured from the section's corner; the page margins are added
// when the report runs.
Control label(const QString& name, int left, int top, int width, int height, const QString& caption, double size = 12) {
    Control c;
    c.kind = Kind::Label;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.caption = caption;
    c.font = Font{QStringLiteral("新細明體"), size, false, false, Qt::black};
    return c;
}

// The caption stays empty because the text comes from the row: the value under `field`, put
// through `format`.
Control text_box(const QString& name, int left, int top, int width, int height, const QString& field,
                 const QString& format = {}) {
    Control c = label(name, left, top, width, height, QString());
    c.kind = Kind::TextBox;
    c.field = field;
    c.format = format;
    return c;
}

// The margins of 100 and 200 are part of the positions the tests expect: a control at (50, 60)
// lands on the page at (150, 260).
Layout layout(int section_height, RowBreak rows, QList<Control> controls) {
    Layout l;
    l.name = QStringLiteral("Test");
    l.caption = QStringLiteral("測試");
    l.width = 11000;
    l.margin_left = 100;
    l.margin_top = 200;
    l.row_break = rows;
    l.detail.name = QStringLiteral("Section1");
    l.detail.height = section_height;
    l.detail.controls = controls;
    return l;
}

// The file is closed when f goes out of scope, so its bytes are on disk by the time the caller
// opens the returned path.
QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

}  // namespace

TEST(ReportFormat, NumberFormats) {
    struct Case {
        QVariant value;
        const char* format;
        const char* expected;
    };
    // Halves round away from zero (2.5 gives 3, 0.125 gives 0.13), and -0.4 rounds to a plain 0
    // without its sign. A 0 in the format pads but does not cut, so 00 turns 7 into 07 and leaves
    // 123 alone. With # alone a zero prints as nothing. Numeric text is formatted as a number,
    // other text passes through unchanged, and a null of either sort gives an empty string.
    const QList<Case> cases = {
        {12000, "#,##0", "12,000"},
        {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},
        {-1500, "#,##0", "-1,500"},
        {2.5, "#,##0", "3"},
        {QVariant(), "#,##0", ""},
        {"980", "#,##0", "980"},
        {"代號", "#,##0", "代號"},
        {0.125, "0.00", "0.13"},
        {1234, "", "1234"},
        {"A 00001", "", "A 00001"},
        {QVariant(QMetaType(QMetaType::Int)), "#,##0", ""},
        {7, "00", "07"},
        {"3", "00", "03"},
        {123, "00", "123"},
        {1234567, "0", "1234567"},
        {42, "00000", "00042"},
        {123456, "00000", "123456"},
        {0, "#,###,###", ""},
        {1234, "#,###,###", "1,234"},
        {-0.4, "#,##0", "0"},
        {"3 (忠班)", "00", "3 (忠班)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_value(c.value, c.format), c.expected) << c.format << " " << c.value.toString().toStdString();
}

TEST(ReportFormat, DateFormatsWithTheRepublicYear) {
    struct Case {
        QVariant value;
        const char* format;
        const char* expected;
    };
    // The Republic year is the common year less 1911: 2004 gives 93, 2012 gives 101, and 1915
    // gives 4, padded to 04. A single m or d has no leading zero, while mm and dd do. A time of
    // day is dropped, text that is no date passes through unchanged, and a null date prints as
    // nothing.
    const QList<Case> cases = {
        {QDate(2004, 3, 5), "ee 年 m 月 d 日", "93 年 3 月 5 日"},
        {QDate(2004, 3, 5), "ee-mm-dd", "93-03-05"},
        {QDate(2012, 10, 1), "ee 年 m 月 d 日", "101 年 10 月 1 日"},
        {QDate(1915, 1, 2), "ee-mm-dd", "04-01-02"},
        {QDateTime(QDate(2012, 10, 1), QTime(8, 30)), "ee-mm-dd", "101-10-01"},
        {"2012-10-01", "ee-mm-dd", "101-10-01"},  // the work tables keep ISO text
        {"2016-12-05 00:00:00", "ee 年 m 月 d 日", "105 年 12 月 5 日"},
        {QDate(2016, 12, 5), "yyyy/mm/dd", "2016/12/05"},
        {QDate(2016, 12, 5), "mmdd", "1205"},
        {QVariant(QMetaType(QMetaType::QDate)), "ee-mm-dd", ""},
        {"未扣款", "ee-mm-dd", "未扣款"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_value(c.value, c.format), c.expected) << c.format << " " << c.value.toString().toStdString();
}

TEST(ReportText, LabelsBreakAtLineEndsAndWhereTheNextCharacterNoLongerFits) {
    const Font f{QStringLiteral("新細明體"), 12, false, false, Qt::black};
    // Widths come from the measured font, not from fixed numbers, so the expected breaks hold
    // whichever font stands in for the named one.
    const double cjk = metrics(f).horizontalAdvance(QStringLiteral("國"));
    EXPECT_EQ(wrap(QStringLiteral("一二\r三四"), f, 10000), QStringList({"一二", "三四"}));
    EXPECT_EQ(wrap(QStringLiteral("一二\r\n三四\n五"), f, 10000), QStringList({"一二", "三四", "五"}));
    // Two characters exactly as wide as the line still fit; the break comes before the third.
    EXPECT_EQ(wrap(QStringLiteral("一二三四五"), f, 2 * cjk), QStringList({"一二", "三四", "五"}));
    EXPECT_EQ(wrap(QStringLiteral("收款帳戶"), f, cjk + 10), QStringList({"收", "款", "帳", "戶"}));
    EXPECT_TRUE(wrap(QString(), f, 1000).isEmpty());
    // A character wider than the box still prints, on its own line.
    EXPECT_EQ(wrap(QStringLiteral("國國"), f, cjk / 2), QStringList({"國", "國"}));
    // Blanks where the text breaks take no line; blanks that fit, or follow a line end, stay.
    EXPECT_EQ(wrap(QStringLiteral("第二聯  學校"), f, cjk + 10), QStringList({"第", "二", "聯", "學", "校"}));
    // The line is already full, so the two trailing blanks vanish without starting an empty line.
    EXPECT_EQ(wrap(QStringLiteral("一二  "), f, 2 * cjk), QStringList({"一二"}));
    // The full-width space U+3000 is dropped at a break just as an ASCII blank is.
    EXPECT_EQ(wrap(QStringLiteral("一\u3000二"), f, cjk + 10), QStringList({"一", "二"}));
    EXPECT_EQ(wrap(QStringLiteral("一 二\n  三"), f, 10000), QStringList({"一 二", "  三"}));
}

// A code keyed by hand (a write-off number at an ATM) is read off one line:
// its run of letters, digits and hyphens moves down whole when it fits there.
TEST(ReportText, ARunOfLettersDigitsAndHyphensMovesToTheNextLineWhole) {
    const Font f{QStringLiteral("新細明體"), 9.75, false, false, Qt::black};
    // The width of a text, and a twip more than its measure.
    auto width_of = [&f](const char* s) { return metrics(f).horizontalAdvance(QString::fromUtf8(s)) + 1; };
    // A case's width is that of the text that just fits. In the first, the line has room up to
    // 3035-90, so a character break would cut the number's last two digits off. The whole run fits
    // on a line by itself and therefore moves down, while the blank after the colon stays on the
    // first line.
    const struct {
        const char* text;
        double width;
        QStringList lines;
    } cases[] = {
        {"銷帳編號: 7123-4600-3035-9010", width_of("銷帳編號: 7123-4600-3035-90"), {"銷帳編號: ", "7123-4600-3035-9010"}},
        {"銷帳編號:7123-4600", width_of("銷帳編號:7123-"), {"銷帳編號:", "7123-4600"}},
        {"收據備註 REF-2019-AB 請保存", width_of("收據備註 REF-2019-AB 請"), {"收據備註 REF-2019-AB 請", "保存"}},
        // Chinese text breaks between any two characters.
        {"一二三四五六", width_of("一二三四"), {"一二三四", "五六"}},
        {"代號7123一二", width_of("代號7123一"), {"代號7123一", "二"}},
        // A run longer than a line breaks where it no longer fits, from where it starts.
        {"號 7123-4600-3035-9010", width_of("號 7123-4600"), {"號 7123-4600", "-3035-9010"}},
        {"71234600303590", width_of("7123460"), {"7123460", "0303590"}},
        // What fits stays on its line; only the run that does not fit moves.
        {"代號 AB-12", width_of("代號 AB-12"), {"代號 AB-12"}},
        {"代號 AB-12 CD-34", width_of("代號 AB-12 CD"), {"代號 AB-12 ", "CD-34"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrap(QString::fromUtf8(c.text), f, c.width), c.lines) << c.text;
}

TEST(ReportText, BoxesCutLinesBelowTheirHeightAndCondenseANearFit) {
    const Font f{QStringLiteral("新細明體"), 12, false, false, Qt::black};
    const double cjk = metrics(f).horizontalAdvance(QStringLiteral("國"));
    // Rounded down, so a box of 2 * lh can be a fraction short of two real line heights and still
    // has to show both lines.
    const int lh = int(line_height(f));
    // Tall needs three lines of two characters and has room for two, so the third is dropped. Near
    // puts five characters into the width of four and is squeezed to 4 / 5 = 0.8. Far would need 3
    // / 5 = 0.6, which is too tight, so it is cut to three characters at full width.
    Report r(layout(3000, RowBreak::Page,
                    {label("Tall", 0, 0, int(2 * cjk), 2 * lh, QStringLiteral("一二三四五六")),
                     label("Near", 0, 1000, int(4 * cjk), lh, QStringLiteral("一二三四五")),
                     label("Far", 0, 2000, int(3 * cjk), lh, QStringLiteral("一二三四五")),
                     label("Blank", 0, 2500, int(4 * cjk), lh, QStringLiteral("一二三四 "))}));
    // One empty row is passed because a run without rows makes no page. The page is copied out of
    // the temporary document, and the items that find points to live in this copy.
    const Page page = r.run({QVariantMap()}).pages[0];
    EXPECT_EQ(page.find("Tall")->lines, QStringList({"一二", "三四"}));
    EXPECT_EQ(page.find("Near")->lines, QStringList({"一二三四五"}));
    EXPECT_NEAR(page.find("Near")->condense, 0.8, 0.01);
    EXPECT_EQ(page.find("Far")->lines, QStringList({"一二三"}));
    EXPECT_EQ(page.find("Far")->condense, 1.0);
    // A blank that overflows is condensed in with the rest, as a character would be.
    EXPECT_EQ(page.find("Blank")->lines, QStringList({"一二三四 "}));
    EXPECT_LT(page.find("Blank")->condense, 1.0);
}

// A run moved whole to a line below the box would not print at all: on the
// box's last line the text breaks where it is full, as it always did.
TEST(ReportText, ARunMovesWholeOnlyToALineTheBoxStillDraws) {
    const double size = 9.75;
    const Font f{QStringLiteral("新細明體"), size, false, false, Qt::black};
    const int lh = int(line_height(f));
    // The box width is a whole number. The cast can lose almost a twip, so adding 2 leaves the box
    // at least one twip wider than the measured text.
    auto width_of = [&f](const char* s) { return int(metrics(f).horizontalAdvance(QString::fromUtf8(s))) + 2; };
    // Take the Taipei-2 name in a box of two lines. With the run moved down whole, the lines would
    // be 臺北市立, then Taipei-2 with what fits after it, then a third line the box does not draw.
    // Broken where the first line is full, the text ends on the second line and all of it prints.
    const struct {
        const char* text;
        int width;
        int shown;  // lines the box is high
        QStringList lines;
    } cases[] = {
        // One line: a name that overflows keeps what fits (too long to condense).
        {"歐陽美玲ElizaAnn", width_of("歐陽美玲Eli"), 1, {"歐陽美玲Eli"}},
        {"費用ABCD-1234", width_of("費用ABCD-"), 1, {"費用ABCD-"}},
        // The run starts on the box's last line.
        {"一二三四\r七八九十CD-1234", width_of("七八九十CD-1"), 2, {"一二三四", "七八九十CD-1"}},
        {"一二三四五\r每生最高12500元", width_of("每生最高12"), 2, {"一二三四五", "每生最高12"}},
        // The next line is still in the box: the run moves down whole.
        {"銷帳編號:7123-4600", width_of("銷帳編號:7123-"), 2, {"銷帳編號:", "7123-4600"}},
        {"銷帳編號:7123-4600", width_of("銷帳編號:7123-"), 3, {"銷帳編號:", "7123-4600"}},
        // Moved down, the run would push the name's end below the box: it breaks where the line is full.
        {"臺北市立Taipei-2實驗國小", width_of("臺北市立Taipei"), 2, {"臺北市立Taipei", "-2實驗國小"}},
        {"高雄市立KMS-3國民小學", width_of("高雄市立KMS"), 2, {"高雄市立KMS", "-3國民小學"}},
        {"一二三四\r臺北市立Taipei-2實驗國小", width_of("臺北市立Taipei"), 3, {"一二三四", "臺北市立Taipei", "-2實驗國小"}},
    };
    for (const auto& c : cases) {
        Report r(layout(3000, RowBreak::Page, {label("Box", 0, 0, c.width, c.shown * lh, QString::fromUtf8(c.text), size)}));
        const Page page = r.run({QVariantMap()}).pages[0];  // the box lives in it
        const Item* box = page.find("Box");
        ASSERT_NE(box, nullptr) << c.text;
        EXPECT_EQ(box->lines, c.lines) << c.text;
        // None of these texts may be condensed, since a squeezed line would hide where the break
        // falls.
        EXPECT_EQ(box->condense, 1.0) << c.text;
    }
}

// A line break ending the text is no text: a box that shows all the text
// keeps its write-off number whole, whether or not one more empty line fits.
TEST(ReportText, ALineBreakAtTheEndCountsForNoTextWhereARunMoves) {
    const Font f{QStringLiteral("新細明體"), 9, false, false, Qt::black};
    const double width = 10 * metrics(f).horizontalAdvance(QStringLiteral("國"));
    const QString text = QStringLiteral("請以銷帳編號7123-4600-3035-9010繳費");
    const QStringList whole{"請以銷帳編號", "7123-4600-3035-9010", "繳費"};
    // The last argument of wrap is the number of lines the box can show. With 3 the run moves
    // whole; with 1 no run moves, which gives the plain character break.
    ASSERT_EQ(wrap(text, f, width, 3), whole);
    // Broken where the line is full, the text would take a line less.
    ASSERT_EQ(wrap(text, f, width, 1).size(), 2);
    for (const char* end : {"\r", "\r\n", "\n"}) {
        SCOPED_TRACE(QByteArray(end).toHex().toStdString());
        // The final line break adds an empty fourth line to the result. If that line counted as
        // text, the moved run would seem to overflow the three lines and the number would be
        // split.
        EXPECT_EQ(wrap(text + QLatin1String(end), f, width, 3), whole + QStringList{QString()});
    }
}

// Whatever the runs do, a box shows at least as much of its text as the
// character break (a one-line box's wrap, where no run moves) would.
TEST(ReportText, ABoxNeverShowsLessThanTheCharacterBreak) {
    const Font f{QStringLiteral("新細明體"), 9, false, false, Qt::black};
    const double cjk = metrics(f).horizontalAdvance(QStringLiteral("國"));
    const char* const texts[] = {"臺北市立Taipei-2實驗國小",
                                 "高雄市立KMS-3國民小學",
                                 "新北市立Xin-Bei-100實驗高級中學附設國小",
                                 "教育部臺北市政府教育局函轉國民小ABC-1234收費辦法第十二條規定辦理並公告",
                                 "代號 AB-12 CD-34 EF-56 GH-78 IJ-90",
                                 "銷帳編號: 7123-4600-3035-9010 收據備註 REF-2019-AB 請保存"};
    // How far into the text the first `shown` lines go (blanks dropped at a break count as passed).
    auto shown_of = [](const QString& text, const QStringList& lines, int shown) {
        // Finds each line in the text from where the one before ended, and returns the position
        // after the last. For 第二聯  學校 broken into single characters, the third line ends at 3, the
        // two dropped blanks are stepped over to 5, and 學 ends at 6.
        qsizetype at = 0;
        for (int l = 0; l < qMin<int>(shown, int(lines.size())); ++l) {
            while (at < text.size() && !text.mid(at).startsWith(lines[l])) ++at;
            at += lines[l].size();
        }
        return at;
    };
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        // Steps of a third of a character move the break through many positions inside the runs,
        // not just to whole character widths.
        for (double width = 3 * cjk; width <= 14 * cjk; width += cjk / 3)
            for (int shown : {2, 3}) {
                const QStringList lines = wrap(text, f, width, shown);
                // The baseline is wrapped as for a one-line box, but its first `shown` lines are
                // compared, the same number as for the real box.
                const QStringList by_character = wrap(text, f, width, 1);
                EXPECT_GE(shown_of(text, lines, shown), shown_of(text, by_character, shown))
                    << t << " width " << width << " lines " << shown << ": " << lines.join(u'|').toStdString();
            }
    }
}

TEST(ReportRun, RowsMakeOnePageEachOrStackDownThePage) {
    QList<QVariantMap> rows;
    // The keys are spelled Stdname and Totalamt, the fields below StdName and TOTALAMT, so a field
    // must find its value whatever the case.
    for (int i = 1; i <= 12; ++i) rows.append({{"Stdname", QStringLiteral("S%1").arg(i)}, {"Totalamt", i * 1000}});
    const QList<Control> controls = {text_box("Name", 50, 60, 2000, 300, "StdName"),
                                     text_box("Amount", 3000, 60, 1000, 300, "TOTALAMT", "#,##0")};

    const Document one = Report(layout(3000, RowBreak::Page, controls)).run(rows);
    ASSERT_EQ(one.pages.size(), 12);
    EXPECT_EQ(one.pages[11].find("Name")->text(), "S12");
    EXPECT_EQ(one.pages[11].find("Name")->rect.topLeft(), QPointF(150, 260));

    // A4 is 16838 twips high: five sections of 3000 below the 200 top margin.
    const Document stacked = Report(layout(3000, RowBreak::Section, controls)).run(rows);
    // 16838 - 200 leaves 16638 twips, room for five sections of 3000 but not six. Twelve rows
    // therefore go 5, 5 and 2 to a page, with two items for each row.
    ASSERT_EQ(stacked.pages.size(), 3);
    EXPECT_EQ(stacked.pages[0].items.size(), 10);
    EXPECT_EQ(stacked.pages[1].items[0].text(), "S6");
    // Items follow the rows, two for each: 8 and 9 on the second page belong to its fifth row, row
    // 10, whose amount is 10 x 1000.
    EXPECT_EQ(stacked.pages[1].items[9].text(), "10,000");
    EXPECT_EQ(stacked.pages[1].items[8].rect.topLeft(), QPointF(150, 200 + 4 * 3000 + 60));
    EXPECT_EQ(stacked.pages[2].items.size(), 4);

    EXPECT_TRUE(Report(layout(3000, RowBreak::Page, controls)).run({}).pages.isEmpty());
}

TEST(ReportRun, PageHeaderAndFooterBandsTakeTheirHeightFromEveryPage) {
    QList<QVariantMap> rows;
    for (int i = 1; i <= 3; ++i) rows.append({{"Stdname", QStringLiteral("S%1").arg(i)}});
    // Three rows show the difference: 200 + 2 x 8318 = 16836 fits and gives two pages, while a
    // footer of 6 makes it 16842 and leaves one row to a page.
    Layout l = layout(8318, RowBreak::Section, {text_box("Name", 0, 0, 2000, 300, "StdName")});
    // 200 + 2 x 8318 just fits the 16838 twips of A4: two receipts a sheet, until a footer band takes 6.
    EXPECT_EQ(Report(l).run(rows).pages.size(), 2);
    l.page_footer = 6;
    const Document doc = Report(l).run(rows);
    EXPECT_EQ(doc.pages.size(), 3);
    l.page_footer = 0;
    l.page_header = 100;
    l.detail.height = 3000;
    // The second row's box starts below the top margin, the header band and the first section, at
    // 3300.
    EXPECT_EQ(Report(l).run(rows).pages[0].items[1].rect.top(), 200 + 100 + 3000);
}

TEST(ReportRun, ControlsDrawInTheDesignsOrderAndGrowingBoxesKeepEveryLine) {
    const Font f{QStringLiteral("新細明體"), 12, false, false, Qt::black};
    const double cjk = metrics(f).horizontalAdvance(QStringLiteral("國"));
    const int lh = int(line_height(f));
    // The text needs two lines in a box one line high. With can_grow the box gets taller and keeps
    // both; the Cut label, the same size without the flag, keeps one.
    Control grows = label("Grows", 0, 1000, int(2 * cjk), lh, QStringLiteral("會計主任"));
    grows.can_grow = true;
    Control back = label("Back", 0, 0, 3000, 600, QString());
    // An empty label would print nothing; its opaque ground makes it an item. It has to come first
    // in the page's list, or it would be painted over the value and the label that share its
    // place.
    back.back_opaque = true;
    Report r(layout(3000, RowBreak::Page,
                    {back, text_box("Value", 0, 0, 3000, 300, "Stdname"), label("Over", 0, 0, 3000, 300, QStringLiteral("上")),
                     grows, label("Cut", 2000, 1000, int(2 * cjk), lh, QStringLiteral("會計主任"))}));
    const Page page = r.run({{{"Stdname", QStringLiteral("王小明")}}}).pages[0];
    QStringList order;
    for (const Item& it : page.items) order << it.name;
    EXPECT_EQ(order, QStringList({"Back", "Value", "Over", "Grows", "Cut"}));
    EXPECT_EQ(page.find("Grows")->lines, QStringList({"會計", "主任"}));
    EXPECT_GE(page.find("Grows")->rect.height(), 2 * line_height(f));
    EXPECT_EQ(page.find("Cut")->lines.size(), 1);
}

TEST(ReportRun, HiddenControlsAndEmptyTextsPrintNothing) {
    Control hidden = label("Hidden", 0, 0, 1000, 300, QStringLiteral("看不見"));
    hidden.visible = false;
    Control framed = label("Framed", 0, 400, 672, 594, QString());
    // The frame alone keeps this empty label on the page, while the Empty label without one
    // disappears.
    framed.border_style = 1;
    Report r(layout(3000, RowBreak::Page,
                    {hidden, framed, label("Empty", 0, 1000, 1000, 300, QString()),
                     text_box("Null", 0, 1400, 1000, 300, "itemamt4", "#,##0")}));
    const Page page = r.run({{{"itemamt4", QVariant()}}}).pages[0];
    EXPECT_EQ(page.find("Hidden"), nullptr);
    EXPECT_EQ(page.find("Empty"), nullptr);
    EXPECT_EQ(page.find("Null"), nullptr);
    // An empty stamp box still prints its frame.
    ASSERT_NE(page.find("Framed"), nullptr);
    EXPECT_TRUE(page.find("Framed")->lines.isEmpty());
}

TEST(ReportRun, SetUpReachesControlsByNameWithoutRegardToCaseAndNamesWhatIsMissing) {
    Report r(layout(3000, RowBreak::Page, {label("Label21", 0, 0, 1000, 300, "")}));
    r["label21"].caption = QStringLiteral("學期收費收據");
    // Setting up a name the layout lacks does not stop the report: the assignment goes through
    // without adding a printed control, and the name is kept for missing().
    r["Label999"].caption = QStringLiteral("x");
    EXPECT_EQ(r.find("LABEL21")->caption, "學期收費收據");
    EXPECT_EQ(r.missing(), QStringList({"Label999"}));
}

TEST(ReportPictures, LoadingFromFiles) {
    QTemporaryDir dir;
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(dir.filePath("seal.png"));
    Control image;
    image.kind = Kind::Image;
    image.name = QStringLiteral("Image1");
    image.left = 600;
    image.top = 700;
    image.width = 588;
    image.height = 588;
    Report r(layout(3000, RowBreak::Page, {image}));

    EXPECT_TRUE(r.load_picture("Image1", dir.filePath("seal.png")));
    Page page = r.run({QVariantMap()}).pages[0];
    ASSERT_NE(page.find("Image1"), nullptr);
    // The picture keeps its own 30 x 20 pixels; the item's rectangle is the control's box, moved
    // by the margins to (700, 900).
    EXPECT_EQ(page.find("Image1")->picture.size(), QSize(30, 20));
    EXPECT_EQ(page.find("Image1")->rect, QRectF(700, 900, 588, 588));

    // An empty path is a valid request for no picture: it succeeds, clears the seal loaded above,
    // and the control then prints nothing.
    EXPECT_TRUE(r.load_picture("Image1", QString()));
    EXPECT_EQ(r.run({QVariantMap()}).pages[0].find("Image1"), nullptr);

    db::Outcome loaded = r.load_picture("Image1", dir.filePath("none.png"));
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.description.contains("none.png"));
    // The name says bitmap but the bytes are plain text, so the file is found and still cannot be
    // read as a picture. As with the missing file, the message has to name it.
    const QString text = write_file(dir, "text.bmp", "hello");
    loaded = r.load_picture("Image1", text);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.description.contains("text.bmp"));
}

TEST(ReportBarcodes, Code39FromTheBarcodeFacesFitsItsBox) {
    EXPECT_EQ(code39_payload("*12345*"), "12345");
    EXPECT_EQ(code39_payload("12345"), "12345");
    // The start and stop asterisks are added to the payload here, so five digits make seven
    // characters.
    const Code39 code = code39("12345");
    ASSERT_TRUE(code.error.isEmpty());
    // Seven characters of five bars each.
    EXPECT_EQ(code.bars.size(), 35);

    Control bar = text_box("Bar", 1000, 500, 2000, 400, "Totalamt1");
    // The font's name is what turns a text box into a barcode. This face gives bars alone; the one
    // used for WithText below also prints the text under them.
    bar.font = Font{QStringLiteral("3 of 9 Barcode"), 20.25, false, false, Qt::black};
    bar.align = HAlign::Center;
    Control with_text = bar;
    with_text.name = QStringLiteral("WithText");
    with_text.top = 1500;
    with_text.font.name = QStringLiteral("C39HrP24DhTt");
    Report r(layout(3000, RowBreak::Page, {bar, with_text}));
    const Page page = r.run({{{"Totalamt1", "*12385*"}}}).pages[0];
    const Item* it = page.find("Bar");
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->kind, ItemKind::Barcode);
    EXPECT_EQ(it->payload, "12385");
    EXPECT_TRUE(it->human_text.isEmpty());
    const double left = it->bars.first().left(), right = it->bars.last().right();
    EXPECT_GT(left, 1100);
    EXPECT_LT(right, 3000);
    // With the left margin of 100 the box runs from 1100 to 3100, so its middle is at 2100.
    EXPECT_NEAR((left + right) / 2, 100 + 1000 + 1000, 1.0);  // centred
    EXPECT_EQ(it->bars.first().height(), 400);
    const Item* t = page.find("WithText");
    EXPECT_EQ(t->human_text, "*12385*");
    // The bars give up part of the box's 400 twips to the text below them, where the plain face
    // uses the full height.
    EXPECT_LT(t->bars.first().height(), 400);

    // A long payload narrows its modules rather than run out of the box.
    const Page long_page = r.run({{{"Totalamt1", "*11412317123400001236507*"}}}).pages[0];
    EXPECT_GT(long_page.find("Bar")->bars.first().left(), 1100);
    EXPECT_LT(long_page.find("Bar")->bars.last().right(), 3100);
}

TEST(ReportLayoutFile, ReadsTheTablesAndRefusesBrokenFiles) {
    QTemporaryDir dir;
    const QString good = write_file(dir, "good.json", R"({"name": "X", "caption": "標題", "width": 11000,
        "font": {"name": "新細明體", "size": 9, "bold": true}, "rows": "section",
        "section": {"name": "Section1", "height": 5000, "controls": [
          {"kind": "label", "name": "A", "left": 1, "top": 2, "width": 3, "height": 4, "caption": "甲", "color": "#ff0000"},
          {"kind": "text", "name": "B", "left": 5, "top": 6, "width": 7, "height": 8, "font": {"size": 10.5},
           "align": "right", "field": "Totalamt", "format": "#,##0"},
          {"kind": "line", "name": "L", "x1": 0, "y1": 9, "x2": 100, "y2": 9, "style": "dot"},
          {"kind": "line", "name": "V", "left": 240, "top": 2424, "width": 0, "height": 4578},
          {"kind": "label", "name": "G", "left": 1, "top": 2, "width": 3, "height": 4, "grow": true}]},
        "page_header": 0, "page_footer": 6})");
    auto l = load_layout(good);
    // Has to stop the test on failure, since the layout is dereferenced right below.
    ASSERT_TRUE(l) << l.outcome().description.toStdString();
    EXPECT_EQ(l->row_break, RowBreak::Section);
    ASSERT_EQ(l->detail.controls.size(), 5);
    EXPECT_EQ(l->page_footer, 6);
    const Control& a = l->detail.controls[0];
    EXPECT_EQ(a.font.size, 9);  // the report's font
    EXPECT_TRUE(a.font.bold);
    EXPECT_EQ(a.font.color, QColor(Qt::red));
    const Control& b = l->detail.controls[1];
    EXPECT_EQ(b.font.size, 10.5);
    // B gives a font with a size alone, and the report's bold does not carry over to it; A gives
    // no font and takes the report's size and weight.
    EXPECT_FALSE(b.font.bold);
    EXPECT_EQ(b.align, HAlign::Right);
    EXPECT_EQ(b.format, "#,##0");
    EXPECT_EQ(l->detail.controls[2].line_style, LineStyle::Dot);
    // A line as the layout tables give it runs from (left, top) over its width and height.
    const Control& v = l->detail.controls[3];
    // The lower end is 2424 + 4578 = 7002; with a width of 0 both ends stay at 240.
    EXPECT_EQ(QLineF(v.x1, v.y1, v.x2, v.y2), QLineF(240, 2424, 240, 7002));
    EXPECT_TRUE(l->detail.controls[4].can_grow);
    EXPECT_FALSE(a.can_grow);

    // The JSON stops in the middle of a value, so the parser itself fails.
    const auto bad = load_layout(write_file(dir, "bad.json", "{\"name\": "));
    EXPECT_FALSE(bad);
    EXPECT_FALSE(bad.outcome().description.isEmpty());
    // This file is sound JSON, but circle is no kind of control. The whole layout is refused
    // rather than loaded without it.
    const auto kind =
        load_layout(write_file(dir, "kind.json", R"({"section": {"controls": [{"kind": "circle", "name": "C"}]}})"));
    EXPECT_FALSE(kind);
    EXPECT_TRUE(kind.outcome().description.contains("C"));
    EXPECT_FALSE(load_layout(dir.filePath("none.json")));
    EXPECT_FALSE(Report::open("Kiv9999R1"));
}

TEST(ReportPainter, DrawsTextLinesAndBarcodesWhereTheModelPutsThem) {
    Control line;
    line.kind = Kind::Line;
    line.name = QStringLiteral("L");
    line.x1 = 0;
    line.y1 = 2000;
    line.x2 = 5000;
    line.y2 = 2000;
    line.line_width = 30;
    // At 20 points a full-width character is 400 twips wide, so the three of them cover 1000 to
    // 2200 and the strip from 2300 on must stay white.
    Report r(layout(3000, RowBreak::Page, {label("T", 1000, 1000, 3000, 400, QStringLiteral("國國國"), 20), line}));
    // Without margins a control's coordinates are those of the page, so the rectangles below can
    // be read straight from the layout.
    r.layout().margin_left = r.layout().margin_top = 0;
    const Document doc = r.run({QVariantMap()});
    // An inch is 1440 twips, so at 144 dots to the inch A4's 11906 x 16838 twips come to about
    // 1191 x 1684 pixels.
    const QImage img = render_page(doc, 0, 144);  // a tenth of a twip-inch: 1 px = 10 twips
    EXPECT_NEAR(img.width(), 1191, 1);            // A4
    EXPECT_NEAR(img.height(), 1684, 1);
    // True if the rectangle holds at least one pixel darker than mid grey; faint edges from
    // smoothing do not count.
    auto ink = [&](QRect twips) {
        const QRect px(twips.topLeft() / 10, twips.size() / 10);
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x)
                if (qGray(img.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(ink(QRect(1000, 1000, 1200, 400)));
    EXPECT_FALSE(ink(QRect(2300, 1000, 700, 400)));
    EXPECT_TRUE(ink(QRect(100, 1990, 4800, 20)));
    EXPECT_FALSE(ink(QRect(5100, 1950, 500, 100)));
}

TEST(ReportPrinting, PrintAndPreviewGoThroughTheSeam) {
    report::print_script::begin();
    Report r(layout(3000, RowBreak::Page, {label("T", 0, 0, 1000, 300, "x")}));
    const Document doc = r.run({QVariantMap(), QVariantMap()});
    EXPECT_TRUE(print_document(doc, PrintMode::DefaultPrinter, nullptr));
    // No answer was queued, so the dialog reads as cancelled. The result is false with an empty
    // description, which is how a caller knows there is no error to show.
    const Printed cancelled = print_document(doc, PrintMode::Dialog, nullptr);  // the dialog cancelled
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(cancelled.outcome().description.isEmpty());
    print_script::queue_dialog(true);
    EXPECT_TRUE(print_document(doc, PrintMode::Dialog, nullptr));
    print_script::fail_next("no paper");
    const Printed failed = print_document(doc, PrintMode::DefaultPrinter, nullptr);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.outcome().description, "no paper");
    // Of the four calls, the cancelled one and the failed one leave no job. The two rows, one to a
    // page, make the 2 pages of the first.
    ASSERT_EQ(print_script::jobs().size(), 2);
    EXPECT_EQ(print_script::jobs()[0].pages, 2);
    EXPECT_FALSE(print_script::jobs()[0].dialog);
    EXPECT_TRUE(print_script::jobs()[1].dialog);
    preview(doc);
    EXPECT_EQ(print_script::previews().size(), 1);
    print_script::end();
}

TEST(ReportPrinting, WithoutAPrinterTheDefaultPrinterAsksTheDialogWithAPdfInTheReportFolder) {
    kiv::test::TempRoot root;
    report::print_script::begin();
    // With no printer installed, DefaultPrinter falls back to the dialog, so the calls below need
    // a queued answer just as PrintMode::Dialog does.
    dialogs::printer_script::set_installed(false);
    Report r(layout(3000, RowBreak::Page, {label("T", 0, 0, 1000, 300, "x")}));
    Document doc = r.run({QVariantMap()});
    // The slash cannot stand in a file name and becomes an underscore in the proposed PDF; left
    // in, it would point to a folder.
    doc.name = QStringLiteral("收據/重印");
    const Printed cancelled = print_document(doc, PrintMode::DefaultPrinter, nullptr);  // cancelled: no error to show
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(cancelled.outcome().description.isEmpty());
    print_script::queue_dialog(true);
    EXPECT_TRUE(print_document(doc, PrintMode::DefaultPrinter, nullptr));
    ASSERT_EQ(print_script::jobs().size(), 1);
    EXPECT_TRUE(print_script::jobs()[0].dialog);
    EXPECT_EQ(print_script::jobs()[0].pdf, root.file("rpt/收據_重印.pdf"));
    print_script::end();
}

TEST(ReportPrinting, OffsetForPreprintedStockComesFromTheSettings) {
    test::TempRoot root;
    EXPECT_EQ(print_offset(), QPointF(0, 0));
    {
        // The inner block matters: QSettings writes its values out when it is destroyed, so the
        // file is complete before print_offset reads it.
        QSettings ini(root.file("exe/kiv.ini"), QSettings::IniFormat);
        ini.setValue("report/offset_left", 120);
        ini.setValue("report/offset_top", -60);
    }
    EXPECT_EQ(print_offset(), QPointF(120, -60));
}

TEST(ReportPreview, ShowsPagesOneAtATime) {
    test::Scripted guard;
    print_script::begin();
    Report r(layout(3000, RowBreak::Page, {label("T", 0, 0, 1000, 300, "x")}));
    PreviewWindow w(r.run({QVariantMap(), QVariantMap(), QVariantMap()}));
    EXPECT_EQ(w.windowTitle(), "測試");
    EXPECT_EQ(w.lbl_page->text(), "1 / 3");
    EXPECT_FALSE(w.Cmd_prev->isEnabled());
    w.Cmd_next->click();
    w.Cmd_next->click();
    // page() counts from 0 and the label from 1, so the third and last page is 2 here and reads 3
    // / 3.
    EXPECT_EQ(w.page(), 2);
    EXPECT_FALSE(w.Cmd_next->isEnabled());
    print_script::queue_dialog(true);
    w.Cmd_print->click();
    ASSERT_EQ(print_script::jobs().size(), 1);
    // Printing from the preview sends the whole document, not just the page on view.
    EXPECT_EQ(print_script::jobs()[0].pages, 3);
    print_script::end();
}

// The page keys turn pages from any control, the zoom list and the scrolled page too.
TEST(ReportPreview, PageKeysTurnPagesAndEscClosesAsTheCloseButton) {
    test::Scripted guard;
    Report r(layout(3000, RowBreak::Page, {label("T", 0, 0, 1000, 300, "x")}));
    PreviewWindow w(r.run({QVariantMap(), QVariantMap(), QVariantMap(), QVariantMap()}));
    QWidget* page = w.findChild<QScrollArea*>();
    // The steps build on each other, starting from page 0: each expects the page reached from the
    // one before. Page Down on the last page and Page Up on the first stay where they are.
    const struct {
        QWidget* at;
        Qt::Key key;
        int page;
    } steps[] = {
        {page, Qt::Key_PageDown, 1}, {w.CBO_zoom, Qt::Key_PageDown, 2}, {w.Cmd_print, Qt::Key_PageUp, 1}, {page, Qt::Key_End, 3},
        {page, Qt::Key_PageDown, 3}, {w.CBO_zoom, Qt::Key_Home, 0},     {page, Qt::Key_PageUp, 0},
    };
    for (const auto& s : steps) {
        QTest::keyClick(s.at, s.key);
        EXPECT_EQ(w.page(), s.page) << s.key;
        EXPECT_EQ(w.lbl_page->text(), QStringLiteral("%1 / 4").arg(s.page + 1)) << s.key;
    }
    // A combo box would normally take Page Down and Home to change its choice; the zoom must be
    // untouched after both.
    EXPECT_EQ(w.CBO_zoom->currentText(), "100%");
    // Shown first, since a window that was never shown would pass the check for being closed.
    w.show();
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // QDialog answers Esc with Rejected by default, so Accepted shows that the key took the close
    // button's way.
    EXPECT_EQ(w.result(), QDialog::Accepted);
}
