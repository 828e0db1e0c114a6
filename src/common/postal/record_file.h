#pragma once
// A file of records written the way files of personal data are: owner-only
// (0600) from the first byte, Big5 lines ended by CR LF, and, when it replaces
// a file, written beside it and renamed over it only when the caller commits,
// so a failed run leaves the earlier file as it was.

#include "db/database.h"
#include "db/read.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiv::postal {

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();  // an uncommitted file is discarded
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens a new file beside `path`; false (with error()) when it cannot be created.
    bool open(const QString& path);
    // Appends one line and CR LF. False when the line has a character Big5 cannot hold.
    bool line(const QString& text);
    // Appends one line already in Big5 (its bytes as big5_encode() gives them) and CR LF.
    void encoded_line(QByteArrayView bytes);
    // Appends lines already in Big5, each ended by CR LF; the first are taken without a copy.
    void encoded_lines(const QByteArray& lines);
    // Writes what was collected to the file beside `path`.
    bool write();
    // Renames the written file over `path`.
    bool commit();
    void discard();

    QString path() const { return path_; }
    QString error() const { return error_; }
    // Bytes of the lines so far, CR LF included.
    qsizetype size() const { return bytes_.size(); }

private:
    QString path_;
    QString temp_;
    QByteArray bytes_;
    QString error_;
};

// Writes `bytes` to `path` (owner-only), beside and renamed; failed, with the file's reason, when it could not.
[[nodiscard]] db::Outcome replace_file(const QString& path, const QByteArray& bytes);

// The refusal of a file whose bytes are not Big5 text.
inline const QString kNotBig5 = QStringLiteral("檔案內容不是 Big5 文字");

// The lines of a Big5 record file without their line ends (CR LF or LF); a final
// line end makes no empty line. Failed, with the reason, when it cannot be read or decoded
// (kNotBig5).
db::Read<QStringList> read_lines(const QString& path);

}  // namespace kiv::postal
