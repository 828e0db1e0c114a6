/*
 * Holds the process's one root string and builds paths below it from the names found on disk.
 * Nothing is cached, so a later set_root applies to the next path asked for.
 */
#include "files/root.h"

#include <QDir>
#include <QFileInfo>

namespace kiv::files {

namespace {
QString& the_root() {
    static QString r;
    return r;
}
}  // namespace

QString root() { return the_root(); }
void set_root(const QString& root) { the_root() = root; }

QString resolve_case_insensitive(const QString& base, const QString& relative) {
    QString current = base;
    const auto parts = QDir::cleanPath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString exact = current + QLatin1Char('/') + part;
        // The exact spelling wins, so a directory is listed only when that name is absent.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QString found;
        const auto entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        // With only MDB on disk, "mdb/KIV.mdb" gives base/MDB/KIV.mdb; below a missing directory
        // nothing matches, so the rest stays as given.
        current += QLatin1Char('/') + (found.isEmpty() ? part : found);
    }
    return current;
}

QString root_path(const QString& relative) { return resolve_case_insensitive(root(), relative); }

QString database_path() { return root_path(QStringLiteral("mdb/KIV.mdb")); }

}  // namespace kiv::files
