#include "office/archive.h"

#include "app/sql_messages.h"
#include "db/owner_only.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

namespace kiv::office {

namespace {

using Status = ArchiveResult::Status;

ArchiveResult failure(int number, const QString& description, Status status = Status::Failed) {
    return {status, number, description};
}

// What the library's error code says, in the suite's words.
QString zip_code_words(int code) {
    switch (code) {
        case ZIP_ER_MULTIDISK: return QStringLiteral("壓縮檔為分割成多片的壓縮檔,無法讀取");
        case ZIP_ER_RENAME: return QStringLiteral("壓縮檔無法更名");
        case ZIP_ER_CLOSE: return QStringLiteral("壓縮檔無法關閉");
        case ZIP_ER_SEEK:
        case ZIP_ER_READ:
        case ZIP_ER_TELL: return QStringLiteral("壓縮檔讀取錯誤");
        case ZIP_ER_WRITE: return QStringLiteral("壓縮檔寫入錯誤");
        case ZIP_ER_CRC: return QStringLiteral("壓縮檔內容的檢查碼不符");
        case ZIP_ER_NOENT: return QStringLiteral("壓縮檔中沒有此檔案");
        case ZIP_ER_EXISTS: return QStringLiteral("檔案已存在");
        case ZIP_ER_OPEN: return QStringLiteral("壓縮檔無法開啟");
        case ZIP_ER_TMPOPEN: return QStringLiteral("暫存檔無法建立");
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("壓縮資料錯誤");
        case ZIP_ER_MEMORY: return QStringLiteral("記憶體不足");
        case ZIP_ER_COMPNOTSUPP: return QStringLiteral("不支援的壓縮方式");
        case ZIP_ER_EOF: return QStringLiteral("壓縮檔不完整");
        case ZIP_ER_NOZIP: return QStringLiteral("不是壓縮檔");
        case ZIP_ER_INCONS: return QStringLiteral("壓縮檔內容不一致");
        case ZIP_ER_REMOVE: return QStringLiteral("檔案無法刪除");
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD: return QStringLiteral("壓縮檔已加密,無法讀取");
        case ZIP_ER_RDONLY: return QStringLiteral("壓縮檔唯讀,無法寫入");
        default: return QStringLiteral("壓縮檔處理錯誤(錯誤碼 %1),無法處理").arg(code);
    }
}

// The library's error in the suite's words, with the system's reason where it has one.
ArchiveResult zip_failure(zip_error_t* error) {
    const int code = zip_error_code_zip(error);
    QString words = zip_code_words(code);
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        words += QLatin1Char(':') + app::system_words(zip_error_code_system(error));
    return failure(code, words);
}

ArchiveResult code_failure(int code, Status status = Status::Failed) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    ArchiveResult r = zip_failure(&error);
    zip_error_fini(&error);
    r.status = status;
    return r;
}

ArchiveResult archive_failure(zip_t* z) { return zip_failure(zip_get_error(z)); }

ArchiveResult errno_failure() {
    const int number = errno;
    return failure(number, app::system_words(number));
}

QByteArray path_bytes(const QString& path) { return QFile::encodeName(path); }

// 0 once the file is on the disk, else why not (errno).
int sync_file(const QString& path) {
    const int fd = ::open(path_bytes(path).constData(), O_RDONLY);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

void sync_folder(const QString& folder) {
    const int fd = ::open(path_bytes(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// An entry as the archive's central directory declares it.
struct Declared {
    QString name;
    quint64 size = 0;
};

quint32 le(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// The entries of the central directory read as bytes, for telling what is wrong with an
// archive the library refuses whole; empty when the directory cannot be found.
QList<Declared> declared_entries(const QString& archive) {
    QFile f(archive);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const qint64 tail = std::min<qint64>(f.size(), 22 + 0xffff);
    f.seek(f.size() - tail);
    const QByteArray end = f.read(tail);
    const qsizetype eocd = end.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (eocd < 0 || eocd + 22 > end.size()) return {};
    const quint32 length = le(end, eocd + 12, 4);
    const quint32 offset = le(end, eocd + 16, 4);
    if (length > (64u << 20) || !f.seek(offset)) return {};
    const QByteArray dir = f.read(length);
    QList<Declared> entries;
    for (qsizetype at = 0; at + 46 <= dir.size() && le(dir, at, 4) == 0x02014b50;) {
        const quint32 name_length = le(dir, at + 28, 2);
        const qsizetype next = at + 46 + name_length + le(dir, at + 30, 2) + le(dir, at + 32, 2);
        if (next > dir.size()) break;
        entries.append({QString::fromUtf8(dir.mid(at + 46, name_length)), le(dir, at + 24, 4)});
        at = next;
    }
    return entries;
}

QString megabyte_text(quint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

QString implausible_size(const QString& entry, quint64 declared) {
    return QStringLiteral("壓縮檔中的 %1 大小不合理(宣告 %2 MB),無法解開").arg(entry, megabyte_text(declared));
}

// What the library's refusal of a whole archive means for `entry`, where the central
// directory tells more than the library's code: the entry twice, or a size it cannot hold.
ArchiveResult refused_archive(const QString& archive, const QString& entry, int code) {
    const QList<Declared> entries = declared_entries(archive);
    int named = 0;
    for (const Declared& d : entries)
        if (d.name.compare(entry, Qt::CaseInsensitive) == 0) ++named;
    if (named > 1) return failure(ZIP_ER_EXISTS, QStringLiteral("壓縮檔中有兩個 %1,無法解開").arg(entry));
    if (code == ZIP_ER_EXISTS) return failure(code, QStringLiteral("壓縮檔中有兩個同名的檔案,無法解開"));
    // 0xffffffff marks a size kept in an extension the entry does not carry.
    for (const Declared& d : entries)
        if (d.name.compare(entry, Qt::CaseInsensitive) == 0 && d.size == 0xffffffffu)
            return failure(ZIP_ER_INCONS, implausible_size(entry, d.size));
    if (code == ZIP_ER_NOENT) return code_failure(ZIP_ER_INCONS);
    return code_failure(code);
}

// Opens an archive for reading; nullptr with *result set on failure.
zip_t* open_for_reading(const QString& archive, ArchiveResult* result, const QString& entry = QString()) {
    int code = 0;
    zip_t* z = zip_open(path_bytes(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) *result = entry.isEmpty() ? code_failure(code) : refused_archive(archive, entry, code);
    return z;
}

// The index of the entry whose whole name is `entry`, without regard to case; -1 when none,
// -2 when two names differ only in their letter case (the library takes them for two).
zip_int64_t find_entry(zip_t* z, const QString& entry) {
    const zip_int64_t n = zip_get_num_entries(z, 0);
    zip_int64_t found = -1;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name || QString::fromUtf8(name).compare(entry, Qt::CaseInsensitive) != 0) continue;
        if (found >= 0) return -2;
        found = i;
    }
    return found;
}

// Opens an archive at its entry `entry`; nullptr with *result set when the archive
// cannot be read or has no such entry.
zip_t* open_entry(const QString& archive, const QString& entry, zip_int64_t* index, ArchiveResult* result) {
    zip_t* z = open_for_reading(archive, result, entry);
    if (!z) return nullptr;
    *index = find_entry(z, entry);
    if (*index == -2) {
        zip_discard(z);
        *result = failure(ZIP_ER_EXISTS, QStringLiteral("壓縮檔中有兩個 %1,無法解開").arg(entry));
        return nullptr;
    }
    if (*index < 0) {
        zip_discard(z);
        *result = code_failure(ZIP_ER_NOENT, Status::NoEntry);
        return nullptr;
    }
    return z;
}

// Reads the entry at `index` to its end (libzip checks the CRC at the end), handing each block to `sink`.
template <typename Sink>
ArchiveResult read_entry(zip_t* z, zip_int64_t index, Sink sink) {
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(index), 0);
    if (!f) return archive_failure(z);
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t got = zip_fread(f, block.data(), zip_uint64_t(block.size()));
        if (got < 0) {
            ArchiveResult r = zip_failure(zip_file_get_error(f));
            zip_fclose(f);
            return r;
        }
        if (got == 0) break;
        if (!sink(block.constData(), qint64(got))) {
            ArchiveResult r = errno_failure();
            zip_fclose(f);
            return r;
        }
    }
    const int closed = zip_fclose(f);
    if (closed != 0) return code_failure(closed);
    return {};
}

}  // namespace

ArchiveResult zip_single(const QString& archive, const QString& file, const QString& entry) {
    if (!QFileInfo(file).isFile()) return failure(ENOENT, app::system_words(ENOENT) + u' ' + file);
    const QString folder = QFileInfo(archive).absolutePath();
    // A fresh name beside the archive: libzip writes its own temporary file next to it and
    // renames it on close, so the archive of that name is never half written.
    QString temp;
    {
        db::OwnerOnlyFiles owner_only;
        QTemporaryFile reserve(QDir(folder).filePath(QStringLiteral(".kivzip.XXXXXX")));
        if (!reserve.open()) return failure(EACCES, reserve.errorString());
        temp = reserve.fileName();
        reserve.close();
        reserve.remove();
    }
    int code = 0;
    zip_t* z = nullptr;
    {
        db::OwnerOnlyFiles owner_only;
        z = zip_open(path_bytes(temp).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    }
    if (!z) return code_failure(code);
    zip_source_t* source = zip_source_file(z, path_bytes(file).constData(), 0, -1);
    if (!source) {
        ArchiveResult r = archive_failure(z);
        zip_discard(z);
        return r;
    }
    const zip_int64_t index = zip_file_add(z, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        ArchiveResult r = archive_failure(z);
        zip_source_free(source);
        zip_discard(z);
        return r;
    }
    // The fastest deflate: a database compresses well at any level, and the backup is waited for.
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    int closed = 0;
    {
        db::OwnerOnlyFiles owner_only;
        closed = zip_close(z);
    }
    if (closed != 0) {
        ArchiveResult r = archive_failure(z);
        zip_discard(z);
        QFile::remove(temp);
        return r;
    }
    // libzip writes through its own temporary file; the result gets the owner-only rights anyway.
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
    // The disk takes the archive while it is read back; it counts only when both went well.
    int sync_error = 0;
    std::thread sync([&temp, &sync_error] { sync_error = sync_file(temp); });
    ArchiveResult checked = check_entry(temp, entry);
    sync.join();
    if (checked && sync_error != 0) checked = failure(sync_error, app::system_words(sync_error));
    if (!checked) {
        QFile::remove(temp);
        return checked;
    }
    if (std::rename(path_bytes(temp).constData(), path_bytes(archive).constData()) != 0) {
        ArchiveResult r = errno_failure();
        QFile::remove(temp);
        return r;
    }
    sync_folder(folder);
    return {};
}

void remove_unfinished_archives(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral(".kivzip.*")}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

ArchiveResult check_entry(const QString& archive, const QString& entry) {
    ArchiveResult r;
    zip_int64_t index = 0;
    zip_t* z = open_entry(archive, entry, &index, &r);
    if (!z) return r;
    r = read_entry(z, index, [](const char*, qint64) { return true; });
    zip_discard(z);
    return r;
}

namespace {

qint64& free_bytes_override() {
    static qint64 bytes = -1;
    return bytes;
}

// The bytes the user may still write on the disk of `folder`; -1 when the system cannot say.
qint64 free_bytes(const QString& folder) {
    if (free_bytes_override() >= 0) return free_bytes_override();
    struct statvfs fs {};
    if (::statvfs(path_bytes(folder).constData(), &fs) != 0) return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

constexpr qint64 kSpareBytes = 16LL << 20;

}  // namespace

namespace testing {
void set_free_bytes(qint64 bytes) { free_bytes_override() = bytes; }
}  // namespace testing

ArchiveResult extract_entry(const QString& archive, const QString& folder, const QString& entry) {
    ArchiveResult r;
    zip_int64_t index = 0;
    zip_t* z = open_entry(archive, entry, &index, &r);
    if (!z) return r;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        ArchiveResult f = archive_failure(z);
        zip_discard(z);
        return f;
    }
    // Deflate packs at most about 1032 bytes into one; a stored entry is its own size.
    const bool deflated = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE;
    const bool stored = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE;
    if ((st.valid & ZIP_STAT_COMP_SIZE) &&
        ((deflated && st.size / 1032 > st.comp_size + 1) || (stored && st.size != st.comp_size))) {
        zip_discard(z);
        return failure(ZIP_ER_INCONS, implausible_size(entry, st.size));
    }
    const qint64 declared = st.size > zip_uint64_t(std::numeric_limits<qint64>::max() / 4) ? -1 : qint64(st.size);
    const qint64 room = free_bytes(folder);
    if (declared < 0 || (room >= 0 && room < 2 * declared + kSpareBytes)) {
        zip_discard(z);
        const qint64 megabytes = declared < 0 ? -1 : (declared + (1 << 20) - 1) >> 20;
        return failure(ENOSPC,
                       megabytes < 0
                           ? QStringLiteral("壓縮檔中的 %1 過大,無法解開").arg(entry)
                           : QStringLiteral("壓縮檔中的 %1 解開後有 %2 MB,磁碟空間不足,無法解開").arg(entry).arg(megabytes));
    }
    // The file's name is ours, never the entry's: nothing lands outside `folder`.
    const QString target = QDir(folder).filePath(entry);
    db::OwnerOnlyFiles owner_only;
    QTemporaryFile out(QDir(folder).filePath(QStringLiteral(".") + entry + QStringLiteral(".XXXXXX")));
    if (!out.open()) {
        zip_discard(z);
        return failure(EACCES, out.errorString());
    }
    qint64 written = 0;
    bool overflow = false;
    r = read_entry(z, index, [&](const char* data, qint64 size) {
        written += size;
        // More bytes than the entry declared: its header lies.
        if (written > declared) return !(overflow = true);
        return out.write(data, size) == size;
    });
    zip_discard(z);
    if (overflow) return code_failure(ZIP_ER_INCONS);
    if (!r) return r;
    if (!out.flush() || ::fsync(out.handle()) != 0) return errno_failure();
    out.close();
    if (std::rename(path_bytes(out.fileName()).constData(), path_bytes(target).constData()) != 0) return errno_failure();
    out.setAutoRemove(false);
    sync_folder(folder);
    return {};
}

}  // namespace kiv::office
