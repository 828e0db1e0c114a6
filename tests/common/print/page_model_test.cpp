/*
 * Checks how layout_report turns the bytes of a report into a Document of sheets, with nothing
 * painted. Most tests build the bytes with report_bytes from text lines and control lines, which
 * begin with kFs or kEsc, then compare the sizes, positions, cells or logos that come out. A
 * control line acts on the text after it, and a pull-back stays in force over a page end. The last
 * test leaves layout aside and checks how leading_number reads a number.
 */
#include "print/page_model.h"
#include "print_fixture.h"

#include <gtest/gtest.h>

using namespace kiv::print;
using kiv::test::kEsc;
using kiv::test::kFs;
using kiv::test::kPageEnd;
using kiv::test::report_bytes;

namespace {

QStringList texts(const Page& page) {
    QStringList out;
    for (const auto& l : page.lines) out << l.text;
    return out;
}

TEST(PageLayout, PrintsOnlyTheRangeAndNoBlankSheetAfterIt) {
    const QByteArray file = report_bytes(kiv::test::three_pages());
    struct Case {
        int first, last;
        QStringList first_lines;  // first text line of each sheet
    };
    // A range is cut to the pages the report has: 3 to 9 gives page 3 alone, and 0 to 1 gives page
    // 1, since no page has the number 0.
    const Case cases[] = {
        {2, 3, {"第2頁 PAGE2", "第3頁 PAGE3"}},
        {1, 1, {"第1頁 PAGE1"}},  // the file holds more pages than the total
        {1, 3, {"第1頁 PAGE1", "第2頁 PAGE2", "第3頁 PAGE3"}},
        {3, 9, {"第3頁 PAGE3"}},  // a range beyond the report prints what exists
        {0, 1, {"第1頁 PAGE1"}},
        {3, 2, {}},  // first above last: nothing
    };
    for (const auto& c : cases) {
        const Document doc = layout_report(file, c.first, c.last, "A4", 1);
        QStringList got;
        // A sheet without lines adds an empty string, so a blank sheet makes the list too long and
        // fails the comparison instead of going unnoticed.
        for (const Page& p : doc.pages) got << (p.lines.isEmpty() ? QString() : p.lines.first().text);
        EXPECT_EQ(got, c.first_lines) << c.first << ".." << c.last;
        for (const Page& p : doc.pages) EXPECT_EQ(p.lines.size(), 2);
    }
}

TEST(PageLayout, ControlLinesNeverPrintWhateverFollowsThem) {
    // Some of these carry words after the code and some end with it; in both cases the whole line
    // must go, not just the code.
    const QStringList controls = {
        kFs + "W6 visible?", kFs + "W9xyz", kFs + "W0", kFs + "31250 text", kFs + "31", kEsc + "41 logo words", kEsc + "42 more",
    };
    QStringList lines = controls;
    lines << "only this";
    const Document doc = layout_report(report_bytes(lines), 1, 1, "A4", 1);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(texts(doc.pages[0]), QStringList{"only this"});
    // Of the two kEsc lines only 41 places a logo. The 0 is the number of text lines laid out
    // before it.
    EXPECT_EQ(doc.pages[0].logos, (QList<Logo>{{kLogoRect, 0}}));
}

TEST(PageLayout, LogoStandsBetweenTheLinesAroundItAndKeepsThePosition) {
    const Document doc = layout_report(report_bytes({kFs + "W2", "before", kEsc + "41", "after"}), 1, 1, "A4", 1);
    const Page& page = doc.pages[0];
    EXPECT_EQ(page.logos, (QList<Logo>{{kLogoRect, 1}}));
    ASSERT_EQ(page.lines.size(), 2);
    // The logo takes no height of its own: a 10 point line advances 400 twips, and "after" stands
    // there as if it followed "before" directly.
    EXPECT_EQ(page.lines[1].top, 400);
}

TEST(PageLayout, FontLinesSetSizeAndBoldOfFollowingText) {
    const Document doc = layout_report(report_bytes({"default", kFs + "W6", "fourteen", kFs + "W1", kFs + "W9", "nine bold",
                                                     kFs + "W8", "sixteen bold", kFs + "W0", "sixteen"}),
                                       1, 1, "A4", 1);
    struct Expect {
        QString text;
        int size;
        bool bold;
    };
    // Size and bold are kept apart. W1 sets 9 points and W9 turns bold on, so W8 then gives 16
    // points still bold, and W0 ends bold but keeps the 16.
    const Expect expect[] = {{"default", kDefaultFontSize, false},
                             {"fourteen", 14, false},
                             {"nine bold", 9, true},
                             {"sixteen bold", 16, true},
                             {"sixteen", 16, false}};
    const auto& lines = doc.pages[0].lines;
    // A wrong count must stop the test here, because the loop reads five lines by index.
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].text, expect[i].text);
        EXPECT_EQ(lines[i].size, expect[i].size) << i;
        EXPECT_EQ(lines[i].bold, expect[i].bold) << i;
    }
}

TEST(PageLayout, LinesAdvanceTwoLineHeightsLessThePullBack) {
    // 10 points is 200 twips high: 400 a line, 150 with a pull-back of 250.
    const Document doc = layout_report(report_bytes({kFs + "W2", "a", "b", kFs + "31250", "c", "d", kFs + "W6", "e", "f",
                                                     kFs + "31", "g", "h", kFs + "31 75", "i", "j"}),
                                       1, 1, "A4", 1);
    QList<int> tops;
    for (const auto& l : doc.pages[0].lines) tops << l.top;
    // Each line's advance uses the settings in force when that line is laid out, so c still stands
    // 400 below b and only d moves up to 950. At 14 points the advance is 560 less 250, or 310,
    // which puts f at 1410. A bare 31 resets the pull-back to 0, giving 560 from g to h, and 75
    // leaves 485 from i to j.
    EXPECT_EQ(tops, (QList<int>{0, 400, 800, 950, 1100, 1410, 1720, 2280, 2840, 3325}));
}

