// The copy of the live database for a backup, and the guarded replacement the
// restore puts its new database in place with.
#include "db/backup_copy.h"

#include "db/database.h"
#include "files/root.h"
#include "support/held_file.h"
#include "support/read_only_file.h"
#include "support/reads.h"
#include "support/temp_root.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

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

namespace {

constexpr db::CopyingRun kRuns[] = {db::CopyingRun::Backup, db::CopyingRun::Restore, db::CopyingRun::YearEnd};

const char* name_of(db::CopyingRun run) {
    switch (run) {
        case db::CopyingRun::Backup: return "backup";
        case db::CopyingRun::Restore: return "restore";
        case db::CopyingRun::YearEnd: return "year end";
    }
    return "";
}

}  // namespace

// The three runs share back.mdb: while one holds its claim, no other (nor a second of its own
// kind) is claimed, and no start removes the copies; once it is released both go through.
TEST_F(BackupCopyTest, AHeldClaimKeepsEveryRunsStartFromItsCopies) {
    QDir().mkpath(root.file("backup"));
    for (const db::CopyingRun holder : kRuns)
        for (const db::CopyingRun asker : kRuns) {
            const std::string road = std::string(name_of(asker)) + " while a " + name_of(holder) + " runs";
            root.write("backup/back.mdb", "the running copy");
            root.write("backup/back.mdb.part", "half of it");
            {
                const db::CopyClaim running(holder);
                ASSERT_TRUE(running) << road << ": " << running.fault().description.toStdString();
                const db::CopyClaim second(asker);
                EXPECT_FALSE(second) << road;
                EXPECT_EQ(second.running(), holder) << road;
                EXPECT_TRUE(second.fault().ok) << road;
                EXPECT_TRUE(db::remove_leftover_copies(asker).ok) << road;
                EXPECT_TRUE(QFile::exists(root.file("backup/back.mdb"))) << road;
                EXPECT_TRUE(QFile::exists(root.file("backup/back.mdb.part"))) << road;
            }
            EXPECT_TRUE(db::remove_leftover_copies(asker).ok) << road;
            EXPECT_FALSE(QFile::exists(root.file("backup/back.mdb"))) << road;
            EXPECT_FALSE(QFile::exists(root.file("backup/back.mdb.part"))) << road;
            const db::CopyClaim after(asker);
            EXPECT_TRUE(after) << road;
        }
    // A released claim takes its file with it.
    EXPECT_EQ(QDir(root.file("backup")).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// Only the lock decides: a file left by a killed run, or one that holds anything else, or that
// the process was not let to open, is taken over.
TEST_F(BackupCopyTest, WhatAClaimFileHoldsNeverBlocksARun) {
    QDir().mkpath(root.file("backup"));
    const struct {
        const char* what;
        QByteArray bytes;
        bool unreadable;
    } cases[] = {
        {"empty", "", false},
        {"a live process's lock text", QByteArray::number(qint64(::getpid())) + "\nKiv6400P1\nhost\n", false},
        {"another text", "不是鎖\r\n", false},
        {"damaged bytes", QByteArray("\x00\xff\x13\x37", 4), false},
        {"unreadable", "1\n", true},
    };
    for (const db::CopyingRun run : kRuns)
        for (const auto& c : cases) {
            const QString file = db::claim_path(run);
            root.write("backup/" + QFileInfo(file).fileName(), c.bytes);
            if (c.unreadable) {
                ASSERT_TRUE(QFile::setPermissions(file, {}));
            }
            {
                // As a clerk's process, which the mode keeps out (root would open it all the same).
                std::optional<test::WithoutOverride> as_clerk;
                if (c.unreadable) as_clerk.emplace();
                const db::CopyClaim claim(run);
                EXPECT_TRUE(claim) << name_of(run) << ", " << c.what << ": " << claim.fault().description.toStdString();
                const db::CopyClaim second(run);
                EXPECT_FALSE(second) << name_of(run) << ", " << c.what;
            }
            EXPECT_FALSE(QFile::exists(file)) << name_of(run) << ", " << c.what;
        }
}

// A claim file that is a hard link to a file outside the root, one no process may open:
// the claim is made on a file of its own and the other file keeps its mode, its content
// and its name, whether or not the process may override modes.
TEST_F(BackupCopyTest, AHardLinkInTheClaimsPlaceLosesOnlyItsName) {
    QDir().mkpath(root.file("backup"));
    // Beside the root, on its file system, so that the link can be made.
    const QString foreign = root.path() + ".office.txt";
    const QByteArray content = "someone else's file";
    const auto outside = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(foreign).constData(), &st), 0);
        return st;
    };
    for (const bool clerk : {true, false})
        for (const db::CopyingRun run : kRuns) {
            const std::string road = std::string(name_of(run)) + (clerk ? ", as a clerk" : ", as root");
            {
                QFile f(foreign);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(content);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0), 0);
            const QString mine = db::claim_path(run);
            ASSERT_EQ(::link(QFile::encodeName(foreign).constData(), QFile::encodeName(mine).constData()), 0) << road;
            const struct stat before = outside();
            {
                std::optional<test::WithoutOverride> as_clerk;
                if (clerk) as_clerk.emplace();
                const db::CopyClaim claim(run);
                EXPECT_TRUE(claim) << road << ": " << claim.fault().description.toStdString();
                // The claim still holds against a second run.
                EXPECT_EQ(db::CopyClaim(run).running(), run) << road;
                struct stat named {};
                ASSERT_EQ(::lstat(QFile::encodeName(mine).constData(), &named), 0) << road;
                EXPECT_NE(named.st_ino, before.st_ino) << road << ": the claim is a file of its own";
            }
            const struct stat after = outside();
            EXPECT_EQ(after.st_ino, before.st_ino) << road;
            EXPECT_EQ(after.st_mode & 07777, 0u) << road;
            EXPECT_EQ(after.st_nlink, 1u) << road;
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << road;
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << road;
            QFile f(foreign);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << road;
            EXPECT_EQ(f.readAll(), content) << road;
            EXPECT_FALSE(QFile::exists(mine)) << road << ": a released claim takes its file";
        }
    QFile::remove(foreign);
}

