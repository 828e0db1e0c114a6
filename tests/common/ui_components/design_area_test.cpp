#include "ui/build.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace kiv;

namespace {

// A design of 480 x 340 pixels: a frame holding a wide grid, a button right of
// the frame, a note below it and a label right of and below it.
struct Design {
    QWidget window;
    QGroupBox* frame = new QGroupBox(&window);
    QTableWidget* grid = new QTableWidget(40, 10, frame);
    QPushButton* button = new QPushButton(&window);
    QLabel* note = new QLabel(&window);
    QLabel* corner = new QLabel(&window);

    Design() {
        frame->setGeometry(20, 20, 340, 260);
        grid->setGeometry(10, 20, 320, 200);
        for (int c = 0; c < 10; ++c) grid->setColumnWidth(c, 100);
        button->setGeometry(380, 20, 80, 30);
        note->setGeometry(20, 300, 200, 20);
        corner->setGeometry(380, 300, 80, 20);
        ui::centre_design_area(&window);
        window.show();
    }
    void resize(int w, int h) {
        window.resize(w, h);
        QApplication::processEvents();
    }
    int columns_width() const {
        return grid->horizontalHeader()->length() + grid->verticalHeader()->width() + 2 * grid->frameWidth() +
               grid->verticalScrollBar()->sizeHint().width();
    }
};

TEST(DesignArea, AGrowingGridTakesTheRoomAndTheOthersMoveWithItsEdges) {
    Design d;
    ui::grow_with_window(d.grid);
    const int need = d.columns_width() - 320;  // beyond the grid's design width
    ASSERT_GT(need, 600);

    d.resize(480, 340);  // the design's own size: nothing grows
    EXPECT_EQ(d.grid->geometry(), QRect(10, 20, 320, 200));
    EXPECT_EQ(d.button->pos(), QPoint(380, 20));

    d.resize(1000, 700);  // less room than the columns need: all of it
    EXPECT_EQ(d.grid->size(), QSize(320 + 520, 200 + 360));
    EXPECT_EQ(d.frame->geometry(), QRect(20, 20, 340 + 520, 260 + 360));
    EXPECT_EQ(d.button->pos(), QPoint(380 + 520, 20));
    EXPECT_EQ(d.note->pos(), QPoint(20, 300 + 360));
    EXPECT_EQ(d.corner->pos(), QPoint(380 + 520, 300 + 360));

    d.resize(2400, 1000);  // more room than the columns need: as wide as they are, centred
    EXPECT_EQ(d.grid->width(), 320 + need);
    const int left = d.frame->x() - 20, right = 2400 - (d.button->geometry().right() + 1) - 20;
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_EQ(d.button->x() - d.frame->geometry().right(), 380 - 359);

    d.resize(480, 340);  // back to the design, exactly
    EXPECT_EQ(d.grid->geometry(), QRect(10, 20, 320, 200));
    EXPECT_EQ(d.frame->geometry(), QRect(20, 20, 340, 260));
    EXPECT_EQ(d.button->pos(), QPoint(380, 20));
    EXPECT_EQ(d.corner->pos(), QPoint(380, 300));
}

TEST(DesignArea, WithoutAGrowingGridTheDesignIsOnlyCentred) {
    Design d;
    d.resize(1000, 700);
    EXPECT_EQ(d.grid->size(), QSize(320, 200));
    EXPECT_EQ(d.frame->pos(), QPoint(20 + 260, 20 + 180));
    EXPECT_EQ(d.corner->pos(), QPoint(380 + 260, 300 + 180));
}

TEST(DesignArea, AGridOnATabGrowsItsTabWidget) {
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(20, 20, 400, 300);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("一"));
    auto* grid = new QTableWidget(30, 12, page);
    grid->setGeometry(10, 10, 300, 200);
    auto* below = new QPushButton(page);
    below->setGeometry(10, 220, 80, 30);
    ui::centre_design_area(&window);
    ui::grow_with_window(grid);
    window.show();
    window.resize(440 + 200, 340 + 100);
    QApplication::processEvents();
    EXPECT_EQ(tabs->size(), QSize(400 + 200, 300 + 100));
    EXPECT_EQ(grid->size(), QSize(300 + 200, 200 + 100));
    EXPECT_EQ(below->pos(), QPoint(10, 220 + 100));
}

// Rows arriving with a load and going with a save move nothing: the grid takes the
// height the window has from the start, and every control keeps its place.
TEST(DesignArea, TheFormKeepsItsPlaceAsTheGridsRowsComeAndGo) {
    Design d;
    d.grid->setRowCount(0);
    ui::grow_with_window(d.grid);
    d.resize(1000, 700);
    const QRect frame = d.frame->geometry();
    const QPoint button = d.button->pos(), note = d.note->pos();
    EXPECT_EQ(d.grid->height(), 200 + 360);
    for (const int rows : {40, 3, 0, 40}) {
        SCOPED_TRACE(rows);
        d.grid->setRowCount(rows);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(d.frame->geometry(), frame);
        EXPECT_EQ(d.button->pos(), button);
        EXPECT_EQ(d.note->pos(), note);
    }
}

}  // namespace
