// The backup set's pieces: sizes at the piece boundary, pieces of an earlier
// run, joining exactly the counted pieces, and the count file's number.
#include "office/backup_set.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kiv::office;

namespace {

// The product alone would repeat every 256 bytes; the quotient shifts the pattern by one every 977
// bytes, so byte 977 is 244 instead of 243. Pieces joined in the wrong order therefore do not
// compare equal.
QByteArray bytes_of(qint64 size) {
    QByteArray b(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) b[i] = char((i * 131 + i / 977) & 0xff);
    return b;
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(BackupSet, SplitsAtThePieceSizeAndJoinsByteForByte) {
    // An archive's size and the piece sizes it must give. One byte over the limit adds a piece of
    // one byte, an exact multiple adds no empty piece, and an empty archive has none.
    struct Case {
        qint64 size;
        QList<qint64> pieces;
    } cases[] = {
        {1198081, {1198080, 1}}, {2 * 1198080, {1198080, 1198080}}, {1198080, {1198080}}, {10, {10}}, {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        QTemporaryDir dir;
        const QString archive = dir.filePath("backup.zip");
        const QByteArray bytes = bytes_of(c.size);
        write_file(archive, bytes);
        // No case makes more than two pieces, so a third is always a leftover.
        write_file(piece_path(archive, 3), "left by an earlier run");
        const PieceResult split = split_file(archive);
        ASSERT_TRUE(split.ok()) << split.description.toStdString();
        ASSERT_EQ(split.pieces, c.pieces.size());
        // Pieces are numbered from 1, the expected sizes from 0.
        for (int k = 1; k <= c.pieces.size(); ++k) {
            EXPECT_EQ(QFileInfo(piece_path(archive, k)).size(), c.pieces[k - 1]);
            EXPECT_EQ(QFileInfo(piece_path(archive, k)).permissions() & 0x0077, 0);
        }
        EXPECT_FALSE(QFileInfo::exists(piece_path(archive, int(c.pieces.size()) + 1))) << "the stale piece went";

        // With the archive gone, the joined bytes can come only from the pieces. For the empty
        // case the file listing below proves that a file was made, as reading an absent one gives
        // empty bytes too.
        QFile::remove(archive);
        ASSERT_TRUE(join_pieces(archive, split.pieces).ok());
        EXPECT_EQ(read_file(archive), bytes);
        ASSERT_TRUE(remove_pieces(archive));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"backup.zip"}) << "the archive itself stays";
    }
    EXPECT_EQ(count_file_text(2), QByteArray("2\r\n"));
}

TEST(BackupSet, JoinsExactlyTheCountedPieces) {
    QTemporaryDir dir;
    const QString archive = dir.filePath("backup.zip");
    write_file(piece_path(archive, 1), "first-");
    write_file(piece_path(archive, 2), "second");
    write_file(piece_path(archive, 3), "stray");
    write_file(archive, "stale archive");
    // The count decides, not the files present: piece 3 is left out, and the old archive is
    // replaced rather than appended to.
    ASSERT_TRUE(join_pieces(archive, 2).ok());
    EXPECT_EQ(read_file(archive), QByteArray("first-second"));

    // A counted piece that is not there fails and leaves the archive as it was.
    QFile::remove(piece_path(archive, 2));
    // Piece 1 can still be read, but the archive must not end up holding it alone.
    const PieceResult r = join_pieces(archive, 2);
    EXPECT_EQ(r.status, PieceResult::Status::ReadError);
    EXPECT_EQ(read_file(archive), QByteArray("first-second"));
}

TEST(BackupSet, ReadsThePieceCount) {
    const QList<QPair<QByteArray, int>> cases = {
        {"2\r\n", 2}, {" 3 \r\n", 3}, {"12", 12},  {"0\r\n", 0}, {"", 0},   {"x\r\n", 0},
        {"-1", 0},    {"2.6", 3},     {"4abc", 4}, {"\r\n5", 0}, {"  ", 0},
    };
    // Blanks around the number are ignored, a fraction is rounded, so 2.6 gives 3, and text after
    // the digits is dropped. Only the first line counts, and a negative or unreadable number gives
    // 0.
    for (const auto& [text, n] : cases) EXPECT_EQ(piece_count(text), n) << text.toStdString();
}
