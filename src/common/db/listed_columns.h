#pragma once
// The column table of a query that a grid lists: each column once, with the
// expression the SELECT reads it by, the name the grid knows it by and how the
// grid shows it. The select list, the grid's columns and the indexes the saves
// read are all taken from one table, so they cannot drift apart.

#include <QString>
#include <QStringList>
#include <span>

namespace kiv::db {

struct ListedColumn {
    int id;                        // the column's index, as the program's enum names it
    const char* name;              // the grid's name of the column
    const char* select;            // UTF-8; "%1", "%2" stand for expressions the query gives
    const char* header = nullptr;  // UTF-8; none: held beside the shown columns, not shown
    int width = 0;                 // twips, of a shown column
    bool hidden = false;           // held out of sight though it has a header and width
};

// The grid shows the column: it has a header and is not hidden.
constexpr bool shown(const ListedColumn& c) { return c.header && !c.hidden; }

// Every column sits at its own id, so an enum and its table cannot go out of step;
// a table that carries on another one's row starts at that one's column count.
constexpr bool in_order(std::span<const ListedColumn> table, int first = 0) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].id != first + int(i)) return false;
    return true;
}

// Shown columns come first: the grid shows them in the table's order and holds the rest.
constexpr bool shown_first(std::span<const ListedColumn> table) {
    bool held = false;
    for (const ListedColumn& c : table) {
        if (shown(c) && held) return false;
        held = held || !shown(c);
    }
    return true;
}

// A grid's table: one entry for each of the enum's `count` columns, at its own id,
// the shown ones first. A column added to the enum alone fails it.
constexpr bool table_of_enum(std::span<const ListedColumn> table, std::size_t count) {
    return table.size() == count && in_order(table) && shown_first(table);
}

// "a, b, c": the table's select expressions, their place markers left for the query's own.
inline QString select_list(std::span<const ListedColumn> table, const QString& separator = QStringLiteral(", ")) {
    QStringList list;
    for (const ListedColumn& c : table) list << QString::fromUtf8(c.select);
    return list.join(separator);
}

// The grid's names of the table's columns, in its order.
inline QStringList listed_names(std::span<const ListedColumn> table) {
    QStringList names;
    for (const ListedColumn& c : table) names << QLatin1String(c.name);
    return names;
}

}  // namespace kiv::db
