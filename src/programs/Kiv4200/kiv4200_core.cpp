#include "kiv4200_core.h"

#include "collection/lists_sql.h"

namespace kiv::p4200 {

QString paid_dates_sql() { return collection::kWrittenOffDatesSql; }

QString paid_groups_sql() {
    return collection::collection_groups_sql(QStringLiteral("coalesce(p.PayStas, 0) <> 0 and p.TranDay = ?"));
}

}  // namespace kiv::p4200
