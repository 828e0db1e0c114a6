/*
 * Builds the group list's statement around a fixed left join, setting the caller's conditions, if
 * any, between join and ordering.
 */
#include "collection/lists_sql.h"

namespace kiv::collection {

QString collection_groups_sql(const QString& where) {
    return QStringLiteral(
               "select distinct p.GrpID, coalesce(g.GrpName, '') from KIV10_Agency p left join KIV6_Group g "
               "on g.GrpID = p.GrpID") +
           (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) + QStringLiteral(" order by p.GrpID");
}

}  // namespace kiv::collection
