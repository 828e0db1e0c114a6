#include "collection/pay_item_amounts.h"

namespace kiv::collection {

db::Guarded write_item_amounts(db::Connection& c, const db::ListedEdits& edits) {
    const db::Guarded w = db::write_listed(c, QStringLiteral("KIV9_PayItem"), edits);
    // An item row is known to the clerk by its payment, which the payments' own
    // refusal names; its rowid would tell nothing.
    return w.refused() ? db::Guarded::refused({}) : w;
}

}  // namespace kiv::collection