// A live run's claim that someone gave a second name still holds: the run that asks is
// refused as running and takes no name away.
TEST_F(BackupCopyTest, ALiveClaimWithASecondNameStillHolds) {
    QDir().mkpath(root.file("backup"));
    const QString other = root.file("backup/copy.lck");
    for (const db::CopyingRun run : kRuns) {
        const db::CopyClaim running(run);
        ASSERT_TRUE(running) << name_of(run);
        const QByteArray mine = QFile::encodeName(db::claim_path(run));
        ASSERT_EQ(::link(mine.constData(), QFile::encodeName(other).constData()), 0) << name_of(run);
        const db::CopyClaim second(run);
        EXPECT_FALSE(second) << name_of(run);
        EXPECT_EQ(second.running(), run) << name_of(run);
        struct stat named {};
        EXPECT_EQ(::lstat(mine.constData(), &named), 0) << name_of(run);
        EXPECT_EQ(named.st_nlink, 2u) << name_of(run);
        ASSERT_TRUE(QFile::remove(other));
    }
}

// A live run's claim that someone gave another run's claim name: the run that asks is told
// the one that really holds it, and takes no name away.
TEST_F(BackupCopyTest, AClaimUnderAnotherRunsNameNamesItsHolder) {
    QDir().mkpath(root.file("backup"));
    for (const db::CopyingRun holder : kRuns)
        for (const db::CopyingRun asker : kRuns) {
            if (asker == holder) continue;
            const std::string road = std::string(name_of(asker)) + " under a " + name_of(holder) + "'s claim";
            const db::CopyClaim running(holder);
            ASSERT_TRUE(running) << road;
            const QByteArray theirs = QFile::encodeName(db::claim_path(holder));
            const QByteArray mine = QFile::encodeName(db::claim_path(asker));
            ASSERT_EQ(::link(theirs.constData(), mine.constData()), 0) << road;
            const db::CopyClaim second(asker);
            EXPECT_FALSE(second) << road;
            EXPECT_EQ(second.running(), holder) << road;
            EXPECT_TRUE(second.fault().ok) << road;
            struct stat named {};
            EXPECT_EQ(::lstat(mine.constData(), &named), 0) << road;
            EXPECT_EQ(named.st_nlink, 2u) << road;
            ASSERT_EQ(::unlink(mine.constData()), 0) << road;
        }
}

