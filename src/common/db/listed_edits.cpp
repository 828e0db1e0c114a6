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

}  // namespace

ListedWrite write_listed(Connection& c, const QString& table, const ListedEdits& e, const QString& in_use) {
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

    ListedWrite w;
    bool stale = false;
    w.outcome = in_transaction(c, [&] {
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
            if (o.rows_affected != 1) w.changed << row;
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
        if (!w.changed.isEmpty()) {
            stale = true;
            Outcome refused;
            refused.ok = false;
            return refused;
        }
        for (const QVariantList& r : e.inserted) {
            Statement& st = statement(insertion, ins);
            int at = 1;
            for (const QVariant& v : r) st.bind(at++, v);
            if (!(o = st.run())) return o;
        }
        return o;
    });
    // A failure of the engine is told as such; a stale row rolled back a write that went through.
    if (stale)
        w.outcome = Outcome{};
    else
        w.changed.clear();
    return w;
}

QStringList changed_codes(const QList<ListedEdits::Row>& rows, const ListedEdits& edits, const QString& name_column) {
    const qsizetype name = edits.columns.indexOf(name_column);
    QStringList out;
    for (const ListedEdits::Row& r : rows) {
        const QString n = name >= 0 ? text(r.listed.value(name)) : QString();
        out << (n.isEmpty() ? text(r.key) : text(r.key) + QLatin1Char(' ') + n);
    }
    return out;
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

OwnedWrite replace_owned(Connection& c, const OwnedRows& o) {
    OwnedWrite w;
    bool refused = false;
    w.outcome = in_transaction(c, [&] {
        const Read<QList<QVariantList>> now = o.read(c);
        if (!now) return now.outcome();
        Outcome fail;
        fail.ok = false;
        if (!same_rows(now.value(), o.listed)) {
            w.stale = refused = true;
            return fail;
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
            if ((done = exec(c, sql, params)) && done.rows_affected != 1) w.refused << r;
        }
        if (done && !w.refused.isEmpty()) {
            refused = true;
            return fail;
        }
        return done;
    });
    if (refused)
        w.outcome = Outcome{};
    else
        w.refused.clear();
    return w;
}

}  // namespace kiv::db
