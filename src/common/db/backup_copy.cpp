#include "db/backup_copy.h"

#include "db/compact.h"
#include "db/owner_only.h"
#include "files/root.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kiv::db {

namespace {

constexpr int sqlite_busy = 5;
constexpr int sqlite_readonly = 8;
constexpr int sqlite_corrupt = 11;
constexpr int sqlite_notadb = 26;

bool is_busy(const Outcome& o) { return (o.number & 0xff) == sqlite_busy; }

DatabaseCopy copy_failure(DatabaseCopy::Status status, int number, const QString& description) {
    return {status, number, description};
}

DatabaseCopy errno_copy_failure() {
    return copy_failure(DatabaseCopy::Status::Failed, errno, QString::fromLocal8Bit(std::strerror(errno)));
}

Outcome errno_outcome() {
    Outcome o;
    o.ok = false;
    o.kind = ErrorKind::Other;
    o.number = errno;
    o.description = QString::fromLocal8Bit(std::strerror(errno));
    return o;
}

Outcome text_outcome(const QString& description, int number = 0) {
    Outcome o;
    o.ok = false;
    o.kind = ErrorKind::Other;
    o.number = number;
    o.description = description;
    return o;
}

bool sync_path(const QString& path, bool directory) {
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool damaged(const Connection& c) {
    const int code = c.error_number() & 0xff;
    return code == sqlite_corrupt || code == sqlite_notadb;
}

QString file_stamp(const QString& path) {
    const QFileInfo info(path);
    return QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

bool rename_over(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A database file with the journal files the engine keeps beside it.
void remove_with_journals(const QString& path) {
    QFile::remove(path);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

// Byte copy, synced, owner-only; the caller holds the file against writers. The
// kernel copies where it can, so the bytes never pass through the program.
bool copy_bytes(const QString& from, const QString& to) {
    OwnerOnlyFiles owner_only;
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const int in_fd = in.handle();
    const int out_fd = out.handle();
    bool by_kernel = true;
    for (;;) {
        const ssize_t n = ::copy_file_range(in_fd, nullptr, out_fd, nullptr, 1 << 30, 0);
        if (n == 0) break;
        if (n < 0) {
            // A file system (or kernel) that cannot: copied through a buffer from the start.
            if ((errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) ||
                ::lseek(in_fd, 0, SEEK_SET) != 0 || ::ftruncate(out_fd, 0) != 0 || ::lseek(out_fd, 0, SEEK_SET) != 0)
                return false;
            by_kernel = false;
            break;
        }
    }
    if (!by_kernel) {
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(in_fd, chunk.data(), size_t(chunk.size()));
            if (n < 0) return false;
            if (n == 0) break;
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(out_fd, chunk.constData() + done, size_t(n - done));
                if (w <= 0) return false;
                done += w;
            }
        }
    }
    return ::fsync(out_fd) == 0;
}

// A database file the engine keeps in the rollback journal (header bytes 18 and 19
// are 1) with no journal beside it: its bytes alone are the whole database.
bool bytes_are_whole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(100);
    if (head.size() < 100 || !head.startsWith(QByteArrayLiteral("SQLite format 3\0")) || head[18] != 1 || head[19] != 1)
        return false;
    for (const char* suffix : {"-journal", "-wal"})
        if (QFileInfo::exists(path + QLatin1String(suffix))) return false;
    return true;
}

// `file` kept as `keep`: a second name for the same bytes (a copy where names cannot be
// shared), made beside `keep` and renamed over it, owner-only.
Outcome keep_file(const QString& file, const QString& keep) {
    const QString part = keep + QStringLiteral(".part");
    QFile::remove(part);
    const QByteArray from = QFile::encodeName(file);
    const QByteArray to = QFile::encodeName(part);
    if (::link(from.constData(), to.constData()) != 0 && !copy_bytes(file, part)) {
        const Outcome f = errno_outcome();
        QFile::remove(part);
        return f;
    }
    if (::chmod(to.constData(), S_IRUSR | S_IWUSR) != 0 || !rename_over(part, keep)) {
        const Outcome f = errno_outcome();
        QFile::remove(part);
        return f;
    }
    return {};
}

}  // namespace

QString backup_copy_path() { return files::root_path(QStringLiteral("backup/back.mdb")); }

QStringList temporary_copies(CopyingRun run) {
    const auto in_mdb = [](const QString& name) { return files::root_path(QStringLiteral("mdb/") + name); };
    // copy_database writes the copy beside its target first.
    const QString copy = backup_copy_path();
    const QString part = copy + QStringLiteral(".part");
    switch (run) {
        case CopyingRun::Backup: return {in_mdb(QString::fromLatin1(compact_temp_6200)), copy, part};
        case CopyingRun::YearEnd: return {in_mdb(QString::fromLatin1(compact_temp_6400)), copy, part};
        case CopyingRun::Restore: {
            const QString temp = in_mdb(QStringLiteral("kiv6300tmp.mdb"));
            return {copy, part, temp, temp + QStringLiteral(".part"), in_mdb(QStringLiteral("KIV_before_restore.mdb.part"))};
        }
    }
    return {};
}

Outcome remove_temporary_copies(CopyingRun run) {
    Outcome first;
    for (const QString& path : temporary_copies(run))
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            const QString file = path + QLatin1String(suffix);
            const QByteArray name = QFile::encodeName(file);
            if (::unlink(name.constData()) == 0 || errno == ENOENT || !first.ok) continue;
            const int error = errno;
            // A read-only disk refuses the removal of a file that is not there: no copy is left.
            struct stat entry {};
            if (::lstat(name.constData(), &entry) != 0 && errno == ENOENT) continue;
            first = text_outcome(QStringLiteral("無法刪除 %1:%2")
                                     .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(std::strerror(error))),
                                 error);
        }
    return first;
}