namespace {

// Runs `work` and, when it has not ended within two seconds, opens every FIFO among `fifos`
// for writing so that an open waiting on one returns: whether that was needed.
bool waited_on_a_fifo(const std::function<void()>& work, const QStringList& fifos) {
    std::atomic<bool> done{false};
    bool hung = false;
    std::thread watchdog([&] {
        for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done) return;
        hung = true;
        for (const QString& f : fifos) {
            const int fd = ::open(QFile::encodeName(f).constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    });
    work();
    done = true;
    watchdog.join();
    return hung;
}

}  // namespace

// Whatever kind of file stands in the claim file's place, a claim never waits on it, never
// follows it out of the root, and never refuses for good: what is only a name goes, and a
// directory that holds something is named so that the office can remove it.
TEST_F(BackupCopyTest, NoKindOfFileInTheClaimsPlaceBlocksHangsOrLeadsOutside) {
    QDir().mkpath(root.file("backup"));
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString foreign = outside.filePath("office.txt");
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone else's file");
    }
    const auto place = [&](const QString& path, const char* kind) {
        const QByteArray name = QFile::encodeName(path);
        const std::string k = kind;
        if (k == "regular") return QFile(path).open(QIODevice::WriteOnly);
        if (k == "empty directory") return QDir().mkdir(path);
        if (k == "directory holding a file") return QDir().mkdir(path) && QFile(path + "/kept.txt").open(QIODevice::WriteOnly);
        if (k == "dangling link")
            return ::symlink(QFile::encodeName(outside.filePath("made.lck")).constData(), name.constData()) == 0;
        if (k == "link to a file outside") return ::symlink(QFile::encodeName(foreign).constData(), name.constData()) == 0;
        if (k == "link to a folder outside")
            return ::symlink(QFile::encodeName(outside.path()).constData(), name.constData()) == 0;
        if (k == "FIFO") return ::mkfifo(name.constData(), S_IRUSR | S_IWUSR) == 0;
        return false;
    };
    const struct {
        const char* kind;
        bool taken;
    } cases[] = {
        {"regular", true},       {"empty directory", true},        {"directory holding a file", false},
        {"dangling link", true}, {"link to a file outside", true}, {"link to a folder outside", true},
        {"FIFO", true},
    };
    for (const auto& c : cases)
        for (const db::CopyingRun run : kRuns) {
            const std::string road = std::string(name_of(run)) + ", " + c.kind;
            QStringList claims;
            for (const db::CopyingRun any : kRuns) {
                claims << db::claim_path(any);
                ASSERT_TRUE(place(claims.back(), c.kind)) << road;
            }
            bool held = false;
            db::Outcome fault;
            bool refused_as_running = false;
            const bool hung = waited_on_a_fifo(
                [&] {
                    const db::CopyClaim claim(run);
                    held = bool(claim);
                    fault = claim.fault();
                    refused_as_running = claim.running().has_value();
                    EXPECT_TRUE(db::remove_leftover_copies(run).ok) << road;
                },
                claims);
            EXPECT_FALSE(hung) << road;
            EXPECT_EQ(held, c.taken) << road << ": " << fault.description.toStdString();
            EXPECT_FALSE(refused_as_running) << road;
            const QString mine = db::claim_path(run);
            if (!c.taken) {
                EXPECT_EQ(fault.number, EISDIR) << road;
                EXPECT_EQ(fault.description.toStdString(),
                          QStringLiteral("無法建立 %1:%2")
                              .arg(QDir::toNativeSeparators(mine), QString::fromLocal8Bit(std::strerror(EISDIR)))
                              .toStdString())
                    << road;
                EXPECT_TRUE(QFile::exists(mine + "/kept.txt")) << road;
                // Once the office has emptied it, the claim is taken.
                ASSERT_TRUE(QFile::remove(mine + "/kept.txt"));
                EXPECT_TRUE(db::CopyClaim(run)) << road;
            } else {
                struct stat entry {};
                EXPECT_NE(::lstat(QFile::encodeName(mine).constData(), &entry), 0) << road << ": a released claim takes its file";
            }
            EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{"office.txt"})
                << road;
            QFile f(foreign);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "someone else's file") << road;
            for (const QString& claim : claims) {
                QFile::remove(claim + "/kept.txt");
                if (::rmdir(QFile::encodeName(claim).constData()) != 0) ::unlink(QFile::encodeName(claim).constData());
            }
        }
}

