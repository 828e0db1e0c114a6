// The copy of the live database for a backup, and the guarded replacement the
// restore puts its new database in place with.
#include "db/backup_copy.h"

#include "db/database.h"
#include "files/root.h"
#include "support/held_file.h"
#include "support/reads.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kiv;

namespace {

class BackupCopyTest : public ::testing::Test {
protected:
    void add_student(const QString& path, const QString& id) {
        db::Connection c(path);
        ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV7_Student (StdID, StdName) VALUES (?, ?)"),
                             {id, QStringLiteral("王小明")}));
    }
    qint64 students(const QString& path) {
        db::Connection c(path);
        return db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV7_Student")));
    }
    test::TempRoot root;
};

}  // namespace

TEST_F(BackupCopyTest, CopiesTheLiveDatabaseOwnerOnly) {
    add_student(files::database_path(), QStringLiteral("10001"));
    QDir().mkpath(root.file("backup"));
    root.write("backup/back.mdb", "stale");
    ASSERT_TRUE(db::copy_database().ok());
    EXPECT_EQ(db::backup_copy_path(), root.file("backup/back.mdb"));
    EXPECT_EQ(students(root.file("backup/back.mdb")), 1);
    EXPECT_EQ(QFileInfo(root.file("backup/back.mdb")).permissions() & 0x0077, 0);
    EXPECT_EQ(QDir(root.file("backup")).entryList(QDir::Files), QStringList{"back.mdb"});
}

TEST_F(BackupCopyTest, RefusesWhileAnotherProgramWrites) {
    QDir().mkpath(root.file("backup"));
    {
        test::HeldFile held(test::HeldFile::By::Writer);
        const db::DatabaseCopy r = db::copy_database();
        EXPECT_EQ(r.status, db::DatabaseCopy::Status::Busy);
    }
    EXPECT_FALSE(QFileInfo::exists(root.file("backup/back.mdb")));
    QFile::remove(files::database_path());
    EXPECT_EQ(db::copy_database().status, db::DatabaseCopy::Status::Missing);
}

TEST_F(BackupCopyTest, ReplacesOnlyOnCommitAndOnlyWhenNobodyWrote) {
    const QString target = files::database_path();
    const QString temp = root.file("mdb/kiv6300tmp.mdb");
    const QByteArray before = root.read("mdb/KIV.mdb");
    {
        db::GuardedReplace r(target, temp);
        root.write("mdb/kiv6300tmp.mdb", "stale");
        root.write("mdb/kiv6300tmp.mdb-journal", "stale journal of a killed run");
        ASSERT_TRUE(r.begin().ok);
        EXPECT_FALSE(QFileInfo::exists(temp)) << "a stale temporary file goes first";
        EXPECT_FALSE(QFileInfo::exists(temp + "-journal")) << "its journal would be played into the next one";
        ASSERT_TRUE(QFile::copy(root.file("mdb/KIV_B.mdb"), temp));
        add_student(temp, QStringLiteral("20001"));
        // Left without a commit: the target is untouched and the temporary file goes.
    }
    EXPECT_EQ(root.read("mdb/KIV.mdb"), before);
    EXPECT_FALSE(QFileInfo::exists(temp));

    {
        db::GuardedReplace r(target, temp);
        ASSERT_TRUE(r.begin().ok);
        ASSERT_TRUE(QFile::copy(root.file("mdb/KIV_B.mdb"), temp));
        add_student(target, QStringLiteral("30001"));  // another program wrote meanwhile
        EXPECT_FALSE(r.commit().ok);
    }
    EXPECT_EQ(students(target), 1);
    EXPECT_FALSE(QFileInfo::exists(temp));

    db::GuardedReplace r(target, temp);
    ASSERT_TRUE(r.begin().ok);
    ASSERT_TRUE(QFile::copy(root.file("mdb/KIV_B.mdb"), temp));
    add_student(temp, QStringLiteral("20001"));
    add_student(temp, QStringLiteral("20002"));
    ASSERT_TRUE(r.commit().ok);
    EXPECT_EQ(students(target), 2);
    EXPECT_FALSE(QFileInfo::exists(temp));
}

// An unpacked backup is copied as its bytes only when they are the whole database:
// a file kept in a write-ahead log would otherwise make KIV.mdb one as well.
TEST_F(BackupCopyTest, CopiesAnUnpackedFileByItsBytesOnlyWhenTheyAreTheWholeDatabase) {
    QDir().mkpath(root.file("backup"));
    const QString source = root.file("backup/back.mdb");
    const QString target = root.file("mdb/kiv6300tmp.mdb");
    struct Case {
        const char* name;
        const char* journal_mode;
        bool same_bytes;
    };
    for (const Case& c : {Case{"rollback journal", "DELETE", true}, Case{"write-ahead log", "WAL", false}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(source);
        ASSERT_TRUE(QFile::copy(root.file("mdb/KIV_B.mdb"), source));
        {
            db::Connection s(source);
            ASSERT_TRUE(db::exec(s, QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(c.journal_mode))));
        }
        add_student(source, QStringLiteral("10001"));
        ASSERT_TRUE(db::copy_unshared_database(target, source).ok());
        const QByteArray copied = root.read("mdb/kiv6300tmp.mdb");
        EXPECT_EQ(copied == root.read("backup/back.mdb"), c.same_bytes);
        ASSERT_GE(copied.size(), 100);
        EXPECT_EQ(copied[18], 1) << "the copy is a rollback-journal database";
        EXPECT_EQ(copied[19], 1);
        EXPECT_EQ(students(target), 1);
        EXPECT_EQ(QFileInfo(target).permissions() & 0x0077, 0);
        EXPECT_FALSE(QFileInfo::exists(target + ".part"));
    }
}