namespace {

constexpr CopyingRun kCopyingRuns[] = {CopyingRun::Backup, CopyingRun::Restore, CopyingRun::YearEnd};

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The claim file locked for the run, and the same file as it is now named: a claim released
// meanwhile took its file away, and a lock on the file it left is no claim.
bool still_named(int fd, const QString& path) {
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           same_file(open_file, named);
}

// Opens a claim file without following a link and without waiting (a FIFO would wait for a
// writer), and keeps it only when it is a regular file: no run locks anything else.
int open_regular(const QByteArray& name, int flags) {
    const int fd = ::open(name.constData(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
    if (fd < 0) return -1;
    struct stat file {};
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode)) return fd;
    ::close(fd);
    errno = S_ISDIR(file.st_mode) ? EISDIR : EEXIST;
    return -1;
}

// Whether a live run holds its claim. A file that cannot be opened, or is no regular file,
// holds no lock of a run: a run opens its own regular file for writing.
bool claimed_elsewhere(CopyingRun run) {
    const QByteArray name = QFile::encodeName(claim_path(run));
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0 || !S_ISREG(entry.st_mode)) return false;
    const int fd = open_regular(name, O_RDONLY);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Something other than a regular file in the claim file's place (a directory, a link, a FIFO,
// a device): only a name, which goes so that the claim is made as a regular file. The link
// goes, never what it points to; a directory goes only while empty, and one that holds
// anything stays and is told (EISDIR).
bool remove_stand_in(const QByteArray& name) {
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) return errno == ENOENT;
    if (S_ISREG(entry.st_mode)) return true;
    if (S_ISDIR(entry.st_mode)) {
        if (::rmdir(name.constData()) == 0 || errno == ENOENT) return true;
        if (errno == ENOTEMPTY || errno == EEXIST) errno = EISDIR;
        return false;
    }
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

// A claim file that shares its file with other names: only this name goes, and the file
// stays as it is under the others. A file a live run holds locked stays too: the run
// that asks is then told the other one runs.
// -1 with errno when the name cannot go; else 0, or the open file whose lock is held.
int drop_shared_name(const QByteArray& name) {
    const int fd = open_regular(name, O_RDONLY);
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return fd;
        ::close(fd);
    }
    if (::unlink(name.constData()) != 0 && errno != ENOENT) return -1;
    return 0;
}

