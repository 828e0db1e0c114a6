#include "app/lists.h"

#include "db/database.h"

namespace kiv::app {

bool select_CBO(const QString& sql, const QVariantList& params, QString* lookup_value) {
    if (lookup_value) lookup_value->clear();
    db::Connection c;
    if (!c.is_open()) return false;
    db::Outcome out;
    const QList<QVariantList> rows = db::select_rows(c, sql, params, out);
    if (!out || rows.isEmpty() || rows.first().isEmpty()) return false;
    const QVariant v = rows.first().first();
    const int type = v.typeId();
    if (v.isNull() || !(type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double)) return false;
    if (lookup_value)
        *lookup_value = type == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : QString::number(v.toLongLong());
    return true;
}

}  // namespace kiv::app
