/*
 * Two read-only queries on payments and their items, run on the caller's connection.
 */
#include "slips/selection_sql.h"

namespace kiv::slips {

db::Check store_deadline_used(db::Connection& c, const std::optional<QDate>& day, const std::optional<qint64>& group) {
    QString sql = QStringLiteral("select count(*) from KIV8_Payment where coalesce(PayStas, 0) = 0 and Check_DL = 1");
    QVariantList params;
    if (day) {
        sql += QStringLiteral(" and TranDay = ?");
        params << *day;
        // A group narrows the count only together with a day; without a day every payment is
        // looked at.
        if (group) {
            sql += QStringLiteral(" and GrpID = ?");
            params << *group;
        }
    }
    const db::Read<QVariant> n = db::read_scalar(c, sql, params);
    if (!n) return db::Check::failed(n);
    return db::number(n.value()) > 0;
}

db::Read<QList<QVariantMap>> collection_items(db::Connection& c, const QDate& day, qint64 group) {
    return db::read_maps(
        c,
        QStringLiteral("select distinct i.ItemID as ItemID, coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除') as shown"
                       " from KIV9_PayItem i left join KIV4_Item t on t.ItemID = i.ItemID"
                       " where i.TranDay = ? and i.GrpID = ? order by i.ItemID"),
        {day, group});
}

}  // namespace kiv::slips
