#pragma once
// The change of post-office numbers: a mapping file of old and new numbers
// applied to the students' passbook accounts, all lines or none.

#include "app/ending.h"

#include <QString>
#include <QStringList>

namespace kiv::pchgacc {

// The database of an installation folder: the folder, a separator unless it ends with one, mdb/KIV.mdb.
QString database_path_of(const QString& folder);

// The lines of a mapping file's text: each ends at CR LF or a lone CR (a lone LF
// stays in the line); the text after the last line end is a line when not empty.
QStringList mapping_lines(const QString& text);

// The whole run behind 確認: the checks of the two paths in order, then every
// line of the file in one transaction. A database that cannot be opened, is held
// by another program or fails a statement or the commit gives the error box
// with the reason (the run is undone). Written: every line was applied.
app::Ending change_office_numbers(const QString& folder, const QString& mapping_path);

}  // namespace kiv::pchgacc
