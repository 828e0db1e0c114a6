#pragma once
// What a fee listing's grid hands its save when every listed amount changed:
// the edits of the amount column by the item row's key, over the amounts as
// listed, which the save's write carries in its conditions.
#include "collection/item_listing.h"
#include "db/listed_edits.h"

#include <QList>
#include <QVariantList>

namespace kiv::bench {

inline db::ListedEdits every_amount_changed(const QList<QVariantList>& rows, int delta) {
    const db::ListedColumn& amount = collection::kListingTable[collection::kItemAmt];
    const db::ListedColumn& key = collection::kListingTable[collection::kRowKey];
    db::ListedEdits e;
    e.columns = {QLatin1String(amount.name)};
    e.key_column = QLatin1String(key.name);
    e.updated.reserve(rows.size());
    for (const QVariantList& v : rows) {
        const QVariant listed = v[collection::kItemAmt];
        e.updated.append({v[collection::kRowKey], {listed}, {db::number(listed) + delta}});
    }
    return e;
}

}  // namespace kiv::bench
