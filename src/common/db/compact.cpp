#include "db/compact.h"

#include "db/backup_copy.h"
#include "db/database.h"
#include "db/owner_only.h"
#include "files/open_writes.h"
#include "files/root.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kiv::db {

namespace {

std::function<testing::Fault(const QString&)>& fault_hook() {
    static std::function<testing::Fault(const QString&)> hook;
    return hook;
}

Compaction failed(const QString& description, int number, const QString& step) {
    Compaction c;
    c.ok = false;
    c.description = description;
    c.number = number;
    c.step = step;
    return c;
}

// A statement's failure: the engine's text and number, known as the engine's.
Compaction failed(const Outcome& o, const QString& step) {
    Compaction c = failed(o.description, o.number, step);
    c.engine = o.engine;
    return c;
}

Compaction crashed() {
    Compaction c;
    c.ok = false;
    c.stopped = true;
    return c;
}

// A step of the compaction: runs `action`, or the fault a test asked for.
enum class Step { Ok, Failed, Crashed };

Step injected(const QString& step) {
    const auto& hook = fault_hook();
    if (!hook) return Step::Ok;
    switch (hook(step)) {
        case testing::Fault::None: return Step::Ok;
        case testing::Fault::Fail: return Step::Failed;
        case testing::Fault::Crash: return Step::Crashed;
    }
    return Step::Ok;
}

bool sync_path(const QString& path, bool directory) {
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

Compaction errno_failure(const QString& step) { return failed(QString::fromLocal8Bit(std::strerror(errno)), errno, step); }

constexpr int sqlite_cantopen = 14;

// Why the engine could not create the temporary file: the folder's own fault (no right to
// write it, a read-only or full disk), asked of the system by creating it once.
Compaction temp_failure(const Outcome& o, const QString& temp, const QString& step) {
    if ((o.number & 0xff) != sqlite_cantopen) return failed(o, step);
    const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        QFile::remove(temp);
        return failed(o, step);
    }
    return errno_failure(step);
}

const QString simulated = QStringLiteral("simulated failure");

}  // namespace

namespace testing {
void set_compaction_fault(std::function<Fault(const QString&)> fault) { fault_hook() = std::move(fault); }
}  // namespace testing

