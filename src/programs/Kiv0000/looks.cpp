#include "looks.h"

#include "app/ming_faces.h"
#include "ui/build.h"

#include <QFrame>

namespace kiv::p0000 {

QFont ming(bool bold) { return app::ming_font(12, bold); }

void decoration(QWidget* parent, const char* name, const QString& style, int left, int top, int width, int height) {
    auto* f = kiv::ui::control<QFrame>(parent, name, left, top, width, height);
    f->setStyleSheet(style);
    f->lower();
}

}  // namespace kiv::p0000
