// A grid's key column stays in view while the grid scrolls sideways.
#include "ui/frozen_column.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

TEST(FrozenColumn, TheKeyColumnStaysInViewScrolledToTheFarRight) {
    QTableWidget grid(15, 20);
    grid.resize(400, 300);
    kiv::ui::freeze_first_column(&grid);
    for (int r = 0; r < 15; ++r) {
        grid.setItem(r, 0, new QTableWidgetItem(QStringLiteral("%1年級").arg(r + 1)));
        for (int c = 1; c < 20; ++c) grid.setItem(r, c, new QTableWidgetItem(QString::number(c * 100)));
    }
    grid.show();
    QApplication::processEvents();
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(3);
    QApplication::processEvents();
    ASSERT_GT(grid.horizontalScrollBar()->maximum(), 0);
    EXPECT_LT(grid.columnViewportPosition(0), 0);  // the grid's own key column has scrolled away

    auto* frozen = grid.findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->x(), grid.verticalHeader()->width() + grid.frameWidth());
    // What shows at the grid's left edge is the key of the row shown at the same height.
    const QModelIndex left = frozen->indexAt(QPoint(5, 5));
    EXPECT_EQ(left.column(), 0);
    EXPECT_EQ(left.row(), grid.rowAt(5));
    EXPECT_EQ(left.data().toString(), QStringLiteral("%1年級").arg(grid.rowAt(5) + 1));
}
