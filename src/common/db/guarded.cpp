#include "db/guarded.h"

namespace kiv::db {

Guarded Guarded::written(int rows) {
    Guarded g;
    g.rows = rows;
    return g;
}

Guarded Guarded::unchanged() {
    Guarded g;
    g.end = End::Unchanged;
    return g;
}

Guarded Guarded::refused(const QStringList& changed) {
    Guarded g;
    g.end = End::Refused;
    g.changed = changed;
    return g;
}

Guarded Guarded::failed(const Outcome& o) {
    Guarded g;
    g.end = End::Failed;
    g.outcome = o;
    return g;
}

Outcome roll_back() {
    Outcome o;
    o.ok = false;
    o.kind = ErrorKind::RolledBack;
    return o;
}

bool rolled_back(const Outcome& o) { return !o.ok && o.kind == ErrorKind::RolledBack; }

QVariantMap changed_fields(const LoadedRecord& r, const QVariantMap& now) {
    QVariantMap out;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = r.loaded.constFind(it.key());
        if (was != r.loaded.cend() && text(was.value()) != text(it.value())) out.insert(it.key(), it.value());
    }
    return out;
}

Guarded write_changed(Connection& c, const QList<LoadedRecord>& records, const QList<QVariantMap>& now) {
    QStringList changed;
    int rows = 0;
    const Outcome o = in_transaction(c, [&] {
        for (qsizetype i = 0; i < records.size(); ++i) {
            const LoadedRecord& r = records.at(i);
            const QVariantMap set = changed_fields(r, now.value(i));
            if (set.isEmpty()) continue;
            QStringList sets, where;
            QVariantList params;
            for (auto it = set.cbegin(); it != set.cend(); ++it) {
                sets << it.key() + QStringLiteral("=?");
                params << it.value();
            }
            for (auto it = r.key.cbegin(); it != r.key.cend(); ++it) {
                where << it.key() + QStringLiteral(" IS ?");
                params << it.value();
            }
            for (auto it = set.cbegin(); it != set.cend(); ++it) {
                where << it.key() + QStringLiteral(" IS ?");
                params << r.loaded.value(it.key());
            }
            const Outcome done = exec(c,
                                      QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                          .arg(r.table, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND "))),
                                      params);
            if (!done) return done;
            if (done.rows_affected != 1)
                changed << r.name;
            else
                ++rows;
        }
        return changed.isEmpty() ? Outcome{} : roll_back();
    });
    if (!changed.isEmpty()) return Guarded::refused(changed);
    if (!o) return Guarded::failed(o);
    return rows > 0 ? Guarded::written(rows) : Guarded::unchanged();
}

Guarded write_changed(Connection& c, const LoadedRecord& record, const QVariantMap& now) {
    return write_changed(c, QList<LoadedRecord>{record}, QList<QVariantMap>{now});
}

}  // namespace kiv::db
