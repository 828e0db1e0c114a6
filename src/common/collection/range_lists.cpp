#include "collection/range_lists.h"

#include "collection/lists_sql.h"

#include <QStringList>

namespace kiv::collection {

namespace {

QString range_where(const std::optional<QDate>& from, const std::optional<QDate>& to, const QString& column,
                    QVariantList* params) {
    QStringList conditions;
    if (from) {
        conditions << column + QStringLiteral(" >= ?");
        *params << *from;
    }
    if (to) {
        conditions << column + QStringLiteral(" <= ?");
        *params << *to;
    }
    return conditions.join(QStringLiteral(" and "));
}

db::Read<IdNames> pairs(db::Connection& c, const QString& sql, const QVariantList& params) {
    const auto rows = db::read_rows(c, sql, params);
    if (!rows) return db::Read<IdNames>::failed(rows);
    IdNames list;
    for (const QVariantList& row : *rows) list.push_back({db::text(row[0]), db::text(row[1])});
    return list;
}

db::Read<IdNames> pairs(const QString& sql, const QVariantList& params) {
    db::Connection c;
    return pairs(c, sql, params);
}

const QString kFeeItemsSql = QStringLiteral(
    "select distinct ItemID, ItemName from KIV4_Item where ItemID in (select ItemID from KIV13_ClsGrpItem) order by ItemID, "
    "ItemName");

QDate day_of(const QVariant& v) { return QDate::fromString(v.toString().left(10), Qt::ISODate); }

}  // namespace

db::Read<IdNames> groups_in_range(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    QVariantList params;
    const QString where = range_where(from, to, QStringLiteral("a.TranDay"), &params);
    return pairs(QStringLiteral("select distinct a.GrpID, g.GrpName from KIV10_Agency a join KIV6_Group g on g.GrpID = a.GrpID") +
                     (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) +
                     QStringLiteral(" order by a.GrpID, g.GrpName"),
                 params);
}

db::Read<DateBounds> payday_bounds(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    QVariantList params;
    QString where = range_where(from, to, QStringLiteral("TranDay"), &params);
    if (!where.isEmpty()) where += QStringLiteral(" and ");
    db::Connection c;
    const auto rows = db::read_rows(c,
                                    QStringLiteral("select min(PayDay), max(PayDay) from KIV8_Payment where ") + where +
                                        QStringLiteral("coalesce(PayDay, '') <> ''"),
                                    params);
    if (!rows) return db::Read<DateBounds>::failed(rows);
    DateBounds b;
    if (rows->isEmpty()) return b;
    b.earliest = day_of((*rows)[0][0]);
    b.latest = day_of((*rows)[0][1]);
    if (!b.earliest.isValid() || !b.latest.isValid()) b = {};
    return b;
}

db::Read<IdNames> fee_items() { return pairs(kFeeItemsSql, {}); }
db::Read<IdNames> fee_items(db::Connection& c) { return pairs(c, kFeeItemsSql, {}); }

db::Read<IdNames> identities() { return pairs(kIdentitiesSql, {}); }
db::Read<IdNames> identities(db::Connection& c) { return pairs(c, kIdentitiesSql, {}); }
db::Read<IdNames> identities_by_id(db::Connection& c) { return pairs(c, kIdentitiesSql + QStringLiteral(" order by StsID"), {}); }

}  // namespace kiv::collection
