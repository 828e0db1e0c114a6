#pragma once
// Databases of older layouts for the restore and upgrade tests: the schema
// model's tables with some columns left out, some texts narrower and some
// tables missing, as older releases wrote them.

#include "db/database.h"
#include "db/schema.h"
#include "support/reads.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace kiv::test {

struct OldTable {
    QString table;
    QStringList without;        // columns the older layout lacks
    QHash<QString, int> sizes;  // texts enforced narrower
};

// Writes a database at `path` (replacing one) with every table of the model but
// `missing_tables`, changed as `changes` says. No rows, no version table unless kept.
inline void write_old_layout(const QString& path, const QList<OldTable>& changes, QStringList missing_tables = {},
                             bool keep_version = false) {
    QFile::remove(path);
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    if (!keep_version) missing_tables << QStringLiteral("KIV99_Version");
    db::Connection c(path);
    for (const db::Table& model : db::schema()) {
        if (missing_tables.contains(model.name, Qt::CaseInsensitive)) continue;
        db::Table t = model;
        for (const OldTable& ch : changes) {
            if (ch.table.compare(t.name, Qt::CaseInsensitive) != 0) continue;
            std::vector<db::Column> kept;
            for (db::Column col : t.columns) {
                if (ch.without.contains(col.name, Qt::CaseInsensitive)) continue;
                for (auto it = ch.sizes.begin(); it != ch.sizes.end(); ++it)
                    if (it.key().compare(col.name, Qt::CaseInsensitive) == 0) col.size = it.value();
                kept.push_back(col);
            }
            t.columns = kept;
            t.indexes.clear();
        }
        test::exec(c, t.create_sql());
        for (const QString& i : t.index_sql()) test::exec(c, i);
    }
}

// Every table's CREATE statement and index, for comparing layouts.
inline QStringList layout_of(const QString& path) {
    db::Connection c(path);
    QStringList out;
    for (const auto& r :
         test::select_rows(c, QStringLiteral("SELECT type, name, sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY name")))
        out << r[2].toString();
    return out;
}

// The columns of a table as a file has them, in upper case for comparing.
inline QStringList columns_of(const QString& path, const QString& table) {
    db::Connection c(path);
    QStringList out;
    db::Outcome o;
    for (const QString& s : db::existing_columns(c, table, o)) out << s.toUpper();
    EXPECT_TRUE(o.ok) << o.description.toStdString();
    return out;
}

}  // namespace kiv::test
