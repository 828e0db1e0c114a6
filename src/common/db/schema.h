#pragma once
// The one description of every table of KIV.mdb. It creates new databases and
// the empty template KIV_B.mdb, and answers the restore's and the upgrade's
// questions about tables and columns.
//
// Storage conventions kept from the old engine: text compares without regard
// to case and is refused when longer than its size; yes/no is 0 or 1; dates
// are ISO text ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"); amounts are integers, but
// a received amount (Currency) keeps its hundredths.

#include "db/database.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kiv::db {

// The schema version this release writes into KIV99_Version.
inline constexpr const char* current_version = "3.72";

enum class Type {
    Text,      // text of at most `size` characters
    Memo,      // text without limit
    Long,      // 32-bit whole number
    Double,    // floating number
    Currency,  // yuan with hundredths: a whole amount stored as an integer, any other as a decimal
               // (declared INTEGER, whose affinity keeps a decimal as it is: no table is rebuilt)
    YesNo,     // 0 or 1, never null
    Date,      // "yyyy-MM-dd"
    DateTime,  // "yyyy-MM-dd HH:mm:ss"
    Counter,   // number given by the database on insert (the table's key)
};

struct Column {
    QString name;
    Type type = Type::Long;
    int size = 0;         // Text only
    QString default_sql;  // SQL literal, empty: none (null)
    bool not_null = false;

    // "Name TEXT COLLATE NOCASE CHECK(...)": the definition in CREATE TABLE and ADD COLUMN.
    QString definition() const;
};

struct Index {
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    std::vector<Column> columns;
    QStringList primary_key;
    std::vector<Index> indexes;

    const Column* column(const QString& name) const;  // without regard to case
    QStringList column_names() const;
    QString create_sql() const;
    QStringList index_sql() const;
};

// Every table of the current release, in creation order.
const std::vector<Table>& schema();
// The table of that name (without regard to case), or nullptr.
const Table* find_table(const QString& name);
// The columns the current release gives a table, in order; empty for an unknown table.
QStringList column_names(const QString& table);
// "ALTER TABLE t ADD COLUMN ..." for a column of the model (empty when unknown).
QString add_column_sql(const QString& table, const QString& column);

// The field a text column holds, as the windows name it ("StdName": "學生姓名");
// empty for a column no caption is given.
QString column_caption(const QString& column);

// A row that names another row: `columns` of `table` hold the key `keys` of
// `names` (in the same order). The engine enforces none of it; every write
// of such a row does, in its own statement or transaction, so nothing stored
// names a row deleted meanwhile. `live`: the named student is not deleted
// (DelMark = 0) either.
struct Reference {
    QString table;
    QStringList columns;
    QString names;
    QStringList keys;
    bool live = false;
};
// Every reference between the stored tables; of the work tables and logs only
// 6700's staging names a row (its student).
const std::vector<Reference>& references();

// The columns a table has in an actual database file (PRAGMA table_info), in order;
// empty when the table does not exist. `out` tells whether the catalogue was read.
QStringList existing_columns(Connection& c, const QString& table, Outcome& out);
bool table_exists(Connection& c, const QString& table, Outcome& out);

// Creates a database file at `path` with every table, the version row and the
// reference rows. Refuses to overwrite an existing file. On failure nothing is left at
// `path`, and the outcome's description says why.
[[nodiscard]] Outcome create_database(const QString& path);

// Writes the version row and the reference rows the current release relies on,
// each only when missing (the grade rows 1 to 15, the convenience-store row).
[[nodiscard]] Outcome write_reference_rows(Connection& c);

}  // namespace kiv::db
