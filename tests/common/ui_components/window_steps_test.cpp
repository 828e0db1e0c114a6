/*
 * Runs small window helpers on live widgets and fonts: the order of the focus chain, a callback at
 * the first showing, the text for a school without a record and the substitutes of the Ming font
 * names. The two widget tests show their window and process pending events before reading what the
 * showing did.
 */
#include "app/ming_faces.h"
#include "app/school.h"
#include "ui/first_show.h"
#include "ui/tab_order.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace kiv;

namespace {

TEST(TabOrder, AClosedOrderComesBackToTheFirstFieldAnOpenOneLeaves) {
    for (const auto ends : {ui::TabOrder::Closed, ui::TabOrder::Open}) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QList<QWidget*> fields;
        for (int i = 0; i < 4; ++i) {
            fields << new QLineEdit(&window);
            layout->addWidget(fields.back());
        }
        // The order differs from the order of creation; the fourth field stays out of it.
        ui::tab_order({fields[2], fields[0], fields[1]}, ends);
        window.show();
        QApplication::processEvents();
        if (ends == ui::TabOrder::Closed) {
            // Tab past the last field of the order comes back to the first.
            EXPECT_EQ(fields[1]->nextInFocusChain(), fields[2]);
        } else {
            EXPECT_EQ(fields[2]->nextInFocusChain(), fields[0]);
            EXPECT_EQ(fields[0]->nextInFocusChain(), fields[1]);
            // The focus chain is a ring, so field 1 does have a next widget here; an open order
            // just must not make it field 2.
            EXPECT_NE(fields[1]->nextInFocusChain(), fields[2]);
        }
    }
}

TEST(FirstShow, RunsOnceAtTheFirstShowingOnly) {
    QWidget window;
    int runs = 0;
    ui::on_first_show(&window, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
    // A second showing sends another show event, so a callback that stayed registered would bring
    // runs to 2.
    window.hide();
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(NoSchool, TheMessageSaysWhereToEnterTheSchoolRecord) {
    EXPECT_EQ(app::no_school_text(),
              QStringLiteral("                        查 無 資 料 \r\r 請 先 到 學 校 基 本 資 料 設 定 新 增 資 料"));
}

TEST(MingFaces, EveryMingNameResolvesToAnInstalledFace) {
    for (const char* name : {"新細明體", "細明體", "PMingLiU", "mingliu"})
        EXPECT_TRUE(app::is_ming_face(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(app::is_ming_face(QStringLiteral("Arial")));
    const QFont f = app::ming_font(12, true);
    EXPECT_TRUE(f.bold());
    EXPECT_EQ(f.pointSizeF(), 12.0);
    // Qt keeps the substitutes in lower case.
    const QString faces = app::ming_substitutes().join(u',').toLower();
    // Compared as one joined string, so the order of the substitutes counts as well as their
    // names.
    EXPECT_EQ(QFont::substitutes(f.family()).join(u','), faces);
    EXPECT_EQ(QFont::substitutes(QStringLiteral("細明體")).join(u','), faces);
}

}  // namespace
