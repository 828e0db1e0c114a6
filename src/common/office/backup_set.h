#pragma once
// The backup set on the removable medium: the archive cut into numbered pieces
// of a fixed size ("backup.zip.1", "backup.zip.2", ...) with a count file
// "Disk.dat" ("N" CR LF), and the pieces joined again. Joining pieces 1 to N
// in order gives the archive byte for byte.

#include <QByteArray>
#include <QString>

namespace kiv::office {

inline constexpr qint64 kPieceSize = 1170 * 1024;  // 1,198,080 bytes: one piece per medium

// archive + "." + k
QString piece_path(const QString& archive, int k);

struct [[nodiscard]] PieceResult {
    enum class Status { Ok, ReadError, WriteError };
    Status status = Status::Ok;
    int pieces = 0;       // split: the pieces written
    QString description;  // the system's reason on failure
    bool ok() const { return status == Status::Ok; }
    explicit operator bool() const { return ok(); }
};

// Cuts `archive` into pieces beside it; pieces of an earlier run go first.
// An empty archive gives no piece. Pieces are owner-only.
PieceResult split_file(const QString& archive, qint64 piece_size = kPieceSize);

// Joins exactly pieces 1..n beside `archive` into `archive` (written beside and
// renamed, owner-only). A missing or unreadable piece is a read error.
PieceResult join_pieces(const QString& archive, int n);

// Removes `archive`'s pieces ("archive.1", "archive.2", ... whatever their number); a
// write error with the system's reason when one stays.
PieceResult remove_pieces(const QString& archive);

// The count file's text: "N" CR LF.
QByteArray count_file_text(int n);
// The piece count a count file gives: the leading number of its first line (blanks
// trimmed, decimals rounded); 0 for an empty line or text that is no number.
int piece_count(const QByteArray& count_file);

}  // namespace kiv::office
