#include "collection/pay_item_amounts.h"

#include "collection/item_listing.h"

#include <QHash>

namespace kiv::collection {

db::Guarded write_item_amounts(db::Connection& c, const db::ListedEdits& edits, const QList<QVariantList>& listed) {
    const db::Guarded w = db::write_listed(c, QStringLiteral("KIV9_PayItem"), edits);
    if (!w.refused()) return w;
    // The refusal names each row by its key, the rowid: the clerk knows it by its student.
    QHash<QString, NamedRow> students;
    for (const QVariantList& r : listed)
        students.insert(db::text(r.value(kRowKey)), {db::number(r.value(kGrade)), db::number(r.value(kClsID)),
                                                     db::number(r.value(kSeatNo)), db::text(r.value(kStdName))});
    QList<NamedRow> named;
    for (const QString& key : w.changed)
        if (const auto it = students.constFind(key); it != students.cend()) named << *it;
    return db::Guarded::refused(row_names(named));
}

}  // namespace kiv::collection
