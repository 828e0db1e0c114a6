#pragma once
// Where the help pages' tests find the pages and the sources they hold them against.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace kiv::test::help {

// The checkout: from the tests' data folder, else the first folder up that holds the pages.
inline QString repo_root() {
    const QString tests = qEnvironmentVariable("KIV_TEST_DATA");
    if (!tests.isEmpty()) return QDir::cleanPath(QDir(tests).absoluteFilePath(QStringLiteral("../../..")));
    for (QDir dir(QCoreApplication::applicationDirPath()); !dir.isRoot(); dir.cdUp())
        if (dir.exists(QStringLiteral("resources/help/HELP/index.htm"))) return dir.absolutePath();
    return QDir::currentPath();
}

// A file's text as UTF-8; empty when it cannot be read.
inline QString read_text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace kiv::test::help
