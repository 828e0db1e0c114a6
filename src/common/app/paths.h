#pragma once
// The installation root and the folders below it. File names inside the root
// are resolved without regard to case, as the system's files were named on a
// platform that ignored it.

#include "files/root.h"

#include <QString>

namespace kiv::app {

// The root of a program file's folder: the folder with its last four characters ("/exe") cut.
QString root_of_program_dir(const QString& program_dir);

// The root itself and the names below it live with the files layer (the database needs them too).
using files::database_path;  // root/mdb/KIV.mdb
using files::resolve_case_insensitive;
using files::root;
using files::root_path;
using files::set_root;
QString exe_dir();
QString rpt_dir();
QString pic_dir();
QString medi_dir();
QString exchange_dir();
QString backup_dir();
// The PDF a print without a printer proposes for a document: `name`.pdf in the rpt
// folder (separators and characters a file name cannot hold become "_").
QString rpt_pdf(const QString& name);

}  // namespace kiv::app
