/*
 * Joins the parts of a refused row's name, leaving out the space or the bracket when there is
 * nothing to follow.
 */
#include "app/gone.h"

namespace kiv::app {

QString gone_thing(const QString& kind, const QString& name) {
    const QString n = name.trimmed();
    return n.isEmpty() ? kind : kind + QLatin1Char(' ') + n;
}

QString gone_beside(const QString& row, const QStringList& gone) {
    if (gone.isEmpty()) return row;
    return row + QLatin1Char('(') + gone.join(QStringLiteral("、")) + QStringLiteral(" 已刪除)");
}

}  // namespace kiv::app
