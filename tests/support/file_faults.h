#pragma once
// The database file failing a run on the way, as an office meets it: a disk that
// fills after a few pages, a file the office may not write, another program
// holding the file past the wait. The engine's own faults, no mocks: every
// connection opened while a FileFault lives meets it.

#include "db/database.h"
#include "files/root.h"
#include "support/held_file.h"

#include <QFile>
#include <optional>

namespace kiv::test {

enum class Fault { DiskFull, ReadOnly, Held };

inline const char* fault_name(Fault f) {
    switch (f) {
        case Fault::DiskFull: return "disk full";
        case Fault::ReadOnly: return "read-only file";
        case Fault::Held: return "held by another program";
    }
    return "";
}

inline constexpr Fault kFaults[] = {Fault::DiskFull, Fault::ReadOnly, Fault::Held};

class FileFault {
public:
    // `spare_pages`: how far the file may still grow on a full disk.
    explicit FileFault(Fault f, int spare_pages = 1) {
        switch (f) {
            case Fault::DiskFull: db::testing::set_spare_pages(spare_pages); break;
            case Fault::ReadOnly: db::testing::set_read_only(true); break;
            case Fault::Held: held_.emplace(HeldFile::By::Writer); break;
        }
    }
    ~FileFault() {
        db::testing::set_spare_pages(-1);
        db::testing::set_read_only(false);
    }
    FileFault(const FileFault&) = delete;
    FileFault& operator=(const FileFault&) = delete;

private:
    std::optional<HeldFile> held_;
};

// The session's KIV.mdb as it lies on disk, to tell that a refused run left it untouched.
inline QByteArray database_bytes() {
    QFile f(files::database_path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace kiv::test
