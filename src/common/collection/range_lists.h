#pragma once
// The lists the statistics and listing windows fill from a range of
// collection dates: the fee groups collected in it, the debit dates of its
// payments, and the fee items and identities they offer.

#include "db/database.h"
#include "db/read.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace kiv::collection {

using IdNames = QList<QPair<QString, QString>>;  // (id, name), trimmed

// (GrpID, GrpName) of the groups with a collection on or after `from` and on
// or before `to` (each bound only when given), by GrpID; on a connection of its own.
db::Read<IdNames> groups_in_range(const std::optional<QDate>& from, const std::optional<QDate>& to);

// The earliest and latest debit date of the payments of the collections in
// the range; both null when none has one. On a connection of its own.
struct DateBounds {
    QDate earliest, latest;
};
db::Read<DateBounds> payday_bounds(const std::optional<QDate>& from, const std::optional<QDate>& to);

// (ItemID, ItemName) of the items with an amount for some grade, class and group,
// by ItemID; without `c` on a connection of its own.
db::Read<IdNames> fee_items();
db::Read<IdNames> fee_items(db::Connection& c);
// (StsID, StsName) of every identity category, in the order the table holds them.
db::Read<IdNames> identities();
db::Read<IdNames> identities(db::Connection& c);
// The same by StsID, as the listing windows offer them.
db::Read<IdNames> identities_by_id(db::Connection& c);

}  // namespace kiv::collection
