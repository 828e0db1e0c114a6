#pragma once
// The edits of a grid over rows it listed, handed to the core that owns the
// table: each row as listed beside the row as it stands. The write carries the
// listed values in its conditions, so a row another window or program changed
// since the listing is found, not overwritten.

#include "db/database.h"
#include "db/guarded.h"
#include "db/read.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace kiv::db {

struct ListedEdits {
    QStringList columns;  // the written columns, in the order of every row's values
    QString key_column;   // the table's key; its listed value names the row in updates and deletions
    QString name_column;  // among the columns: names a changed row beside its key ("code name") in a refusal
    struct Row {
        QVariant key;         // as listed
        QVariantList listed;  // the written columns as listed
        QVariantList now;     // the written columns as they stand (an update)
    };
    QList<Row> deleted;
    QList<Row> updated;
    QList<QVariantList> inserted;  // the written columns of new rows
};

// Writes the edits to `table` in one transaction: deletions, updates, inserts,
// each counted. A deletion also needs `in_use` to be false (a condition on the
// row, naming the table, e.g. "exists (select 1 from T t where t.ID = KIV3_Status.ID)");
// so does an update that changes the key. Any row that no longer matches rolls
// the whole write back and is named (`name_column`) in the refusal.
Guarded write_listed(Connection& c, const QString& table, const ListedEdits& edits, const QString& in_use = {});

// write_listed for a code table whose `mark` column (Can_del) is a copy of its
// in-use mark that every window recomputes when it opens: the mark is no listed
// value, so it is in no row's condition and a mark another window stored since
// refuses nothing. A row whose only change is its mark gets it while its other
// columns stand as listed; a row changed since keeps the mark it has.
Guarded write_listed_marked(Connection& c, const QString& table, const ListedEdits& edits, const QString& mark,
                            const QString& in_use = {});

// An owner's rows (a fee group's items, an identity's adjusted items) replaced as
// a whole, over what the lists showed: the owner's rows are read again in the
// write's transaction and must be as listed; each new row goes in only while
// `insert_guard` holds (its parameters from `guard_params`).
struct OwnedRows {
    QString table;
    QString owner_column;
    QVariant owner;
    QList<QVariantList> listed;                                  // the owner's rows as listed
    std::function<Read<QList<QVariantList>>(Connection&)> read;  // the same rows, read again
    QList<QVariantMap> rows;                                     // the table's values of each row the owner keeps
    QString insert_guard;
    std::function<QVariantList(const QVariantMap& row)> guard_params;
    // How a refusal names the owner (its rows no longer as listed) and each row of
    // `rows` (its guard failed, e.g. an item deleted since).
    QString owner_name;
    QStringList row_names;
    // When set, how a refusal names the owner (`row` -1) or a row of `rows`, asked in the
    // save's transaction before it rolls back, so it can read what was deleted since.
    std::function<Read<QString>(Connection&, int row, const QString& name)> refused_name;
};
Guarded replace_owned(Connection& c, const OwnedRows& o);

}  // namespace kiv::db
