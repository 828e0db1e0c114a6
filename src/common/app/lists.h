#pragma once
// The rules of the windows' selection lists that cores also follow: how many
// entries a list holds, and the one-value lookup behind a list's checks.

#include "db/read.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace kiv::db {
class Connection;
}

namespace kiv::app {

// A list indexes at most kListCapacity entries (positions 0 to 500).
inline constexpr int kListCapacity = 501;

// The one-value lookup (select_CBO): the first column of the first row of `sql`
// as a decimal number; nothing when there is no row or the value is no number (a
// text, an empty value). A failed read is the read's failure, never "nothing".
db::Read<std::optional<QString>> select_CBO(db::Connection& c, const QString& sql, const QVariantList& params = {});

}  // namespace kiv::app
