#pragma once
// The statements of the selection lists over collections that many programs fill.

#include <QString>

namespace kiv::collection {

// Every collection's date, newest first.
inline const QString kAllCollectionDatesSql = QStringLiteral("select distinct TranDay from KIV10_Agency order by TranDay desc");
// The dates of written-off collections, newest first.
inline const QString kWrittenOffDatesSql =
    QStringLiteral("select distinct TranDay from KIV10_Agency where coalesce(PayStas, 0) <> 0 order by TranDay desc");
// Every identity category as (StsID, StsName), in the order the table holds them.
inline const QString kIdentitiesSql = QStringLiteral("select StsID, StsName from KIV3_Status");
// The fee groups of collections, by GrpID: agency rows (as `p`) with their group's
// name, a collection whose group has no row listed with an empty name. `where`, when
// given, are conditions over p with "?" for bound values.
QString collection_groups_sql(const QString& where = QString());

}  // namespace kiv::collection
