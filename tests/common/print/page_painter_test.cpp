#include "print/page_painter.h"
#include "print/page_model.h"
#include "print_fixture.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

using namespace kiv::print;
using kiv::test::kFs;

namespace {

// A boxed table of Chinese and ASCII, painted: each vertical line of the
// table runs unbroken from the top rule to the bottom rule, where the byte
// grid puts it, whatever the face's own widths.
TEST(PagePainter, BoxTableLinesRunUnbrokenOnTheGrid) {
    const QStringList table = {
        u"┌──┬─┬──────┬────┐"_qs, u"│年  │班│ 姓    名   │金額    │"_qs,
        u"├──┼─┼──────┼────┤"_qs, u"│12  │ 3│王小明      │   1,200│"_qs,
        u"├──┼─┼──────┼────┤"_qs, u"│幼小│10│Lee Ann Wu  │      50│"_qs,
        u"└──┴─┴──────┴────┘"_qs,
    };
    // Rows closer than a line height: 9 points less 200 twips, 12 points less 250.
    const std::pair<QString, QString> settings[] = {{"W1", "31200"}, {"W4", "31250"}};
    for (const auto& [size, pull_back] : settings) {
        QStringList lines{kFs + size, kFs + pull_back};
        lines << table;
        const Document doc = layout_report(kiv::test::report_bytes(lines), 1, 1, "A4", 1);
        const Page& page = doc.pages[0];
        const double scale = 0.1;  // 144 dots an inch
        QImage image(1200, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paint_page(painter, page, scale);
        }
        if (!qEnvironmentVariable("KIV_KEEP_PICTURES").isEmpty())
            image.save(qEnvironmentVariable("KIV_KEEP_PICTURES") + "/painter_" + size + ".png");
        // From the head row to the last row, across the row separators.
        const TextLine& top = page.lines[1];
        const TextLine& bottom = page.lines[page.lines.size() - 2];
        const int y0 = qRound((top.top + top.height() * 0.5) * scale);
        const int y1 = qRound((bottom.top + bottom.height() * 0.5) * scale);
        auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 224; };
        for (int column : {0, 6, 10, 24, 34}) {
            // The bar is drawn in the middle of its two cells.
            const int expect = qRound((column + 1) * top.cell_width() * scale);
            bool found = false;
            for (int x = expect - 2; x <= expect + 2 && !found; ++x) {
                int y = y0;
                while (y <= y1 && (dark(x, y) || dark(x - 1, y) || dark(x + 1, y))) ++y;
                found = y > y1;
            }
            EXPECT_TRUE(found) << size.toStdString() << " column " << column << " near x " << expect;
        }
    }
}

// The logo is opaque: it covers the text drawn before its line and lies
// under the text drawn after it.
TEST(PagePainter, LogoCoversEarlierLinesAndLiesUnderLaterOnes) {
    TextLine blocks;
    blocks.top = kLogoRect.top() + 600;
    blocks.text = QString(100, QChar(0x2588));  // full blocks across the logo
    blocks.cells = cells_of(blocks.text);
    const double scale = 0.05;
    auto render = [&](const Page& page) {
        QImage image(600, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paint_page(painter, page, scale);
        painter.end();
        // Inside the logo, clear of its scaled edges.
        const QRect r(kLogoRect.left() * scale + 2, kLogoRect.top() * scale + 2, kLogoRect.width() * scale - 4,
                      kLogoRect.height() * scale - 4);
        return image.copy(r);
    };
    const QImage logo_alone = render(Page{{}, {{kLogoRect, 0}}});
    EXPECT_EQ(render(Page{{blocks}, {{kLogoRect, 1}}}), logo_alone);
    EXPECT_NE(render(Page{{blocks}, {{kLogoRect, 0}}}), logo_alone);
}

}  // namespace
