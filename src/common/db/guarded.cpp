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

Guarded Guarded::of(const Outcome& o) { return o ? written(o.rows_affected) : failed(o); }

Outcome roll_back() {
    Outcome o;
    o.ok = false;
    o.kind = ErrorKind::RolledBack;
    return o;
}

bool rolled_back(const Outcome& o) { return !o.ok && o.kind == ErrorKind::RolledBack; }

namespace {

// Null and an empty text are one; anything else as its text, blanks and all.
bool same(const QVariant& a, const QVariant& b) {
    const QString x = a.isNull() ? QString() : a.toString(), y = b.isNull() ? QString() : b.toString();
    return x == y;
}

// The labels of the fields of `set` whose stored value is no longer the loaded
// one, read in the write's own transaction; the record's name when the row is
// gone or no changed field has a label.
QStringList changed_since(Connection& c, const LoadedRecord& r, const QVariantMap& set, Outcome& o) {
    if (r.labels.isEmpty()) return {r.name};
    QStringList tests, where;
    QVariantList params;
    for (const auto& [column, label] : r.labels) {
        if (!set.contains(column)) continue;
        tests << QStringLiteral("(%1 IS ?)").arg(column);
        params << r.loaded.value(column);
    }
    for (auto it = r.key.cbegin(); it != r.key.cend(); ++it) {
        where << it.key() + QStringLiteral(" IS ?");
        params << it.value();
    }
    if (tests.isEmpty()) return {r.name};
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(tests.join(QLatin1Char(',')), r.table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    const QList<QVariantList> rows = select_rows(c, sql, params, o);
    if (!o || rows.size() != 1) return {r.name};
    QStringList named;
    int i = 0;
    for (const auto& [column, label] : r.labels) {
        if (!set.contains(column)) continue;
        if (number(rows.first().value(i++)) == 0 && !named.contains(label)) named << label;
    }
    return named.isEmpty() ? QStringList{r.name} : named;
}

}  // namespace

QVariantMap changed_fields(const LoadedRecord& r, const QVariantMap& now) {
    QVariantMap out;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = r.loaded.constFind(it.key());
        if (was == r.loaded.cend()) continue;
        const auto shown = r.shown.constFind(it.key());
        const bool changed = shown != r.shown.cend() ? !same(shown.value(), it.value()) && !same(was.value(), it.value())
                                                     : text(was.value()) != text(it.value());
        if (changed) out.insert(it.key(), it.value());
    }
    return out;
}

void keep_written(LoadedRecord& r, const QVariantMap& now) {
    const QVariantMap set = changed_fields(r, now);
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        r.loaded.insert(it.key(), it.value());
        if (r.shown.contains(it.key())) r.shown.insert(it.key(), it.value());
    }
}

Guarded write_changed(Connection& c, const QList<LoadedRecord>& records, const QList<QVariantMap>& now) {
    QList<QVariantMap> sets;
    bool any = false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        sets << changed_fields(records.at(i), now.value(i));
        any = any || !sets.last().isEmpty();
    }
    if (!any) return Guarded::unchanged();
    QStringList changed;
    int rows = 0;
    const Outcome o = in_transaction(c, [&] {
        for (qsizetype i = 0; i < records.size(); ++i) {
            const LoadedRecord& r = records.at(i);
            const QVariantMap& set = sets.at(i);
            if (set.isEmpty()) continue;
            QStringList assigns, where;
            QVariantList params;
            for (auto it = set.cbegin(); it != set.cend(); ++it) {
                assigns << it.key() + QStringLiteral("=?");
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
                                          .arg(r.table, assigns.join(QLatin1Char(',')), where.join(QStringLiteral(" AND "))),
                                      params);
            if (!done) return done;
            if (done.rows_affected != 1) {
                Outcome read;
                changed << changed_since(c, r, set, read);
                if (!read) return read;
            } else {
                ++rows;
            }
        }
        return changed.isEmpty() ? Outcome{} : roll_back();
    });
    if (!o && !rolled_back(o)) return Guarded::failed(o);
    if (!changed.isEmpty()) return Guarded::refused(changed);
    return rows > 0 ? Guarded::written(rows) : Guarded::unchanged();
}

Guarded write_changed(Connection& c, const LoadedRecord& record, const QVariantMap& now) {
    return write_changed(c, QList<LoadedRecord>{record}, QList<QVariantMap>{now});
}

}  // namespace kiv::db
