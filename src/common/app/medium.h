#pragma once
// Folders and the removable medium: the remembered-folder pair each program
// keeps in the school row, the deletion of a run's part files, and the copy of
// part files onto successive media in the folder that stands for drive A:.
// Each program gives its own prompts; nothing outside the medium folder is
// ever cleared. The boxes (get_dir, copy_file): frame/medium.h.

#include "db/database.h"
#include "db/read.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kiv::app {

// ---- remembered folders ------------------------------------------------------

// The pair of school-row columns a program keeps its last path in, e.g. {"MakeDrive", "MakeDir"}.
struct FolderPair {
    const char* drive_column;
    const char* dir_column;
};
inline constexpr FolderPair kMakeFolder{"MakeDrive", "MakeDir"};
inline constexpr FolderPair kTestFolder{"TestDrive", "TestDir"};
inline constexpr FolderPair kTranFolder{"TranIDrive", "TranIDir"};
inline constexpr FolderPair kGiroFolder{"GiroDrive", "GiroDir"};
inline constexpr FolderPair kIOFolder{"IODrive", "IODir"};  // the student export and exchange

// The folder part of a path: up to and including its last separator; empty when it has none.
QString folder_of(const QString& path);

// update_drive, the storing half: the first character of `path` and its folder
// part go into the pair with one update of the school row.
db::Outcome update_drive(const FolderPair& pair, const QString& path);

struct RememberedFolder {
    bool school_row = false;
    QString drive;
    QString dir;
};
// The reading half: the pair as stored (trimmed).
db::Read<RememberedFolder> read_remembered_folder(const FolderPair& pair);

enum class FolderState { Usable, Missing, NotReady };
// Missing: no such folder; NotReady: it is there but cannot be read (a medium not ready).
FolderState folder_state(const QString& dir);
// The error text of a medium folder that cannot be used: "磁碟未就緒", naming the
// folder when it is missing.
QString not_ready_text(const QString& folder);

inline const QString kDriveNotReady = QStringLiteral("磁 碟 未 就 緒\r\n\r\n回 到 預 設 路 徑");

// ---- part files ----------------------------------------------------------------

// "kiv2400t" + n in `folder`.
QString part_file(const QString& folder, const QString& prefix, int n);
// kill_tmpfile: when part 1 exists, every file of `folder` whose name begins with `prefix` goes.
// With `any_extension`, part 1 may carry an extension ("kiv6100t1.xls").
// Failed, with the file's reason, when one could not be removed.
[[nodiscard]] db::Outcome kill_tmpfile(const QString& folder, const QString& prefix, bool any_extension = false);

// ---- the removable medium ---------------------------------------------------------

// The folder that stands for drive A:.
QString removable_folder();
// Whether `dir` lies on a device the system reports as removable.
bool on_removable_device(const QString& dir);
// Removes the files directly inside `dir` (never its subfolders, never anything outside it).
// Failed, with the file's reason, when one could not be removed.
[[nodiscard]] db::Outcome clear_folder(const QString& dir);

// One multi-medium copy: each part file goes onto its own medium under one name.
struct MediumCopy {
    QStringList parts;         // the part files, in order
    QString target_name;       // the name each part gets on its medium
    QStringList target_names;  // when given, part i's own name instead
    // A file written onto the first medium before its part (e.g. a count file); none when unnamed.
    QString first_file_name;
    QByteArray first_file_bytes;
    QString folder;  // the medium folder; empty: removable_folder()

    // First box: "需 要 n 張 空 白 磁 片" + CR LF + CR LF + first_insert.
    QString first_insert = QStringLiteral("請 放 入 第 1 張 磁 片 ！");
    // Asked before each medium; Yes clears the medium (only a removable one when `clear_removable_only`).
    QString clear_question = QStringLiteral("是 否 要 格 式 化 磁 片 ？");
    bool clear_removable_only = true;
    QString cleared_text;  // shown after clearing; empty: nothing
    // Box after part i (from 0) was copied; an empty text shows none.
    std::function<QString(int)> after_copy;
    // "請 放 入 第 " + n + " 張 空 白 磁 片 ！" before medium n >= 2.
    QString next_insert = QStringLiteral("請 放 入 第 %1 張 空 白 磁 片 ！");
};

// The prompts of the student programs' copy: "是 否 要 清 空 磁 片 ？" before each
// medium, which Yes empties (its files only) and confirms with "已 清 空 完 畢".
MediumCopy student_copy(const QStringList& parts, const QString& target_name);

// "#,###,###,##0": 2345678 gives "2,345,678", 0 gives "0".
QString grouped_amount(qint64 amount);

}  // namespace kiv::app