// Opens the claim file for writing, made owner-only when missing. The claim is only a
// name: a file the process may not open (its rights taken away), or one that has other
// names, is removed as a name and made anew; its mode and content are never touched.
int open_claim_file(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 4; ++attempt) {
        struct stat entry {};
        const bool named = ::lstat(name.constData(), &entry) == 0;
        if (named && !S_ISREG(entry.st_mode) && !remove_stand_in(name)) return -1;
        if (named && S_ISREG(entry.st_mode) && entry.st_nlink > 1) {
            const int held = drop_shared_name(name);
            if (held != 0) return held;
            continue;
        }
        const int fd = open_regular(name, O_RDWR | O_CREAT);
        if (fd >= 0) {
            // Linked meanwhile: the next round takes the name away.
            if (::fstat(fd, &entry) == 0 && entry.st_nlink <= 1) return fd;
            ::close(fd);
            continue;
        }
        if (errno == ELOOP || errno == EISDIR || errno == EEXIST || errno == ENXIO) continue;  // replaced meanwhile
        if (errno != EACCES && errno != EPERM) return -1;
        const int refused = errno;
        // No such file: the folder refused to make one, and that is the reason told.
        if (::lstat(name.constData(), &entry) != 0 || !S_ISREG(entry.st_mode)) {
            errno = refused;
            return -1;
        }
        if (::unlink(name.constData()) != 0 && errno != ENOENT) {
            errno = refused;
            return -1;
        }
    }
    return -1;
}

}  // namespace

QString claim_path(CopyingRun run) {
    switch (run) {
        case CopyingRun::Backup: return files::root_path(QStringLiteral("backup/kiv6200.lck"));
        case CopyingRun::Restore: return files::root_path(QStringLiteral("backup/kiv6300.lck"));
        case CopyingRun::YearEnd: return files::root_path(QStringLiteral("backup/kiv6400.lck"));
    }
    return {};
}

QString running_text(CopyingRun run) {
    const auto name = [run] {
        switch (run) {
            case CopyingRun::Backup: return QStringLiteral("備 份 處 理");
            case CopyingRun::Restore: return QStringLiteral("回 復 處 理");
            case CopyingRun::YearEnd: return QStringLiteral("升 級 作 業");
        }
        return QString();
    };
    return name() + QStringLiteral(" 正 在 其 他 視 窗 執 行 中 , 不 可 同 時 執 行");
}

namespace {

// The run whose own claim name the locked file `fd` also has: a held file under this run's
// name may be another run's claim given a second name, and that run is the one running.
CopyingRun holder_of(int fd, CopyingRun run) {
    struct stat held {};
    if (::fstat(fd, &held) != 0) return run;
    for (const CopyingRun other : kCopyingRuns) {
        struct stat named {};
        if (other != run && ::lstat(QFile::encodeName(claim_path(other)).constData(), &named) == 0 && same_file(held, named))
            return other;
    }
    return run;
}

}  // namespace

