#pragma once
// Another program holding KIV.mdb while a test works: a writer lets no one begin
// a transaction, a reader lets one begin but not commit. Connections opened while
// it lives wait only briefly for it.

#include "db/database.h"

namespace kiv::test {

class HeldFile {
public:
    enum class By { Writer, Reader };
    explicit HeldFile(By by) {
        db::testing::set_busy_timeout(50);
        if (by == By::Writer) {
            db::exec(c_, QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            db::exec(c_, QStringLiteral("BEGIN"));
            db::scalar(c_, QStringLiteral("SELECT count(*) FROM sqlite_schema"));  // takes the shared lock
        }
    }
    ~HeldFile() {
        db::exec(c_, QStringLiteral("ROLLBACK"));
        db::testing::set_busy_timeout(5000);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    db::Connection c_;
};

}  // namespace kiv::test
