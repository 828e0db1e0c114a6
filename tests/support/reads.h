#pragma once
// A test's own reads: a read that fails fails the test, rather than passing for
// a table without rows. Its own writes likewise: one that fails fails the test,
// rather than leave the fixture short of what the test counts on.

#include "db/database.h"

#include <gtest/gtest.h>

namespace kiv::test {

inline void expect_read(const db::Outcome& o, const QString& sql) {
    EXPECT_TRUE(o.ok) << sql.toStdString() << ": " << o.description.toStdString();
}

inline QList<QVariantMap> select(db::Connection& c, const QString& sql, const QVariantList& params = {}) {
    db::Outcome o;
    QList<QVariantMap> rows = db::select(c, sql, params, o);
    expect_read(o, sql);
    return rows;
}

inline QList<QVariantList> select_rows(db::Connection& c, const QString& sql, const QVariantList& params = {},
                                       QStringList* columns = nullptr) {
    db::Outcome o;
    QList<QVariantList> rows = db::select_rows(c, sql, params, o, columns);
    expect_read(o, sql);
    return rows;
}

inline QVariant scalar(db::Connection& c, const QString& sql, const QVariantList& params = {}) {
    db::Outcome o;
    QVariant v = db::scalar(c, sql, params, o);
    expect_read(o, sql);
    return v;
}

inline void exec(db::Connection& c, const QString& sql, const QVariantList& params = {}) {
    const db::Outcome o = db::exec(c, sql, params);
    EXPECT_TRUE(o.ok) << sql.toStdString() << ": " << o.description.toStdString();
}

inline void commit(db::Transaction& t) {
    const db::Outcome o = t.commit();
    EXPECT_TRUE(o.ok) << o.description.toStdString();
}

// The outcome a call under test writes into, required to be ok once the call's
// statement is over: `load_notes(test::read_ok())`.
class ReadOk {
public:
    ReadOk() = default;
    ReadOk(const ReadOk&) = delete;
    ReadOk& operator=(const ReadOk&) = delete;
    ~ReadOk() { EXPECT_TRUE(o_.ok) << o_.description.toStdString(); }
    operator db::Outcome*() { return &o_; }
    operator db::Outcome&() { return o_; }

private:
    db::Outcome o_;
};
inline ReadOk read_ok() { return {}; }

}  // namespace kiv::test
