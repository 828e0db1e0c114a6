#pragma once
// An installation root in a temporary folder: the folders of a real root,
// a settings file with its defaults, a fresh mdb/KIV.mdb and its template
// mdb/KIV_B.mdb, and the session pointed at it.

#include <QString>
#include <QTemporaryDir>

namespace kiv::test {

class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }
    // Writes bytes to a file below the root, creating folders.
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

}  // namespace kiv::test
