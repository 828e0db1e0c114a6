// kiv-make-root ROOT: writes what a new installation root needs and keeps
// what an existing one has: the settings file with its defaults, the folder
// it names for drive A: when that lies in the root, the database mdb/KIV.mdb
// when it is missing, and the empty template mdb/KIV_B.mdb.
#include "app/settings.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

bool report(const QString& what, const QString& why) {
    std::fprintf(stderr, "kiv-make-root: %s: %s\n", qPrintable(what), qPrintable(why));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kiv-make-root ROOT\n");
        return 2;
    }
    const QString root = QDir(args[1]).absolutePath();
    QDir().mkpath(root + QStringLiteral("/exe"));
    QDir().mkpath(root + QStringLiteral("/mdb"));
    const QString ini = root + QStringLiteral("/exe/kiv.ini");
    if (!QFileInfo::exists(ini)) kiv::app::write_default_settings(ini, root);

    bool ok = true;
    // The diskette folder: without it the first copy to drive A: fails. A folder outside
    // the root is a mounted medium, which the tool does not make.
    const QString medium = QDir::cleanPath(kiv::app::read_settings(ini, root).removable_dir);
    if (medium.startsWith(root + u'/') && !QDir().mkpath(medium)) ok = report(medium, QStringLiteral("cannot create the folder"));
    const QString database = root + QStringLiteral("/mdb/KIV.mdb");
    if (!QFileInfo::exists(database))
        if (const kiv::db::Outcome made = kiv::db::create_database(database); !made) ok = report(database, made.description);

    // The template always matches this release: write it anew beside the old one, then swap.
    const QString templ = root + QStringLiteral("/mdb/KIV_B.mdb");
    const QString fresh = templ + QStringLiteral(".new");
    QFile::remove(fresh);
    if (const kiv::db::Outcome made = kiv::db::create_database(fresh); !made) {
        ok = report(templ, made.description);
    } else if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(templ).constData()) != 0) {
        QFile::remove(fresh);
        ok = report(templ, QStringLiteral("cannot replace the template"));
    }
    return ok ? 0 : 1;
}
