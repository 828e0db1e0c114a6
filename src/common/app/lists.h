#pragma once
// The rules of the windows' selection lists that cores also follow: how many
// entries a list holds, and the one-value lookup behind a list's checks.

#include <QString>
#include <QVariantList>

namespace kiv::app {

// A list indexes at most kListCapacity entries (positions 0 to 500).
inline constexpr int kListCapacity = 501;

// The one-value lookup (select_CBO): the first column of the first row of `sql` on
// the session's KIV.mdb, written as a decimal number into *lookup_value (emptied
// first). False when there is no row, the value is no number (a text, an empty
// value) or the database fails; nothing is shown.
bool select_CBO(const QString& sql, const QVariantList& params, QString* lookup_value);

}  // namespace kiv::app
