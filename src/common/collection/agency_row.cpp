/*
 * Counts the payments a day's group still has and deletes its agency row at zero; a failed count
 * returns first, so it is never taken for zero.
 */
#include "collection/agency_row.h"

namespace kiv::collection {

db::Outcome drop_agency_without_payments(db::Connection& c, const QDate& day, qint64 group) {
    db::Outcome o;
    const QVariant left =
        db::scalar(c, QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ?"), {day, group}, o);
    if (!o) return o;
    if (db::number(left) == 0)
        o = db::exec(c, QStringLiteral("DELETE FROM KIV10_Agency WHERE TranDay = ? AND GrpID = ?"), {day, group});
    return o;
}

}  // namespace kiv::collection
