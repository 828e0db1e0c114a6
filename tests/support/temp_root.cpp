/*
 * Sets up and tears down the folder tree a test runs in. The constructor fills the folder, then
 * points the process-wide session and file root at it; the destructor clears both. Because that
 * state is global, only one root can be in effect at a time.
 */
#include "support/temp_root.h"

#include "app/paths.h"
#include "app/session.h"
#include "app/settings.h"
#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace kiv::test {

namespace {

// One fresh database per test process, copied into every root: creating the
// schema costs more than a file copy.
QString fresh_database() {
    // Static, so the folder lasts until the process ends and is then removed.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        if (!dir.isValid()) throw std::runtime_error("cannot create a temporary folder");
        const QString p = dir.filePath(QStringLiteral("KIV.mdb"));
        if (const db::Outcome made = db::create_database(p); !made)
            throw std::runtime_error(("cannot create the database: " + made.description).toStdString());
        // Set only after success, so a call after a failed creation tries again.
        path = p;
    }
    return path;
}

}  // namespace

TempRoot::TempRoot() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary root");
    QDir root(dir_.path());
    for (const char* sub : {"exe", "mdb", "rpt", "medi", "exchange", "backup", "pic", "a"}) root.mkpath(QLatin1String(sub));
    app::write_default_settings(file(QStringLiteral("exe/kiv.ini")), dir_.path());
    const QString db = fresh_database();
    if (!QFile::copy(db, file(QStringLiteral("mdb/KIV.mdb"))) || !QFile::copy(db, file(QStringLiteral("mdb/KIV_B.mdb"))))
        throw std::runtime_error("cannot copy the database into the root");
    // The globals change last: a constructor that throws gets no destructor call to reset them.
    app::session() = app::Session{};
    files::set_root(dir_.path());
}

TempRoot::~TempRoot() {
    app::session() = app::Session{};
    files::set_root(QString());
}

void TempRoot::write(const QString& relative, const QByteArray& bytes) const {
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    // WriteOnly truncates, so an existing file is replaced.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) throw std::runtime_error("cannot write test file");
}

QByteArray TempRoot::read(const QString& relative) const {
    QFile f(file(relative));
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace kiv::test
