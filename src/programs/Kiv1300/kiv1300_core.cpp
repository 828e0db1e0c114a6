#include "kiv1300_core.h"

#include "app/sql_messages.h"

namespace kiv::p1300 {

QList<QVariantList> read_groups(db::Connection& c, db::Outcome* out) {
    return db::select_rows(c, QStringLiteral("select GrpID,GrpName,Can_del from KIV6_Group order by 1"), {}, *out);
}

QList<QVariantList> read_items(db::Connection& c, db::Outcome* out) {
    return db::select_rows(c, QStringLiteral("select ItemID,ItemName,Can_del from KIV4_Item order by 1"), {}, *out);
}

QList<QVariantList> groups_in_use(db::Connection& c, db::Outcome& out) {
    return db::select_rows(
        c, QStringLiteral("select GrpID from KIV13_ClsGrpItem union select GrpID from KIV10_Agency order by 1"), {}, out);
}

QList<QVariantList> items_in_use(db::Connection& c, db::Outcome& out) {
    // Asked item by item, the small tables first: an item found there never
    // reads the payment items, which grow with every collection kept.
    return db::select_rows(c,
                           QStringLiteral("select ItemID from KIV4_Item i where "
                                          "exists (select 1 from KIV13_ClsGrpItem a where a.ItemID = i.ItemID) "
                                          "or exists (select 1 from KIV5_StsItem s where s.ItemID = i.ItemID) "
                                          "or exists (select 1 from KIV9_PayItem p where p.ItemID = i.ItemID) order by 1"),
                           {}, out);
}

Tables read_tables(db::Connection& c) {
    Tables t;
    t.groups = read_groups(c, &t.groups_read);
    t.items = read_items(c, &t.items_read);
    // A row whose use could not be read is not shown: unmarked, it could be deleted.
    if (t.groups_read) t.groups_used = groups_in_use(c, t.groups_read);
    if (t.items_read) t.items_used = items_in_use(c, t.items_read);
    if (!t.groups_read) t.groups.clear();
    if (!t.items_read) t.items.clear();
    return t;
}

RowCheck check_row(const QString& code, const QString& name) {
    if (code.isEmpty() && name.isEmpty()) return RowCheck::Blank;
    if (code.isEmpty()) return RowCheck::NoCode;
    if (name.isEmpty()) return RowCheck::NoName;
    return RowCheck::Fine;
}

QString save_failure_text(const db::Outcome& o) {
    return o.kind == db::ErrorKind::Duplicate ? QStringLiteral("更 新 重 覆") : app::outcome_text(o);
}

}  // namespace kiv::p1300
