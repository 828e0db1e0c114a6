#pragma once
// What a window tells when a statement fails: the database layer returns the
// outcome, this turns it into the system's texts (the boxes: app/ending.h). The engine's
// own results that say something about the file (held by another program, disk
// full, read-only, unreadable, damaged), and the system's errors of a file
// (a read-only disk, no space left, no access), are told in Chinese here, once,
// with the number kept.

#include "db/compact.h"
#include "db/database.h"

namespace kiv::app {

// What an engine result, or the system's error of a file operation, says about the
// file, whatever statement or copy met it. ReadOnlyDisk and NoAccess come from the
// system only (a read-only file system; a file or folder the user may not write).
enum class EngineFault { None, Busy, Full, ReadOnly, Io, CantOpen, Damaged, ReadOnlyDisk, NoAccess };

// From the engine's result code (extended codes count by their primary code).
EngineFault engine_fault(int number);
// From an outcome: its number when the engine gave it, otherwise the engine's own
// English text when an outcome carries that (e.g. copied from a connection that did not open),
// or the system's text of a file error (strerror, as a copy or Qt's file classes report it).
EngineFault engine_fault(const db::Outcome& outcome);
// From a system error number (errno).
EngineFault system_fault(int error_number);

// The Chinese text of a fault, without number; empty for None.
QString engine_fault_text(EngineFault fault);

// The way back from a damaged database: a backup put in place by the restore.
inline const QString kRestoreRoad = QStringLiteral("請以回復處理(6300)回復最近一次的備份");

// What a box shows for a failed outcome: for an engine fault its Chinese text with the
// engine's number in brackets (a damaged file also named, `database` or the session's
// KIV.mdb, with `road`, by default kRestoreRoad); anything else its description as
// failure_words() tells it.
QString outcome_text(const db::Outcome& outcome, const QString& database = QString(), const QString& road = QString());

// An outcome's description as part of a program's own message, the number left to the
// caller: an engine fault in Chinese (a damaged file also named, with the restore road),
// anything else as failure_words() tells it.
QString outcome_words(const db::Outcome& outcome);

// A window's lead ("資料庫發生異常") and the reason after it as one box text. A lead
// that ends in a colon or a line break runs on into the reason; any other stands on
// a line of its own, so the two are not read as one phrase. No reason: the lead alone.
QString lead_with(const QString& lead, const QString& reason);

// A failure's description in the suite's words where it is the engine's, the driver's or
// the system's English of no fault of the file: a table or column missing, a value a
// column refuses, a file not found ("no such table: KIV4_Item" gives "資料庫中沒有資料表
// KIV4_Item"). The names it holds are kept; any other text is returned as it is.
// The faults of the file a text carries without its number ("database is locked",
// "No space left on device") are told in Chinese there too.
QString failure_words(const QString& description);

// The system's error `error_number` (errno) in the suite's words; one it does not know
// as the system tells it.
QString system_words(int error_number);

// The text of the standard error box of a failed database operation: "錯誤:" + the
// outcome's text + "(" + number + ")" (an engine fault as outcome_text() tells it).
QString error_text(const db::Outcome& outcome, const QString& database = QString());

// An outcome met while a backup is read, copied into place or brought up to date
// (the restore): a fault of the disk or the engine as outcome_words() tells it, a
// damaged file named as `backup` without the restore road; any other words that are not
// the suite's own (the engine's, such as a constraint failed or a table missing, or a
// reader's) say the backup is no sound database of this system and are told as its
// damage. The suite's own texts, which are Chinese, stay as they are.
QString backup_words(const db::Outcome& outcome, const QString& backup);

// The box text of a failed compaction: "錯誤:" + its reason + "(" + number + ")", or with the
// Batch style "錯 誤:" + reason + "(" + number + ")(" + step code + ")". The reason is told as
// outcome_words() tells it; the file and road of a damaged database follow the number.
QString compaction_text(const db::Compaction& done, db::CompactReport style);

// The one box of a compaction that failed after a run (or at a program's end): what the run
// stored stays, the database was not compacted, why (compaction_text's line), and the folder.
QString compaction_not_done_text(const db::Compaction& done, db::CompactReport style);
inline const QString kCompactionNotDone = QStringLiteral("資料已保存,但資料庫未壓縮。");

// The kind of statement a core ran, which picks the duplicate message of a failed write.
enum class Statement { Insert, Update, Other };
// The kind of a statement by its first word.
Statement statement_of(const QString& sql);

}  // namespace kiv::app
