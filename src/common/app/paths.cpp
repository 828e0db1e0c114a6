/*
 * Derives the installation root from the program's folder and names the fixed folders below it
 * through root_path.
 */
#include "app/paths.h"

#include <QDir>
#include <QFileInfo>

namespace kiv::app {

QString root_of_program_dir(const QString& program_dir) {
    // cleanPath drops a trailing separator first, so that the four characters cut are the folder
    // name and its slash: "/srv/kiv/exe/" gives "/srv/kiv".
    QString dir = QDir::cleanPath(program_dir);
    return dir.left(dir.size() - 4);
}

QString exe_dir() { return root_path(QStringLiteral("exe")); }
QString rpt_dir() { return root_path(QStringLiteral("rpt")); }
QString rpt_pdf(const QString& name) {
    QString base = name.trimmed();
    for (QChar& c : base)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) c = u'_';
    // A blank name gives "report.pdf", and ".x" gives "report.x.pdf".
    if (base.isEmpty() || base.startsWith(u'.')) base.prepend(QStringLiteral("report"));
    return rpt_dir() + u'/' + base + QStringLiteral(".pdf");
}
QString pic_dir() { return root_path(QStringLiteral("pic")); }
QString medi_dir() { return root_path(QStringLiteral("medi")); }
QString exchange_dir() { return root_path(QStringLiteral("exchange")); }
QString backup_dir() { return root_path(QStringLiteral("backup")); }

}  // namespace kiv::app
