#pragma once
// Another program holding KIV.mdb while a test works: a writer lets no one begin
// a transaction, a reader lets one begin but not commit, an exclusive holder lets
// no one read. Connections opened while it lives wait only briefly for it.

#include "db/database.h"
#include "support/reads.h"

namespace kiv::test {

class HeldFile {
public:
    enum class By { Writer, Reader, Exclusive };
    explicit HeldFile(By by) {
        db::testing::set_busy_timeout(50);
        // A hold that did not take fails the test: what it shows would be no held file.
        if (by == By::Exclusive) {
            test::exec(c_, QStringLiteral("BEGIN EXCLUSIVE"));
        } else if (by == By::Writer) {
            test::exec(c_, QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            test::exec(c_, QStringLiteral("BEGIN"));
            test::scalar(c_, QStringLiteral("SELECT count(*) FROM sqlite_schema"));  // takes the shared lock
        }
    }
    ~HeldFile() {
        // The connection closes next and lets the file go whatever the rollback answers.
        static_cast<void>(db::exec(c_, QStringLiteral("ROLLBACK")));
        db::testing::set_busy_timeout(5000);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    db::Connection c_;
};

}  // namespace kiv::test