CopyClaim::CopyClaim(CopyingRun run) : path_(claim_path(run)) {
    for (int attempt = 0; attempt < 8 && fd_ < 0 && !running_ && fault_.ok; ++attempt) {
        const int fd = open_claim_file(path_);
        if (fd < 0) {
            const int error = errno;
            const QString reason = QString::fromLocal8Bit(std::strerror(error));
            struct stat entry {};
            // A file that stands in the way is named, so that the office can remove it; else the
            // folder that refused to make one.
            fault_ = ::lstat(QFile::encodeName(path_).constData(), &entry) == 0
                         ? text_outcome(QStringLiteral("無法建立 %1:%2").arg(QDir::toNativeSeparators(path_), reason), error)
                         : text_outcome(QStringLiteral("無法在資料夾 %1 中建立檔案:%2")
                                            .arg(QDir::toNativeSeparators(QFileInfo(path_).absolutePath()), reason),
                                        error);
            break;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const std::optional<CopyingRun> holder =
                error == EWOULDBLOCK ? std::optional<CopyingRun>(holder_of(fd, run)) : std::nullopt;
            ::close(fd);
            if (holder)
                running_ = holder;
            else
                fault_ = text_outcome(QStringLiteral("無法鎖定 %1:%2")
                                          .arg(QDir::toNativeSeparators(path_), QString::fromLocal8Bit(std::strerror(error))),
                                      error);
            break;
        }
        if (still_named(fd, path_))
            fd_ = fd;
        else
            ::close(fd);
    }
    if (fd_ < 0) return;
    // The others are asked while this one is held, so two runs started at once cannot both go on.
    for (const CopyingRun other : kCopyingRuns)
        if (other != run && claimed_elsewhere(other)) {
            running_ = other;
            ::unlink(QFile::encodeName(path_).constData());
            ::close(fd_);
            fd_ = -1;
            return;
        }
}

CopyClaim::~CopyClaim() {
    if (fd_ < 0) return;
    // Removed while still locked: a run that opened it meanwhile sees it gone and takes a new one.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

Outcome remove_leftover_copies(CopyingRun run, const std::function<Outcome()>& more) {
    const CopyClaim claim(run);
    if (claim.running()) return {};
    // A claim that cannot be made (the backup folder not writable) leaves nothing to hold
    // against: the copies are removed as far as the system lets them be.
    if (!claim && std::any_of(std::begin(kCopyingRuns), std::end(kCopyingRuns), claimed_elsewhere)) return {};
    const Outcome copies = remove_temporary_copies(run);
    const Outcome others = more ? more() : Outcome{};
    return copies.ok ? others : copies;
}

Outcome check_writable(const QString& path) {
    const QString file = path.isEmpty() ? files::database_path() : path;
    // Opened for writing and closed at once: nothing is written, and the answer is the
    // process's own right to write the file (not the folder's).
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno == ENOENT) return {};
    if (errno != EACCES && errno != EPERM) return errno_outcome();
    Outcome o = text_outcome(QStringLiteral("attempt to write a readonly database"), sqlite_readonly);
    o.engine = true;
    return o;
}

DatabaseCopy copy_database(const QString& target, const QString& source_path, CopySync sync) {
    const QString source = source_path.isEmpty() ? files::database_path() : source_path;
    if (!QFileInfo(source).isFile())
        return copy_failure(DatabaseCopy::Status::Missing, ENOENT, QString::fromLocal8Bit(std::strerror(ENOENT)));
    Connection c(source);
    if (!c.is_open())
        return copy_failure(c.busy() ? DatabaseCopy::Status::Busy : DatabaseCopy::Status::Failed, c.error_number(),
                            c.error_text());
    // A program in the middle of writing holds the write lock: its half-done
    // work would not be in the copy, so the user is asked to close it first.
    Outcome o = exec(c, QStringLiteral("BEGIN IMMEDIATE"));
    if (!o) return copy_failure(is_busy(o) ? DatabaseCopy::Status::Busy : DatabaseCopy::Status::Failed, o.number, o.description);
    // The probe wrote nothing; a transaction its rollback left open makes VACUUM INTO refuse below.
    static_cast<void>(exec(c, QStringLiteral("ROLLBACK")));
    // The copy takes this connection's sync level. It is a fresh file, synced below
    // (or by the file it feeds) before it takes its name, so the engine's own syncs
    // of it and of its journal only wait for the disk; this connection writes nothing else.
    // Only speed: a copy made at the usual sync level is the same copy.
    static_cast<void>(exec(c, QStringLiteral("PRAGMA synchronous = OFF")));

    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    {
        OwnerOnlyFiles owner_only;
        o = exec(c, QStringLiteral("VACUUM INTO ?"), {temp});
    }
    if (!o) {
        QFile::remove(temp);
        return copy_failure(is_busy(o) ? DatabaseCopy::Status::Busy : DatabaseCopy::Status::Failed, o.number, o.description);
    }
    if ((sync == CopySync::Synced && !sync_path(temp, false)) || !rename_over(temp, target)) {
        const DatabaseCopy f = errno_copy_failure();
        QFile::remove(temp);
        return f;
    }
    if (sync == CopySync::Synced) sync_path(QFileInfo(target).absolutePath(), true);
    return {};
}

