#include "app/medium.h"

#include "app/show_ending.h"

#include "app/paths.h"
#include "app/settings.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace kiv::app {

namespace {
constexpr int kDeviceUnavailable = 68;
constexpr int kPathFileAccess = 75;

bool is_separator(QChar c) { return c == u'/' || c == u'\\'; }
}  // namespace

QString not_ready_text(const QString& folder) {
    // A missing folder is the missing diskette: the clerk is told which folder stands for it.
    if (folder_state(folder) == FolderState::Missing)
        return QStringLiteral("磁碟未就緒,磁片資料夾 %1 不存在").arg(QDir::toNativeSeparators(folder));
    return QStringLiteral("磁碟未就緒");
}

void show_error(const QString& description, int number, QWidget* parent) {
    show_ending(Ending::error(description, number), parent);
}

// ---- remembered folders ------------------------------------------------------

QString folder_of(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (is_separator(path[i])) return path.left(i + 1);
    return {};
}

db::Outcome update_drive(const FolderPair& pair, const QString& path) {
    db::Connection c;
    // The column names are the program's own constants, never typed text.
    return db::exec(c,
                    QStringLiteral("UPDATE KIV2_School SET %1 = ?, %2 = ?")
                        .arg(QLatin1String(pair.drive_column), QLatin1String(pair.dir_column)),
                    {path.left(1), folder_of(path)});
}

RememberedFolder read_remembered_folder(const FolderPair& pair, db::Outcome* out) {
    db::Connection c;
    db::Outcome o;
    const auto rows = db::select_rows(
        c, QStringLiteral("SELECT %1, %2 FROM KIV2_School").arg(QLatin1String(pair.drive_column), QLatin1String(pair.dir_column)),
        {}, nullptr, &o);
    if (out) *out = o;
    RememberedFolder r;
    if (rows.isEmpty()) return r;
    r.school_row = true;
    r.drive = db::text(rows[0][0]);
    r.dir = db::text(rows[0][1]);
    return r;
}

FolderState folder_state(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.exists() || !info.isDir()) return FolderState::Missing;
    if (!info.isReadable() || !info.isExecutable()) return FolderState::NotReady;
    return FolderState::Usable;
}

QString get_dir(const FolderPair& pair, const QString& fallback, QWidget* parent) {
    db::Outcome o;
    const RememberedFolder r = read_remembered_folder(pair, &o);
    if (!o.ok) {
        show_error(o.description, o.number, parent);
        return fallback;
    }
    if (r.dir.isEmpty()) return fallback;
    switch (folder_state(r.dir)) {
        case FolderState::Usable: return r.dir;
        case FolderState::Missing: return fallback;
        case FolderState::NotReady:
            dialogs::show({.text = kDriveNotReady, .icon = dialogs::Icon::Critical}, parent);
            return fallback;
    }
    return fallback;
}

// ---- part files ----------------------------------------------------------------

QString part_file(const QString& folder, const QString& prefix, int n) {
    return QDir(folder).filePath(prefix + QString::number(n));
}

bool kill_tmpfile(const QString& folder, const QString& prefix, QString* error, bool any_extension) {
    const QDir dir(folder);
    bool first_part = QFileInfo::exists(part_file(folder, prefix, 1));
    if (!first_part && any_extension)
        first_part = !dir.entryList({prefix + QStringLiteral("1.*")}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
    if (!first_part) return true;
    bool ok = true;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix)) continue;
        QFile f(dir.filePath(name));
        if (!f.remove()) {
            ok = false;
            if (error) *error = f.errorString();
        }
    }
    return ok;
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
    for (int up = 0; up < 2; ++up) {
        QFile flag(block + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly)) return flag.readAll().trimmed() == "1";
        block = QFileInfo(QFileInfo(block).canonicalFilePath()).absolutePath();
    }
    return false;
}

bool clear_folder(const QString& dir, QString* error) {
    const QDir d(dir);
    bool ok = true;
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(f.absoluteFilePath());
        if (!file.remove()) {
            ok = false;
            if (error) *error = file.errorString();
        }
    }
    return ok;
}

