#include "db/guarded.h"

#include <QDate>
#include <QDateTime>
#include <optional>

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

// A value as the engine keeps it: none for Null, a date as its ISO text, a
// number as its text, blanks and all.
std::optional<QString> as_stored(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    switch (v.typeId()) {
        case QMetaType::QString: {
            const QString& s = *static_cast<const QString*>(v.constData());
            return s.isNull() ? std::nullopt : std::optional<QString>(s);
        }
        case QMetaType::QByteArray:
            if (static_cast<const QByteArray*>(v.constData())->isNull()) return std::nullopt;
            break;
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            return d.isValid() ? std::optional<QString>(d.toString(Qt::ISODate)) : std::nullopt;
        }
        case QMetaType::QDateTime: {
            const QDateTime t = v.toDateTime();
            return t.isValid() ? std::optional<QString>(t.toString(Qt::ISODateWithMs)) : std::nullopt;
        }
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        default: break;
    }
    return v.toString();
}

// Null and an empty text are one; anything else as stored, blanks and all.
bool same(const QVariant& a, const QVariant& b) { return as_stored(a).value_or(QString()) == as_stored(b).value_or(QString()); }

// Whether a field holds what its window read, in the window's form: a Null or
// empty text read is the one empty box, so another program's '' for Null (or
// Null for '') is no change. The loaded value, when bound, goes to `params`.
QString still_loaded(const QString& column, const QVariant& was, QVariantList& params) {
    if (as_stored(was).value_or(QString()).isEmpty()) return QStringLiteral("coalesce(%1, '') = ''").arg(column);
    params << was;
    return column + QStringLiteral(" IS ?");
}

// What a write does with one field of `now`.
enum class Field {
    Left,      // stored as it is: nothing to write
    Changed,   // the clerk's change: written over its loaded value, or the write refused
    Replaced,  // the window's own form of a field the clerk left: written only while it stands as loaded
};

Field field_of(const LoadedRecord& r, const QString& column, const QVariant& now) {
    const auto was = r.loaded.constFind(column);
    if (was == r.loaded.cend() || as_stored(was.value()) == as_stored(now)) return Field::Left;
    const auto shown = r.shown.constFind(column);
    const bool clerk = shown != r.shown.cend() ? !same(shown.value(), now) : text(was.value()) != text(now);
    return clerk ? Field::Changed : Field::Replaced;
}

// The labels of the fields the clerk changed whose stored value is no longer
// the loaded one, read in the write's own transaction; the record's name when
// the row is gone or no changed field has a label.
QStringList changed_since(Connection& c, const LoadedRecord& r, const QStringList& guarded, Outcome& o) {
    if (r.labels.isEmpty()) return {r.name};
    QStringList tests, where;
    QVariantList params;
    for (const auto& [column, label] : r.labels) {
        if (!guarded.contains(column)) continue;
        tests << QLatin1Char('(') + still_loaded(column, r.loaded.value(column), params) + QLatin1Char(')');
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
        if (!guarded.contains(column)) continue;
        if (number(rows.first().value(i++)) == 0 && !named.contains(label)) named << label;
    }
    return named.isEmpty() ? QStringList{r.name} : named;
}

// The record's loaded fields as stored now; empty when its row is not there.
QVariantMap read_back(Connection& c, const LoadedRecord& r, Outcome& o) {
    if (r.loaded.isEmpty()) return {};
    QStringList where;
    QVariantList params;
    for (auto it = r.key.cbegin(); it != r.key.cend(); ++it) {
        where << it.key() + QStringLiteral(" IS ?");
        params << it.value();
    }
    const QStringList columns = r.loaded.keys();
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), r.table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    const QList<QVariantList> rows = select_rows(c, sql, params, o);
    if (!o || rows.size() != 1) return {};
    QVariantMap out;
    for (qsizetype i = 0; i < columns.size(); ++i) out.insert(columns.at(i), rows.first().value(i));
    return out;
}

}  // namespace

bool stored_alike(const QVariant& a, const QVariant& b) { return as_stored(a) == as_stored(b); }

