#pragma once
// The reads behind the slip selection block: its default date and group lists,
// whether the chosen collection has a store deadline, and a collection's items.

#include "db/database.h"
#include "db/read.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace kiv::slips {

// Distinct dates of collections with unpaid payments, newest first.
inline const QString kUnpaidDatesSql =
    QStringLiteral("select distinct TranDay from KIV8_Payment where coalesce(PayStas, 0) = 0 order by TranDay desc");
// Groups of such a collection (its date bound first), as (GrpID, GrpName).
inline const QString kUnpaidGroupsSql = QStringLiteral(
    "select distinct p.GrpID, coalesce(g.GrpName, '') from KIV8_Payment p left join KIV6_Group g on g.GrpID = p.GrpID"
    " where coalesce(p.PayStas, 0) = 0 and p.TranDay = ? order by p.GrpID");

// Whether an unpaid payment (of the date, and of the group with it) carries a deadline at the stores.
db::Check store_deadline_used(db::Connection& c, const std::optional<QDate>& day, const std::optional<qint64>& group);

// The items of a collection's payment rows, ItemID and the text shown ("代號:n已刪除" for an item deleted since).
db::Read<QList<QVariantMap>> collection_items(db::Connection& c, const QDate& day, qint64 group);

}  // namespace kiv::slips
