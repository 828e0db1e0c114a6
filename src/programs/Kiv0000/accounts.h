#pragma once
// Reading an account of KIV1_userid at login and re-entry, and the password-age rule.

#include <QDate>
#include <QString>
#include <QVariant>

namespace kiv::launcher {

struct Account {
    QString userid;
    QString passwd;   // stored form: hash, or a plain password carried over from old data
    QString setype;   // "1" loose, "2" strict
    QString limits;   // "1" supervisor, "2" clerk
    QString chg_time; // "yyyy/MM/dd", empty when the column is empty
};

// Kiv0000select_sql: the row of one id; false when there is none or the read fails.
bool read_account(const QString& id, Account* out);

// Kiv0001select_sql: false only when the rows were counted and there are none.
bool users_present();

// A strict account whose password was set one calendar month ago or earlier, or
// never, must set a new one. Other rules are never due.
bool password_due(const Account& account, const QDate& today);

// A row still holding a plain password gets the hash form of `typed`.
void upgrade_plain_password(const Account& account, const QString& typed);

}  // namespace kiv::launcher
