/*
 * Cuts an archive into numbered piece files beside it and puts them together again, and writes and
 * reads the text that records how many there are. Splitting clears the old pieces first, then
 * numbers its own from 1 without gaps, which is the order joining relies on. The piece count is
 * not stored in the pieces, so the caller has to carry it from split_file to join_pieces, through
 * the count file's text.
 */
#include "office/backup_set.h"

#include "db/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>

namespace kiv::office {

namespace {

PieceResult piece_failure(PieceResult::Status status, const QString& description, int pieces = 0) {
    return {status, pieces, description};
}

}  // namespace

QString piece_path(const QString& archive, int k) { return archive + u'.' + QString::number(k); }

// Lists the folder instead of counting up from 1, so a gap in the numbers or a leftover high piece
// is found too. A name such as "backup.zip.tmp" stays, as its ending is not all digits. A failed
// removal does not stop the loop; the last failure is the one returned.
PieceResult remove_pieces(const QString& archive) {
    const QFileInfo info(archive);
    const QDir dir(info.absolutePath());
    const QString prefix = info.fileName() + u'.';
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    PieceResult result;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || !digits.match(name.mid(prefix.size())).hasMatch()) continue;
        QFile f(dir.filePath(name));
        if (!f.remove()) result = piece_failure(PieceResult::Status::WriteError, f.errorString());
    }
    return result;
}

// The archive is opened before the old pieces go, so an unreadable archive leaves them alone. With
// 1,198,080-byte pieces, 3,000,000 bytes give two full pieces and one of 603,840. On failure the
// count tells how many pieces were completed, and those stay on disk.
PieceResult split_file(const QString& archive, qint64 piece_size) {
    QFile in(archive);
    if (!in.open(QIODevice::ReadOnly)) return piece_failure(PieceResult::Status::ReadError, in.errorString());
    if (const PieceResult removed = remove_pieces(archive); !removed) return removed;
    db::OwnerOnlyFiles owner_only;
    int k = 0;
    for (;;) {
        const QByteArray block = in.read(piece_size);
        // An empty block means either the end or a read error, so the error state decides. An
        // archive that is an exact multiple of the piece size ends here without an empty last
        // piece.
        if (block.isEmpty()) {
            if (in.error() != QFileDevice::NoError) return piece_failure(PieceResult::Status::ReadError, in.errorString(), k);
            return {PieceResult::Status::Ok, k, {}};
        }
        QFile piece(piece_path(archive, k + 1));
        if (!piece.open(QIODevice::WriteOnly | QIODevice::Truncate) || piece.write(block) != block.size() || !piece.flush())
            return piece_failure(PieceResult::Status::WriteError, piece.errorString(), k);
        piece.close();
        ++k;
    }
}

PieceResult join_pieces(const QString& archive, int n) {
    db::OwnerOnlyFiles owner_only;
    // An early return leaves this uncommitted, which discards the temporary file and keeps an
    // existing archive as it was.
    QSaveFile out(archive);
    if (!out.open(QIODevice::WriteOnly)) return piece_failure(PieceResult::Status::WriteError, out.errorString());
    for (int k = 1; k <= n; ++k) {
        QFile piece(piece_path(archive, k));
        if (!piece.open(QIODevice::ReadOnly)) return piece_failure(PieceResult::Status::ReadError, piece.errorString(), k - 1);
        const QByteArray bytes = piece.readAll();
        if (piece.error() != QFileDevice::NoError)
            return piece_failure(PieceResult::Status::ReadError, piece.errorString(), k - 1);
        if (out.write(bytes) != bytes.size()) return piece_failure(PieceResult::Status::WriteError, out.errorString(), k - 1);
    }
    if (!out.commit()) return piece_failure(PieceResult::Status::WriteError, out.errorString(), n);
    return {PieceResult::Status::Ok, n, {}};
}

QByteArray count_file_text(int n) { return QByteArray::number(n) + "\r\n"; }

// "12 disks" gives 12, "2.5" gives 2 and "3.5" gives 4; "-3" matches the pattern but is not above
// zero, so it gives 0.
int piece_count(const QByteArray& count_file) {
    QByteArray line = count_file;
    const qsizetype end = line.indexOf('\n');
    if (end >= 0) line.truncate(end);
    line = line.trimmed();
    // The leading number, as the old platform's Val() read it.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)"));
    const auto m = number.match(QString::fromLatin1(line));
    if (!m.hasMatch()) return 0;
    const double value = m.captured(0).toDouble();
    if (!(value > 0)) return 0;
    // Rounded half to even, as the old platform rounded.
    const double r = std::nearbyint(value);
    // Bounded before the conversion, since a long run of digits can exceed what an int holds.
    return r > 100000 ? 100000 : int(r);
}

}  // namespace kiv::office