QVariantMap changed_fields(const LoadedRecord& r, const QVariantMap& now) {
    QVariantMap out;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (field_of(r, it.key(), it.value()) != Field::Left) out.insert(it.key(), it.value());
    return out;
}

void keep_written(LoadedRecord& r, const QVariantMap& now) {
    const QVariantMap set = changed_fields(r, now);
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        r.loaded.insert(it.key(), it.value());
        if (r.shown.contains(it.key())) r.shown.insert(it.key(), it.value());
    }
}

bool keep_stored(LoadedRecord& r, const QVariantMap& now, const QVariantMap& stored) {
    if (stored.isEmpty()) {
        keep_written(r, now);
        return false;
    }
    bool differs = false;
    for (auto it = r.loaded.begin(); it != r.loaded.end(); ++it) {
        const auto s = stored.constFind(it.key());
        if (s == stored.cend()) continue;
        it.value() = s.value();
        const auto n = now.constFind(it.key());
        if (n == now.cend()) continue;
        const bool alike = stored_alike(n.value(), s.value());
        differs = differs || !alike;
        if (r.shown.contains(it.key())) r.shown.insert(it.key(), alike ? n.value() : s.value());
    }
    return differs;
}

bool keep_stored(LoadedRecord& r, const QVariantMap& now, const Guarded& g) { return keep_stored(r, now, g.stored.value(0)); }

Guarded write_changed(Connection& c, const QList<LoadedRecord>& records, const QList<QVariantMap>& now) {
    QList<QVariantMap> sets;
    bool any = false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        sets << changed_fields(records.at(i), now.value(i));
        any = any || !sets.last().isEmpty();
    }
    QList<QVariantMap> stored;
    if (!any) {
        // Nothing to write: what stands is read all the same, for the window to show.
        Guarded g = Guarded::unchanged();
        for (const LoadedRecord& r : records) {
            Outcome read;
            g.stored << read_back(c, r, read);
            if (!read) return Guarded::failed(read);
        }
        return g;
    }
    QStringList changed;
    int rows = 0;
    const Outcome o = in_transaction(c, [&] {
        for (qsizetype i = 0; i < records.size(); ++i) {
            const LoadedRecord& r = records.at(i);
            const QVariantMap& set = sets.at(i);
            if (set.isEmpty()) continue;
            QStringList assigns, where, guarded;
            QVariantList params, where_params;
            for (auto it = r.key.cbegin(); it != r.key.cend(); ++it) {
                where << it.key() + QStringLiteral(" IS ?");
                where_params << it.value();
            }
            for (auto it = set.cbegin(); it != set.cend(); ++it) {
                const QVariant was = r.loaded.value(it.key());
                if (field_of(r, it.key(), it.value()) == Field::Changed) {
                    assigns << it.key() + QStringLiteral("=?");
                    params << it.value();
                    where << still_loaded(it.key(), was, where_params);
                    guarded << it.key();
                } else {
                    // Another program's value since the load stays.
                    assigns << QStringLiteral("%1=CASE WHEN %1 IS ? THEN ? ELSE %1 END").arg(it.key());
                    params << was << it.value();
                }
            }
            QString sql = QStringLiteral("UPDATE %1 SET %2").arg(r.table, assigns.join(QLatin1Char(',')));
            if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
            const Outcome done = exec(c, sql, params + where_params);
            if (!done) return done;
            if (done.rows_affected != 1) {
                Outcome read;
                changed << changed_since(c, r, guarded, read);
                if (!read) return read;
            } else {
                ++rows;
            }
        }
        if (!changed.isEmpty()) return roll_back();
        for (const LoadedRecord& r : records) {
            Outcome read;
            stored << read_back(c, r, read);
            if (!read) return read;
        }
        return Outcome{};
    });
    if (!o && !rolled_back(o)) return Guarded::failed(o);
    if (!changed.isEmpty()) return Guarded::refused(changed);
    Guarded g = rows > 0 ? Guarded::written(rows) : Guarded::unchanged();
    g.stored = stored;
    return g;
}

Guarded write_changed(Connection& c, const LoadedRecord& record, const QVariantMap& now) {
    return write_changed(c, QList<LoadedRecord>{record}, QList<QVariantMap>{now});
}

}  // namespace kiv::db
