#include "db/listed_edits.h"

#include <optional>

namespace kiv::db {

namespace {

// "a IS ? AND b IS ?": NULL listed is matched as NULL.
QString listed_condition(const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns) parts << c + QStringLiteral(" IS ?");
    return parts.join(QStringLiteral(" AND "));
}

bool same(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

// The rows a write found changed, as "code name" (the edits' `name_column` among the written columns).
QStringList named(const QList<ListedEdits::Row>& rows, const ListedEdits& edits) {
    const qsizetype name = edits.name_column.isEmpty() ? -1 : edits.columns.indexOf(edits.name_column);
    QStringList out;
    for (const ListedEdits::Row& r : rows) {
        const QString n = name >= 0 ? text(r.listed.value(name)) : QString();
        out << (n.isEmpty() ? text(r.key) : text(r.key) + QLatin1Char(' ') + n);
    }
    return out;
}

}  // namespace

Guarded write_listed(Connection& c, const QString& table, const ListedEdits& e, const QString& in_use) {
    const QString unused = in_use.isEmpty() ? QString() : QStringLiteral(" AND NOT (%1)").arg(in_use);
    const QString key_is = e.key_column + QStringLiteral("=?");
    const QString matches = e.columns.isEmpty() ? QString() : QStringLiteral(" AND ") + listed_condition(e.columns);
    const int key_at = int(e.columns.indexOf(e.key_column));
    QStringList sets, marks;
    for (const QString& n : e.columns) {
        sets << n + QStringLiteral("=?");
        marks << QStringLiteral("?");
    }
    const QString del = QStringLiteral("DELETE FROM %1 WHERE %2%3%4").arg(table, key_is, matches, unused);
    const QString upd = QStringLiteral("UPDATE %1 SET %2 WHERE %3%4").arg(table, sets.join(QLatin1Char(',')), key_is, matches);
    const QString ins = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, e.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));

    QList<ListedEdits::Row> changed;
    const Outcome written = in_transaction(c, [&] {
        // Each statement is parsed once for the write, its values bound row by row:
        // a whole listing's amounts are tens of thousands of rows.
        std::optional<Statement> deletion, update, recoding, insertion;
        const auto statement = [&](std::optional<Statement>& st, const QString& sql) -> Statement& {
            if (!st) st.emplace(c, sql);
            return *st;
        };
        Outcome o;
        const auto counted = [&](Statement& st, const QVariantList& set, const ListedEdits::Row& row) {
            int at = 1;
            for (const QVariant& v : set) st.bind(at++, v);
            st.bind(at++, row.key);
            for (const QVariant& v : row.listed) st.bind(at++, v);
            if (!(o = st.run())) return false;
            if (o.rows_affected != 1) changed << row;
            return true;
        };
        for (const ListedEdits::Row& r : e.deleted)
            if (!counted(statement(deletion, del), {}, r)) return o;
        for (const ListedEdits::Row& r : e.updated) {
            // A new key leaves whatever uses the old one naming no row: only a code not in use is re-coded.
            const bool recoded = key_at >= 0 && !same(r.now.value(key_at), r.key);
            // (Without a use to check the two are one statement, which the engine keeps once.)
            Statement& st = recoded && !unused.isEmpty() ? statement(recoding, upd + unused) : statement(update, upd);
            if (!counted(st, r.now, r)) return o;
        }
        // Nothing goes in over a row that changed since the listing.
        if (!changed.isEmpty()) return roll_back();
        for (const QVariantList& r : e.inserted) {
            Statement& st = statement(insertion, ins);
            int at = 1;
            for (const QVariant& v : r) st.bind(at++, v);
            if (!(o = st.run())) return o;
        }
        return o;
    });
    // A stale row rolled back a write that went through; a failure of the engine is told as such.
    if (!changed.isEmpty()) return Guarded::refused(named(changed, e));
    if (!written) return Guarded::failed(written);
    const qsizetype rows = e.deleted.size() + e.updated.size() + e.inserted.size();
    return rows > 0 ? Guarded::written(int(rows)) : Guarded::unchanged();
}

