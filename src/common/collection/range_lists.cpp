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

IdNames pairs(db::Connection& c, const QString& sql, const QVariantList& params, db::Outcome* out) {
    IdNames list;
    for (const QVariantList& row : db::select_rows(c, sql, params, *out)) list.push_back({db::text(row[0]), db::text(row[1])});
    return list;
}

IdNames pairs(const QString& sql, const QVariantList& params, db::Outcome* out) {
    db::Connection c;
    return pairs(c, sql, params, out);
}

const QString kFeeItemsSql = QStringLiteral(
    "select distinct ItemID, ItemName from KIV4_Item where ItemID in (select ItemID from KIV13_ClsGrpItem) order by ItemID, "
    "ItemName");

QDate day_of(const QVariant& v) { return QDate::fromString(v.toString().left(10), Qt::ISODate); }

}  // namespace

IdNames groups_in_range(const std::optional<QDate>& from, const std::optional<QDate>& to, db::Outcome* out) {
    QVariantList params;
    const QString where = range_where(from, to, QStringLiteral("a.TranDay"), &params);
    return pairs(QStringLiteral("select distinct a.GrpID, g.GrpName from KIV10_Agency a join KIV6_Group g on g.GrpID = a.GrpID") +
                     (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) +
                     QStringLiteral(" order by a.GrpID, g.GrpName"),
                 params, out);
}

DateBounds payday_bounds(const std::optional<QDate>& from, const std::optional<QDate>& to, db::Outcome* out) {
    QVariantList params;
    QString where = range_where(from, to, QStringLiteral("TranDay"), &params);
    if (!where.isEmpty()) where += QStringLiteral(" and ");
    db::Connection c;
    const auto rows = db::select_rows(c,
                                      QStringLiteral("select min(PayDay), max(PayDay) from KIV8_Payment where ") + where +
                                          QStringLiteral("coalesce(PayDay, '') <> ''"),
                                      params, *out);
    DateBounds b;
    if (rows.isEmpty()) return b;
    b.earliest = day_of(rows[0][0]);
    b.latest = day_of(rows[0][1]);
    if (!b.earliest.isValid() || !b.latest.isValid()) b = {};
    return b;
}

IdNames fee_items(db::Outcome* out) { return pairs(kFeeItemsSql, {}, out); }
IdNames fee_items(db::Connection& c, db::Outcome* out) { return pairs(c, kFeeItemsSql, {}, out); }

IdNames identities(db::Outcome* out) { return pairs(kIdentitiesSql, {}, out); }
IdNames identities(db::Connection& c, db::Outcome* out) { return pairs(c, kIdentitiesSql, {}, out); }

}  // namespace kiv::collection
