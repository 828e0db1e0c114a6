#pragma once
// The user table KIV1_userid as the launcher and user maintenance read it: one
// account, the bootstrap account, the password rules and the password age.

#include "db/read.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace kiv::app {

struct Account {
    QString userid;
    QString passwd;      // stored form: a hash, or a plain password carried over from old data
    QString setype;      // "1" loose, "2" strict
    QString limits;      // "1" supervisor, "2" clerk
    QDateTime chg_time;  // when the password was last set; invalid when the column is empty
};

// The row of one id; nothing when there is none. A failed read says why and is never
// taken for "no such user".
db::Read<std::optional<Account>> read_account(const QString& id);
// The same on a connection already open (a start reads the user on the one it checked the file with).
db::Read<std::optional<Account>> read_account(db::Connection& c, const QString& id);

// Whether the user table holds any row.
db::Check users_present();
db::Check users_present(db::Connection& c);

// The built-in account that may add the first accounts (its id and password both match).
bool is_bootstrap_account(const QString& id, const QString& password);

// A strict account whose password was set one calendar month ago or earlier, or
// never, must set a new one. Other rules are never due.
bool password_due(const Account& account, const QDate& today);

// A row still holding a plain password gets the hash form of `typed`.
void upgrade_plain_password(const Account& account, const QString& typed);

// Strict rule: an id needs at least one digit and one capital letter A to Z.
bool check_Eng_NUM(const QString& text);
// Strict rule: a password may not be one character six times; true when it is.
bool check_word_same(const QString& text);

}  // namespace kiv::app
