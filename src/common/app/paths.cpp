#include "app/paths.h"

#include "app/session.h"

#include <QDir>
#include <QFileInfo>

namespace kiv::app {

QString root_of_program_dir(const QString& program_dir) {
    QString dir = QDir::cleanPath(program_dir);
    return dir.left(dir.size() - 4);
}

QString resolve_case_insensitive(const QString& base, const QString& relative) {
    QString current = base;
    const auto parts = QDir::cleanPath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString exact = current + QLatin1Char('/') + part;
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
        current += QLatin1Char('/') + (found.isEmpty() ? part : found);
    }
    return current;
}

QString root_path(const QString& relative) { return resolve_case_insensitive(session().root, relative); }

QString database_path() { return root_path(QStringLiteral("mdb/KIV.mdb")); }
QString template_path() { return root_path(QStringLiteral("mdb/KIV_B.mdb")); }
QString exe_dir() { return root_path(QStringLiteral("exe")); }
QString rpt_dir() { return root_path(QStringLiteral("rpt")); }
QString pic_dir() { return root_path(QStringLiteral("pic")); }
QString medi_dir() { return root_path(QStringLiteral("medi")); }
QString exchange_dir() { return root_path(QStringLiteral("exchange")); }
QString backup_dir() { return root_path(QStringLiteral("backup")); }

}  // namespace kiv::app
