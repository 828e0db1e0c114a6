#pragma once
// Golden files: the bytes a test's output must equal, kept beside the test. Where
// KIV_WRITE_GOLDEN is set, the output is written over the golden file first, which
// is how a golden file is made anew after a change that means to alter it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace kiv::test {

// `name` in the test's data folder (KIV_TEST_DATA, else the folder it runs in).
inline QString golden_path(const QString& name) {
    return qEnvironmentVariable("KIV_TEST_DATA", QDir::currentPath()) + QLatin1Char('/') + name;
}

// The golden bytes of `name`, after writing `got` there when KIV_WRITE_GOLDEN is set.
// A file that cannot be read answers a text no output equals, naming it.
inline QByteArray golden(const QString& name, const QByteArray& got) {
    const QString path = golden_path(name);
    if (qEnvironmentVariableIsSet("KIV_WRITE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) out.write(got);
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file ") + path.toUtf8();
}

}  // namespace kiv::test
