#pragma once
// Backup archives: a zip file with the single entry back.mdb. An archive is
// written beside its final name and renamed into place only after it was
// reopened and its entry read back against its CRC; extraction takes that one
// entry (its name matched without regard to case) into a temporary file that
// is renamed into place, so no name inside an archive ever chooses a path.
// Failures keep libzip's error number and text for the messages.

#include <QString>

namespace kiv::office {

inline constexpr const char* kBackupEntry = "back.mdb";

struct [[nodiscard]] ArchiveResult {
    enum class Status {
        Ok,
        NoEntry,  // extraction: the archive holds no entry of that name
        Failed,   // the archive could not be written, read or checked
    };
    Status status = Status::Ok;
    int number = 0;       // libzip's error number, or errno for file work
    QString description;  // libzip's (or the system's) text
    bool ok() const { return status == Status::Ok; }
    explicit operator bool() const { return ok(); }
};

// Writes `archive` holding the bytes of `file` as the one entry `entry` (compressed),
// replacing an archive of that name. Owner-only from the first byte.
ArchiveResult zip_single(const QString& archive, const QString& file, const QString& entry = QString::fromLatin1(kBackupEntry));

// Removes what a killed zip_single left in `folder` (its archive before the rename).
void remove_unfinished_archives(const QString& folder);

// Reads every byte of the entry `entry` of `archive` and checks it against its CRC.
ArchiveResult check_entry(const QString& archive, const QString& entry = QString::fromLatin1(kBackupEntry));

// Extracts the entry whose bare name is `entry` (any letter case) into `folder`/`entry`,
// replacing a file there. Other entries are never written. An entry whose size would not
// leave room to spare on the disk of `folder` (twice its size, and 16 MB more: the restore
// builds a database of the same size from it) is refused before a byte is written, and
// no more bytes than the entry declares are ever written.
ArchiveResult extract_entry(const QString& archive, const QString& folder,
                            const QString& entry = QString::fromLatin1(kBackupEntry));

namespace testing {
// The free bytes extract_entry takes the disk to have; negative asks the system again.
void set_free_bytes(qint64 bytes);
}  // namespace testing

}  // namespace kiv::office
