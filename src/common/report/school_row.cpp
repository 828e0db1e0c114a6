/*
 * Looks up a column in a school row and reads it as trimmed text, a yes/no or a date. The three
 * typed readers go through column(), so a column the row lacks and a Null one give the same empty
 * answer.
 */
#include "report/school_row.h"

#include <QDateTime>

namespace kiv::report {

QVariant column(const QVariantMap& row, const QString& name) {
    auto it = row.constFind(name);
    if (it != row.constEnd()) return it.value();
    // An exact key wins; this scan takes the first match in key order when several differ only in
    // case.
    for (it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

QString text_of(const QVariantMap& row, const QString& name) {
    const QVariant v = column(row, name);
    if (!v.isValid() || v.isNull()) return QString();
    return v.toString().trimmed();
}

bool flag_of(const QVariantMap& row, const QString& name) {
    const QVariant v = column(row, name);
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const double d = s.toDouble(&ok);
    // "-1" and "0.5" count as yes; "0", blank and "yes" as no.
    return ok && d != 0;
}

QDate date_of(const QVariantMap& row, const QString& name) {
    const QVariant v = column(row, name);
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // A short form such as "2024-3-5" gives no date.
    if (s.size() < 10) return {};
    return QDate::fromString(s.left(10), Qt::ISODate);
}

}  // namespace kiv::report
