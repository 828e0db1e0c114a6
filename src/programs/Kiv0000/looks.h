#pragma once
// What the launcher's two windows share in their looks: the Ming face and the
// decorative pictures, drawn as gradients behind the controls.

#include <QFont>
#include <QString>

class QWidget;

namespace kiv::p0000 {

// 新細明體 12, or the nearest Ming face installed.
QFont ming(bool bold = false);

// A decorative picture placed in twips, behind every control.
void decoration(QWidget* parent, const char* name, const QString& style, int left, int top, int width, int height);

}  // namespace kiv::p0000
