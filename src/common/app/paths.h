#pragma once
// The installation root and the folders below it. File names inside the root
// are resolved without regard to case, as the system's files were named on a
// platform that ignored it.

#include <QString>

namespace kiv::app {

// The root of a program file's folder: the folder with its last four characters ("/exe") cut.
QString root_of_program_dir(const QString& program_dir);

// Path below the session's root, e.g. root_path("mdb/KIV.mdb"). Existing components
// are matched case-insensitively; missing ones are kept as given.
QString root_path(const QString& relative);

// Resolves `relative` below `base` case-insensitively, component by component.
QString resolve_case_insensitive(const QString& base, const QString& relative);

QString database_path();  // root/mdb/KIV.mdb
QString template_path();  // root/mdb/KIV_B.mdb
QString exe_dir();
QString rpt_dir();
QString pic_dir();
QString medi_dir();
QString exchange_dir();
QString backup_dir();

}  // namespace kiv::app
