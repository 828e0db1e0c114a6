// kiv-make-root ROOT: writes what a new installation root needs and keeps
// what an existing one has: the settings file with its defaults.
#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kiv-make-root ROOT\n");
        return 2;
    }
    const QString root = QDir(args[1]).absolutePath();
    const QString ini = root + QStringLiteral("/exe/kiv.ini");
    if (!QFileInfo::exists(ini)) kiv::app::write_default_settings(ini, root);
    return 0;
}
