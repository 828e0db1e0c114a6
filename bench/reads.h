#pragma once
// The outcome a benchmark's read writes into: a read that fails ends the run,
// rather than timing an empty answer. `select_students({}, bench::read_ok())`.
// A fixture's write that fails ends it too, rather than timing a school left short.

#include "db/database.h"

#include <cstdio>
#include <cstdlib>

namespace kiv::bench {

class ReadOk {
public:
    ReadOk() = default;
    ReadOk(const ReadOk&) = delete;
    ReadOk& operator=(const ReadOk&) = delete;
    ~ReadOk() {
        if (o_.ok) return;
        std::fprintf(stderr, "a read failed: %s\n", qPrintable(o_.description));
        std::abort();
    }
    operator db::Outcome*() { return &o_; }
    operator db::Outcome&() { return o_; }

private:
    db::Outcome o_;
};
inline ReadOk read_ok() { return {}; }

inline void require(const db::Outcome& o, const QString& what) {
    if (o.ok) return;
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(o.description));
    std::abort();
}
inline void exec(db::Connection& c, const QString& sql, const QVariantList& params = {}) {
    require(db::exec(c, sql, params), sql);
}
inline void commit(db::Transaction& t) { require(t.commit(), QStringLiteral("COMMIT")); }

}  // namespace kiv::bench
