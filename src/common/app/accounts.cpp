#include "app/accounts.h"

#include "app/passwords.h"
#include "app/settings.h"
#include "db/database.h"

namespace kiv::app {
namespace {

// The engine may hand back a date, a date and time, or the text they were stored as.
QDateTime change_time(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString text = v.toString().trimmed();
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid()) t = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return t;
}

}  // namespace

db::Read<std::optional<Account>> read_account(const QString& id) {
    db::Connection c;
    if (!c.is_open()) return db::Read<std::optional<Account>>::failed(db::open_failure(c));
    return read_account(c, id);
}

db::Read<std::optional<Account>> read_account(db::Connection& c, const QString& id) {
    db::Outcome o;
    const auto rows = db::select(
        c, QStringLiteral("SELECT Userid, Passwd, Setype, Limits, ChgTime FROM KIV1_userid WHERE Userid = ?"), {id}, o);
    if (!o.ok) return db::Read<std::optional<Account>>::failed(o);
    if (rows.isEmpty()) return std::optional<Account>();
    const QVariantMap& r = rows.first();
    Account a;
    a.userid = db::text(r.value(QStringLiteral("Userid")));
    a.passwd = db::text(r.value(QStringLiteral("Passwd")));
    a.setype = db::text(r.value(QStringLiteral("Setype")));
    a.limits = db::text(r.value(QStringLiteral("Limits")));
    a.chg_time = change_time(r.value(QStringLiteral("ChgTime")));
    return std::optional<Account>(a);
}

db::Check users_present() {
    db::Connection c;
    if (!c.is_open()) return db::Check::failed(db::open_failure(c));
    return users_present(c);
}

db::Check users_present(db::Connection& c) {
    db::Outcome o;
    // Counted on the rows themselves, not an index: a damaged user table shows here, where
    // the set-up account asks, and not only at the login of the user whose row is hit.
    const QVariant n = db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM KIV1_userid NOT INDEXED"), {}, o);
    if (!o.ok) return db::Check::failed(o);
    return db::number(n) != 0;
}

bool is_bootstrap_account(const QString& id, const QString& password) {
    const Settings cfg = settings();
    return id == cfg.bootstrap_id && password == cfg.bootstrap_password;
}

bool password_due(const Account& account, const QDate& today) {
    if (account.setype != QLatin1String("2")) return false;
    if (!account.chg_time.isValid()) return true;
    // QDate::addMonths falls back to the month's last day, as the rule wants.
    return account.chg_time.date() <= today.addMonths(-1);
}

void upgrade_plain_password(const Account& account, const QString& typed) {
    if (is_password_hash(account.passwd)) return;
    const QString hash = hash_password(typed);
    if (hash.isEmpty()) return;
    db::Connection c;
    if (!c.is_open()) return;
    // A failure leaves the plain form, which still signs in; the next login tries again. Only the
    // plain password the sign-in read is replaced: one another window set since stays.
    static_cast<void>(db::exec(c, QStringLiteral("UPDATE KIV1_userid SET Passwd = ? WHERE Userid = ? AND Passwd IS ?"),
                               {hash, account.userid, account.passwd}));
}

bool check_Eng_NUM(const QString& text) {
    bool digit = false, capital = false;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = true;
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) capital = true;
    }
    return digit && capital;
}

bool check_word_same(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c != text.front()) return false;
    return true;
}

}  // namespace kiv::app
