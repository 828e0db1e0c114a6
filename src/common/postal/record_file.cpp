/*
 * Writes record files through a temporary file in the target's folder and reads them back as
 * lines. RecordFile gathers the encoded lines in memory between open(), write() and commit(),
 * which must run in that order; until the rename the target is untouched, and discard() or the
 * destructor removes the temporary file. replace_file() does the same in one call for bytes that
 * are already complete.
 */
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
db::Read<QString> make_beside(const QString& path) {
    const QFileInfo info(path);
    // In the same folder as the target, so the rename does not have to cross file systems.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // The object ends with this function, and with auto-removal on it would take the file with it.
    // From here the caller has to rename or remove it.
    temp.setAutoRemove(false);
    if (!temp.open()) return db::Read<QString>::failed(db::failed(temp.errorString()));
    return temp.fileName();
}

db::Outcome rename_over(const QString& from, const QString& to) {
    // rename(2) replaces the target in one step: there is never no file.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return {};
    return db::failed(QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace

RecordFile::~RecordFile() { discard(); }

bool RecordFile::open(const QString& path) {
    // An object can be opened again; a temporary file from an earlier, uncommitted run is removed
    // first.
    discard();
    path_ = path;
    bytes_.clear();
    error_.clear();
    const db::Read<QString> temp = make_beside(path);
    if (!temp) {
        error_ = temp.outcome().description;
        return false;
    }
    temp_ = *temp;
    return true;
}

bool RecordFile::line(const QString& text) {
    // Encoded on its own first: the file's buffer then grows by doubling, not line by line.
    QByteArray encoded;
    // A line that fails leaves nothing behind in `bytes_`, since only the separate buffer was
    // touched.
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
    // The flush is part of the test because a write may only reach QFile's buffer, and a full disk
    // would then show up here. Truncating keeps the file made by make_beside(), and so its
    // owner-only mode.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes_) != bytes_.size() || !f.flush()) {
        error_ = f.errorString();
        return false;
    }
    f.close();
    return true;
}

// Call it only after write() returned true: it renames whatever the temporary file holds. After a
// failed rename `temp_` is kept, so discard() can still remove the file.
bool RecordFile::commit() {
    if (temp_.isEmpty()) return false;
    if (const db::Outcome renamed = rename_over(temp_, path_); !renamed) {
        error_ = renamed.description;
        return false;
    }
    temp_.clear();
    return true;
}

void RecordFile::discard() {
    if (!temp_.isEmpty()) QFile::remove(temp_);
    temp_.clear();
}

db::Outcome replace_file(const QString& path, const QByteArray& bytes) {
    const db::Read<QString> made = make_beside(path);
    if (!made) return made.outcome();
    const QString& temp = *made;
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        // Taken before close(), which resets the file's error.
        const QString error = f.errorString();
        f.close();
        QFile::remove(temp);
        return db::failed(error);
    }
    f.close();
    const db::Outcome renamed = rename_over(temp, path);
    if (!renamed) QFile::remove(temp);
    return renamed;
}

db::Read<QStringList> read_lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return db::Read<QStringList>::failed(db::failed(f.errorString()));
    const auto text = text::big5_decode(f.readAll());
    if (!text) return db::Read<QStringList>::failed(db::failed(kNotBig5));
    QStringList lines = text->split(u'\n');
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, which is dropped. Blank lines
    // further up stay, so line numbers still match the file.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    return lines;
}

}  // namespace kiv::postal
