#pragma once
// Accounts of KIV1_userid and the signed-in user for tests.

#include "app/passwords.h"
#include "app/session.h"
#include "db/database.h"
#include "support/reads.h"
#include "support/seed.h"

#include <QDateTime>
#include <QVariant>

namespace kiv::test {

struct UserSeed {
    QString id;
    QString password;  // as typed; stored as its hash unless `plain`
    QString setype = QStringLiteral("2");
    QString limits = QStringLiteral("2");
    QVariant changed = QDateTime::currentDateTime();
    bool plain = false;  // a row carried over from old data
};

inline void seed_user(const UserSeed& u) {
    seed_row(QStringLiteral("KIV1_userid"), {{QStringLiteral("Userid"), u.id},
                                             {QStringLiteral("Passwd"), u.plain ? u.password : app::hash_password(u.password)},
                                             {QStringLiteral("Setype"), u.setype},
                                             {QStringLiteral("Limits"), u.limits},
                                             {QStringLiteral("ChgTime"), u.changed}});
}

// The stored row of an id; empty when there is none.
inline QVariantMap user_row(const QString& id) {
    db::Connection c;
    const auto rows = test::select(c, QStringLiteral("SELECT * FROM KIV1_userid WHERE Userid = ?"), {id});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// The user a program takes from its command line.
inline void sign_in(const QString& id, const QString& password, const QString& rights) {
    app::Session& s = app::session();
    s.user_id = id;
    s.password = password;
    s.rights = rights;
}

inline QString stored_password(const QString& id) { return user_row(id).value(QStringLiteral("Passwd")).toString(); }

}  // namespace kiv::test
