#pragma once
// Whether a database file is a sound database of this release's schema, and
// if not, why. A file that is to become KIV.mdb (a restored backup, a copy
// brought from elsewhere) is checked whole before it takes the place of the
// office's data: every page read through, the version row, every table and
// index of the model defined as the model defines it (column types, keys,
// CHECK and NOT NULL constraints, collations, defaults, index columns; the
// columns in any order, as the upgrade steps add them last), and nothing the
// model does not make (a trigger, view, table, column or index of its own
// would run or weigh on every later write of the programs).

#include "db/database.h"

#include <QString>

namespace kiv::db {

struct [[nodiscard]] DatabaseCheck {
    bool ok = true;
    QString reason;  // empty when sound; otherwise what is wrong, for the clerk
    // When the file could not be read (or its pages are damaged): the engine's result,
    // which app/sql_messages tells in the suite's words; ok otherwise.
    Outcome failure;
    explicit operator bool() const { return ok; }
};

// Reads the whole file at `path` (PRAGMA integrity_check), so it takes time in
// proportion to the file; meant for whole-file roads, not for every start (the
// start's check is frame::check_database, which reads only the catalogue).
// `version` is the version the file must carry in KIV99_Version.
DatabaseCheck check_database(const QString& path, const QString& version);

}  // namespace kiv::db
