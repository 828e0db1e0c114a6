// What a program's help page says of its grids holds for the grids themselves: a
// page that lists a grid's columns lists exactly the columns it shows, in their
// order, and the page of every program with a grid says how the keys leave it.

#include "every_program.h"
#include "frame/help_key.h"
#include "support/scenario.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>

using namespace kiv;

namespace {

// The help pages as shipped, found above this test's source folder.
QDir shipped_pages() {
    const QString pages = QStringLiteral("resources/help/HELP");
    for (QDir dir(qEnvironmentVariable("KIV_TEST_DATA", QStringLiteral("."))); !dir.isRoot(); dir.cdUp())
        if (dir.exists(pages + QStringLiteral("/index.htm"))) return QDir(dir.filePath(pages));
    return QDir(pages);
}

QString page_text(const QDir& pages, const QString& name) {
    QFile f(pages.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The page of a program of every_program().
QString page_of(const char* program) {
    const QString name = QString::fromLatin1(program);
    return frame::help_page_name(name == QLatin1String("chgacc") ? QStringLiteral("Kiv_chgaccP1") : QStringLiteral("Kiv") + name);
}

// The grids of a window a clerk moves in with Tab (a frozen column laid over a grid is part of it).
QList<QTableView*> grids_of(QWidget* window) {
    QList<QTableView*> grids;
    for (QTableView* v : window->findChildren<QTableView*>()) {
        bool over_grid = false;
        for (QWidget* p = v->parentWidget(); p && !over_grid; p = p->parentWidget()) over_grid = qobject_cast<QTableView*>(p);
        if (!over_grid && v->tabKeyNavigation() && v->focusPolicy() != Qt::NoFocus) grids << v;
    }
    return grids;
}

// The headers of the columns a grid shows, in the order shown.
QStringList shown_headers(const QTableView* grid) {
    QStringList headers;
    const QHeaderView* h = grid->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int column = h->logicalIndex(visual);
        if (grid->isColumnHidden(column)) continue;
        const QString t = grid->model()->headerData(column, Qt::Horizontal).toString().trimmed();
        if (!t.isEmpty()) headers << t;
    }
    return headers;
}

// A page's list of a grid's columns: <span class="columns" id="the grid's name">甲、乙（說明）、丙</span>,
// each name without what the page says of it in brackets.
struct ListedColumns {
    QString grid;
    QStringList names;
};
QList<ListedColumns> listed_columns(const QString& page) {
    static const QRegularExpression span(QStringLiteral("<span class=\"columns\" id=\"([^\"]+)\">([^<]*)</span>"));
    static const QRegularExpression note(QStringLiteral("[（(][^）)]*[）)]"));
    QList<ListedColumns> lists;
    for (auto m = span.globalMatch(page); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        QStringList names;
        for (QString n : found.captured(2).split(QStringLiteral("、"))) names << n.remove(note).trimmed();
        lists.append({found.captured(1), names});
    }
    return lists;
}

class HelpPageGrids : public test::Scenario {};

}  // namespace

TEST_F(HelpPageGrids, APagesListOfAGridsColumnsIsTheGridsAndEveryPageWithAGridSaysHowToLeaveIt) {
    const QDir pages = shipped_pages();
    ASSERT_TRUE(pages.exists(QStringLiteral("index.htm"))) << pages.absolutePath().toStdString();
    int lists = 0, with_grids = 0;
    for (const test::Program& p : test::every_program()) {
        SCOPED_TRACE(p.name);
        const QString name = page_of(p.name);
        const QString page = page_text(pages, name);
        std::unique_ptr<QWidget> window(p.make());
        const QList<QTableView*> grids = grids_of(window.get());
        if (page.isEmpty()) continue;  // a window another program opens, under that program's page
        if (!grids.isEmpty()) {
            ++with_grids;
            EXPECT_TRUE(page.contains(QStringLiteral("離開表格")) && page.contains(QStringLiteral("Shift+Tab")))
                << name.toStdString() << " does not say how Tab leaves a grid";
        }
        for (const ListedColumns& l : listed_columns(page)) {
            ++lists;
            QTableView* grid = nullptr;
            for (QTableView* g : grids)
                if (g->objectName() == l.grid) grid = g;
            if (!grid) {
                ADD_FAILURE() << name.toStdString() << " lists the columns of " << l.grid.toStdString()
                              << ", which the window lacks";
                continue;
            }
            EXPECT_EQ(l.names, shown_headers(grid))
                << name.toStdString() << " lists " << l.names.join(QStringLiteral("、")).toStdString() << " but "
                << l.grid.toStdString() << " shows " << shown_headers(grid).join(QStringLiteral("、")).toStdString();
        }
    }
    EXPECT_GE(with_grids, 10);
    EXPECT_GE(lists, 1);
}

// A page that walks the clerk through a grid's columns in order marks that list, so
// the check above holds it to the grid.
TEST(HelpPageColumns, EveryListOfAGridsColumnsInOrderIsMarked) {
    const QDir pages = shipped_pages();
    const QStringList files = pages.entryList({QStringLiteral("*.htm")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    static const QRegularExpression in_order(QStringLiteral("欄位依序[^<]*"));
    for (const QString& f : files) {
        const QString page = page_text(pages, f);
        for (auto m = in_order.globalMatch(page); m.hasNext();) {
            const QRegularExpressionMatch found = m.next();
            const QString after = page.mid(found.capturedEnd(), 40);
            EXPECT_TRUE(after.startsWith(QStringLiteral("<span class=\"columns\"")))
                << f.toStdString() << ": " << found.captured(0).toStdString() << " lists columns unmarked";
        }
    }
}
