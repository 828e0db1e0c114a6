#pragma once
// The backup's work without a window: the archive's default name, the copy of
// the database, the archive, the pieces for the removable medium and the
// clean-up. Each step returns how it ended: silent when it went well, else the
// box the window shows.

#include "app/ending.h"
#include "app/medium.h"

#include <QDateTime>
#include <QString>

namespace kiv::p6200 {

inline constexpr app::FolderPair kBackFolder{"BackDrive", "BackDir"};

// root/backup
QString backup_folder();
// root/backup/backup.zip: the archive of the medium option
QString medium_archive();

// folder + "backup_" + the 4th to 12th characters of "yyyyMMddHHmm" + ".zip"; no doubled separator.
QString default_archive_name(const QString& folder, const QDateTime& now);
// The path ends in "zip" in any letter case.
bool ends_in_zip(const QString& path);

inline const QString kChooseName = QStringLiteral("請選擇檔名");
inline const QString kSucceeded = QStringLiteral("備 份 成 功");
inline const QString kMediumFailed = QStringLiteral("備 份 成 功 失 敗");

// copy_file: KIV.mdb into backup/back.mdb.
app::Ending copy_file();
// zip_file: backup/back.mdb into `archive`, read back before it counts.
app::Ending zip_file(const QString& archive);
// Splits the medium archive into pieces; *pieces gets their number.
app::Ending split_files(const QString& archive, int* pieces);
// The medium copy of the pieces: one piece goes as "backup.zip", more with "Disk.dat" and their numbers.
app::MediumCopy medium_copy(const QString& archive, int pieces);
// kill_tmpfile: the pieces and backup/back.mdb go; backup.zip stays.
app::Ending kill_tmpfile();
// What a backup leaves but its archive, each a full copy of the office's data: the copies of
// the database with their journals, the pieces and an archive not yet renamed. Removed when a
// backup ends, however it ended, under its claim; the first file that stays is named.
db::Outcome remove_run_copies();
// The same at the start, for a backup that was killed, unless a live run holds its claim.
db::Outcome remove_leftovers();

}  // namespace kiv::p6200
