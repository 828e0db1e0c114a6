#include "kiv1300_core.h"

#include "app/sql_messages.h"
#include "db/guarded.h"

namespace kiv::p1300 {

namespace {

Rows rows(db::Connection& c, const QString& sql) {
    db::Outcome o;
    QList<QVariantList> r = db::select_rows(c, sql, {}, o);
    if (!o) return Rows::failed(o);
    return r;
}

// The small tables first: an item found there never reads the payment items,
// which grow with every collection kept.
const QString kGroupInUse = QStringLiteral(
    "exists (select 1 from KIV13_ClsGrpItem a where a.GrpID = KIV6_Group.GrpID) "
    "or exists (select 1 from KIV10_Agency g where g.GrpID = KIV6_Group.GrpID)");
const QString kItemInUse = QStringLiteral(
    "exists (select 1 from KIV13_ClsGrpItem a where a.ItemID = KIV4_Item.ItemID) "
    "or exists (select 1 from KIV5_StsItem s where s.ItemID = KIV4_Item.ItemID) "
    "or exists (select 1 from KIV9_PayItem p where p.ItemID = KIV4_Item.ItemID)");

}  // namespace

Rows read_groups(db::Connection& c) { return rows(c, QStringLiteral("select GrpID,GrpName,Can_del from KIV6_Group order by 1")); }

Rows read_items(db::Connection& c) { return rows(c, QStringLiteral("select ItemID,ItemName,Can_del from KIV4_Item order by 1")); }

Rows groups_in_use(db::Connection& c) {
    return rows(c, QStringLiteral("select GrpID from KIV6_Group where ") + kGroupInUse + QStringLiteral(" order by 1"));
}

Rows items_in_use(db::Connection& c) {
    return rows(c, QStringLiteral("select ItemID from KIV4_Item where ") + kItemInUse + QStringLiteral(" order by 1"));
}

db::Guarded save_codes(db::Connection& c, const QString& table, const db::ListedEdits& edits) {
    const bool groups = table.compare(QStringLiteral("KIV6_Group"), Qt::CaseInsensitive) == 0;
    db::Guarded w;
    const db::Outcome o = db::in_transaction(c, [&] {
        w = db::write_listed_marked(c, groups ? QStringLiteral("KIV6_Group") : QStringLiteral("KIV4_Item"), edits,
                                    QStringLiteral("Can_del"), groups ? kGroupInUse : kItemInUse);
        if (!w) return w.failed() ? w.outcome : db::roll_back();
        // A group's item list does not make a code in use, so a code deleted or
        // re-coded leaves its list rows: they go with it, or the next item or group
        // given the code would be in those lists at once.
        return db::exec(c, groups ? QStringLiteral("delete from KIV16_Group_Item where not exists "
                                                   "(select 1 from KIV6_Group g where g.GrpID = KIV16_Group_Item.GrpID)")
                                  : QStringLiteral("delete from KIV16_Group_Item where not exists "
                                                   "(select 1 from KIV4_Item i where i.ItemID = KIV16_Group_Item.ItemID)"));
    });
    if (w && !o) return db::Guarded::failed(o);
    return w;
}

Tables read_tables(db::Connection& c) {
    Tables t;
    // A table is shown with the codes it has in use or not at all: an unmarked
    // row could be deleted.
    const auto read = [&c](Rows table, Rows (*in_use)(db::Connection&), QList<QVariantList>& shown, QList<QVariantList>& used,
                           db::Outcome& outcome) {
        if (!table) return void(outcome = table.outcome());
        Rows u = in_use(c);
        if (!u) return void(outcome = u.outcome());
        shown = std::move(table).value();
        used = std::move(u).value();
    };
    read(read_groups(c), groups_in_use, t.groups, t.groups_used, t.groups_read);
    read(read_items(c), items_in_use, t.items, t.items_used, t.items_read);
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
