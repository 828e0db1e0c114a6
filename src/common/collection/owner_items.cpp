#include "collection/owner_items.h"

namespace kiv::collection {

db::Guarded replace_items(db::Connection& c, const OwnerItems& of, const QList<QVariantList>& listed,
                          const std::function<db::Read<QList<QVariantList>>(db::Connection&)>& read,
                          const QList<QVariantMap>& rows) {
    db::OwnedRows o;
    o.table = of.table;
    o.owner_column = of.owner_column;
    o.owner = of.owner;
    o.listed = listed;
    o.read = read;
    o.rows = rows;
    o.owner_name = of.names.owner_name;
    o.row_names = of.names.row_names;
    o.insert_guard =
        QStringLiteral("exists (select 1 from KIV4_Item where ItemID = ?) and exists (select 1 from %1 where %2 = ?)")
            .arg(of.owner_table, of.owner_column);
    const QString owner = of.owner_column;
    o.guard_params = [owner](const QVariantMap& v) { return QVariantList{v.value(QStringLiteral("ItemID")), v.value(owner)}; };
    return db::replace_owned(c, o);
}

}  // namespace kiv::collection
