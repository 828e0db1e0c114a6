#include "support/temp_root.h"

#include "app/paths.h"
#include "app/session.h"
#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace kiv::test {

TempRoot::TempRoot() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary root");
    QDir root(dir_.path());
    for (const char* sub : {"exe", "mdb", "rpt", "medi", "exchange", "backup", "pic", "a"}) root.mkpath(QLatin1String(sub));
    app::write_default_settings(file(QStringLiteral("exe/kiv.ini")), dir_.path());
    app::session() = app::Session{};
    app::session().root = dir_.path();
}

TempRoot::~TempRoot() { app::session() = app::Session{}; }

void TempRoot::write(const QString& relative, const QByteArray& bytes) const {
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) throw std::runtime_error("cannot write test file");
}

QByteArray TempRoot::read(const QString& relative) const {
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace kiv::test
