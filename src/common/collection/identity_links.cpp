/*
 * Links a student to an identity code while both rows stand, and names what was missing when
 * nothing was written. The insert tests its conditions in the statement that writes, so no change
 * can slip in between. After a result of 0 rows, link_gone looks for the reason, and add_gone
 * gathers such reasons without repeats.
 */
#include "collection/identity_links.h"

#include "app/gone.h"

namespace kiv::collection {

// The numbered placeholders let each value be bound once although it is used three times.
IdentityLinks::IdentityLinks(db::Connection& c)
    : add_(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) SELECT ?1, ?2 "
                             "WHERE EXISTS (SELECT 1 FROM KIV7_Student WHERE StdID = ?1 AND DelMark = 0) "
                             "AND EXISTS (SELECT 1 FROM KIV3_Status WHERE StsID = ?2) "
                             "AND NOT EXISTS (SELECT 1 FROM KIV14_StuStas WHERE StdID = ?1 AND StsID = ?2)")) {}

db::Outcome IdentityLinks::add(const QVariant& std_id, qint64 sts_id) { return add_.bind(1, std_id).bind(2, sts_id).run(); }

db::Read<QStringList> link_gone(db::Connection& c, const QVariant& std_id, qint64 sts_id, const QString& sts_name) {
    const auto stand = db::read_rows(c,
                                     QStringLiteral("SELECT EXISTS (SELECT 1 FROM KIV7_Student WHERE StdID = ? AND DelMark = 0), "
                                                    "EXISTS (SELECT 1 FROM KIV3_Status WHERE StsID = ?)"),
                                     {std_id, sts_id});
    if (!stand) return db::Read<QStringList>::failed(stand);
    // Without a FROM the query yields one row holding two flags.
    const QVariantList row = stand->value(0);
    QStringList gone;
    if (db::number(row.value(0)) == 0) gone << app::kGoneStudent;
    if (db::number(row.value(1)) == 0)
        gone << app::gone_thing(app::kGoneIdentity, QString::number(sts_id) + QLatin1Char(' ') + sts_name.trimmed());
    return gone;
}

void add_gone(QStringList& into, const QStringList& more) {
    for (const QString& g : more)
        if (!into.contains(g)) into << g;
}

}  // namespace kiv::collection
