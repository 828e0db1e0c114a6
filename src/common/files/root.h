#pragma once
// The installation root every program works below, and the names inside it.
// File names are resolved without regard to case, as the system's files were
// named on a platform that ignored it. Kept below the database layer, which
// needs root/mdb/KIV.mdb and nothing else of a program's start.

#include <QString>

namespace kiv::files {

// The root, no trailing separator; empty until a program's start (or a test) sets it.
QString root();
void set_root(const QString& root);

// Resolves `relative` below `base` case-insensitively, component by component.
// Existing components are matched whatever their case; missing ones are kept as given.
QString resolve_case_insensitive(const QString& base, const QString& relative);

// Path below the root, e.g. root_path("mdb/KIV.mdb").
QString root_path(const QString& relative);

QString database_path();  // root/mdb/KIV.mdb

}  // namespace kiv::files
