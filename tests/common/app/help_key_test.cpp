/*
 * Checks how F1 finds its help page, first as a plain mapping from program name to file name, then
 * through a real window with a focused field. The window tests install the key handler, show the
 * window, send the key to the field and look at the help window or at the scripted message texts.
 * Help pages are written into a temporary root, so each test decides which pages exist.
 */
#include "frame/help_key.h"
#include "dialogs/help_window.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace kiv;
namespace script = kiv::dialogs::script;

namespace {

// A trailing P1 is dropped in either case and the Kiv spelling restored, so kiv1a00p1 gives
// Kiv1A00.htm. KIV2800P12 doesn't end in P1 and passes through unchanged, capitals included.
// Kiv0000P1 goes to the index.
TEST(HelpKey, AProgramNameGivesItsOwnPage) {
    const struct {
        const char* program;
        const char* page;
    } cases[] = {
        {"Kiv2800P1", "Kiv2800.htm"}, {"KIV2800P1", "Kiv2800.htm"},     {"kiv2800p1", "Kiv2800.htm"},
        {"KIV1A00P1", "Kiv1A00.htm"}, {"kiv1a00p1", "Kiv1A00.htm"},     {"Kiv6500", "Kiv6500.htm"},
        {"Kiv0000P1", "index.htm"},   {"Kiv_chgacc", "Kiv_chgacc.htm"}, {"Kiv_chgaccP1", "Kiv_chgacc.htm"},
        {"login", "login.htm"},       {"KIV2800P12", "KIV2800P12.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame::help_page_name(QString::fromLatin1(c.program)), QString::fromLatin1(c.page)) << c.program;
}

// A program window with a field that has the focus, as a clerk leaves it before F1.
struct ProgramWindow {
    QMainWindow window;
    // Created without a parent, but the layout and central widget hand it to the window, which
    // deletes it; it must not be deleted here.
    QLineEdit* field = new QLineEdit;
    ProgramWindow() {
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        layout->addWidget(field);
        window.setCentralWidget(central);
    }
    void show() {
        window.show();
        // A widget gets keyboard focus only in the active window, so activation comes before
        // setFocus, and the events are processed before a test relies on the focus.
        QApplication::setActiveWindow(&window);
        field->setFocus();
        QApplication::processEvents();
    }
};

// No help window, or a hidden one, gives an empty name, so the comparison fails instead of a null
// pointer being followed. Only the file name is returned, as the folder differs with each
// temporary root.
QString shown_page() {
    dialogs::HelpWindow* help = dialogs::open_help_window();
    if (!help || !help->isVisible()) return {};
    return help->browser()->source().fileName();
}

// F1 anywhere in a program opens the help window on that program's page; a program
// without a page of its own gets the index.
TEST(HelpKey, F1InAProgramOpensItsPageInTheHelpWindowAndEscClosesIt) {
    test::TempRoot root;
    test::Scripted scripted;
    root.write(QStringLiteral("exe/HELP/index.htm"), "<html><body><p>目錄</p></body></html>");
    root.write(QStringLiteral("exe/HELP/Kiv2800.htm"),
               "<html><head><title>2.8 轉帳收據列印</title></head><body><h1>2.8 轉帳收據列印</h1></body></html>");
    // No Kiv2900.htm was written, so the second program lands on the index. That page has no title
    // element, and its caption is the bare one without a suffix.
    const struct {
        const char* program;
        const char* page;
        const char* text;
        const char* caption;  // the help window's, naming the page
    } cases[] = {{"KIV2800P1", "Kiv2800.htm", "2.8 轉帳收據列印", "郵政Morvane 說明 - 2.8 轉帳收據列印"},
                 {"Kiv2900P1", "index.htm", "目錄", "郵政Morvane 說明"}};
    for (const auto& c : cases) {
        ProgramWindow w;
        frame::install_help_key(&w.window, QString::fromLatin1(c.program));
        w.show();
        ASSERT_TRUE(w.field->hasFocus());
        // The key goes to the field and not to the window, to prove that the handler works while a
        // child widget has the focus.
        QTest::keyClick(w.field, Qt::Key_F1);
        EXPECT_EQ(shown_page(), QString::fromLatin1(c.page)) << c.program;
        dialogs::HelpWindow* help = dialogs::open_help_window();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->browser()->toPlainText().contains(QString::fromUtf8(c.text))) << c.program;
        EXPECT_EQ(help->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(script::texts().isEmpty());
        EXPECT_TRUE(w.field->text().isEmpty()) << "F1 types nothing into the field";
        // Esc puts the page away, as it closes a box.
        const QPointer<dialogs::HelpWindow> shown(help);
        // The guarded pointer turns null if Esc deletes the window, so both hiding and deleting
        // pass the check below.
        QTest::keyClick(help->browser(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(!shown || !shown->isVisible()) << c.program << ": Esc left the help window open";
        if (shown) shown->close();
        QApplication::processEvents();
    }
}

// Without any help pages installed F1 says which page is missing instead of doing nothing.
TEST(HelpKey, F1WithoutInstalledPagesSaysWhichPageIsMissing) {
    test::TempRoot root;
    test::Scripted scripted;
    ProgramWindow w;
    frame::install_help_key(&w.window, QStringLiteral("Kiv2800P1"));
    w.show();
    QTest::keyClick(w.field, Qt::Key_F1);
    // Stops here on an empty list, since first() needs an element. The two checks after it leave
    // out the middle of the text, and the name at its end is the index, the last page tried, not
    // Kiv2800.htm.
    ASSERT_EQ(script::texts().size(), 1);
    EXPECT_TRUE(script::texts().first().startsWith(QStringLiteral("找不到說明檔案 ")));
    EXPECT_TRUE(script::texts().first().endsWith(QStringLiteral("index.htm")));
}

}  // namespace
