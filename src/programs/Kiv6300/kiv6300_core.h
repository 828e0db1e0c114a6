#pragma once
// The restore's work without a window: fetching the backup set from the
// removable medium, joining its pieces, unpacking back.mdb, and the restore
// run that builds the new KIV.mdb beside the old one and puts it in place only
// when the whole run succeeded.

#include "app/ending.h"
#include "app/medium.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kiv::p6300 {

inline constexpr app::FolderPair kRecoFolder{"RecoDrive", "RecoDir"};

QString backup_folder();       // root/backup
QString unpacked_path();       // root/backup/back.mdb
QString joined_archive();      // root/backup/backup.zip
QString temp_database_path();  // root/mdb/kiv6300tmp.mdb
QString kept_database_path();  // root/mdb/KIV_before_restore.mdb: the database a restore replaced

inline const QString kRestored = QStringLiteral("回 復 成 功");
inline const QString kRestoreFailed = QStringLiteral("回 復 失 敗");
inline const QString kNotBackMdb = QStringLiteral("回 復 失 敗 ( 非 back.mdb )");
inline const QString kNoFile = QStringLiteral("找 不 到 檔 案");
// The file dialog's filter: backup archives, and the database a restore replaced.
inline const QString kRestoreFilter = QStringLiteral("ZIP(*.zip);;回復前的資料庫(KIV_before_restore.mdb)");
inline const QString kFeeCheck = QStringLiteral("請檢查轉帳及臨櫃之手續費設定是否正常");

// Leftovers of an earlier attempt: back.mdb with its journals and half-extracted copies,
// pieces, and the new database a killed run was building (with its journal, which would
// otherwise be played into the next one). KIV.mdb's own journal is never touched. Removed
// before a new attempt, under its claim; the first file that stays is named.
db::Outcome remove_run_copies();
// The same when the program starts, unless a live run holds its claim.
db::Outcome remove_leftovers();

// ---- the removable medium ----------------------------------------------------

// Where the set lies on the medium.
enum class MediumSet { Whole, Pieces };
// copy_file's tests: the medium readable, backup.zip or piece 1 there, Disk.dat beside the pieces.
app::Ending find_medium_set(MediumSet* set);
// backup.zip from the medium into backup/.
app::Ending copy_whole_archive();
// The piece count of Disk.dat on the medium into `count`; 0 when it gives none.
app::Ending medium_piece_count(int* count);
// Piece i from the medium into backup/.
app::Ending copy_piece(int i);
// Joins exactly pieces 1..n into backup/backup.zip.
app::Ending join_files(int n);
// "請 放 入 第 i 片 磁 片"
QString insert_prompt(int i);

// ---- unpacking and the restore run ---------------------------------------------

// What the restore run passed over in its skip-on-error stretches.
struct Skipped {
    QString table;
    bool all = false;  // the whole table
    int rows = 0;
};

struct [[nodiscard]] RestoreOutcome {
    app::Ending ending;      // the run's own box when it failed
    bool fee_check = false;  // the school table had the older fee columns
    bool kept = false;       // the replaced database lies at kept_database_path()
    QList<Skipped> skipped;
    bool ok() const { return bool(ending); }
};

// The restore run: builds the new database from backup/back.mdb in a temporary file, checks
// it whole (db::check_database) and renames it over KIV.mdb only when every step succeeded
// and the check passed, keeping the replaced file at kept_database_path(); on failure
// KIV.mdb is untouched.
RestoreOutcome kivexe_insert(const std::function<void(const QString&)>& progress = {});

// The success box: "回 復 成 功", and where the replaced database was kept.
QString restored_text(bool kept);

// "下 列 資 料 未 回 復" with one line per table; empty when nothing was passed over.
QString skipped_text(const QList<Skipped>& skipped);

// unpacking: extracts back.mdb from `archive`. Ok when it is there; otherwise the boxes
// to show (the library's text, then the failure) or the archive-without-back.mdb text.
// A database file of the suite (the kept KIV_before_restore.mdb) is taken as back.mdb itself.
struct [[nodiscard]] Unpacked {
    QList<app::Ending> boxes;  // empty when back.mdb is there
    bool ok() const { return boxes.isEmpty(); }
};
Unpacked unpack(const QString& archive);

// kill_tmpfile: the pieces with the joined archive, and back.mdb with its journals.
app::Ending kill_tmpfile();

namespace testing {
// Called before each row a table copy writes; true makes that write fail.
void set_restore_fault(std::function<bool(const QString& table)> fault);
}  // namespace testing

}  // namespace kiv::p6300
