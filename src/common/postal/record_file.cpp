#include "postal/record_file.h"

#include "text/big5.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kiv::postal {
namespace {

// A new empty file beside `path`, created 0600 (QTemporaryFile creates owner-only).
QString make_beside(const QString& path, QString* error) {
    const QFileInfo info(path);
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        if (error) *error = temp.errorString();
        return {};
    }
    return temp.fileName();
}

bool rename_over(const QString& from, const QString& to, QString* error) {
    // rename(2) replaces the target in one step: there is never no file.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

}  // namespace

RecordFile::~RecordFile() { discard(); }

bool RecordFile::open(const QString& path) {
    discard();
    path_ = path;
    bytes_.clear();
    error_.clear();
    temp_ = make_beside(path, &error_);
    return !temp_.isEmpty();
}

bool RecordFile::line(const QString& text) {
    // Encoded on its own first: the file's buffer then grows by doubling, not line by line.
    QByteArray encoded;
    if (!text::big5_append(encoded, text)) {
        error_ = QStringLiteral("Big5");
        return false;
    }
    bytes_ += encoded;
    bytes_ += "\r\n";
    return true;
}

void RecordFile::encoded_line(QByteArrayView bytes) {
    bytes_ += bytes;
    bytes_ += "\r\n";
}

void RecordFile::encoded_lines(const QByteArray& lines) { bytes_ += lines; }

bool RecordFile::write() {
    QFile f(temp_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes_) != bytes_.size() || !f.flush()) {
        error_ = f.errorString();
        return false;
    }
    f.close();
    return true;
}

bool RecordFile::commit() {
    if (temp_.isEmpty()) return false;
    if (!rename_over(temp_, path_, &error_)) return false;
    temp_.clear();
    return true;
}

void RecordFile::discard() {
    if (!temp_.isEmpty()) QFile::remove(temp_);
    temp_.clear();
}

db::Outcome replace_file(const QString& path, const QByteArray& bytes) {
    QString error;
    const QString temp = make_beside(path, &error);
    if (temp.isEmpty()) return db::failed(error);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        error = f.errorString();
        f.close();
        QFile::remove(temp);
        return db::failed(error);
    }
    f.close();
    if (!rename_over(temp, path, &error)) {
        QFile::remove(temp);
        return db::failed(error);
    }
    return {};
}

db::Read<QStringList> read_lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return db::Read<QStringList>::failed(db::failed(f.errorString()));
    const auto text = text::big5_decode(f.readAll());
    if (!text) return db::Read<QStringList>::failed(db::failed(QStringLiteral("檔案內容不是 Big5 文字")));
    QStringList lines = text->split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    return lines;
}

}  // namespace kiv::postal
