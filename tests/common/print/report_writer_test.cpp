/*
 * Checks the two halves of writing a report: Columns lays cells out into lines of fixed width, and
 * ReportWriter collects lines and control lines and puts them into the rpt folder as a CP950 file.
 * Widths are counted in CP950 bytes, so a Chinese character or a box-drawing character takes two
 * columns. The writer tests call finish before they read the file back, and compare it byte for
 * byte.
 */
#include "print/report_writer.h"
#include "print_fixture.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace kiv::print;

namespace {

// The student roster's columns: the widths of its head give its rules.
const Columns kRoster({{4}, {2, Align::Right}, {4, Align::Right}, {12}, {8}, {16}, {18}, {12}, {12}}, u"│"_qs, u"│"_qs, u"│"_qs);

// The nine columns add up to 88 bytes and the ten bars to 20, so width() is 108, bars included. In
// a rule each column gets half its width in dashes: the first, 4 wide, gets two.
TEST(Columns, RulesAndRowsMatchTheirHead) {
    EXPECT_EQ(kRoster.rule(u"┌", u"─", u"┬", u"┐"), u"┌──┬─┬──┬──────┬────┬────────┬─────────┬──────┬──────┐"_qs);
    EXPECT_EQ(kRoster.rule(u"└", u"─", u"┴", u"┘"), u"└──┴─┴──┴──────┴────┴────────┴─────────┴──────┴──────┘"_qs);
    const QString head = u"│年  │班│座號│ 姓    名   │繳費方式│轉帳戶身分證編號│轉帳帳號          │轉帳戶名    │學生識別碼  │"_qs;
    EXPECT_EQ(kiv::text::big5_len(head), kRoster.width());

    // The name has eight characters, 16 bytes, and is cut to the six that fill its 12. The
    // right-aligned 3 and 7 are padded on the left to 2 and 4.
    const QString row = kRoster.row(
        {u"幼小"_qs, "3", "7", u"歐陽一二三四五六"_qs, u"轉帳"_qs, "A123456789", "123456-7/1234567-8", u"王大明"_qs, "S0001"});
    EXPECT_EQ(row, u"│幼小│ 3│   7│歐陽一二三四│轉帳    │A123456789      │123456-7/1234567-8│王大明      │S0001       │"_qs);
    EXPECT_EQ(kiv::text::big5_len(row), kRoster.width());
    // Missing cells are blank; a double-byte character that does not fit whole leaves a blank.
    EXPECT_EQ(Columns({{3}, {2}}, {}, u" "_qs).row({u"王小"_qs}), u"王    "_qs);
}

TEST(ReportWriter, WritesCp950LinesWithControlLinesAndCountsPages) {
    kiv::test::TempRoot root;
    kiv::test::Scripted scripted;
    ReportWriter w("2900");
    w.pull_back(250);
    w.font_size(14);
    w.bold(true);
    w.line(u"通知書"_qs);
    w.bold(false);
    w.font_size(10);
    w.pull_back(200);
    w.line();
    EXPECT_EQ(w.pages(), 1);
    w.page_end();
    EXPECT_EQ(w.pages(), 1);  // a page end alone begins no page
    w.logo();
    w.line("x");
    EXPECT_EQ(w.pages(), 2);
    ASSERT_TRUE(w.finish());

    // The literals are split after \x1c, \x0c and \x1b where a digit follows, because a hex escape
    // takes in every hex digit after it. W is none, so \x1cW6 can stay in one piece.
    const QByteArray expect = QByteArray(
                                  "\x1c"
                                  "31250\r\n"
                                  "\x1cW6\r\n"
                                  "\x1cW9\r\n") +
                              *kiv::text::big5_encode(u"通知書") +
                              "\r\n"
                              "\x1cW0\r\n"
                              "\x1cW2\r\n"
                              "\x1c"
                              "31200\r\n"
                              "\r\n"
                              "\x0c"
                              "21\r\n"
                              "\x1b"
                              "41\r\n"
                              "x\r\n";
    EXPECT_EQ(root.read("rpt/rep_2900.TXT"), expect);
    EXPECT_EQ(w.file_name(), "rep_2900.TXT");
    // Owner only.
    EXPECT_EQ(QFile::permissions(root.file("rpt/rep_2900.TXT")) & 0x00FF, 0);
    EXPECT_TRUE(kiv::dialogs::script::shown().isEmpty());
}

TEST(ReportWriter, ReplacesAnEarlierReportWholeAndFindsItWhateverItsCase) {
    kiv::test::TempRoot root;
    // The old report is far longer than the new one, so bytes left over from it would show. The
    // new text has to land under the old file's spelling, with no second file beside it.
    root.write("rpt/REP_1200.txt", QByteArray(500, 'z'));
    ReportWriter w("1200");
    w.line("new");
    ASSERT_TRUE(w.finish());
    EXPECT_EQ(root.read("rpt/REP_1200.txt"), QByteArray("new\r\n"));
    EXPECT_FALSE(QFile::exists(root.file("rpt/rep_1200.TXT")));
}

TEST(ReportWriter, CharacterOutsideTheCodePageKeepsItsColumnWidth) {
    kiv::test::TempRoot root;
    ReportWriter w("0001");
    // The character lies beyond U+FFFF and takes two QChars in a QString, yet it must become one
    // full-width question mark. The cell is then 3 x 2 = 6 bytes and two blanks, the full 8.
    const QString name = QString::fromUcs4(U"王𠀋明");  // the middle one has no CP950 code
    w.line(Columns({{8}}, u"│"_qs, {}, u"│"_qs).row({name}));
    ASSERT_TRUE(w.finish());
    const QByteArray bytes = root.read("rpt/rep_0001.TXT");
    EXPECT_EQ(bytes, *kiv::text::big5_encode(u"│王？明  │") + "\r\n");
}

TEST(ReportWriter, FailureToWriteIsShownAndKeepsNoHalfFile) {
    kiv::test::TempRoot root;
    kiv::test::Scripted scripted;
    // The report's name is taken by a folder.
    QDir(root.path()).mkpath("rpt/rep_2600.TXT");
    ReportWriter w("2600");
    w.line("x");
    // The text cannot replace a folder, so finish returns false after a single message and leaves
    // the folder as it was.
    EXPECT_FALSE(w.finish());
    ASSERT_EQ(kiv::dialogs::script::shown().size(), 1);
    EXPECT_TRUE(kiv::dialogs::script::shown()[0].text.startsWith(u"錯誤:"_qs));
    EXPECT_TRUE(QFileInfo(root.file("rpt/rep_2600.TXT")).isDir());
}

}  // namespace
