#pragma once
// Controls are placed in twips as the system gives them: 15 twips a pixel at 96 dpi.

#include <QRect>

class QWidget;

namespace kiv::ui {

constexpr int kTwipsPerPixel = 15;
constexpr int twips(int t) { return (t + kTwipsPerPixel / 2) / kTwipsPerPixel; }
QRect twips_rect(int left, int top, int width, int height);
void place(QWidget* widget, int left, int top, int width, int height);

}  // namespace kiv::ui
