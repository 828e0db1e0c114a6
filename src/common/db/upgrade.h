#pragma once
// The upgrade steps that bring an older database (and the template KIV_B.mdb)
// up to the columns, sizes and reference rows the programs rely on. Each step
// probes first and changes only what is missing, so running the steps twice
// gives the schema of once. Columns are added as the schema model defines them;
// a text is widened only when its enforced size grows (the table is then rebuilt).
// No step shows anything: a failure comes back as an outcome.

#include "db/database.h"
#include "db/read.h"

#include <QString>

namespace kiv::db::upgrade {

// Columns of `table` in the file, or a failure when the table is not there.
Read<int> column_count(Connection& c, const QString& table);
// Adds the model's column to the table; a column already there is a failure, as ALTER TABLE has it.
Outcome add_column(Connection& c, const QString& table, const QString& column);
// Drops a column; a column that is not there is a failure.
Outcome drop_column(Connection& c, const QString& table, const QString& column);
// Creates the model's table; a table already there is a failure.
Outcome create_table(Connection& c, const QString& table);
// Whether the file's table has the column (false also when the table is missing).
Check has_column(Connection& c, const QString& table, const QString& column);
// Adds the model's column when the table lacks it.
Outcome ensure_column(Connection& c, const QString& table, const QString& column);
// The enforced size of a text column (0: none enforced), or a failure when the column is not there.
Read<int> text_size(Connection& c, const QString& table, const QString& column);
// Widens a text column to `size` characters when its enforced size is smaller.
Outcome widen_column(Connection& c, const QString& table, const QString& column, int size);

// The steps, each on one database.
Outcome update_autonum(Connection& c);
Outcome update_onethird(Connection& c);
Outcome checkKIV2_field1(Connection& c);
Outcome checkKIV2_field2(Connection& c);
// The agency steps convert the fee snapshot of the rows only when they have just added the
// column, that is for rows stored under the older tier scheme; no row is converted twice.
Outcome checkKIV10_field1(Connection& c);
Outcome checkKIV10_field2(Connection& c);
Outcome add_SIDChgNote(Connection& c);
Outcome update_barcode(Connection& c);
Outcome update_grade(Connection& c);
Outcome update_kiv2800_second(Connection& c);

// The ten steps in their order on `target`; the five that work on both files run on
// `templ` too when given. Each database's changes are one transaction.
Outcome run_steps(Connection& target, Connection* templ);

}  // namespace kiv::db::upgrade
