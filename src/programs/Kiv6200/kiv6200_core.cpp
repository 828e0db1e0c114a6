/*
 * Makes a backup in steps that must run in order: copy the database, zip that copy, and for the
 * removable medium split the archive and list its pieces. The steps hand on their work through
 * fixed paths in the backup folder, so each one looks for the file that the step before it wrote.
 * Failures come back as values that carry the message to show, and the removal functions work on
 * the same paths.
 */
#include "kiv6200_core.h"

#include "app/sql_messages.h"
#include "db/backup_copy.h"
#include "files/root.h"
#include "office/archive.h"
#include "office/backup_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kiv::p6200 {

namespace {

using Box = app::Ending::Box;

app::Ending failed(const QString& text, Box box) { return app::Ending::refusal(text, box); }

}  // namespace

QString backup_folder() { return files::root_path(QStringLiteral("backup")); }
QString medium_archive() { return QDir(backup_folder()).filePath(QStringLiteral("backup.zip")); }

QString default_archive_name(const QString& folder, const QDateTime& now) {
    // At 14:30 on 15 March 2024 the text is "202403151430"; dropping its first three digits leaves
    // "403151430", so the name is backup_403151430.zip.
    const QString stamp = now.toString(QStringLiteral("yyyyMMddHHmm")).mid(3, 9);
    QString base = folder;
    if (!base.endsWith(u'/') && !base.endsWith(u'\\')) base += QDir::separator();
    return base + QStringLiteral("backup_") + stamp + QStringLiteral(".zip");
}

bool ends_in_zip(const QString& path) { return path.right(3).toUpper() == QLatin1String("ZIP"); }

app::Ending copy_file() {
    // The copy only feeds the archive, which is synced before it takes its name.
    const db::DatabaseCopy c = db::copy_database(db::backup_copy_path(), QString(), db::CopySync::Passing);
    switch (c.status) {
        case db::DatabaseCopy::Status::Ok: return app::Ending::silent();
        case db::DatabaseCopy::Status::Missing: return failed(QStringLiteral("資 料 檔 不 存 在"), Box::Information);
        case db::DatabaseCopy::Status::Busy:
            return failed(QStringLiteral("錯 誤 : 資 料 檔 正 使 用 中\r\n\r\n請 關 掉 資 料 檔"), Box::Critical);
        case db::DatabaseCopy::Status::Failed: break;
    }
    // The copy's reason is the engine's or the system's text: told in the suite's words.
    db::Outcome why;
    why.ok = false;
    why.description = c.description;
    why.number = c.number;
    app::Ending e = failed(QStringLiteral("錯 誤 : %1(%2)").arg(app::outcome_words(why)).arg(c.number), Box::Critical);
    e.number = c.number;
    return e;
}

app::Ending zip_file(const QString& archive) {
    const QString copy = db::backup_copy_path();
    // Tested ahead of the zip so that a missing copy gets its own message instead of the library's
    // text.
    if (!QFileInfo::exists(copy)) return failed(QStringLiteral("資 料 檔 ( 複 製 檔 ) 不 存 在"), Box::Information);
    const office::ArchiveResult r = office::zip_single(archive, copy);
    // The library's own text; the backup stops, so no success follows a broken archive.
    if (!r) return failed(r.description, Box::Plain);
    return app::Ending::silent();
}

app::Ending split_files(const QString& archive, int* pieces) {
    const office::PieceResult r = office::split_file(archive);
    *pieces = r.pieces;
    switch (r.status) {
        case office::PieceResult::Status::Ok: return app::Ending::silent();
        case office::PieceResult::Status::ReadError:
            return failed(QStringLiteral("錯 誤 : 讀 出 錯 誤 ( 分 割 )"), Box::Critical);
        case office::PieceResult::Status::WriteError: break;
    }
    return failed(QStringLiteral("錯 誤 : 寫 入 錯 誤 ( 分 割 )"), Box::Critical);
}

app::MediumCopy medium_copy(const QString& archive, int pieces) {
    app::MediumCopy copy;
    const QString name = QFileInfo(archive).fileName();
    for (int k = 1; k <= pieces; ++k) {
        // Pieces count from 1. Three pieces of backup.zip go out as backup.zip.1 to backup.zip.3
        // with Disk.dat holding the count; a single piece goes out as plain backup.zip without
        // Disk.dat. The restore tells the two kinds of set apart by exactly these names.
        copy.parts << office::piece_path(archive, k);
        copy.target_names << (pieces <= 1 ? name : name + u'.' + QString::number(k));
    }
    if (pieces > 1) {
        copy.first_file_name = QStringLiteral("Disk.dat");
        copy.first_file_bytes = office::count_file_text(pieces);
    }
    return copy;
}

app::Ending kill_tmpfile() {
    if (const office::PieceResult r = office::remove_pieces(medium_archive()); !r) return app::Ending::file_error(r.description);
    QFile copy(db::backup_copy_path());
    // A copy that is already gone counts as removed; only a file that exists and resists is an
    // error.
    if (copy.exists() && !copy.remove()) return app::Ending::file_error(copy.errorString());
    return app::Ending::silent();
}

db::Outcome remove_run_copies() {
    // All three removals run before any result is looked at, so one stuck file does not keep the
    // others on disk. When both the copies and the pieces fail, the copies' failure is the one
    // returned.
    const db::Outcome copies = db::remove_temporary_copies(db::CopyingRun::Backup);
    const office::PieceResult pieces = office::remove_pieces(medium_archive());
    office::remove_unfinished_archives(backup_folder());
    if (!copies.ok || pieces) return copies;
    db::Outcome o;
    o.ok = false;
    o.description = QStringLiteral("無法刪除 %1 的分割檔:%2").arg(QDir::toNativeSeparators(medium_archive()), pieces.description);
    return o;
}

db::Outcome remove_leftovers() { return db::remove_leftover_copies(db::CopyingRun::Backup, remove_run_copies); }

}  // namespace kiv::p6200
