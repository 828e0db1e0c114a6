#pragma once
// The fee items an owner names (an identity's adjusted items, a fee group's
// items), replaced as a whole over what the lists showed.

#include "db/database.h"
#include "db/listed_edits.h"

namespace kiv::collection {

// How a refusal names an owner (its rows changed since the lists were read) and
// each row it keeps (its item or the owner deleted since).
struct OwnerNames {
    QString owner_name;
    QStringList row_names;
};

struct OwnerItems {
    QString table;         // the owner's item rows (KIV5_StsItem, KIV16_Group_Item)
    QString owner_table;   // where the owner is kept (KIV3_Status, KIV6_Group)
    QString owner_column;  // its key, in both tables
    qint64 owner = 0;
    OwnerNames names;
    QString owner_kind;  // what a refusal calls the owner gone (app::kGoneIdentity, app::kGoneGroup)
};

// The owner's rows become `rows` (each with its ItemID) while they still read as
// `listed` through `read`; a row whose item or owner was deleted since is refused,
// named with what is gone beside it ("1 學費(身分別 2 清寒 已刪除)"), and so is the
// owner whose rows changed when it is gone ("2 清寒(身分別 已刪除)").
db::Guarded replace_items(db::Connection& c, const OwnerItems& of, const QList<QVariantList>& listed,
                          const std::function<db::Read<QList<QVariantList>>(db::Connection&)>& read,
                          const QList<QVariantMap>& rows);

}  // namespace kiv::collection