Guarded write_listed_marked(Connection& c, const QString& table, const ListedEdits& e, const QString& mark,
                            const QString& in_use) {
    const qsizetype m = e.columns.indexOf(mark);
    if (m < 0) return write_listed(c, table, e, in_use);
    const auto without = [m](QVariantList v) {
        if (m < v.size()) v.removeAt(m);
        return v;
    };
    const auto same_values = [](const QVariantList& a, const QVariantList& b) {
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!same(a.at(i), b.at(i))) return false;
        return true;
    };
    ListedEdits guarded;
    guarded.columns = e.columns;
    guarded.columns.removeAt(m);
    guarded.key_column = e.key_column;
    guarded.name_column = e.name_column;
    // The marks to set, each on the row as it stands after the guarded write.
    QList<QPair<QVariantList, QVariant>> marks;
    for (const ListedEdits::Row& r : e.deleted) guarded.deleted.append({r.key, without(r.listed), {}});
    for (const ListedEdits::Row& r : e.updated) {
        const QVariantList listed = without(r.listed), now = without(r.now);
        if (!same_values(listed, now)) guarded.updated.append({r.key, listed, now});
        if (!same(r.listed.value(m), r.now.value(m))) marks.append({now, r.now.value(m)});
    }
    for (const QVariantList& r : e.inserted) {
        guarded.inserted.append(without(r));
        if (!r.value(m).isNull()) marks.append({without(r), r.value(m)});
    }
    QStringList where;
    for (const QString& col : guarded.columns) where << col + QStringLiteral(" IS ?");
    const QString set_mark = QStringLiteral("UPDATE %1 SET %2=? WHERE %3").arg(table, mark, where.join(QStringLiteral(" AND ")));

    Guarded w;
    const Outcome o = in_transaction(c, [&] {
        w = write_listed(c, table, guarded, in_use);
        if (!w) return w.failed() ? w.outcome : roll_back();
        for (const auto& [row, value] : marks) {
            QVariantList params{value};
            params << row;
            // Not counted: a row another window changed since keeps the mark that window gave it.
            if (Outcome done = exec(c, set_mark, params); !done) return done;
        }
        return Outcome{};
    });
    // Named by their keys and names, which the mark is not among.
    if (!w) return w;
    if (!o) return Guarded::failed(o);
    return w;
}

namespace {

bool same_rows(const QList<QVariantList>& a, const QList<QVariantList>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype r = 0; r < a.size(); ++r) {
        if (a.at(r).size() != b.at(r).size()) return false;
        for (qsizetype c = 0; c < a.at(r).size(); ++c)
            if (!same(a.at(r).at(c), b.at(r).at(c))) return false;
    }
    return true;
}

}  // namespace

Guarded replace_owned(Connection& c, const OwnedRows& o) {
    QStringList changed;
    // A refused row's name, as the caller words it when it does.
    const auto refuse = [&](int row, const QString& name) -> Outcome {
        if (!o.refused_name) {
            changed << name;
            return {};
        }
        const Read<QString> named = o.refused_name(c, row, name);
        if (!named) return named.outcome();
        changed << named.value();
        return {};
    };
    const Outcome written = in_transaction(c, [&] {
        const Read<QList<QVariantList>> now = o.read(c);
        if (!now) return now.outcome();
        if (!same_rows(now.value(), o.listed)) {
            if (const Outcome n = refuse(-1, o.owner_name); !n) return n;
            return roll_back();
        }
        Outcome done = exec(c, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(o.table, o.owner_column), {o.owner});
        for (int r = 0; done && r < o.rows.size(); ++r) {
            QVariantMap v = o.rows.at(r);
            v.insert(o.owner_column, o.owner);  // always the owner the lists were read for
            QStringList names, marks;
            QVariantList params;
            for (auto it = v.cbegin(); it != v.cend(); ++it) {
                names << it.key();
                marks << QStringLiteral("?");
                params << it.value();
            }
            QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3")
                              .arg(o.table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            if (!o.insert_guard.isEmpty()) {
                sql += QStringLiteral(" WHERE ") + o.insert_guard;
                params << o.guard_params(v);
            }
            if ((done = exec(c, sql, params)) && done.rows_affected != 1) done = refuse(r, o.row_names.value(r));
        }
        if (done && !changed.isEmpty()) return roll_back();
        return done;
    });
    if (!changed.isEmpty()) return Guarded::refused(changed);
    if (!written) return Guarded::failed(written);
    return Guarded::written(int(o.rows.size()));
}

}  // namespace kiv::db