TEST(PageLayout, PullBackSurvivesPagesAndNewPagesStartAtTheTop) {
    const Document doc = layout_report(report_bytes({kFs + "W2", kFs + "31200", "a", "b", kPageEnd, "c", "d"}), 1, 2, "A4", 1);
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(doc.pages[1].lines[0].top, 0);
    // 400 less the 200 set on page one; a pull-back lost at the page end would give 400.
    EXPECT_EQ(doc.pages[1].lines[1].top, 200);
}

TEST(PageLayout, CharactersAfterTheLastLineFeedAreNotPrinted) {
    QByteArray file = report_bytes({"kept"});
    file += "dropped";
    const Document doc = layout_report(file, 1, 1, "A4", 1);
    EXPECT_EQ(texts(doc.pages[0]), QStringList{"kept"});
}

TEST(PageLayout, PaperAndOrientation) {
    struct Case {
        const char* paper;
        int orientation;
        QPageSize::PageSizeId id;
        QPageLayout::Orientation o;
    };
    // Paper names match by exact case, so "a5" falls back to A4 just as an unknown or empty name
    // does. B5 means the JIS size.
    const Case cases[] = {
        {"A4", 1, QPageSize::A4, QPageLayout::Portrait},    {"A5", 2, QPageSize::A5, QPageLayout::Landscape},
        {"B5", 1, QPageSize::JisB5, QPageLayout::Portrait}, {"Letter", 1, QPageSize::A4, QPageLayout::Portrait},
        {"", 2, QPageSize::A4, QPageLayout::Landscape},     {"a5", 1, QPageSize::A4, QPageLayout::Portrait},
    };
    for (const auto& c : cases) {
        const Document doc = layout_report(report_bytes({"x"}), 1, 1, c.paper, c.orientation);
        EXPECT_EQ(doc.setup.paper, c.id) << c.paper;
        EXPECT_EQ(doc.setup.orientation, c.o) << c.paper;
    }
}

// A boxed table of Chinese and ASCII text: every vertical bar of every row
// falls on the same byte cell, so it is drawn at the same place.
TEST(PageLayout, BoxTableColumnsFallOnTheSameCells) {
    const QStringList table = {
        "┌──┬─┬──────┬────┐",
        "│年  │班│ 姓    名   │金額    │",
        "├──┼─┼──────┼────┤",
        "│12  │ 3│王小明      │   1,200│",
        "│幼小│10│Lee Ann     │      50│",
        "└──┴─┴──────┴────┘",
    };
    QStringList lines{kFs + "W1", kFs + "31200"};
    lines << table;
    const Document doc = layout_report(report_bytes(lines), 1, 1, "A4", 1);
    const auto& rows = doc.pages[0].lines;
    ASSERT_EQ(rows.size(), table.size());
    // Collects the columns of corners, joints and vertical bars. The horizontal stroke is left
    // out, so rule rows and text rows must give the same list.
    auto edges = [](const TextLine& l) {
        QList<int> out;
        for (const Cell& c : l.cells)
            if (QStringLiteral("┌┬┐│├┼┤└┴┘").contains(c.text)) out << c.column;
        return out;
    };
    // Box and Chinese characters take two byte cells, ASCII one. In the head rule the corner is at
    // 0, two strokes fill 2 to 5, and the next joint falls on 6; the last bar starts at 34 and
    // ends at 36.
    const QList<int> expect{0, 6, 10, 24, 34};
    for (const auto& r : rows) {
        EXPECT_EQ(edges(r), expect) << r.text.toStdString();
        EXPECT_EQ(r.cells.last().column + r.cells.last().span, 36) << r.text.toStdString();
        EXPECT_EQ(r.cell_width(), 90);  // 9 points: 4.5 points a byte
    }
    // Rows overlap by the pull-back, so vertical bars run on unbroken.
    EXPECT_EQ(rows[1].top - rows[0].top, 160);
    // Two heights of 180 twips less 200 make 160, so each row starts 20 twips before the one above
    // it ends.
    EXPECT_LT(rows[1].top - rows[0].top, rows[0].height());
}

TEST(PageLayout, InvalidBytesReadAsReplacementAndKeepTheirCell) {
    // The literal is split because a hex escape takes in every hex digit after it, and the b would
    // become part of the number.
    QByteArray file(
        "a\xff"
        "b\r\n");
    const Document doc = layout_report(file, 1, 1, "A4", 1);
    const auto& cells = doc.pages[0].lines[0].cells;
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[1].text, QString(QChar(QChar::ReplacementCharacter)));
    EXPECT_EQ(cells[1].span, 1);
    EXPECT_EQ(cells[2].text, "b");
    EXPECT_EQ(cells[2].column, 2);
}

// Blanks are skipped even between digits, so "2 5" is 25; reading stops at the first other
// character, and no digits at all give 0.
TEST(LeadingNumber, ReadsAsTheOldValDid) {
    const std::pair<const char*, int> cases[] = {{"250", 250}, {"", 0},      {"abc", 0}, {" 12x", 12},
                                                 {"2 5", 25},  {"25\r", 25}, {"-3", -3}, {"007", 7}};
    for (const auto& [text, value] : cases) EXPECT_EQ(leading_number(QString::fromLatin1(text)), value) << text;
}

}  // namespace
