/*
 * Handles the folder that stands for a diskette: whether it can be used, which path is remembered
 * in KIV2_School, and the removal of files in it. Removal goes on past a file that cannot be
 * deleted and reports the trouble afterwards. Whether a folder lies on a removable device is read
 * from the Linux block device tree.
 */
#include "app/medium.h"

#include "app/paths.h"
#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

namespace kiv::app {

namespace {
// Both kinds count, so Windows paths in stored data are split as well.
bool is_separator(QChar c) { return c == u'/' || c == u'\\'; }
}  // namespace

QString not_ready_text(const QString& folder) {
    // A missing folder is the missing diskette: the clerk is told which folder stands for it.
    if (folder_state(folder) == FolderState::Missing)
        return QStringLiteral("磁碟未就緒,磁片資料夾 %1 不存在").arg(QDir::toNativeSeparators(folder));
    return QStringLiteral("磁碟未就緒");
}

// ---- remembered folders ------------------------------------------------------

QString folder_of(const QString& path) {
    // The separator is kept: "A:\data\x.txt" gives "A:\data\". A path without one gives an empty
    // string.
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (is_separator(path[i])) return path.left(i + 1);
    return {};
}

// There is no WHERE clause, so every row of KIV2_School is set. The drive is just the first
// character of the path, "A" for "A:\data\x.txt".
db::Outcome update_drive(const FolderPair& pair, const QString& path) {
    db::Connection c;
    // The column names are the program's own constants, never typed text.
    return db::exec(c,
                    QStringLiteral("UPDATE KIV2_School SET %1 = ?, %2 = ?")
                        .arg(QLatin1String(pair.drive_column), QLatin1String(pair.dir_column)),
                    {path.left(1), folder_of(path)});
}

db::Read<RememberedFolder> read_remembered_folder(const FolderPair& pair) {
    db::Connection c;
    db::Outcome o;
    const auto rows = db::select_rows(
        c, QStringLiteral("SELECT %1, %2 FROM KIV2_School").arg(QLatin1String(pair.drive_column), QLatin1String(pair.dir_column)),
        {}, o);
    if (!o) return db::Read<RememberedFolder>::failed(o);
    RememberedFolder r;
    // school_row stays false here, which tells a table without a row from a row whose columns are
    // empty.
    if (rows.isEmpty()) return r;
    r.school_row = true;
    r.drive = db::text(rows[0][0]);
    r.dir = db::text(rows[0][1]);
    return r;
}

FolderState folder_state(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.exists() || !info.isDir()) return FolderState::Missing;
    // On a folder the execute permission is the right to reach the files inside, so reading alone
    // is not enough.
    if (!info.isReadable() || !info.isExecutable()) return FolderState::NotReady;
    return FolderState::Usable;
}

// ---- part files ----------------------------------------------------------------

QString part_file(const QString& folder, const QString& prefix, int n) {
    return QDir(folder).filePath(prefix + QString::number(n));
}

// Part 1 is the sign that a set exists: without it nothing is removed, even if part 2 is there.
// With it, every file whose name starts with `prefix` goes, numbered or not, so files to be kept
// must not share the prefix.
db::Outcome kill_tmpfile(const QString& folder, const QString& prefix, bool any_extension) {
    const QDir dir(folder);
    bool first_part = QFileInfo::exists(part_file(folder, prefix, 1));
    if (!first_part && any_extension)
        first_part = !dir.entryList({prefix + QStringLiteral("1.*")}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
    if (!first_part) return {};
    db::Outcome done;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix)) continue;
        QFile f(dir.filePath(name));
        // A failure does not stop the loop; the last one met is returned.
        if (!f.remove()) done = db::failed(f.errorString());
    }
    return done;
}

// ---- the removable medium ---------------------------------------------------------

QString removable_folder() { return settings().removable_dir; }

bool on_removable_device(const QString& dir) {
    const QStorageInfo storage(dir);
    if (!storage.isValid()) return false;
    // /dev/sdb1 -> /sys/class/block/sdb1; a partition's "removable" flag sits on its disk.
    const QString device = QFileInfo(QString::fromLocal8Bit(storage.device())).fileName();
    if (device.isEmpty()) return false;
    QString block = QStringLiteral("/sys/class/block/") + device;
    // For sdb1 the first pass finds no flag. The link's real path ends in sdb/sdb1, so its parent
    // is the disk sdb, where the second pass finds it. A whole disk answers on the first pass.
    for (int up = 0; up < 2; ++up) {
        QFile flag(block + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly)) return flag.readAll().trimmed() == "1";
        block = QFileInfo(QFileInfo(block).canonicalFilePath()).absolutePath();
    }
    return false;
}

// Takes only the files directly in `dir`; subfolders and their contents stay.
db::Outcome clear_folder(const QString& dir) {
    const QDir d(dir);
    db::Outcome done;
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(f.absoluteFilePath());
        if (!file.remove()) done = db::failed(file.errorString());
    }
    return done;
}

MediumCopy student_copy(const QStringList& parts, const QString& target_name) {
    MediumCopy copy;
    copy.parts = parts;
    copy.target_name = target_name;
    copy.clear_question = QStringLiteral("是 否 要 清 空 磁 片 ？");
    copy.clear_removable_only = false;  // the medium folder's files, wherever it lies
    copy.cleared_text = QStringLiteral("已 清 空 完 畢");
    return copy;
}

QString grouped_amount(qint64 amount) {
    QLocale c(QLocale::C);
    // The C locale leaves out group separators by default; resetting the options brings them back,
    // so 1234567 becomes "1,234,567" whatever the system's locale.
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(amount);
}

}  // namespace kiv::app
