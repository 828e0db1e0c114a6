// Ctrl+Tab and its companions turn the tabs of every tabbed window from wherever
// the focus is, a grid included, and a window's rule refuses them as it refuses a
// click: in each, the tab the keys reach, and what the window says on the way,
// are what a click on that tab gives.

#include "every_program.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QAbstractItemView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace kiv;
using kiv::test::Program;

namespace {

// Where a window's tabs end after one turn, and what it said meanwhile.
struct Turn {
    int tab = -1;
    QStringList said;
    bool operator==(const Turn&) const = default;
};

class TabKeys : public test::Scenario {
protected:
    QTabWidget* open_tabs(const Program& p) {
        window.reset();
        window.reset(p.make());
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        dialogs::script::clear_shown();
        const auto all = window->findChildren<QTabWidget*>();
        return all.isEmpty() ? nullptr : all.first();
    }
    // The focus as a clerk leaves it on the shown page: in its grid where it has one.
    static QWidget* settle_focus(QTabWidget* tabs) {
        QWidget* page = tabs->currentWidget();
        QWidget* chosen = nullptr;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
            if (qobject_cast<QAbstractItemView*>(w)) {
                chosen = w;
                break;
            }
            if (!chosen) chosen = w;
        }
        if (chosen) test::focus(chosen);
        return QApplication::focusWidget();
    }
    static int next_enabled(const QTabWidget* tabs) {
        for (int i = 1; i < tabs->count(); ++i) {
            const int t = (tabs->currentIndex() + i) % tabs->count();
            if (tabs->isTabEnabled(t) && tabs->isTabVisible(t)) return t;
        }
        return tabs->currentIndex();
    }
    Turn after(QTabWidget* tabs) {
        QApplication::processEvents();
        return {window ? tabs->currentIndex() : -1, dialogs::script::texts()};
    }
};

}  // namespace

TEST_F(TabKeys, CtrlTabTurnsEveryWindowsTabsAsAClickDoes) {
    test::seed_school();
    test::seed_group(1, QStringLiteral("註冊費"));
    test::seed_item(1, QStringLiteral("學費"));
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_collection({.day = QDate(2024, 9, 2), .payments = {{.id = QStringLiteral("00001"), .items = {{1, 800}}}}});
    const QList<Program> programs = test::every_program();

    int tabbed = 0, turned = 0;
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        QTabWidget* tabs = open_tabs(p);
        if (!tabs || tabs->count() < 2) continue;
        ++tabbed;
        const int from = tabs->currentIndex();
        QWidget* focused = settle_focus(tabs);
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Tab, Qt::ControlModifier);
        const Turn by_key = after(tabs);

        tabs = open_tabs(p);
        settle_focus(tabs);
        const int next = next_enabled(tabs);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(next).center());
        const Turn by_click = after(tabs);
        EXPECT_EQ(by_key.tab, by_click.tab) << p.name;
        EXPECT_EQ(by_key.said, by_click.said) << p.name;
        if (by_key.tab != from) ++turned;
    }
    EXPECT_GE(tabbed, 15);
    EXPECT_GE(turned, tabbed / 2) << "Ctrl+Tab turned hardly any tabs";
}
