/*
 * Swaps the font and text of a caption just before the base style draws it. The painter's current
 * font and its size in pixels go to app::screen_bold_text, whose answer decides between plain
 * forwarding and a substituted drawing.
 */
#include "frame/screen_style.h"

#include "app/ming_faces.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QProxyStyle>

namespace kiv::frame {

namespace {

double pixel_size(const QFont& f, const QPaintDevice& device) {
    // A font set in points reports -1 here and is converted at 72 points to the inch: 12 points at
    // 96 dpi give 16 pixels.
    if (f.pixelSize() > 0) return f.pixelSize();
    return f.pointSizeF() * device.logicalDpiY() / 72.0;
}

class ScreenStyle final : public QProxyStyle {
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled, const QString& text,
                      QPalette::ColorRole role) const override {
        const QFont font = painter->font();
        const app::ScreenText drawn = app::screen_bold_text(font, pixel_size(font, *painter->device()), text);
        if (drawn.font == font) {
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
            return;
        }
        painter->setFont(drawn.font);
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, drawn.text, role);
        // The painter belongs to the caller, whose later drawing would otherwise keep the
        // substituted font.
        painter->setFont(font);
    }
};

}  // namespace

QStyle* new_screen_style() { return new ScreenStyle; }

// QApplication takes ownership of the style, so nothing here deletes it.
void use_screen_style() { QApplication::setStyle(new_screen_style()); }

}  // namespace kiv::frame
