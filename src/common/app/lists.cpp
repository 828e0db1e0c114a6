#include "app/lists.h"

#include "db/database.h"

namespace kiv::app {

db::Read<std::optional<QString>> select_CBO(db::Connection& c, const QString& sql, const QVariantList& params) {
    db::Outcome out;
    const QList<QVariantList> rows = db::select_rows(c, sql, params, out);
    if (!out) return db::Read<std::optional<QString>>::failed(out);
    if (rows.isEmpty() || rows.first().isEmpty()) return std::optional<QString>();
    const QVariant v = rows.first().first();
    const int type = v.typeId();
    if (v.isNull() || !(type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double))
        return std::optional<QString>();
    return std::optional<QString>(type == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                            : QString::number(v.toLongLong()));
}

}  // namespace kiv::app
