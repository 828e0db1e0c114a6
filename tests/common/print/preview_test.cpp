/*
 * Drives the preview window as a user would, and checks the text filter behind it. The fixture
 * writes a report under a temporary root, print_preview loads it into the one window that
 * preview_window returns, and the tests then click buttons or send keys and read back the page
 * label, the text and the recorded message boxes. That window outlives a single call, so it has to
 * be closed before the next test starts. The tests at the end need no window: they compare the two
 * readers of page text, preview_first_page for opening and preview_page for paging.
 */
#include "print/preprint.h"
#include "print/preview_text.h"
#include "print_fixture.h"
#include "support/scripted.h"
#include "support/temp_root.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace kiv::print;
using kiv::test::click;
using kiv::test::find;
using kiv::test::kEsc;
using kiv::test::kFf;
using kiv::test::kFs;
using kiv::test::kPageEnd;
using kiv::test::report_bytes;

namespace {

const QString kFirstMessage = u"已是第一頁, 無前頁 !"_qs;
const QString kLastMessage = u"已是最後一頁, 無次頁 !"_qs;

// Holds what a window test needs: a root for report files and scripted message boxes that record
// what was shown.
class Preview : public ::testing::Test {
protected:
    // This body runs before root and scripted are destroyed, so the window goes while both still
    // exist. Closing only queues the deletion, and no event loop runs here to carry it out, so the
    // queue is flushed by hand; otherwise the next test would find the old window.
    ~Preview() override {
        if (auto* w = preview_window()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The file is written as .TXT but asked for as .txt, so opening also relies on names being
    // matched without regard to case. The result may be null when no window came up.
    PREPRINT* open(const QStringList& lines, qint16 pages, const QString& paper = "A4", qint16 orientation = 1) {
        root.write("rpt/rep_2710.TXT", report_bytes(lines));
        // A preview prints nothing, so it never reports success.
        EXPECT_FALSE(print_preview("rep_2710.txt", pages, paper, 1, orientation));
        return preview_window();
    }
    // Both helpers look the window up on each call and need it to be open.
    QString shown_text() { return preview_window()->PREPRINT_TEXT->toPlainText(); }
    QString page_label() { return preview_window()->LAB_NOWSPAGE->text(); }

    kiv::test::TempRoot root;
    kiv::test::Scripted scripted;
};

TEST_F(Preview, OpensOnPageOneWithTotalAndRange) {
    PREPRINT* w = open(kiv::test::three_pages(), 3);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Morvane");
    EXPECT_EQ(find<QLabel>(w, "LBL_TOTPAGE")->text(), "3");
    EXPECT_EQ(page_label(), "1");
    EXPECT_EQ(find<QLineEdit>(w, "TXT_PRIBEGIN")->text(), "1");
    EXPECT_EQ(find<QLineEdit>(w, "TXT_PRIEND")->text(), "3");
    EXPECT_EQ(shown_text(), u"第1頁 PAGE1\nline two of 1"_qs);
    for (const char* name : {"Frame1", "LBL_TOTALPAGE", "LBL_NOWPAGE", "LBL_SELECT", "Line2", "CMD_PRINT", "CMD_FIRSTPAGE",
                             "CMD_PREPAGE", "CMD_NEXTPAGE", "CMD_LASTPAGE", "CMD_EXCAPE", "Picture1"})
        find(w, name);
    EXPECT_FALSE(w->Picture1->isVisible());
}

// The preview draws no minimize or maximize button, and its page grows with the window.
TEST_F(Preview, NoMinimizeOrMaximizeAndThePageGrowsWithTheWindow) {
    PREPRINT* w = open(kiv::test::three_pages(), 3);
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    // Leaves a maximized or full-screen state, if there is one, so that the size set next takes
    // effect.
    w->showNormal();
    w->resize(1600, 1000);
    // Lets the resize reach the child widgets before their geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(w->PREPRINT_TEXT->width(), 1600);
    EXPECT_GT(w->PREPRINT_TEXT->geometry().bottom(), 800);
    // The page must not grow over the buttons: they stay below it and still inside the window.
    EXPECT_GT(w->CMD_PRINT->y(), w->PREPRINT_TEXT->geometry().bottom());
    EXPECT_LE(w->CMD_PRINT->geometry().bottom(), 1000);
}

TEST_F(Preview, PagesForwardAndBack) {
    PREPRINT* w = open(kiv::test::three_pages(), 3);
    struct Step {
        const char* button;
        const char* page;
        QString first_line;
        QString message;  // empty: none
    };
    // Each step starts on the page the step before it left, so the order matters. A refused move
    // keeps page and text and shows one message.
    const Step steps[] = {
        {"CMD_PREPAGE", "1", u"第1頁 PAGE1"_qs, kFirstMessage},
        {"CMD_NEXTPAGE", "2", u"第2頁 PAGE2"_qs, {}},
        {"CMD_NEXTPAGE", "3", u"第3頁 PAGE3"_qs, {}},
        {"CMD_NEXTPAGE", "3", u"第3頁 PAGE3"_qs, kLastMessage},
        {"CMD_PREPAGE", "2", u"第2頁 PAGE2"_qs, {}},
        {"CMD_FIRSTPAGE", "1", u"第1頁 PAGE1"_qs, {}},
        {"CMD_LASTPAGE", "3", u"第3頁 PAGE3"_qs, {}},
        {"CMD_NEXTPAGE", "3", u"第3頁 PAGE3"_qs, kLastMessage},
    };
    for (const auto& s : steps) {
        // Drops the messages of earlier steps, so the count below covers this click alone.
        kiv::dialogs::script::clear_shown();
        click(w, s.button);
        EXPECT_EQ(page_label(), s.page) << s.button;
        EXPECT_EQ(shown_text().section('\n', 0, 0), s.first_line) << s.button;
        const auto& shown = kiv::dialogs::script::shown();
        if (s.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << s.button;
        } else {
            ASSERT_EQ(shown.size(), 1) << s.button;
            EXPECT_EQ(shown[0].text, s.message);
            EXPECT_EQ(shown[0].title, u"預視列印訊息"_qs);
            EXPECT_EQ(shown[0].buttons, kiv::dialogs::Buttons::Ok);
        }
    }
}

// First and last are silent even when already there; only next and previous give a message, listed
// here in the order of the clicks.
TEST_F(Preview, OnePageReportRefusesBothWaysAndIgnoresFirstAndLast) {
    PREPRINT* w = open({"only"}, 1);
    click(w, "CMD_FIRSTPAGE");
    click(w, "CMD_LASTPAGE");
    EXPECT_TRUE(kiv::dialogs::script::shown().isEmpty());
    click(w, "CMD_NEXTPAGE");
    click(w, "CMD_PREPAGE");
    EXPECT_EQ(kiv::dialogs::script::texts(), (QStringList{kLastMessage, kFirstMessage}));
    EXPECT_EQ(shown_text(), "only");
}

TEST_F(Preview, PrintsTheShownReportOverTheChosenRange) {
    const QString pdf = root.file("preview.pdf");
    PREPRINT* w = open(kiv::test::three_pages(), 3, "A5", 2);
    // Has to exist before the click, so that the print goes to the PDF file. Each run writes the
    // same path, so the counts below belong to the latest run.
    kiv::test::PdfPrinter printer(pdf);
    click(w, "CMD_PRINT");
    EXPECT_EQ(kiv::test::pdf_pages(pdf), 3);
    // Orientation 2 turns A5 on its side, so the longer edge, 595 points, comes first.
    EXPECT_EQ(kiv::test::pdf_page_size(pdf), "595 x 420 pts (A5)");

    w->TXT_PRIBEGIN->setText("2");
    w->TXT_PRIEND->setText("2");
    click(w, "CMD_PRINT");
    EXPECT_EQ(kiv::test::pdf_pages(pdf), 1);
    EXPECT_TRUE(kiv::test::pdf_text(pdf, 1).contains("PAGE2"));

    // A text without a leading number is 0; 0 to 0 prints nothing.
    w->TXT_PRIBEGIN->setText("x");
    w->TXT_PRIEND->setText("");
    click(w, "CMD_PRINT");
    // The PDF of the second run is still on disk, so only the number of runs can show that the
    // third click printed nothing.
    EXPECT_EQ(printer.runs(), 2);
    EXPECT_TRUE(kiv::dialogs::script::shown().isEmpty());
}

TEST_F(Preview, TypingChangesNothing) {
    PREPRINT* w = open({"keep me"}, 1);
    QWidget* text = find(w, "PREPRINT_TEXT");
    kiv::test::type(text, "abc");
    kiv::test::key(text, Qt::Key_Backspace);
    kiv::test::key(text, Qt::Key_Delete);
    EXPECT_EQ(shown_text(), "keep me");
}

TEST_F(Preview, MissingFileShowsTheErrorAndNoText) {
    // The window opens in spite of the error, with an empty page.
    print_preview("rep_none.txt", 2, "A4", 1, 1);
    EXPECT_EQ(kiv::dialogs::script::texts(), QStringList{u"找不到檔案"_qs});
    EXPECT_TRUE(shown_text().isEmpty());
    kiv::dialogs::script::clear_shown();
    // With a total of 2 there is a next page to go to, so the click meets the missing file again
    // instead of the last-page message.
    click(preview_window(), "CMD_NEXTPAGE");
    EXPECT_EQ(kiv::dialogs::script::texts(), QStringList{u"找不到檔案"_qs});
}

TEST_F(Preview, ASecondPreviewReloadsTheOpenWindowOnPageOne) {
    PREPRINT* w = open(kiv::test::three_pages(), 3);
    click(w, "CMD_LASTPAGE");
    root.write("rpt/rep_2600.TXT", report_bytes({"other"}));
    print_preview("rep_2600.TXT", 1, "A4", 1, 1);
    // The same window is reused, and its page, total and text must all be replaced: it stood on
    // page 3 of 3 and now shows page 1 of 1.
    EXPECT_EQ(preview_window(), w);
    EXPECT_EQ(page_label(), "1");
    EXPECT_EQ(w->LBL_TOTPAGE->text(), "1");
    EXPECT_EQ(shown_text(), "other");
}

TEST_F(Preview, LeaveClosesTheWindow) {
    PREPRINT* w = open({"x"}, 1);
    click(w, "CMD_EXCAPE");
    // The window is deleted later, not within the click, so preview_window turns null only after
    // this flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(preview_window(), nullptr);
}

// The keys work as the buttons do, from the page text and from a button; the
// range boxes keep Home and End for their own text.
TEST_F(Preview, PageKeysTurnPagesAndEscLeaves) {
    PREPRINT* w = open(kiv::test::three_pages(), 3);
    QWidget* text = find(w, "PREPRINT_TEXT");
    QWidget* button = find(w, "CMD_PRINT");
    // The steps build on each other. Home in the range box leaves page 2 standing, while Page Down
    // in the same box still turns to page 3.
    const struct {
        QWidget* at;
        Qt::Key key;
        const char* page;
        QString message;
    } steps[] = {
        {text, Qt::Key_PageDown, "2", {}},           {text, Qt::Key_PageDown, "3", {}},
        {text, Qt::Key_PageDown, "3", kLastMessage}, {text, Qt::Key_Home, "1", {}},
        {text, Qt::Key_PageUp, "1", kFirstMessage},  {button, Qt::Key_End, "3", {}},
        {button, Qt::Key_PageUp, "2", {}},           {w->TXT_PRIEND, Qt::Key_Home, "2", {}},
        {w->TXT_PRIEND, Qt::Key_PageDown, "3", {}},
    };
    for (const auto& s : steps) {
        kiv::dialogs::script::clear_shown();
        kiv::test::key(s.at, s.key);
        EXPECT_EQ(page_label(), s.page) << s.key;
        // arg fills both %1 marks with the page number, so page 2 expects "第2頁 PAGE2".
        EXPECT_EQ(shown_text().section('\n', 0, 0), u"第%1頁 PAGE%1"_qs.arg(s.page)) << s.key;
        EXPECT_EQ(kiv::dialogs::script::texts(), s.message.isEmpty() ? QStringList() : QStringList{s.message}) << s.key;
    }
    // The keys sent to the box did not change its text.
    EXPECT_EQ(w->TXT_PRIEND->text(), "3");
    kiv::test::key(text, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(preview_window(), nullptr);
}

// The filter of the page text, with both readers.
TEST(PreviewText, ControlSequencesAreRemoved) {
    const QString crlf = "\r\n";
    struct Case {
        QString file;
        QStringList page1;
        QStringList page2;
    };
    // How much goes with a sequence depends on its letter: ESC @ and FS U take nothing more, ESC A
    // one character, ESC S and FS T two. For ESC Q only the ESC itself goes, so the Q stays in
    // "abcdefgQh". ESC 4 and FS 3 take the line end too, which is why x, y and z join into one
    // line.
    const Case cases[] = {
        // Control lines alone on their lines vanish, text lines stay.
        {kFs + "W6" + crlf + "title" + crlf + kFs + "31250" + crlf + "body" + crlf + kPageEnd + crlf + "p2" + crlf,
         {"title", "body"},
         {"p2"}},
        // Tabs are dropped; ESC and FS sequences inside a line.
        {"a\tb" + kEsc + "@c" + kEsc + "Axd" + kEsc + "Syze" + kFs + "Uf" + kFs + "Tzzg" + kEsc + "Qh" + crlf, {"abcdefgQh"}, {}},
        // ESC 4 and FS 3 drop the rest of their line.
        {"x" + kEsc + "41 logo" + crlf + "y" + kFs + "3 1 9" + crlf + "z" + crlf, {"xyz"}, {}},
        // A line without its line feed at the end is not shown.
        {"shown" + crlf + "cut", {"shown"}, {}},
        // At a page end a collected line is shown.
        {"half" + kFf + "21" + crlf + "next" + crlf, {"half"}, {"next"}},
    };
    // On page one both readers must agree for all these inputs. A page the file does not have
    // comes back as an empty list.
    for (const auto& c : cases) {
        EXPECT_EQ(preview_first_page(c.file), c.page1) << c.file.toStdString();
        EXPECT_EQ(preview_page(c.file, 1), c.page1) << c.file.toStdString();
        EXPECT_EQ(preview_page(c.file, 2), c.page2) << c.file.toStdString();
    }
}

// The opening reader drops "W6 " and keeps b, giving "ab" and "c". The paging reader drops
// everything through the line end, so a runs on into the next line as "ac".
TEST(PreviewText, FontSequenceInsideALineDiffersByReader) {
    // Opening: up to a blank, and reading goes on; paging: the rest of the line.
    const QString file = "a" + kFs + "W6 b\r\nc\r\n";
    EXPECT_EQ(preview_first_page(file), (QStringList{"ab", "c"}));
    EXPECT_EQ(preview_page(file, 1), (QStringList{"ac"}));
}

}  // namespace
