/*
 * Covers the account side of a login: fetching a row, telling whether accounts exist, judging the
 * age of a password and replacing a plain one by its hash. read_account fills the Account that
 * password_due and upgrade_plain_password work from, with the time of change already turned into
 * comparable text. Each database function opens a connection of its own, so none depends on
 * another having run first.
 */
#include "accounts.h"

#include "app/passwords.h"
#include "db/database.h"

#include <QDateTime>

namespace kiv::launcher {
namespace {

// "yyyy/MM/dd" of a stored time of change; empty when the column is empty or unreadable.
QString change_date(const QVariant& v) {
    // The column may arrive as a date-time, a date or text; of text only the first ten characters
    // count, so "2024-03-05 10:20:30" gives "2024/03/05".
    if (v.isNull()) return {};
    QDate d;
    if (v.metaType().id() == QMetaType::QDateTime) d = v.toDateTime().date();
    else if (v.metaType().id() == QMetaType::QDate) d = v.toDate();
    else d = QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

}  // namespace

bool read_account(const QString& id, Account* out) {
    db::Connection c;
    if (!c.is_open()) return false;
    db::Outcome o;
    const auto rows = db::select(c, QStringLiteral("SELECT Userid, Passwd, Setype, Limits, ChgTime FROM KIV1_userid WHERE Userid = ?"),
                                 {id}, &o);
    // `out` is written only after this point, so on false the caller's Account is unchanged.
    if (!o.ok || rows.isEmpty()) return false;
    const QVariantMap& r = rows.first();
    out->userid = db::text(r.value(QStringLiteral("Userid")));
    out->passwd = db::text(r.value(QStringLiteral("Passwd")));
    out->setype = db::text(r.value(QStringLiteral("Setype")));
    out->limits = db::text(r.value(QStringLiteral("Limits")));
    out->chg_time = change_date(r.value(QStringLiteral("ChgTime")));
    return true;
}

bool users_present() {
    db::Connection c;
    // Failures answer true, so that an unreachable database is not taken for one without accounts.
    if (!c.is_open()) return true;
    db::Outcome o;
    const QVariant n = db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM KIV1_userid"), {}, &o);
    if (!o.ok || !n.isValid()) return true;
    return db::number(n) != 0;
}

bool password_due(const Account& account, const QDate& today) {
    if (account.setype != QLatin1String("2")) return false;
    if (account.chg_time.isEmpty()) return true;
    // QDate::addMonths falls back to the month's last day, as the rule wants.
    const QString limit = today.addMonths(-1).toString(QStringLiteral("yyyy/MM/dd"));
    // Comparing text works because both sides are zero-padded with the year first. On 2024/03/31
    // the limit is "2024/02/29": a change on that day is due, one on "2024/03/01" is not.
    return account.chg_time <= limit;
}

// `typed` is not compared with the stored password here, so call this only after it has been
// accepted. ChgTime is not touched: the new form does not restart the password's age.
void upgrade_plain_password(const Account& account, const QString& typed) {
    if (app::is_password_hash(account.passwd)) return;
    const QString hash = app::hash_password(typed);
    if (hash.isEmpty()) return;
    db::Connection c;
    if (!c.is_open()) return;
    // A failure leaves the plain form; the next login tries again.
    db::exec(c, QStringLiteral("UPDATE KIV1_userid SET Passwd = ? WHERE Userid = ?"), {hash, account.userid});
}

}  // namespace kiv::launcher
