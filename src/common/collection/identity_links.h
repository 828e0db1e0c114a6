#pragma once
// A student's link to an identity code (KIV14_StuStas). Nothing in the file ties
// the link to either row, so it is added only while both stand.

#include "db/database.h"
#include "db/read.h"

#include <QStringList>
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

// Why an add wrote nothing, read in the add's transaction: what of its rows is
// gone, as a refusal names it beside the student (app::gone_beside): the student,
// and the code with its name as the window showed it ("身分別 2 清寒"). Empty when
// both stand (the link was there already: a change since).
db::Read<QStringList> link_gone(db::Connection& c, const QVariant& std_id, qint64 sts_id, const QString& sts_name);

// Each of `more` not yet in `into`, in order: the gone rows of a student's links, named once.
void add_gone(QStringList& into, const QStringList& more);

}  // namespace kiv::collection
