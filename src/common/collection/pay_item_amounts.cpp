#include "collection/pay_item_amounts.h"

#include "app/ending.h"

namespace kiv::collection {

db::Outcome write_item_amounts(db::Connection& c, const db::ListedEdits& edits) {
    const db::ListedWrite w = db::write_listed(c, QStringLiteral("KIV9_PayItem"), edits);
    if (w.changed.isEmpty()) return w.outcome;
    db::Outcome o;
    o.ok = false;
    o.description = app::Ending::changed_since_listed({}).text;
    return o;
}

}  // namespace kiv::collection
