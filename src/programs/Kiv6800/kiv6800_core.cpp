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

// The error box with the database's description alone, as the program tells it.
app::Ending failed(const db::Outcome& out) {
    app::Ending e = app::Ending::refusal(app::outcome_words(out), app::Ending::Box::Critical);
    e.number = out.number;
    return e;
}

}  // namespace

QString group_list_sql(bool one_date) {
    return collection::collection_groups_sql(one_date ? QStringLiteral("p.TranDay = ?") : QString());
}

app::Ending check_unlock(const Choice& choice) {
    db::Connection c;
    db::Outcome out;
    const qint64 written = db::number(db::scalar(c, kWrittenOffCount, params(choice), out));
    if (!out) return failed(out);
    if (written > 0) return app::Ending::refusal(kWrittenOff);
    const qint64 locked = db::number(db::scalar(c, kLockedCount, params(choice), out));
    if (!out) return failed(out);
    if (locked < 1) return app::Ending::refusal(kNotLocked);
    return app::Ending::silent();
}

Unlocked unlock(const Choice& choice) {
    db::Connection c;
    Unlocked result;
    const db::Outcome out = db::in_transaction(c, [&] {
        db::Outcome o;
        // A row written off since the check keeps the whole collection locked.
        if (db::number(db::scalar(c, kWrittenOffCount, params(choice), o)) > 0) {
            o.ok = false;
            o.description = kWrittenOff;
            return o;
        }
        if (!o) return o;
        o = db::exec(c, kUnlock, params(choice));
        result.rows = o.rows_affected;
        return o;
    });
    if (out.ok)
        result.ending = app::Ending::done(kDone);
    else if (out.description == kWrittenOff)
        result.ending = app::Ending::refusal(kWrittenOff);
    else
        result.ending = failed(out);
    return result;
}

}  // namespace kiv::p6800
