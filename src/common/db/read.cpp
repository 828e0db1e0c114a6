/*
 * Runs a query through select(), select_rows() or scalar() and folds its result and Outcome into
 * one Read. A connection that is not open fails first, with open_failure(), and a failed query
 * passes on its outcome; only after both checks is the value, possibly empty, returned as a good
 * answer.
 */
#include "db/read.h"

namespace kiv::db {

Read<QList<QVariantMap>> read_maps(Connection& c, const QString& sql, const QVariantList& params) {
    if (!c.is_open()) return Read<QList<QVariantMap>>::failed(open_failure(c));
    Outcome o;
    QList<QVariantMap> rows = select(c, sql, params, o);
    if (!o) return Read<QList<QVariantMap>>::failed(o);
    return rows;
}

Read<QList<QVariantList>> read_rows(Connection& c, const QString& sql, const QVariantList& params) {
    if (!c.is_open()) return Read<QList<QVariantList>>::failed(open_failure(c));
    Outcome o;
    QList<QVariantList> rows = select_rows(c, sql, params, o);
    if (!o) return Read<QList<QVariantList>>::failed(o);
    return rows;
}

Read<QVariant> read_scalar(Connection& c, const QString& sql, const QVariantList& params) {
    if (!c.is_open()) return Read<QVariant>::failed(open_failure(c));
    Outcome o;
    QVariant v = scalar(c, sql, params, o);
    if (!o) return Read<QVariant>::failed(o);
    return v;
}

}  // namespace kiv::db
