// Ctrl+Tab and its companions turn the tabs of every tabbed window from wherever
// the focus is, a grid included, and a window's rule refuses them as it refuses a
// click: in each, the tab the keys reach, and what the window says on the way,
// are what a click on that tab gives. Shift+Tab walks every tab's ring as Tab walks
// it, reversed, and holds the stops its form orders (tab_rings.txt); a walk round a
// fresh tab changes nothing.

#include "every_program.h"
#include "support/golden.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/roc_date_box.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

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

namespace {

// A stop of a walk, named so a difference reads: the control's name (its class and
// place where it has none), and the part of a box of parts it stands on.
QString stop_name(QWidget* window, QWidget* w) {
    if (!w) return QStringLiteral("(none)");
    if (w->parentWidget())
        if (auto* grid = qobject_cast<QTableView*>(w->parentWidget()->parentWidget());
            grid && grid->viewport() == w->parentWidget())
            w = grid;  // a grid's open cell is the grid's stop
    QString name = w->objectName();
    if (qobject_cast<QTabBar*>(w)) name = QStringLiteral("(tab bar)");
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        // A group of radio buttons is one stop, whichever button it lands on.
        QStringList members;
        if (radio->group())
            for (const QAbstractButton* b : radio->group()->buttons()) members << b->objectName();
        else if (radio->autoExclusive())
            for (const QRadioButton* b : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (b->autoExclusive() && !b->group()) members << b->objectName();
        if (members.size() > 1) name = QLatin1Char('{') + members.join(QLatin1Char('|')) + QLatin1Char('}');
    }
    if (name.isEmpty()) {
        const QList<QWidget*> same = window->findChildren<QWidget*>();
        int at = 0;
        for (QWidget* o : same) {
            if (o == w) break;
            if (QString::fromLatin1(o->metaObject()->className()) == QString::fromLatin1(w->metaObject()->className())) ++at;
        }
        name = QStringLiteral("%1#%2").arg(QString::fromLatin1(w->metaObject()->className())).arg(at);
    }
    if (auto* picker = qobject_cast<ui::RocDatePicker*>(w))
        name += QStringLiteral("[%1]").arg(int(picker->current_part()));
    else if (auto* parts = qobject_cast<QDateTimeEdit*>(w))
        name += QStringLiteral("[%1]").arg(parts->currentSectionIndex());
    if (w->window() != window) name += QStringLiteral(" (another window)");
    return name;
}

// The ring Tab (Shift+Tab) walks from `start`, a grid crossed as a clerk crosses it
// (Ctrl+End then Tab, Ctrl+Home then Shift+Tab): the stops met round to `start`
// again, or, where the ring leaves `start` out, the ring it comes into.
struct Ring {
    QStringList stops;
    bool through_start = true;
};

Ring walk(QWidget* window, QWidget* start, bool forward) {
    test::focus(start);
    const QString from = stop_name(window, start);
    QStringList met;
    for (int i = 0; i < 150; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f) break;
        auto* grid = qobject_cast<QTableView*>(f);
        if (!grid && f->parentWidget()) grid = qobject_cast<QTableView*>(f->parentWidget()->parentWidget());
        if (grid && grid->tabKeyNavigation()) {
            QTest::keyClick(grid, forward ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
            QApplication::processEvents();
            f = QApplication::focusWidget();
        }
        QTest::keyClick(f, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::processEvents();
        const QString at = stop_name(window, QApplication::focusWidget());
        if (at == from) return {met, true};
        if (const qsizetype again = met.indexOf(at); again >= 0) return {met.mid(again), false};
        met << at;
    }
    return {met << QStringLiteral("(no end)"), false};
}

// Whether the backward ring is the forward one reversed: the same stops, and the
// start in both or in neither.
bool reversed_alike(const Ring& forward, const Ring& backward) {
    if (forward.through_start != backward.through_start) return false;
    QStringList reversed(backward.stops.rbegin(), backward.stops.rend());
    if (!forward.through_start && !forward.stops.isEmpty()) {
        // A ring of its own: compared from the stop the forward walk came into it by.
        const qsizetype at = reversed.indexOf(forward.stops.front());
        if (at < 0) return false;
        reversed = reversed.mid(at) + reversed.mid(0, at);
    }
    return forward.stops == reversed;
}

// The rings the forms order, by "program tab" ("-" for a window without tabs): the
// stops of tab_rings.txt, an entry running on over the indented lines below it.
QMap<QString, QStringList> ordered_rings() {
    QMap<QString, QStringList> rings;
    QFile file(test::golden_path(QStringLiteral("tab_rings.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return rings;
    QString key;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#'))) continue;
        // The tabs' own stop is one word, its name's space kept.
        const QString bar = QStringLiteral("(tab bar)");
        QStringList words =
            QString(line).replace(bar, QStringLiteral("(tab\u00a0bar)")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        words.replaceInStrings(QStringLiteral("(tab\u00a0bar)"), bar);
        if (!line.front().isSpace()) {
            if (words.size() < 2) continue;
            key = words[0] + QLatin1Char(' ') + words[1];
            words.remove(0, 2);
            rings[key];
        }
        if (!key.isEmpty()) rings[key] += words;
    }
    return rings;
}

// Whether `walked` is the ring `ordered`, from whichever stop it started.
bool same_ring(const QStringList& walked, const QStringList& ordered) {
    if (walked.size() != ordered.size()) return false;
    if (ordered.isEmpty()) return true;
    const qsizetype at = walked.indexOf(ordered.front());
    return at >= 0 && walked.mid(at) + walked.mid(0, at) == ordered;
}

}  // namespace

// Shift+Tab walks Tab's ring reversed in every tab of every window: the same stops,
// the parts of a date box among them, and the tab bar in both rings or in neither.
// Tab's ring holds the stops the window's form orders, in that order, so a ring
// that closes early, or a stop out of its place, fails.
TEST_F(TabKeys, ShiftTabWalksEveryTabsRingAsTabWalksItReversed) {
    const QMap<QString, QStringList> ordered = ordered_rings();
    ASSERT_FALSE(ordered.isEmpty()) << "tab_rings.txt not read";
    QStringList compared;
    test::seed_school();
    test::seed_group(1, QStringLiteral("註冊費"));
    test::seed_item(1, QStringLiteral("學費"));
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_collection({.day = QDate(2024, 9, 2), .payments = {{.id = QStringLiteral("00001"), .items = {{1, 800}}}}});
    script.answer_by_default();

    int walked = 0;
    for (const Program& p : test::every_program()) {
        SCOPED_TRACE(p.name);
        QTabWidget* tabs = open_tabs(p);
        const int pages = tabs ? tabs->count() : 1;
        for (int page = 0; page < pages; ++page) {
            Ring rings[2];
            QString start_name;
            bool shown = true;
            for (const bool forward : {true, false}) {
                tabs = open_tabs(p);
                QWidget* start = nullptr;
                if (tabs) {
                    shown = tabs->isTabEnabled(page) && tabs->isTabVisible(page);
                    if (!shown) break;
                    tabs->setCurrentIndex(page);
                    QApplication::processEvents();
                    start = tabs->tabBar();
                } else {
                    start = window->focusWidget() ? window->focusWidget() : window->nextInFocusChain();
                }
                if (forward) start_name = stop_name(window.get(), start);
                rings[forward ? 0 : 1] = walk(window.get(), start, forward);
            }
            if (!shown) continue;
            ++walked;
            const auto told = [](const Ring& r) {
                return (r.stops.join(QLatin1Char(' ')) +
                        (r.through_start ? QString() : QStringLiteral(" (a ring without the start)")))
                    .toStdString();
            };
            EXPECT_TRUE(reversed_alike(rings[0], rings[1]))
                << p.name << " tab " << page << "\n forward:  " << told(rings[0]) << "\n backward: " << told(rings[1]);
            const QString key = QStringLiteral("%1 %2").arg(QString::fromLatin1(p.name), tabs ? QString::number(page) : "-");
            if (!ordered.contains(key)) continue;
            compared << key;
            const QStringList ring = rings[0].through_start ? QStringList{start_name} + rings[0].stops : rings[0].stops;
            EXPECT_TRUE(same_ring(ring, ordered[key]))
                << key.toStdString() << "\n walked:  " << ring.join(QLatin1Char(' ')).toStdString()
                << "\n ordered: " << ordered[key].join(QLatin1Char(' ')).toStdString();
        }
    }
    EXPECT_GE(walked, 60);
    for (const QString& key : ordered.keys()) EXPECT_TRUE(compared.contains(key)) << key.toStdString() << " was not walked";
}

namespace {

// What a window says as it is left: Ctrl+Tab on a tabbed window, then 離開 E (the
// question a change asks before the window goes).
QStringList said_on_leaving(QWidget* window, QTabWidget* tabs) {
    dialogs::script::clear_shown();
    if (tabs) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::processEvents();
    }
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisible() && b->isEnabled() && b->text().startsWith(QStringLiteral("離開"))) {
            QTest::mouseClick(b, Qt::LeftButton);
            break;
        }
    QApplication::processEvents();
    return dialogs::script::texts();
}

}  // namespace

// Walking a window changes nothing: after Tab or Shift+Tab round a fresh tab's ring,
// nothing typed, the walk has said nothing, and turning the tab and leaving the
// window say what they say with no walk.
TEST_F(TabKeys, WalkingAFreshTabRoundItsRingChangesNothing) {
    // A school whose fee account is given: 1100 proposes the giro account for an empty one
    // as its box is left, a change the window makes and rightly keeps.
    test::seed_school({{QStringLiteral("FeeGirono"), QStringLiteral("12345678")}});
    test::seed_group(1, QStringLiteral("註冊費"));
    test::seed_item(1, QStringLiteral("學費"));
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_collection({.day = QDate(2024, 9, 2), .payments = {{.id = QStringLiteral("00001"), .items = {{1, 800}}}}});
    script.answer_by_default();

    for (const Program& p : test::every_program()) {
        SCOPED_TRACE(p.name);
        QTabWidget* tabs = open_tabs(p);
        const int pages = tabs ? tabs->count() : 1;
        for (int page = 0; page < pages; ++page) {
            const auto start_on_page = [&]() -> QWidget* {
                tabs = open_tabs(p);
                if (!tabs) return window->focusWidget() ? window->focusWidget() : window->nextInFocusChain();
                if (!tabs->isTabEnabled(page) || !tabs->isTabVisible(page)) return nullptr;
                tabs->setCurrentIndex(page);
                QApplication::processEvents();
                return tabs->tabBar();
            };
            QWidget* start = start_on_page();
            if (!start) continue;
            test::focus(start);
            const auto told = [](const QStringList& said) { return said.join(QLatin1Char('/')).toStdString(); };
            const std::string unwalked = told(said_on_leaving(window.get(), tabs));
            for (const bool forward : {true, false}) {
                start = start_on_page();
                dialogs::script::clear_shown();
                walk(window.get(), start, forward);
                EXPECT_EQ(told(dialogs::script::texts()), "") << p.name << " tab " << page << (forward ? " Tab" : " Shift+Tab");
                EXPECT_EQ(told(said_on_leaving(window.get(), tabs)), unwalked)
                    << p.name << " tab " << page << (forward ? " Tab" : " Shift+Tab");
            }
        }
    }
}
