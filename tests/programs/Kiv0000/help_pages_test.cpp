#include "Kiv000.h"
#include "Kiv001.h"

#include "dialogs/help_window.h"
#include "frame/help_key.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/users.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

using namespace kiv;
using kiv::p0000::Kiv001;
namespace process_script = kiv::dialogs::process_script;

namespace {

// The help pages as shipped (the root's exe/HELP is a copy of this folder): found from
// this test's source folder under ctest, else from a folder above the test executable
// (a build tree inside the source tree).
QDir shipped_pages() {
    const QString pages = QStringLiteral("resources/help/HELP");
    const QString tests = qEnvironmentVariable("KIV_TEST_DATA");
    if (!tests.isEmpty()) return QDir(QDir(tests).absoluteFilePath(QStringLiteral("../../../") + pages));
    for (QDir dir(QCoreApplication::applicationDirPath()); !dir.isRoot(); dir.cdUp())
        if (dir.exists(pages + QStringLiteral("/index.htm"))) return QDir(dir.filePath(pages));
    return QDir(pages);
}

class HelpPages : public test::ProgramTest<Kiv001> {
protected:
    void SetUp() override { test::sign_in(QStringLiteral("BOSS1"), QStringLiteral("AB12"), QStringLiteral("1")); }

    // Every program the menu starts, taken from the menu itself: each item is triggered
    // and the program it starts is noted.
    QStringList menu_programs() {
        test::seed_school();
        test::seed_student({.id = QStringLiteral("00001")});
        QStringList programs;
        open();
        QStringList items;
        for (QAction* a : w_->findChildren<QAction*>())
            if (a->objectName().startsWith(QStringLiteral("mmu")) && a->menu() == nullptr &&
                a->objectName() != QLatin1String("mmuDesc") && a->objectName() != QLatin1String("mmuEnd"))
                items << a->objectName();
        for (const QString& item : items) {
            test::Scripted fresh;
            open();
            QAction* a = w_->findChild<QAction*>(item);
            EXPECT_TRUE(a->isEnabled()) << item.toStdString();
            a->trigger();
            if (process_script::started().size() != 1) {
                ADD_FAILURE() << item.toStdString() << " started no program";
                continue;
            }
            const QString program = QFileInfo(process_script::started().first().program).fileName();
            if (!programs.contains(program)) programs << program;
        }
        return programs;
    }
};

TEST_F(HelpPages, EveryProgramOfTheMenuHasItsOwnPageListedInTheIndex) {
    const QDir pages = shipped_pages();
    ASSERT_TRUE(pages.exists(QStringLiteral("index.htm"))) << pages.absolutePath().toStdString();
    QFile index(pages.filePath(QStringLiteral("index.htm")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString index_text = QString::fromUtf8(index.readAll());

    const QStringList programs = menu_programs();
    EXPECT_EQ(programs.size(), 44) << programs.join(QLatin1Char(' ')).toStdString();
    QStringList wanted = programs;
    // The utilities started by hand that have a window of their own
    wanted << QStringLiteral("Kiv_chgaccP1") << QStringLiteral("Kiv6110P1") << QStringLiteral("Kiv_StatalP1");
    for (const QString& program : wanted) {
        const QString page = frame::help_page_name(program);
        EXPECT_NE(page, QStringLiteral("index.htm")) << program.toStdString();
        EXPECT_TRUE(pages.exists(page)) << program.toStdString() << " has no page " << page.toStdString();
        EXPECT_TRUE(index_text.contains(QStringLiteral("href=\"%1\"").arg(page))) << page.toStdString() << " is not in the index";
    }
}

// Every page is UTF-8 without scripts, and every link and picture in it names a
// page or file of the help folder that exists (pages work without a network).
TEST(HelpPageLinks, EveryLinkOfEveryPageResolvesToAFileOfTheHelpFolder) {
    const QDir pages = shipped_pages();
    const QStringList files = pages.entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(files.size(), 45);
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    int links = 0;
    for (const QString& name : files) {
        QFile f(pages.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        EXPECT_FALSE(utf8.hasError()) << name.toStdString() << " is not UTF-8";
        EXPECT_TRUE(text.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << name.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << name.toStdString();
        for (auto m = link.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            ++links;
            const QUrl url(target);
            EXPECT_TRUE(url.scheme().isEmpty()) << name.toStdString() << ": " << target.toStdString() << " leaves the help";
            const QString file = url.path();
            EXPECT_FALSE(file.isEmpty()) << name.toStdString() << ": " << target.toStdString();
            EXPECT_TRUE(QFileInfo(pages.filePath(file)).isFile()) << name.toStdString() << ": " << target.toStdString();
        }
    }
    EXPECT_GT(links, 45);
}

// F1 in the launcher's two windows: the login window opens the login page, the menu
// the index (what its "說明" item opens).
TEST_F(HelpPages, F1InTheLoginAndTheMenuOpensTheirPages) {
    root_.write(QStringLiteral("exe/HELP/index.htm"), "<html><body><p>目錄</p></body></html>");
    root_.write(QStringLiteral("exe/HELP/login.htm"), "<html><body><p>登錄畫面</p></body></html>");
    const auto f1_opens = [](QWidget* window) -> QString {
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_F1);
        dialogs::HelpWindow* help = dialogs::open_help_window();
        if (!help || !help->isVisible()) return {};
        const QString page = help->browser()->source().fileName();
        help->close();
        QApplication::processEvents();
        return page;
    };
    kiv::p0000::Kiv000 login;
    login.T_account->setFocus();
    EXPECT_EQ(f1_opens(&login), QStringLiteral("login.htm"));
    login.hide();
    open();
    EXPECT_EQ(f1_opens(w_.get()), QStringLiteral("index.htm"));
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

}  // namespace
