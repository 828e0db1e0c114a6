#include "db/database_check.h"

#include "db/database.h"
#include "db/schema.h"

#include <QHash>
#include <QSet>

namespace kiv::db {

namespace {

DatabaseCheck refuse(const QString& reason) { return {false, reason}; }

QString quoted_name(QString name) {
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString lower(const QString& s) { return s.toLower(); }

// What the model makes of an index: the table, its columns in order, unique or not.
struct IndexShape {
    QString table;
    QStringList columns;
    bool unique = false;
    bool operator==(const IndexShape& o) const { return table == o.table && columns == o.columns && unique == o.unique; }
};

QStringList lowered(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << lower(n);
    return out;
}

// The columns of an index as the file has them; an expression column reads as empty.
QStringList index_columns(Connection& c, const QString& index, Outcome* o) {
    QStringList out;
    for (const QVariantList& r : select_rows(c, QStringLiteral("PRAGMA index_info(%1)").arg(quoted_name(index)), {}, nullptr, o))
        out << lower(r.value(2).toString());
    return out;
}

}  // namespace

DatabaseCheck check_database(const QString& path, const QString& version) {
    Connection c(path);
    if (!c.is_open()) return refuse(QStringLiteral("資料庫無法開啟:%1").arg(c.error_text()));

    // Every page, every index against its table, every constraint.
    Outcome o;
    const QList<QVariantList> problems = select_rows(c, QStringLiteral("PRAGMA integrity_check(5)"), {}, nullptr, &o);
    if (!o) return refuse(QStringLiteral("資料庫損壞:%1").arg(o.description));
    if (problems.size() != 1 || problems[0].value(0).toString() != QLatin1String("ok")) {
        QStringList lines;
        for (const QVariantList& r : problems) lines << r.value(0).toString();
        return refuse(QStringLiteral("資料庫損壞:%1").arg(lines.join(QStringLiteral("\n"))));
    }

    const QList<QVariantList> objects =
        select_rows(c, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY rowid"), {}, nullptr, &o);
    if (!o) return refuse(QStringLiteral("資料庫損壞:%1").arg(o.description));

    // The model's tables and indexes, by their names in lower case.
    QHash<QString, IndexShape> model_indexes;
    QHash<QString, QStringList> primary_keys;
    for (const Table& t : schema()) {
        primary_keys.insert(lower(t.name), lowered(t.primary_key));
        int n = 0;
        for (const Index& i : t.indexes)
            model_indexes.insert(lower(t.name + QStringLiteral("_ix%1").arg(++n)), {lower(t.name), lowered(i.columns), i.unique});
    }

    QSet<QString> tables;
    for (const QVariantList& r : objects) {
        const QString type = r.value(0).toString();
        const QString name = r.value(1).toString();
        const QString table = lower(r.value(2).toString());
        if (type == QLatin1String("trigger")) return refuse(QStringLiteral("含有本系統沒有的觸發程序 %1").arg(name));
        if (type == QLatin1String("view")) return refuse(QStringLiteral("含有本系統沒有的檢視 %1").arg(name));
        if (type == QLatin1String("table")) {
            // The engine's own tables (the counters of AUTOINCREMENT keys, statistics) belong to any database.
            if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) continue;
            if (!find_table(name)) return refuse(QStringLiteral("含有本系統沒有的資料表 %1").arg(name));
            tables.insert(lower(name));
            continue;
        }
        if (type != QLatin1String("index")) return refuse(QStringLiteral("含有本系統沒有的物件 %1").arg(name));
        // An index is the model's when it has the model's name, table, columns and kind, and covers every row.
        const QStringList columns = index_columns(c, name, &o);
        if (!o) return refuse(QStringLiteral("資料庫損壞:%1").arg(o.description));
        if (r.value(3).isNull()) {
            // Made by the table's own key: only the model's key may make one.
            if (!primary_keys.contains(table) || primary_keys.value(table) != columns)
                return refuse(QStringLiteral("含有本系統沒有的索引 %1").arg(name));
            continue;
        }
        const QList<QVariantList> kind =
            select_rows(c, QStringLiteral("SELECT \"unique\", partial FROM pragma_index_list(?) WHERE name = ?"),
                        {r.value(2), name}, nullptr, &o);
        const auto it = model_indexes.constFind(lower(name));
        if (!o || kind.size() != 1 || kind[0].value(1).toInt() != 0 || it == model_indexes.constEnd() ||
            !(*it == IndexShape{table, columns, kind[0].value(0).toInt() != 0}))
            return refuse(QStringLiteral("含有本系統沒有的索引 %1").arg(name));
    }

    // Every column of every table in one read.
    QSet<QString> columns;
    for (const QVariantList& r :
         select_rows(c,
                     QStringLiteral("SELECT m.name, p.name FROM sqlite_schema AS m, pragma_table_info(m.name) AS p "
                                    "WHERE m.type = 'table'"),
                     {}, nullptr, &o))
        columns.insert(lower(r.value(0).toString()) + u'.' + lower(r.value(1).toString()));
    if (!o) return refuse(QStringLiteral("資料庫損壞:%1").arg(o.description));
    for (const Table& t : schema()) {
        if (!tables.contains(lower(t.name))) return refuse(QStringLiteral("缺少資料表 %1").arg(t.name));
        for (const Column& col : t.columns)
            if (!columns.contains(lower(t.name) + u'.' + lower(col.name)))
                return refuse(QStringLiteral("缺少欄位 %1.%2").arg(t.name, col.name));
    }

    const QList<QVariantList> versions = select_rows(c, QStringLiteral("SELECT VersionNum FROM KIV99_Version"), {}, nullptr, &o);
    if (!o) return refuse(QStringLiteral("版本資料無法讀取:%1").arg(o.description));
    if (versions.size() != 1 || text(versions[0].value(0)) != version) {
        QStringList found;
        for (const QVariantList& r : versions) found << text(r.value(0));
        return refuse(QStringLiteral("資料庫版本不符:%1,應為 %2")
                          .arg(found.isEmpty() ? QStringLiteral("無版本資料") : found.join(QStringLiteral(", ")), version));
    }
    return {};
}

}  // namespace kiv::db
