#pragma once
// Program 1300's data work: reading the fee groups and the fee items with the
// codes other tables still use, the check of a row before a save, and what a
// failed save says. No widgets here.

#include "db/database.h"
#include "db/listed_edits.h"
#include "db/read.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace kiv::p1300 {

// The rows of a code table as its grid shows them: code, name, Can_del.
using Rows = db::Read<QList<QVariantList>>;
Rows read_groups(db::Connection& c);
Rows read_items(db::Connection& c);

// Codes that other tables use (one code per row): those rows keep their code.
// A group with amounts or with a collection is in use.
Rows groups_in_use(db::Connection& c);
// Of the items on record, one with amounts, with collected item rows or with identity adjustments is in use:
// deleting or re-coding it would leave those rows naming another item or none.
Rows items_in_use(db::Connection& c);

// A code table's edits written (`table` KIV6_Group or KIV4_Item): a code deleted
// or re-coded only while it is not in use as above, each row over its values as listed.
// The fee groups' item lists (KIV16_Group_Item) lose the rows of a code that is gone,
// in the same transaction.
db::Guarded save_codes(db::Connection& c, const QString& table, const db::ListedEdits& edits);

// What the window shows first, read on one connection: both tables, the outcome
// of each read (its codes in use included), and the codes in use.
struct [[nodiscard]] Tables {
    QList<QVariantList> groups, items;
    db::Outcome groups_read, items_read;
    QList<QVariantList> groups_used, items_used;
};
Tables read_tables(db::Connection& c);

// A row of a code table before a save.
enum class RowCheck {
    Fine,
    Blank,   // neither code nor name: the row is dropped
    NoCode,  // a name without a code
    NoName,  // a code without a name
};
RowCheck check_row(const QString& code, const QString& name);

// What a failed save of a code table says.
QString save_failure_text(const db::Outcome& o);

}  // namespace kiv::p1300
