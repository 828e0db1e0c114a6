#include "collection/identity_links.h"

namespace kiv::collection {

IdentityLinks::IdentityLinks(db::Connection& c)
    : add_(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) SELECT ?1, ?2 "
                             "WHERE EXISTS (SELECT 1 FROM KIV7_Student WHERE StdID = ?1 AND DelMark = 0) "
                             "AND EXISTS (SELECT 1 FROM KIV3_Status WHERE StsID = ?2) "
                             "AND NOT EXISTS (SELECT 1 FROM KIV14_StuStas WHERE StdID = ?1 AND StsID = ?2)")) {}

db::Outcome IdentityLinks::add(const QVariant& std_id, qint64 sts_id) { return add_.bind(1, std_id).bind(2, sts_id).run(); }

}  // namespace kiv::collection