// A claim that cannot be made is no run under way: it names the folder, and nothing is taken.
TEST_F(BackupCopyTest, AClaimThatCannotBeMadeNamesItsFolder) {
    QDir(root.file("backup")).removeRecursively();
    root.write("backup", "a file where the folder belongs");
    for (const db::CopyingRun run : kRuns) {
        const db::CopyClaim claim(run);
        EXPECT_FALSE(claim) << name_of(run);
        EXPECT_FALSE(claim.running()) << name_of(run);
        EXPECT_EQ(claim.fault().number, ENOTDIR) << name_of(run);
        EXPECT_TRUE(claim.fault().description.startsWith(
            QStringLiteral("無法在資料夾 %1 中建立檔案:").arg(QDir::toNativeSeparators(root.file("backup")))))
            << claim.fault().description.toStdString();
    }
}

// A copy that stays is named with the system's reason; the others still go.
TEST_F(BackupCopyTest, ACopyThatCannotBeRemovedIsNamed) {
    QDir().mkpath(root.file("backup/back.mdb-journal/inside"));
    root.write("backup/back.mdb", "copy");
    root.write("backup/back.mdb.part", "part");
    const db::Outcome o = db::remove_leftover_copies(db::CopyingRun::Backup);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.number, EISDIR);
    EXPECT_TRUE(o.description.startsWith(
        QStringLiteral("無法刪除 %1:").arg(QDir::toNativeSeparators(root.file("backup/back.mdb-journal")))))
        << o.description.toStdString();
    EXPECT_FALSE(QFile::exists(root.file("backup/back.mdb")));
    EXPECT_FALSE(QFile::exists(root.file("backup/back.mdb.part")));
}

namespace {

// A folder of the root on a read-only disk while the object lives: a read-only bind of the
// folder over itself, where the system refuses every change with EROFS (a mode would not stop
// root). Not held where the process may not mount.
class ReadOnlyDisk {
public:
    explicit ReadOnlyDisk(const QString& folder) : folder_(QFile::encodeName(folder)) {
        if (::mount(folder_.constData(), folder_.constData(), nullptr, MS_BIND, nullptr) != 0) return;
        mounted_ = true;
        held_ = ::mount(nullptr, folder_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyDisk() {
        if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    ReadOnlyDisk(const ReadOnlyDisk&) = delete;
    ReadOnlyDisk& operator=(const ReadOnlyDisk&) = delete;
    bool held() const { return held_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
    bool held_ = false;
};

}  // namespace

// On a read-only mdb/ no start reports a copy that is not there; one that is there and stays
// is still named.
TEST_F(BackupCopyTest, AReadOnlyDiskLeavesNoCopyToReportButTheOnesThatAreThere) {
    QDir().mkpath(root.file("backup"));
    for (const db::CopyingRun run : kRuns) {
        SCOPED_TRACE(name_of(run));
        {
            const ReadOnlyDisk disk(root.file("mdb"));
            if (!disk.held()) GTEST_SKIP() << "no read-only bind here";
            const db::Outcome o = db::remove_leftover_copies(run);
            EXPECT_TRUE(o.ok) << o.description.toStdString();
        }
        const QString copy = db::temporary_copies(run).filter("/mdb/").first();
        ASSERT_TRUE(QFile(copy).open(QIODevice::WriteOnly));
        {
            const ReadOnlyDisk disk(root.file("mdb"));
            const db::Outcome o = db::remove_leftover_copies(run);
            EXPECT_FALSE(o.ok);
            EXPECT_EQ(o.number, EROFS);
            EXPECT_TRUE(o.description.startsWith(QStringLiteral("無法刪除 %1:").arg(QDir::toNativeSeparators(copy))))
                << o.description.toStdString();
        }
        EXPECT_TRUE(QFile::remove(copy));
    }
}
