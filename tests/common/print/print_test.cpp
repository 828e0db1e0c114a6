/*
 * Runs print_report on report files in a temporary root and checks what reaches paper, with real
 * PDF files standing for the printer's sheets. A typical test writes CP950 lines under rpt,
 * installs a PdfPrinter as the printer provider, prints, and reads the PDF back through pdfinfo
 * and pdftotext, which must be on the path: without pdfinfo the page count reads as -1. Messages
 * go to the scripted dialogs, which lets a test tell a shown error from a quiet cancel. The
 * arguments of print_report are file name, page total, paper, first page and orientation.
 */
#include "dialogs/print_dialog.h"
#include "print/print_module.h"
#include "print_fixture.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace kiv::print;
using kiv::test::kEsc;
using kiv::test::kFs;
using kiv::test::kPageEnd;
using kiv::test::pdf_pages;
using kiv::test::pdf_text;
using kiv::test::report_bytes;

namespace {

class PrintRun : public ::testing::Test {
protected:
    kiv::test::TempRoot root;
    kiv::test::Scripted scripted;
    // Built from root, so root has to stay declared above it.
    QString pdf = root.file("out.pdf");
};

TEST_F(PrintRun, FromPageTwoPrintsPagesTwoAndThreeOnly) {
    root.write("rpt/rep_2900.TXT", report_bytes(kiv::test::three_pages()));
    kiv::test::PdfPrinter printer(pdf);
    // First page 2 of a total of 3 gives 3 - 2 + 1 = 2 sheets. The file was written as .TXT and is
    // asked for as .txt, so the lookup must ignore case.
    EXPECT_TRUE(print_report("rep_2900.txt", 3, "A4", 2, 1));
    ASSERT_EQ(pdf_pages(pdf), 2);
    const QString p1 = pdf_text(pdf, 1), p2 = pdf_text(pdf, 2);
    EXPECT_TRUE(p1.contains("PAGE2")) << p1.toStdString();
    EXPECT_TRUE(p2.contains("PAGE3")) << p2.toStdString();
    EXPECT_FALSE(p1.contains("PAGE1") || p1.contains("PAGE3"));
    // The control lines' letters and numbers are nowhere on paper.
    EXPECT_FALSE(p1.contains("W2") || p1.contains("31200") || p1.contains("21"));
    EXPECT_TRUE(kiv::dialogs::script::shown().isEmpty());
}

TEST_F(PrintRun, TotalOfOnePrintsOnlyTheFirstPageOfALongerFile) {
    root.write("rpt/rep_5200.TXT", report_bytes(kiv::test::three_pages()));
    kiv::test::PdfPrinter printer(pdf);
    // The file holds three pages, but the total of 1 ends the run after the first.
    EXPECT_TRUE(print_report("rep_5200.txt", 1, "A4", 1, 1));
    EXPECT_EQ(pdf_pages(pdf), 1);
}

TEST_F(PrintRun, PaperAndOrientationReachThePrinter) {
    root.write("rpt/rep_2600.TXT", report_bytes({"x"}));
    struct Case {
        const char* paper;
        qint16 orientation;
        const char* size;  // pdfinfo's points
    };
    // Orientation 2 swaps the sides. B5 is the JIS size: 182 x 257 mm is 516 x 729 points, where
    // ISO B5 would be 499 x 709.
    const Case cases[] = {
        {"A4", 1, "595 x 842 pts (A4)"}, {"Legal", 1, "595 x 842 pts (A4)"},  // unknown paper prints on A4
        {"A4", 2, "842 x 595 pts (A4)"}, {"A5", 1, "420 x 595 pts (A5)"},    {"B5", 1, "516 x 729 pts"},
    };
    for (const auto& c : cases) {
        kiv::test::PdfPrinter printer(pdf);
        // Every case writes the same PDF, so a failed print must stop the test here, or the size
        // of the case before would be read.
        ASSERT_TRUE(print_report("rep_2600.txt", 1, c.paper, 1, c.orientation));
        EXPECT_EQ(kiv::test::pdf_page_size(pdf), QString::fromLatin1(c.size)) << c.paper;
    }
}

TEST_F(PrintRun, MissingFileShowsTheErrorAndFails) {
    kiv::test::PdfPrinter printer(pdf);
    EXPECT_FALSE(print_report("rep_0000.txt", 1, "A4", 1, 1));
    EXPECT_EQ(kiv::dialogs::script::texts(), QStringList{u"找不到檔案"_qs});
    // A missing file ends the run before any printer is asked for.
    EXPECT_EQ(printer.runs(), 0);
    EXPECT_FALSE(module().success);
}

TEST_F(PrintRun, PrinterErrorShowsTheErrorAndFails) {
    root.write("rpt/rep_2600.TXT", report_bytes({"x"}));
    // The folder does not exist, so the PDF cannot be opened for writing and the printer itself
    // fails.
    kiv::test::PdfPrinter printer(root.file("no/such/folder/out.pdf"));
    EXPECT_FALSE(print_report("rep_2600.txt", 1, "A4", 1, 1));
    EXPECT_EQ(kiv::dialogs::script::texts(), QStringList{u"印表機錯誤"_qs});
}

TEST_F(PrintRun, CancelledPrinterChoicePrintsNothingAndSaysNothing) {
    root.write("rpt/rep_2600.TXT", report_bytes({"x"}));
    // No printer given: the print dialog, which under the script reads as cancelled.
    EXPECT_FALSE(print_report("rep_2600.txt", 1, "A4", 1, 1));
    // A cancel returns false as an error does; the empty list of messages is what tells them
    // apart.
    EXPECT_TRUE(kiv::dialogs::script::shown().isEmpty());
}

TEST_F(PrintRun, WithoutAPrinterTheDialogProposesAPdfInTheReportFolder) {
    root.write("rpt/rep_2600.TXT", report_bytes({"x"}));
    set_printer_provider({});  // the system's print dialog
    kiv::dialogs::printer_script::set_installed(false);
    EXPECT_FALSE(print_report("rep_2600.txt", 1, "A4", 1, 1));  // cancelled
    EXPECT_TRUE(kiv::dialogs::script::shown().isEmpty());
    EXPECT_EQ(kiv::dialogs::printer_script::asked(), 1);
    // The proposed name is the report's own with its ending changed to pdf, in the same rpt
    // folder.
    EXPECT_EQ(kiv::dialogs::printer_script::last_pdf(), root.file("rpt/rep_2600.pdf"));
}

TEST_F(PrintRun, FirstPageAboveTheTotalIsAnEmptyJobWithoutASheet) {
    root.write("rpt/rep_2600.TXT", report_bytes(kiv::test::three_pages()));
    kiv::test::PdfPrinter printer(pdf);
    // Pages 3 to 2 are an empty range, though the file does have a third page. That counts as
    // success, and the provider is not called, so no PDF appears.
    EXPECT_TRUE(print_report("rep_2600.txt", 2, "A4", 3, 1));
    EXPECT_EQ(printer.runs(), 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

// What a person sees: a boxed table of Chinese and ASCII rendered as a PNG.
// Set KIV_KEEP_PICTURES to a folder to keep the PDF and PNG for a look.
TEST_F(PrintRun, BoxTableRendersToAPicture) {
    QStringList lines{kEsc + "41",
                      kFs + "31100",
                      kFs + "W7",
                      kFs + "W9",
                      "",
                      "                                 學生名冊",
                      kFs + "W0",
                      kFs + "W1",
                      " Kiv-1200" + QString(65, ' ') + "列印日期113年05月07日  頁次 : 1",
                      kFs + "31200"};
    lines << u"┌──┬─┬──┬──────┬────┬────────┐"_qs << u"│年  │班│座號│ 姓    名   │繳費方式│轉帳戶身分證編號│"_qs;
    for (int i = 0; i < 8; ++i) {
        lines << u"├──┼─┼──┼──────┼────┼────────┤"_qs;
        // The cells are padded by hand to the head's widths of 4, 2, 4, 12, 8 and 16 bytes in
        // CP950, where a Chinese character takes two. The name cell, for example, is three
        // characters and six blanks: 6 + 6 = 12.
        lines << QStringLiteral("│%1│%2│%3│%4│%5    │%6      │")
                     .arg(i % 2 ? u"幼小"_qs : u"12  "_qs, QString::number(i + 1).rightJustified(2),
                          QString::number(i * 7 + 1).rightJustified(4), i % 2 ? u"Lee Ann Wu  "_qs : u"王小明      "_qs,
                          i % 3 ? u"轉帳"_qs : u"臨櫃"_qs, QStringLiteral("A1234567%1").arg(i, 2, 10, QChar('0')));
    }
    lines << u"└──┴─┴──┴──────┴────┴────────┘"_qs;
    root.write("rpt/rep_1200.TXT", report_bytes(lines));
    kiv::test::PdfPrinter printer(pdf);
    ASSERT_TRUE(print_report("rep_1200.txt", 1, "A4", 1, 1));
    const QString text = pdf_text(pdf, 1);
    EXPECT_TRUE(text.contains(u"學生名冊"_qs)) << text.toStdString();
    // The number of the last row, i = 7, so the table was printed down to its end.
    EXPECT_TRUE(text.contains("A123456707"));
    const QString keep = qEnvironmentVariable("KIV_KEEP_PICTURES");
    if (!keep.isEmpty()) {
        // QFile::copy refuses to overwrite, so the picture's PDF from an earlier run has to go
        // first.
        QFile::remove(keep + "/box_table.pdf");
        QFile::copy(pdf, keep + "/box_table.pdf");
        kiv::test::run_tool("pdftoppm", {"-png", "-r", "150", pdf, keep + "/box_table"});
    }
}

}  // namespace
