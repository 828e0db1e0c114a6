/*
 * Holds the rules and SQL of account maintenance apart from the window, working only on the values
 * and connection passed in. check_Text judges an entry, account_of turns an accepted one into a
 * row, and the remaining functions each run one statement on the table. They report failures
 * through their return values and show nothing.
 */
#include "kiv6500_core.h"

namespace kiv::p6500 {

// A clerk's query is limited in SQL, so other ids never reach his window. If his own row is gone,
// the list is empty without being a failure.
db::Read<QStringList> user_ids(db::Connection& c, bool clerk, const QString& own_id) {
    db::Outcome out;
    const auto rows =
        clerk ? db::select(c, QStringLiteral("SELECT Userid FROM KIV1_userid WHERE Userid = ? ORDER BY Userid"), {own_id}, out)
              : db::select(c, QStringLiteral("SELECT Userid FROM KIV1_userid ORDER BY Userid"), {}, out);
    if (!out) return db::Read<QStringList>::failed(out);
    QStringList ids;
    for (const QVariantMap& r : rows) ids << db::text(r.value(QStringLiteral("Userid")));
    return ids;
}

// The first broken rule wins, so the order decides which message appears: an empty confirmation is
// reported as such before it can count as unequal to the password.
Check check_Text(const Entry& e, bool default_account) {
    if (e.id.isEmpty()) return {QStringLiteral("使 用 者 代 號 不 可 為 空 白"), Check::Id};
    if (e.password.isEmpty()) return {QStringLiteral("使 用 者 密 碼 不 可 為 空 白"), Check::Password};
    // No field is named here, so focus stays None and the form leaves the cursor where it is.
    if (app::is_bootstrap_account(e.id, e.password)) return {QStringLiteral("使 用 者 代 號 不 可 為 此 代 號")};
    if (e.confirmation.isEmpty()) return {QStringLiteral("密 碼 確 認 不 可 為 空 白"), Check::Confirmation};
    if (e.confirmation != e.password) return {QStringLiteral("密 碼 與 密 碼 確 認 必 須 相 等"), Check::Confirmation};
    // Only strict entries meet the length and variety rules. Id "AB12" is accepted when loose, but
    // stops at the size test when strict, since 4 is not 6.
    if (e.strict) {
        if (e.id.size() != 6) return {QStringLiteral("使 用 者 代 碼 必 須 為 6 個 字"), Check::Id};
        if (!app::check_Eng_NUM(e.id)) return {QStringLiteral("使 用 者 代 碼 必 須 英 數 字 夾 雜"), Check::Id};
        if (e.password.size() != 6) return {QStringLiteral("密 碼 必 須 為 6 個 字"), Check::Password};
        if (app::check_word_same(e.password)) return {QStringLiteral("密 碼 6 個 字 不 能 相 同"), Check::Password};
    }
    if (default_account && !e.supervisor) return {QStringLiteral("使 用 預 設 帳 號 新 增 必 須 權 限 是 主 管"), Check::Id};
    return {};
}

app::Account account_of(const Entry& e, const QDateTime& now) {
    app::Account a;
    // This is still the password as typed. The writes take the hash as a separate argument, so
    // this field must not be bound to the statement.
    a.userid = e.id;
    a.passwd = e.password;
    a.setype = e.strict ? QStringLiteral("2") : QStringLiteral("1");
    a.limits = e.supervisor ? QStringLiteral("1") : QStringLiteral("2");
    a.chg_time = now;
    return a;
}

db::Outcome insert_account(db::Connection& c, const app::Account& a, const QString& stored_password) {
    return db::exec(c, QStringLiteral("INSERT INTO KIV1_userid (Userid, Passwd, Setype, Limits, ChgTime) VALUES (?, ?, ?, ?, ?)"),
                    {a.userid, stored_password, a.setype, a.limits, a.chg_time});
}

db::Guarded change_password(db::Connection& c, const QString& id, const QString& read_password, const QString& stored_password,
                            const QDateTime& when) {
    // The old password is part of the condition, so test and write are one statement and no other
    // program can slip in between. A Null password reads as '' and thus matches an empty
    // read_password.
    const db::Outcome o = db::exec(
        c, QStringLiteral("UPDATE KIV1_userid SET Passwd = ?, ChgTime = ? WHERE Userid = ? AND trim(coalesce(Passwd, '')) = ?"),
        {stored_password, when, id, read_password});
    if (!o) return db::Guarded::failed(o);
    // No row matching is not an SQL error, so the count alone shows that the password changed or
    // the account vanished since the read.
    if (o.rows_affected != 1) return db::Guarded::refused({id + QStringLiteral(" 密碼")});
    return db::Guarded::written(1);
}

// Deleting an id without a row is no SQL error either; the form looks the account up beforehand to
// report that.
db::Outcome delete_account(db::Connection& c, const QString& id) {
    return db::exec(c, QStringLiteral("DELETE FROM KIV1_userid WHERE Userid = ?"), {id});
}

}  // namespace kiv::p6500
