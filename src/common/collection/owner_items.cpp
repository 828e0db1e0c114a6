/*
 * Describes an owner's item rows as a db::OwnedRows and leaves the replacing to db::replace_owned.
 * The description carries an insert condition, that item and owner both still exist, and a
 * callback that asks the same two questions again to name what is gone when a row is refused.
 */
#include "collection/owner_items.h"

#include "app/gone.h"
#include "db/read.h"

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
    // The values follow the guard's two "?" in order, item then owner; both come from the row,
    // which must therefore hold its owner under the owner column's name.
    o.guard_params = [owner](const QVariantMap& v) { return QVariantList{v.value(QStringLiteral("ItemID")), v.value(owner)}; };
    // `of` and `rows` are captured by reference, so this callback must not outlive the call.
    o.refused_name = [&of, &rows](db::Connection& con, int row, const QString& name) -> db::Read<QString> {
        // A negative `row` points at no entry of `rows`: the item stays null, and only the owner's
        // answer is used below.
        const QVariant item = row < 0 ? QVariant() : rows.value(row).value(QStringLiteral("ItemID"));
        const auto stand = db::read_rows(con,
                                         QStringLiteral("select exists (select 1 from KIV4_Item where ItemID = ?), "
                                                        "exists (select 1 from %1 where %2 = ?)")
                                             .arg(of.owner_table, of.owner_column),
                                         {item, of.owner});
        if (!stand) return db::Read<QString>::failed(stand);
        const QVariantList now = stand->value(0);
        const bool owner_gone = db::number(now.value(1)) == 0;
        if (row < 0) return app::gone_beside(name, owner_gone ? QStringList{of.owner_kind} : QStringList{});
        QStringList gone;
        if (db::number(now.value(0)) == 0) gone << app::kGoneItem;
        if (owner_gone) gone << app::gone_thing(of.owner_kind, of.names.owner_name);
        return app::gone_beside(name, gone);
    };
    return db::replace_owned(c, o);
}

}  // namespace kiv::collection
