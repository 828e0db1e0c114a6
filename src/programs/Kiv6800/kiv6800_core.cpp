#include "kiv6800_core.h"
#include "app/sql_messages.h"

#include "collection/lists_sql.h"

namespace kiv::p6800 {

namespace {

const QString kWrittenOffCount =
    QStringLiteral("select count(*) from KIV8_Payment where TranDay = ? and GrpID = ? and PreWay = ? and PayStas <> 0");
const QString kLockedCount = QStringLiteral(
    "select count(*) from KIV8_Payment where TranDay = ? and GrpID = ? and PreWay = ? and PayStas = 0 "
    "and lock_data = '1'");
const QString kUnlock = QStringLiteral(
    "update KIV8_Payment set lock_data = '0' where TranDay = ? and GrpID = ? and PreWay = ? and PayStas = 0 "
    "and PayAmt > 0");

QVariantList params(const Choice& c) { return {c.day, c.group, c.preway}; }

}  // namespace

QString group_list_sql(bool one_date) {
    return collection::collection_groups_sql(one_date ? QStringLiteral("p.TranDay = ?") : QString());
}

Check check_unlock(const Choice& choice) {
    db::Connection c;
    db::Outcome out;
    const qint64 written = db::number(db::scalar(c, kWrittenOffCount, params(choice), &out));
    if (!out) return {Verdict::Failed, app::outcome_words(out)};
    if (written > 0) return {Verdict::WrittenOff, kWrittenOff};
    const qint64 locked = db::number(db::scalar(c, kLockedCount, params(choice), &out));
    if (!out) return {Verdict::Failed, app::outcome_words(out)};
    if (locked < 1) return {Verdict::NotLocked, kNotLocked};
    return {};
}

Unlocked unlock(const Choice& choice) {
    db::Connection c;
    Unlocked result;
    const db::Outcome out = db::in_transaction(c, [&] {
        db::Outcome o;
        // A row written off since the check keeps the whole collection locked.
        if (db::number(db::scalar(c, kWrittenOffCount, params(choice), &o)) > 0) {
            o.ok = false;
            o.description = kWrittenOff;
            return o;
        }
        if (!o) return o;
        o = db::exec(c, kUnlock, params(choice));
        result.rows = o.rows_affected;
        return o;
    });
    result.ok = out.ok;
    if (!out.ok) result.message = app::outcome_words(out);
    return result;
}

}  // namespace kiv::p6800