namespace {

// Bytes onto the medium under `name`: written beside the target and renamed over it, owner-only.
bool write_on_medium(const QByteArray& bytes, const QString& folder, const QString& name, QString* error, int* number) {
    if (folder_state(folder) != FolderState::Usable) {
        *error = not_ready_text(folder);
        *number = kDeviceUnavailable;
        return false;
    }
    *number = kPathFileAccess;
    QTemporaryFile out(QDir(folder).filePath(QStringLiteral(".") + name + QStringLiteral(".XXXXXX")));
    if (!out.open()) {
        *error = out.errorString();
        return false;
    }
    // On the medium before the next prompt: the user takes it out after the box.
    if (out.write(bytes) != bytes.size() || !out.flush() || ::fsync(out.handle()) != 0) {
        *error = out.errorString();
        return false;
    }
    out.close();
    const QString target = QDir(folder).filePath(name);
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QStringLiteral("無法寫入 ") + target;
        return false;
    }
    out.setAutoRemove(false);
    return true;
}

// One part onto the medium.
bool copy_part(const QString& source, const QString& folder, const QString& name, QString* error, int* number) {
    if (folder_state(folder) != FolderState::Usable) {
        *error = not_ready_text(folder);
        *number = kDeviceUnavailable;
        return false;
    }
    *number = kPathFileAccess;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    return write_on_medium(in.readAll(), folder, name, error, number);
}

void inform(const QString& text, QWidget* parent) { dialogs::show({.text = text, .icon = dialogs::Icon::Information}, parent); }

// The clear question and, on Yes, the clearing; false when the clearing failed.
bool offer_clear(const MediumCopy& copy, const QString& folder, QWidget* parent) {
    const dialogs::Answer a =
        dialogs::show({.text = copy.clear_question, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::YesNo}, parent);
    if (a != dialogs::Answer::Yes) return true;
    // A fixed disk standing in for A: is never cleared; the copy goes straight on.
    if (copy.clear_removable_only && !on_removable_device(folder)) return true;
    if (folder_state(folder) != FolderState::Usable) return true;  // the copy reports it
    QString error;
    if (!clear_folder(folder, &error)) {
        show_error(error, kPathFileAccess, parent);
        return false;
    }
    if (!copy.cleared_text.isEmpty()) inform(copy.cleared_text, parent);
    return true;
}

}  // namespace

MediumCopy student_copy(const QStringList& parts, const QString& target_name) {
    MediumCopy copy;
    copy.parts = parts;
    copy.target_name = target_name;
    copy.clear_question = QStringLiteral("是 否 要 清 空 磁 片 ？");
    copy.clear_removable_only = false;  // the medium folder's files, wherever it lies
    copy.cleared_text = QStringLiteral("已 清 空 完 畢");
    return copy;
}

bool copy_file(const MediumCopy& copy, QWidget* parent) {
    const QString folder = copy.folder.isEmpty() ? removable_folder() : copy.folder;
    const int n = int(copy.parts.size());
    inform(QStringLiteral("需 要 %1 張 空 白 磁 片\r\n\r\n").arg(n) + copy.first_insert, parent);
    if (!offer_clear(copy, folder, parent)) return false;
    for (int i = 0; i < n; ++i) {
        QString error;
        int number = 0;
        if (i == 0 && !copy.first_file_name.isEmpty() &&
            !write_on_medium(copy.first_file_bytes, folder, copy.first_file_name, &error, &number)) {
            show_error(error, number, parent);
            return false;
        }
        const QString name = i < copy.target_names.size() ? copy.target_names[i] : copy.target_name;
        if (!copy_part(copy.parts[i], folder, name, &error, &number)) {
            show_error(error, number, parent);
            return false;
        }
        if (copy.after_copy) {
            const QString text = copy.after_copy(i);
            if (!text.isEmpty()) inform(text, parent);
        }
        if (i + 1 < n) {
            inform(copy.next_insert.arg(i + 2), parent);
            if (!offer_clear(copy, folder, parent)) return false;
        }
    }
    return true;
}

QString grouped_amount(qint64 amount) {
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(amount);
}

}  // namespace kiv::app
