#pragma once
// Whole-file work on the live database for backup and restore: a consistent
// copy of KIV.mdb taken while nobody writes it, and the replacement of KIV.mdb
// by a database built beside it, in one rename, so that at every moment there
// is a complete KIV.mdb.

#include "db/database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace kiv::db {

struct [[nodiscard]] DatabaseCopy {
    enum class Status {
        Ok,
        Missing,  // no database file to copy
        Busy,     // another program is writing the database
        Failed,   // the copy could not be made; number and description say why
    };
    Status status = Status::Ok;
    int number = 0;
    QString description;
    bool ok() const { return status == Status::Ok; }
    explicit operator bool() const { return ok(); }
};

// root/backup/back.mdb
QString backup_copy_path();

// The runs that copy the whole database to temporary files: the backup, the year end
// and the restore. Each copy has a fixed name, is owner-only from its first byte, and
// goes with its journals when its run ends, whatever the outcome, and at the next start
// of a program that makes it, since a killed run leaves it behind with the office's data.
enum class CopyingRun { Backup, YearEnd, Restore };

// The paths of the run's copies (without their journals).
QStringList temporary_copies(CopyingRun run);

// Removes the run's copies with their journals. The first file that stays is named in the
// outcome ("無法刪除 " + the file + the system's reason), the others are still tried; a file
// that is not there stays nowhere, whatever the disk answers.
Outcome remove_temporary_copies(CopyingRun run);

// root/backup/kiv6200.lck, kiv6300.lck, kiv6400.lck: the file a run's claim locks.
QString claim_path(CopyingRun run);

// "備 份 處 理 正 在 其 他 視 窗 執 行 中 , 不 可 同 時 執 行", and so for the restore and the year end.
QString running_text(CopyingRun run);

// A run's claim on its copies, taken before it touches one and held to its end: an advisory
// lock on its claim file, which the system releases when the process ends, however it
// ends. What the file holds is never read, so an empty, damaged or foreign file, or one
// left by a killed run, blocks nothing. Nor does its kind: a link (never followed), a FIFO
// (never waited on), a device or an empty directory in its place is removed and the claim
// made as a regular file; only a directory that holds something stays, and is named. A file
// the process may not open, or one with other names (a hard link), loses only this name:
// its mode and content stay as they are. The three runs share copies (back.mdb, the
// archive's pieces, archives not yet renamed), so a claim is refused while any of them
// holds its own: a second run of the same program, or another of the three.
class CopyClaim {
public:
    explicit CopyClaim(CopyingRun run);
    ~CopyClaim();
    CopyClaim(const CopyClaim&) = delete;
    CopyClaim& operator=(const CopyClaim&) = delete;

    bool held() const { return fd_ >= 0; }
    explicit operator bool() const { return held(); }
    // Refused because a live run holds its claim: that run.
    std::optional<CopyingRun> running() const { return running_; }
    // Refused because the claim file could not be made: ok when it was not. Its text names the
    // file that stands in the way ("無法建立 …/kiv6200.lck:" and the system's reason), or the
    // folder when there is none ("無法在資料夾 … 中建立檔案:…"); its number is errno.
    const Outcome& fault() const { return fault_; }

private:
    int fd_ = -1;
    QString path_;
    std::optional<CopyingRun> running_;
    Outcome fault_;
};

// At a program's start: the run's copies that a killed run left, with what `more` removes of
// the program's own, unless a live run holds its claim (its copies stay; it removes them
// itself). The first file that stays is named in the outcome.
Outcome remove_leftover_copies(CopyingRun run, const std::function<Outcome()>& more = {});

// Whether the file itself (the session's KIV.mdb by default) may be written, not only the
// folder it lies in. A road that replaces it by a rename asks first: the folder would let
// the rename replace a file the office may not write, which every other write refuses with
// the engine's read-only result (8); that result is what a refusal here carries. A missing
// file is no refusal.
Outcome check_writable(const QString& path = QString());

// Whether a copy is on the disk before it takes its name: Passing for a copy that
// only feeds a file which is itself synced (the backup archive), so that the
// database is not written to the disk twice.
enum class CopySync { Synced, Passing };

// Copies the session's KIV.mdb (or `source`) into `target` as one consistent
// snapshot, owner-only, written beside `target` and renamed over it. A database
// that another program holds for writing is not copied (Busy).
DatabaseCopy copy_database(const QString& target = backup_copy_path(), const QString& source = QString(),
                           CopySync sync = CopySync::Synced);

// Copies a database file no program has open (one just unpacked) into `target`
// byte for byte, written beside it and renamed over it, owner-only. A file whose
// bytes are not the whole database (kept in a write-ahead log, or with a journal
// beside it) is copied through the engine as copy_database does.
DatabaseCopy copy_unshared_database(const QString& target, const QString& source);

// Builds a replacement for `target` in `temp` (a file beside it) and puts it in
// place only by commit(): the rename happens after making sure that nobody wrote
// to `target` since the watch began. Until then `target` stays as it was; the
// temporary file goes when the object does, unless it was committed. With
// `keep` given, the file replaced is kept there (owner-only, replacing an
// earlier one), taken in the same locked moment as the swap.
class GuardedReplace {
public:
    GuardedReplace(QString target, QString temp, QString keep = QString());
    ~GuardedReplace();
    GuardedReplace(const GuardedReplace&) = delete;
    GuardedReplace& operator=(const GuardedReplace&) = delete;

    // Removes a stale temporary file (with a journal a killed run left beside it,
    // which the engine would otherwise play into the new file) and starts
    // watching `target` for writes. A target the engine cannot read as a database
    // (damaged, not a database) is watched by its size and time instead, so that a
    // restore can still replace it.
    Outcome begin();
    const QString& target() const { return target_; }
    const QString& temp() const { return temp_; }
    // Puts the temporary file in place of `target`; refuses when `target` was written
    // meanwhile, or when the replaced file was to be kept and could not be.
    Outcome commit();
    // Whether commit() kept the replaced file.
    bool kept() const { return kept_; }

private:
    QString target_;
    QString temp_;
    QString keep_;
    bool kept_ = false;
    std::unique_ptr<Connection> watch_;
    QVariant version_;
    QString stamp_;  // size and time of a damaged target; empty while watched through the engine
    bool committed_ = false;
};

}  // namespace kiv::db
