#pragma once
// The agency row of a collection (its fee snapshot) lives as long as a payment
// of the collection does.

#include "db/database.h"

#include <QDate>

namespace kiv::collection {

// Deletes the agency row of the day's group once no payment of it is left;
// on the caller's connection, inside its transaction.
db::Outcome drop_agency_without_payments(db::Connection& c, const QDate& day, qint64 group);

}  // namespace kiv::collection
