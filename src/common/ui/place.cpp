/*
 * Converts twips to pixel geometry, rounding position and size separately: 1392 twips wide becomes
 * 93 pixels.
 */
#include "ui/place.h"

#include <QWidget>

namespace kiv::ui {

QRect twips_rect(int left, int top, int width, int height) { return {twips(left), twips(top), twips(width), twips(height)}; }

void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twips_rect(left, top, width, height));
}

}  // namespace kiv::ui