DatabaseCopy copy_unshared_database(const QString& target, const QString& source) {
    if (!bytes_are_whole(source)) return copy_database(target, source);
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    if (!copy_bytes(source, temp) || !rename_over(temp, target)) {
        const DatabaseCopy f = errno_copy_failure();
        QFile::remove(temp);
        return f;
    }
    sync_path(QFileInfo(target).absolutePath(), true);
    return {};
}

GuardedReplace::GuardedReplace(QString target, QString temp, QString keep)
    : target_(std::move(target)), temp_(std::move(temp)), keep_(std::move(keep)) {}

GuardedReplace::~GuardedReplace() {
    watch_.reset();
    if (!committed_) remove_with_journals(temp_);
}

Outcome GuardedReplace::begin() {
    if (QFileInfo::exists(temp_) && !QFile::remove(temp_)) return text_outcome(QStringLiteral("無法刪除 %1").arg(temp_), EACCES);
    remove_with_journals(temp_);
    if (!QFileInfo::exists(target_)) return {};
    if (Outcome w = check_writable(target_); !w) return w;
    watch_ = std::make_unique<Connection>(target_);
    if (!watch_->is_open()) {
        if (!damaged(*watch_)) return text_outcome(watch_->error_text(), watch_->error_number());
        // No program writes through the engine to a file it cannot read.
        watch_.reset();
        stamp_ = file_stamp(target_);
        return {};
    }
    Outcome o;
    version_ = scalar(*watch_, QStringLiteral("PRAGMA data_version"), {}, o);
    return o;
}

Outcome GuardedReplace::commit() {
    if (!QFileInfo(temp_).isFile()) return text_outcome(QStringLiteral("找不到 %1").arg(temp_), ENOENT);
    if (!sync_path(temp_, false)) return errno_outcome();
    const QString folder = QFileInfo(target_).absolutePath();
    if (watch_) {
        // Nobody may write between the check and the swap.
        Outcome o = exec(*watch_, QStringLiteral("BEGIN EXCLUSIVE"));
        if (!o) return o;
        const QVariant now = scalar(*watch_, QStringLiteral("PRAGMA data_version"), {}, o);
        // On the failures below the lock wrote nothing, and closing the connection with
        // this object releases it whatever the rollback answers.
        if (!o || now != version_) {
            static_cast<void>(exec(*watch_, QStringLiteral("ROLLBACK")));
            return o ? text_outcome(QStringLiteral("資料庫在回復時被修改"), sqlite_busy) : o;
        }
        if (!keep_.isEmpty()) {
            if (const Outcome k = keep_file(target_, keep_); !k) {
                static_cast<void>(exec(*watch_, QStringLiteral("ROLLBACK")));
                return k;
            }
            kept_ = true;
        }
        if (!rename_over(temp_, target_)) {
            const Outcome f = errno_outcome();
            static_cast<void>(exec(*watch_, QStringLiteral("ROLLBACK")));
            return f;
        }
        // The swap is done; the reset closes the connection and with it the lock.
        static_cast<void>(exec(*watch_, QStringLiteral("ROLLBACK")));
        watch_.reset();
    } else {
        if (!stamp_.isEmpty() && file_stamp(target_) != stamp_)
            return text_outcome(QStringLiteral("資料庫在回復時被修改"), sqlite_busy);
        if (!rename_over(temp_, target_)) return errno_outcome();
    }
    committed_ = true;
    sync_path(folder, true);
    return {};
}

}  // namespace kiv::db