namespace {

Compaction compact_in(const QString& temp_file_name, CompactReport style) {
    const QString database = files::database_path();
    const QString folder = QFileInfo(database).absolutePath();
    const QString temp = folder + QLatin1Char('/') + temp_file_name;
    const QString old = files::resolve_case_insensitive(folder, QStringLiteral("KIV1.mdb"));

    // A database left only as KIV1.mdb by an interrupted compaction of the old
    // kind gets its name back; with neither, nothing is touched.
    if (!QFileInfo::exists(database)) {
        if (QFileInfo::exists(old) &&
            std::rename(QFile::encodeName(old).constData(), QFile::encodeName(database).constData()) == 0) {
            sync_path(folder, true);
        } else {
            return failed(QStringLiteral("找不到資料庫檔案 %1").arg(database), ENOENT, QStringLiteral("A001"));
        }
    }
    // The rename below would replace a file the office may not write.
    if (const Outcome w = check_writable(database); !w) return failed(w, QStringLiteral("A001"));

    // Leftovers of an earlier run. Program 2200 ignores a failure here; the
    // compaction then fails on its own when the temporary file is still there.
    switch (injected(QStringLiteral("leftovers"))) {
        case Step::Crashed: return crashed();
        case Step::Failed:
            if (style == CompactReport::Standard) return failed(simulated, EACCES, QStringLiteral("A002"));
            break;
        case Step::Ok:
            for (const QString& f : {old, temp}) {
                if (QFileInfo::exists(f) && !QFile::remove(f) && style == CompactReport::Standard)
                    return failed(QStringLiteral("無法刪除資料夾中的暫存檔"), EACCES, QStringLiteral("A002"));
            }
            break;
    }

    Connection c(database);
    if (!c.is_open()) {
        Compaction f = failed(c.error_text(), 0, QStringLiteral("A002-01"));
        f.engine = c.error_number() != 0;
        return f;
    }

    const QString step_compact = QStringLiteral("A002-01");
    Outcome o;
    const QVariant version = scalar(c, QStringLiteral("PRAGMA data_version"), {}, o);
    if (!o) return failed(o, step_compact);

    // The compacted copy.
    switch (injected(QStringLiteral("vacuum"))) {
        case Step::Crashed: return crashed();
        case Step::Failed: QFile::remove(temp); return failed(simulated, 0, step_compact);
        case Step::Ok: break;
    }
    if (QFileInfo::exists(temp)) return failed(QStringLiteral("資料夾中的暫存檔已存在,無法刪除"), EEXIST, step_compact);
    {
        // The copy holds everything KIV.mdb holds: owner only from its first byte.
        OwnerOnlyFiles owner_only;
        o = exec(c, QStringLiteral("VACUUM INTO ?"), {temp});
    }
    if (!o) {
        QFile::remove(temp);
        return temp_failure(o, temp, step_compact);
    }
    switch (injected(QStringLiteral("sync"))) {
        case Step::Crashed: return crashed();
        case Step::Failed: QFile::remove(temp); return failed(simulated, EIO, step_compact);
        case Step::Ok: break;
    }
    if (!sync_path(temp, false)) {
        const Compaction f = errno_failure(step_compact);
        QFile::remove(temp);
        return f;
    }

    // Nobody may write between the copy and the swap: hold the database
    // exclusively and make sure no commit came in since the copy began.
    const QString step_lock = QStringLiteral("A003");
    switch (injected(QStringLiteral("lock"))) {
        case Step::Crashed: return crashed();
        case Step::Failed: QFile::remove(temp); return failed(simulated, 5, step_lock);
        case Step::Ok: break;
    }
    o = exec(c, QStringLiteral("BEGIN EXCLUSIVE"));
    if (!o) {
        QFile::remove(temp);
        return failed(o, step_lock);
    }
    const files::CountedWrite held;  // until the ROLLBACK each ending below runs
    const QVariant now = scalar(c, QStringLiteral("PRAGMA data_version"), {}, o);
    // The lock wrote nothing: on a failure below the connection closes with the run
    // and releases it whatever the rollback answers.
    if (!o || now != version) {
        static_cast<void>(exec(c, QStringLiteral("ROLLBACK")));
        QFile::remove(temp);
        return o ? failed(QStringLiteral("資料庫在壓縮時被修改"), o.number, step_lock) : failed(o, step_lock);
    }

    // The swap: one rename, so KIV.mdb is the old or the compacted database, never missing.
    const QString step_swap = QStringLiteral("A004");
    switch (injected(QStringLiteral("rename"))) {
        case Step::Crashed: return crashed();
        case Step::Failed:
            static_cast<void>(exec(c, QStringLiteral("ROLLBACK")));
            QFile::remove(temp);
            return failed(simulated, EACCES, step_swap);
        case Step::Ok: break;
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(database).constData()) != 0) {
        const Compaction f = errno_failure(step_swap);
        static_cast<void>(exec(c, QStringLiteral("ROLLBACK")));
        QFile::remove(temp);
        return f;
    }
    sync_path(folder, true);
    // The swap is done; closing the connection releases the lock whatever this answers.
    static_cast<void>(exec(c, QStringLiteral("ROLLBACK")));
    return {};
}

}  // namespace

void remove_compaction_leftover(const QString& temp_file_name) {
    const QString temp = QFileInfo(files::database_path()).absolutePath() + QLatin1Char('/') + temp_file_name;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(temp + QLatin1String(suffix));
}

Compaction compact_database(const QString& temp_file_name, CompactReport style) {
    Compaction done = compact_in(temp_file_name, style);
    if (!done.ok) done.folder = QFileInfo(files::database_path()).absolutePath();
    return done;
}

}  // namespace kiv::db
