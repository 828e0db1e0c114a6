#pragma once
// Files and folders the office may not write. Tests run as root, which writes any
// file whatever its mode: the override is dropped from this thread's effective
// capabilities, so the engine and every file call meet the mode as a clerk's
// process does. ReadOnlyDatabase: the session's KIV.mdb read-only (0400) in a
// folder that stays writable.

#include "files/root.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace kiv::test {

// Root's override of file modes dropped from this thread's effective capabilities while
// the object lives (they stay permitted, so it raises them again).
class WithoutOverride {
public:
    WithoutOverride() { set(false); }
    ~WithoutOverride() { set(true); }
    WithoutOverride(const WithoutOverride&) = delete;
    WithoutOverride& operator=(const WithoutOverride&) = delete;

private:
    static void set(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0) return;
        const unsigned bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        data[0].effective = on ? (data[0].effective | (data[0].permitted & bits)) : (data[0].effective & ~bits);
        ::syscall(SYS_capset, &header, data);
    }
};

class ReadOnlyDatabase {
public:
    ReadOnlyDatabase() : path_(files::database_path()) { ::chmod(QFile::encodeName(path_).constData(), S_IRUSR); }
    ~ReadOnlyDatabase() {
        without_.reset();
        ::chmod(QFile::encodeName(path_).constData(), S_IRUSR | S_IWUSR);
    }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    // Whether the file's write right is really gone for this process.
    bool holds() const { return ::access(QFile::encodeName(path_).constData(), F_OK) == 0 && !writable(); }
    // The file's inode and mode: a replacement by rename shows as another inode.
    struct Stamp {
        ino_t inode = 0;
        mode_t mode = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const {
        struct stat st {};
        ::stat(QFile::encodeName(path_).constData(), &st);
        return {st.st_ino, mode_t(st.st_mode & 07777)};
    }

private:
    bool writable() const {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    QString path_;
    std::optional<WithoutOverride> without_{std::in_place};
};

}  // namespace kiv::test
