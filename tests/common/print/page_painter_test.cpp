#include "print/page_painter.h"
#include "print/page_model.h"
#include "print_fixture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <functional>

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

// Lines whose characters fill their cells print as the text engine draws
// their text: the same text items of the same glyphs at the same places, so
// a PDF of them is byte for byte the one QPainter::drawText writes. Han,
// Latin, digits, full-width punctuation and a script change inside the line.
TEST(PagePainter, PlainLinesPrintAsTheTextEngineDrawsThem) {
    const QString texts[] = {u"學生0001  1,100  轉帳"_qs, u"Kiv2600-1 日期:113年06月01日"_qs, u"王小明Lee Ann Wu12"_qs};
    QTemporaryDir dir;
    // A PDF of one page drawn by `draw`, its creation date left out.
    auto pdf = [&](const QString& name, const std::function<void(QPainter&)>& draw) {
        const QString path = dir.filePath(name);
        {
            QPdfWriter writer(path);
            writer.setResolution(1200);
            QPainter painter(&writer);
            draw(painter);
        }
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        const qsizetype date = bytes.indexOf("/CreationDate (");
        if (date >= 0) bytes.remove(date, bytes.indexOf(')', date) + 1 - date);
        return bytes;
    };
    for (const QString& text : texts) {
        TextLine line;
        line.top = 1000;
        line.text = text;
        line.cells = cells_of(text);
        const double device_per_twip = 1200 / 1440.0;
        const QByteArray painted = pdf(QStringLiteral("painted.pdf"), [&](QPainter& p) {
            paint_page(p, Page{{line}, {}}, device_per_twip);
        });
        const QByteArray drawn = pdf(QStringLiteral("drawn.pdf"), [&](QPainter& p) {
            // The line's face as the painter sizes it: its em square is the line's height.
            const double height = line.height() * device_per_twip;
            QFont font = ming_font(line.size);
            font.setPointSizeF(height * 72.0 / p.device()->logicalDpiY());
            font.setKerning(false);
            font.setStyleStrategy(QFont::PreferNoShaping);
            const QFontMetricsF fm(font, p.device());
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setPen(Qt::black);
            p.setFont(font);
            p.drawText(QPointF(0, line.top * device_per_twip + height * fm.ascent() / (fm.ascent() + fm.descent())), text);
        });
        EXPECT_EQ(painted, drawn) << text.toStdString();
    }
}
