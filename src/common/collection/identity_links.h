#pragma once
// A student's link to an identity code (KIV14_StuStas). Nothing in the file ties
// the link to either row, so it is added only while both stand.

#include "db/database.h"

#include <QVariant>

namespace kiv::collection {

class IdentityLinks {
public:
    explicit IdentityLinks(db::Connection& c);
    // Adds the link in one statement while the student is there and not deleted,
    // the code exists and the link is not there yet; the outcome's rows_affected
    // is 0 when any of that no longer holds, and nothing is written.
    db::Outcome add(const QVariant& std_id, qint64 sts_id);

private:
    db::Statement add_;
};

}  // namespace kiv::collection
