#pragma once
// User accounts of KIV1_userid: the id list, the checks of what was typed, and
// the writes of an add, a password change and a delete.

#include "app/accounts.h"
#include "db/database.h"
#include "db/guarded.h"
#include "db/read.h"

#include <QString>
#include <QStringList>

namespace kiv::p6500 {

// The ids the id box offers: every account for a supervisor, the own one for a clerk.
db::Read<QStringList> user_ids(db::Connection& c, bool clerk, const QString& own_id);

// What the form holds when it is confirmed (texts already trimmed).
struct Entry {
    QString id, password, confirmation;
    bool strict = true;       // "嚴謹"
    bool supervisor = false;  // "主管"
};

// The first rule an entry breaks and the field to go to; an empty message when it passes.
struct Check {
    enum Field { None, Id, Password, Confirmation };
    QString message;
    Field focus = None;
    bool passes() const { return message.isEmpty(); }
};
// `default_account`: the signed-in user is the special account of the settings,
// which may only add supervisors.
Check check_Text(const Entry& e, bool default_account);

// The row an entry writes: setype and limits as stored ("1"/"2"), the change time given.
app::Account account_of(const Entry& e, const QDateTime& now);

db::Outcome insert_account(db::Connection& c, const app::Account& a, const QString& stored_password);
// Sets the password over `read_password`, the one the window read (as the
// system reads it: Null as "", trimmed), counted: another program's password
// change (or delete) since refuses it, the account named, and writes nothing.
db::Guarded change_password(db::Connection& c, const QString& id, const QString& read_password, const QString& stored_password,
                            const QDateTime& when);
db::Outcome delete_account(db::Connection& c, const QString& id);

}  // namespace kiv::p6500
