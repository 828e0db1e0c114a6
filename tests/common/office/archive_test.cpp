// Backup archives: one entry back.mdb, read back against its CRC before the
// archive takes its name; extraction of that entry alone, whatever its case,
// never by a name an archive chooses; damaged archives as failures.
#include "office/archive.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <QRegularExpression>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace kiv::office;

namespace {

// The fixed seed gives the same bytes on every run. Every third byte is drawn at random and the
// others are letters set by their position, so bytes 1 and 2 are b and c. The random third keeps
// the compressed data large.
QByteArray some_bytes(int size) {
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator g(7);
    for (int i = 0; i < size; ++i) b[i] = char(i % 3 == 0 ? g.bounded(256) : 'a' + i % 26);
    return b;
}

// Makes the parent folder first, so a test can name a nested path in its empty directory. A failed
// assertion here leaves only this helper; the calling test goes on.
void write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so a comparison with expected bytes that are not
// empty also proves that the file exists.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive made by another zip writer, with the entries given.
void make_archive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_TRUE(z);
    for (const auto& [name, bytes] : entries) {
        // The last argument of zip_source_buffer hands the buffer to libzip, which releases it
        // with free, so it has to come from malloc and cannot be the byte array's own memory.
        // libzip reads it only when the archive is closed, after this loop has ended.
        void* copy = malloc(size_t(bytes.size()));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1);
        ASSERT_GE(zip_file_add(z, name.constData(), s, 0), 0);
    }
    // The archive is written to disk here; until then the entries are only queued.
    ASSERT_EQ(zip_close(z), 0);
}

// Each test gets a temporary directory of its own, which goes away with the fixture, and names its
// files relative to it.
class ArchiveTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ArchiveTest, WritesOneEntryThatExtractsByteForByte) {
    const QByteArray bytes = some_bytes(300000);
    write_file(path("backup/back.mdb"), bytes);
    // The target folder does not exist yet, so this first call has to fail; the same call succeeds
    // once the folder is made.
    const ArchiveResult made = zip_single(path("out/backup_612151710.zip"), path("backup/back.mdb"));
    ASSERT_FALSE(QDir(path("out")).exists()) << "a folder that is not there is not made";
    EXPECT_FALSE(made.ok());

    QDir().mkpath(path("out"));
    ASSERT_TRUE(zip_single(path("out/backup_612151710.zip"), path("backup/back.mdb")).ok());
    // Qt's permission flags use one hexadecimal digit per class of user: 0x0070 is the group and
    // 0x0007 everyone else. The mask is therefore hexadecimal, not the octal 077 of chmod.
    EXPECT_EQ(QFileInfo(path("out/backup_612151710.zip")).permissions() & 0x0077, 0) << "owner only";
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"backup_612151710.zip"})
        << "no temporary file stays beside it";

    // The archive is opened with libzip directly, so its entry count and name are checked without
    // relying on the extraction under test.
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path("out/backup_612151710.zip")).constData(), ZIP_RDONLY, &code);
    ASSERT_TRUE(z);
    ASSERT_EQ(zip_get_num_entries(z, 0), 1);
    EXPECT_STREQ(zip_get_name(z, 0, 0), "back.mdb");
    // Closes the archive without writing anything back to it.
    zip_discard(z);

    QDir().mkpath(path("restore"));
    ASSERT_TRUE(extract_entry(path("out/backup_612151710.zip"), path("restore")).ok());
    EXPECT_EQ(read_file(path("restore/back.mdb")), bytes);
    EXPECT_EQ(QFileInfo(path("restore/back.mdb")).permissions() & 0x0077, 0);

    // A second backup of the same name replaces the first.
    write_file(path("backup/back.mdb"), QByteArray("second"));
    ASSERT_TRUE(zip_single(path("out/backup_612151710.zip"), path("backup/back.mdb")).ok());
    ASSERT_TRUE(extract_entry(path("out/backup_612151710.zip"), path("restore")).ok());
    EXPECT_EQ(read_file(path("restore/back.mdb")), QByteArray("second"));
}

TEST_F(ArchiveTest, AMissingFileMakesNoArchive) {
    const ArchiveResult r = zip_single(path("backup.zip"), path("no/back.mdb"));
    EXPECT_EQ(r.status, ArchiveResult::Status::Failed);
    EXPECT_FALSE(r.description.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("backup.zip")));
}

TEST_F(ArchiveTest, ExtractsOnlyTheBackupEntryWhateverItsCase) {
    // Only BACK.MDB may come out, and under the fixed name back.mdb. Extracted by its own name
    // into root/backup, the first entry would land in root/exe/x, which is looked for at the end.
    make_archive(path("mixed.zip"), {{"../exe/x", "evil"}, {"BACK.MDB", "data"}, {"readme.txt", "r"}});
    QDir().mkpath(path("root/backup"));
    ASSERT_TRUE(extract_entry(path("mixed.zip"), path("root/backup")).ok());
    EXPECT_EQ(read_file(path("root/backup/back.mdb")), QByteArray("data"));
    EXPECT_EQ(QDir(path("root/backup")).entryList(QDir::Files | QDir::Hidden), QStringList{"back.mdb"});
    EXPECT_FALSE(QFileInfo::exists(path("root/exe/x")));
}

TEST_F(ArchiveTest, RefusesArchivesThatCannotGiveTheEntry) {
    QDir().mkpath(path("backup"));
    // An entry inside a folder does not count as the backup entry, even when its last part is
    // back.mdb, so this archive has none.
    make_archive(path("other.zip"), {{"../exe/x", "evil"}, {"dir/back.mdb", "nested"}});
    const QByteArray good = some_bytes(200000);
    write_file(path("src/back.mdb"), good);
    ASSERT_TRUE(zip_single(path("good.zip"), path("src/back.mdb")).ok());
    QByteArray damaged = read_file(path("good.zip"));
    // An exclusive or with a value other than zero always changes the byte. The middle of the file
    // lies within the entry's data, as the headers at both ends are tiny beside it, so the archive
    // still opens but its content no longer matches.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    write_file(path("damaged.zip"), damaged);
    write_file(path("text.zip"), "this is no archive");

    struct Case {
        const char* archive;
        ArchiveResult::Status status;
    } cases[] = {
        {"other.zip", ArchiveResult::Status::NoEntry},
        {"damaged.zip", ArchiveResult::Status::Failed},
        {"text.zip", ArchiveResult::Status::Failed},
        {"missing.zip", ArchiveResult::Status::Failed},
    };
    // The cases share one target folder, so whatever a failed extraction left there would be seen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const ArchiveResult r = extract_entry(path(c.archive), path("backup"));
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.number, 0);
        EXPECT_FALSE(r.description.isEmpty());
        // The library's and the system's English is told in the suite's words.
        EXPECT_FALSE(QString(r.description).remove(path(c.archive)).contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
            << r.description.toStdString();
        EXPECT_TRUE(QDir(path("backup")).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing is left behind";
        // The check that extracts nothing has to refuse the same archives.
        EXPECT_FALSE(check_entry(path(c.archive)).ok());
    }
    EXPECT_FALSE(QFileInfo::exists(path("exe/x")));
}
