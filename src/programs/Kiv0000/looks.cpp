/*
 * Builds the launcher's font from an ordered list of Ming family names, tried in turn, and lowers
 * each decorative frame beneath the siblings that already exist.
 */
#include "looks.h"

#include "ui/build.h"

#include <QFrame>

namespace kiv::p0000 {

QFont ming(bool bold) {
    QFont f;
    f.setFamilies({QStringLiteral("新細明體"), QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW")});
    f.setPointSize(12);
    f.setBold(bold);
    return f;
}

void decoration(QWidget* parent, const char* name, const QString& style, int left, int top, int width, int height) {
    auto* f = kiv::ui::control<QFrame>(parent, name, left, top, width, height);
    f->setStyleSheet(style);
    f->lower();
}

}  // namespace kiv::p0000
