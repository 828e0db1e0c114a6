/*
 * Turns a backup archive back into the live database. The archive, whole or joined from pieces, is
 * copied from the medium to the backup folder and unpacked to back.mdb; kivexe_insert then builds
 * a new database at a temporary path and swaps it in after a check. A versioned SQLite backup is
 * copied whole and upgraded, while other backups are read table by table into a fresh template, by
 * column rules that Run carries out. Steps pass their results on through fixed paths, so files of
 * an earlier attempt have to be removed before a new one starts.
 */
#include "kiv6300_core.h"
#include "app/sql_messages.h"

#include "app/passwords.h"
#include "db/backup_copy.h"
#include "db/database.h"
#include "db/database_check.h"
#include "db/owner_only.h"
#include "db/schema.h"
#include "db/upgrade.h"
#include "files/root.h"
#include "office/archive.h"
#include "office/backup_set.h"
#include "office/old_database.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <limits>

namespace kiv::p6300 {

namespace {

// The hook lives in a function's static, so it is built at first use. It starts empty, and calling
// an empty std::function throws, which is why Run::copy tests it before the call.
std::function<bool(const QString&)>& fault_hook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}

using Box = app::Ending::Box;

// A failed step's box; an empty text shows none.
app::Ending failed(const QString& text, Box box = Box::Plain) {
    return app::Ending::refusal(text, text.isEmpty() ? Box::None : box);
}

// Still a failure to the caller, which stops on it, but there is no box to show.
app::Ending silent_failure() { return failed(QString()); }

QString medium_file(const QString& name) { return files::resolve_case_insensitive(app::removable_folder(), name); }

// Copies a file into backup/ (written beside and renamed, owner-only).
app::Ending copy_into(const QString& source, const QString& target) {
    // The source is opened before the target, so an unreadable source ends the copy without
    // creating anything in the backup folder.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return app::Ending::file_error(in.errorString());
    // Must be in place before QSaveFile opens, since that call creates the file the bytes go into.
    db::OwnerOnlyFiles owner_only;
    // QSaveFile writes to a temporary file and gives it the target's name on commit. Every return
    // before that leaves an existing target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return app::Ending::file_error(out.errorString());
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size() || !out.commit()) return app::Ending::file_error(out.errorString());
    return {};
}

}  // namespace

namespace testing {
void set_restore_fault(std::function<bool(const QString&)> fault) { fault_hook() = std::move(fault); }
}  // namespace testing

QString backup_folder() { return files::root_path(QStringLiteral("backup")); }
QString unpacked_path() { return QDir(backup_folder()).filePath(QStringLiteral("back.mdb")); }
QString joined_archive() { return QDir(backup_folder()).filePath(QStringLiteral("backup.zip")); }
QString temp_database_path() { return files::root_path(QStringLiteral("mdb/kiv6300tmp.mdb")); }
QString kept_database_path() { return files::root_path(QStringLiteral("mdb/KIV_before_restore.mdb")); }

namespace {

// The half-written copies a killed run leaves: of an extraction (".back.mdb.XXXXXX"), and of
// the archive or a piece copied from the medium or joined ("backup.zip.XXXXXX", "backup.zip.1.XXXXXX").
void remove_half_extracted() {
    // Names that begin with a dot are hidden on Unix, so the listing asks for hidden files too.
    // The second pattern also matches finished pieces such as backup.zip.1, but not backup.zip
    // itself, which has no dot after "zip".
    const QDir folder(backup_folder());
    for (const QString& n :
         folder.entryList({QStringLiteral(".back.mdb.*"), QStringLiteral("backup.zip.*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(n));
}

}  // namespace

db::Outcome remove_run_copies() {
    // Each removal runs whatever the one before it gave, and the results are judged afterwards. A
    // failure on the database copies is returned ahead of one on the pieces. The joined backup.zip
    // is not removed here; join_files and kill_tmpfile deal with it.
    const db::Outcome copies = db::remove_temporary_copies(db::CopyingRun::Restore);
    remove_half_extracted();
    const office::PieceResult pieces = office::remove_pieces(joined_archive());
    if (!copies.ok || pieces) return copies;
    db::Outcome o;
    o.ok = false;
    o.description = QStringLiteral("無法刪除 %1 的分割檔:%2").arg(QDir::toNativeSeparators(joined_archive()), pieces.description);
    return o;
}

db::Outcome remove_leftovers() { return db::remove_leftover_copies(db::CopyingRun::Restore, remove_run_copies); }

// ---- the removable medium ----------------------------------------------------

app::Ending find_medium_set(MediumSet* set) {
    if (app::folder_state(app::removable_folder()) != app::FolderState::Usable)
        return failed(QStringLiteral("錯 誤 : 查 無 此 檔 案\r\n\r\n請 確 定 已 插 入 正 確 磁 片"), Box::Critical);
    // A whole archive wins when the medium holds both kinds. Pieces are recognised by the first
    // one alone, and they also need Disk.dat, because the number of media to ask for comes from
    // it. *set is written only on success, so the caller must test the ending before using it.
    const bool whole = QFileInfo(medium_file(QStringLiteral("backup.zip"))).isFile();
    const bool first = QFileInfo(medium_file(QStringLiteral("backup.zip.1"))).isFile();
    if (!whole && !first) return failed(QStringLiteral("備 份 資 料 壓 縮 檔 不 存 在"), Box::Information);
    if (whole) {
        *set = MediumSet::Whole;
        return {};
    }
    if (!QFileInfo(medium_file(QStringLiteral("Disk.dat"))).isFile())
        return failed(QStringLiteral("備 份 資 料 壓 縮 資 訊 檔 不 存 在"), Box::Information);
    *set = MediumSet::Pieces;
    return {};
}

app::Ending copy_whole_archive() { return copy_into(medium_file(QStringLiteral("backup.zip")), joined_archive()); }

app::Ending medium_piece_count(int* count) {
    *count = 0;
    // An unopened file leaves the count at 0. At most 4096 bytes are read, so a large file that
    // happens to have this name is not loaded whole.
    QFile f(medium_file(QStringLiteral("Disk.dat")));
    if (!f.open(QIODevice::ReadOnly)) return app::Ending::file_error(f.errorString());
    *count = office::piece_count(f.read(4096));
    return {};
}

QString insert_prompt(int i) { return QStringLiteral("請 放 入 第 %1 片 磁 片").arg(i); }

app::Ending copy_piece(int i) {
    // Pieces keep their number on the way: piece 2 is read from backup.zip.2 on the medium and
    // stored at piece_path(..., 2), where join_files has it picked up.
    const QString name = QStringLiteral("backup.zip.%1").arg(i);
    const QString source = medium_file(name);
    if (!QFileInfo(source).isFile())
        return failed(QStringLiteral("備 份 資 料 壓 縮 檔 不 存 在 ( a:\\backup.zip.%1 )").arg(i), Box::Information);
    return copy_into(source, office::piece_path(joined_archive(), i));
}

app::Ending join_files(int n) {
    // The old archive goes first. If the join then fails, no backup.zip of an earlier run is left
    // under the name that unzip_file opens for the medium.
    QFile::remove(joined_archive());
    // With no first piece there is nothing to join; the run stops without a box.
    if (!QFileInfo::exists(office::piece_path(joined_archive(), 1))) return silent_failure();
    const office::PieceResult r = office::join_pieces(joined_archive(), n);
    switch (r.status) {
        case office::PieceResult::Status::Ok: return {};
        case office::PieceResult::Status::ReadError:
            return failed(QStringLiteral("錯 誤 : 讀 出 錯 誤 ( 組 合 )"), Box::Critical);
        case office::PieceResult::Status::WriteError: break;
    }
    return failed(QStringLiteral("錯 誤 : 寫 入 錯 誤 ( 組 合 )"), Box::Critical);
}

// ---- unpacking -----------------------------------------------------------------------

Unpacked unpack(const QString& archive) {
    Unpacked u;
    // Tested before anything is deleted, so a wrong path leaves the folder as it was.
    if (!QFileInfo(archive).isFile()) {
        u.boxes << failed(kNoFile, Box::Information);
        return u;
    }
    // An earlier back.mdb must be gone before the new one is written; otherwise a failed
    // extraction would leave the old file to be restored in its place.
    QFile::remove(unpacked_path());
    // The database a restore replaced (KIV_before_restore.mdb) is chosen as it is, to undo that restore.
    if (office::old_database_kind(archive) == office::OldKind::Sqlite) {
        // Through the copy's fixed name beside back.mdb, which a killed run's next start removes.
        if (const db::DatabaseCopy c = db::copy_unshared_database(unpacked_path(), archive); !c)
            u.boxes << app::Ending::file_error(c.description);
        return u;
    }
    // An archive without the wanted entry is told apart from one that cannot be unpacked: the
    // first gives one box, the second gives the library's text and then the general failure. An
    // empty list of boxes means that nothing went wrong.
    const office::ArchiveResult r = office::extract_entry(archive, backup_folder());
    if (r.status == office::ArchiveResult::Status::NoEntry) {
        u.boxes << failed(kNotBackMdb, Box::Information);
        return u;
    }
    if (!r) {
        // The library's text, then the failure: nothing of a broken archive is restored.
        u.boxes << failed(r.description) << failed(kRestoreFailed).with_title(QString());
        return u;
    }
    return u;
}

app::Ending kill_tmpfile() {
    // The first piece shows that backup.zip was joined here and can be made again, so both go. An
    // archive that was copied whole has no pieces beside it and stays. This test has to come
    // before remove_half_extracted, whose pattern also deletes the pieces and with them the sign
    // that a join took place.
    if (QFileInfo::exists(office::piece_path(joined_archive(), 1))) {
        if (const office::PieceResult r = office::remove_pieces(joined_archive()); !r)
            return app::Ending::file_error(r.description);
        QFile archive(joined_archive());
        if (archive.exists() && !archive.remove()) return app::Ending::file_error(archive.errorString());
    }
    remove_half_extracted();
    if (const db::Outcome o = db::remove_temporary_copies(db::CopyingRun::Restore); !o)
        return app::Ending::file_error(o.description);
    return {};
}

QString skipped_text(const QList<Skipped>& skipped) {
    // An empty result tells the window to show no box. Otherwise each table gets one line: three
    // lost rows of KIV8_Payment read "KIV8_Payment : 3 筆", while a table that could not be read at
    // all says "全 部".
    if (skipped.isEmpty()) return {};
    QString text = QStringLiteral("下 列 資 料 未 回 復\r\n");
    for (const Skipped& s : skipped)
        text += QStringLiteral("\r\n%1 : %2").arg(s.table, s.all ? QStringLiteral("全 部") : QStringLiteral("%1 筆").arg(s.rows));
    return text;
}

// ---- the restore run -------------------------------------------------------------------

namespace {

// How a value of the backup is written.
enum class Form {
    Text,       // trimmed
    Untrimmed,  // as stored
    Upper,      // trimmed, upper case
    NoQuote,    // trimmed, apostrophes removed
    Number,     // whole number
    Amount,     // yuan, hundredths kept (a received amount)
    Clamped,    // the number when above 0, else 0
    YesNo,      // 0 or 1
    Date,       // the day alone
    DateTime,   // to the second
    Whole16,    // a whole number of 16 bits
};

// What a NULL (or, where allowed, a column the backup lacks) becomes.
enum class OnNull { Empty, Null, Fail, Default };

// The rule for one column: the name looked up in the backup and written to the target, how its
// value is converted, and what a NULL turns into. A valid `fixed` overrides all of that. A typed
// but null QVariant is valid too, so it can force a NULL into the target.
struct Col {
    QString name;
    Form form = Form::Text;
    OnNull on_null = OnNull::Empty;
    QVariant fallback;            // OnNull::Default
    bool may_be_missing = false;  // a column the backup lacks reads as NULL
    QVariant fixed;               // when valid: written instead of the backup's value
};

// Unless told otherwise, a NULL text becomes an empty text, while a NULL in num, yesno or day
// makes the row unusable. The difference matters in the lists below: a plain num column is a
// required one.
Col text(const char* n, OnNull on_null = OnNull::Empty) { return {QLatin1String(n), Form::Text, on_null, {}, false, {}}; }
Col untrimmed(const char* n, OnNull on_null = OnNull::Empty) {
    return {QLatin1String(n), Form::Untrimmed, on_null, {}, false, {}};
}
Col num(const char* n, OnNull on_null = OnNull::Fail) { return {QLatin1String(n), Form::Number, on_null, {}, false, {}}; }
// A NULL takes the fallback here, so a setting that was not filled in does not cost the row. A
// value that is present but is no number still fails.
Col num_or(const char* n, int fallback) { return {QLatin1String(n), Form::Number, OnNull::Default, fallback, false, {}}; }
Col yesno(const char* n) { return {QLatin1String(n), Form::YesNo, OnNull::Fail, {}, false, {}}; }
Col day(const char* n, OnNull on_null = OnNull::Fail) { return {QLatin1String(n), Form::Date, on_null, {}, false, {}}; }
// optional and form take a rule and return a changed copy, so they can be nested:
// optional(form(num("subamt", OnNull::Null), Form::Clamped)) may be missing, may be NULL, and is
// otherwise held at 0 or above.
Col optional(Col c) {
    c.may_be_missing = true;
    return c;
}
Col form(Col c, Form f) {
    c.form = f;
    return c;
}

// An empty text is written as such, never as a NULL.
QVariant text_value(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// Converts one value; false when the row cannot be written.
bool convert(const Col& col, const QVariant& v, QVariant* out) {
    // Comes first, so neither the backup's value nor the NULL rule plays a part for a fixed
    // column.
    if (col.fixed.isValid()) {
        *out = col.fixed;
        return true;
    }
    if (v.isNull() || !v.isValid()) {
        // This also covers a column the backup lacks, since Run::copy passes an invalid QVariant
        // for it. Only Fail refuses; the other three write something and the row goes on.
        switch (col.on_null) {
            case OnNull::Empty: *out = text_value(QString()); return true;
            case OnNull::Null: *out = QVariant(); return true;
            case OnNull::Default: *out = col.fallback; return true;
            case OnNull::Fail: return false;
        }
    }
    // Numbers stored as numbers need no parsing (the large tables are mostly numbers).
    if ((col.form == Form::Number || col.form == Form::Clamped) &&
        (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)) {
        // For Clamped, -5 becomes 0 and 12 stays 12; Number keeps both. Values held as text or as
        // a double do not come this way and are parsed further down.
        const qint64 n = v.toLongLong();
        *out = col.form == Form::Clamped && n <= 0 ? qint64(0) : n;
        return true;
    }
    // The shortcut below turns "2023-09-01 00:00:00" into "2023-09-01": the blank at index 10 and
    // the hyphens at 4 and 7 show the layout. The length is tested first, which keeps the indexes
    // in range. Other layouts, such as one with a "T" before the time, go on to the parser in the
    // switch.
    const QString s = v.toString();
    // An ISO day, with or without its time, is cut without a parse.
    if (col.form == Form::Date && (s.size() == 10 || (s.size() > 10 && s[10] == u' ')) && s[4] == u'-' && s[7] == u'-' &&
        s[0].isDigit() && s[5].isDigit() && s[8].isDigit() && s[9].isDigit()) {
        *out = s.left(10);
        return true;
    }
    switch (col.form) {
        case Form::Amount: {
            // Worked out in cents, so the hundredths are not rounded away as Number would do. A
            // value that gives no cents makes the row unusable.
            const auto cents = db::amount_cents(v);
            if (!cents) return false;
            *out = db::amount_value(*cents);
            return true;
        }
        case Form::Text: *out = text_value(s.trimmed()); return true;
        case Form::Untrimmed: *out = text_value(s); return true;
        case Form::Upper: *out = text_value(s.trimmed().toUpper()); return true;
        case Form::NoQuote: *out = text_value(s.trimmed().remove(u'\'')); return true;
        case Form::Number:
        case Form::Clamped: {
            bool ok = false;
            // Whole numbers are parsed as integers first, because a double cannot hold every
            // 64-bit value exactly. Only when that fails is the text read as a double and rounded,
            // halves away from zero: "12.5" becomes 13. Text that is no number at all refuses the
            // row.
            qint64 n = s.trimmed().toLongLong(&ok);
            if (!ok) {
                const double d = s.trimmed().toDouble(&ok);
                if (!ok) return false;
                n = qRound64(d);
            }
            *out = col.form == Form::Clamped && n <= 0 ? qint64(0) : n;
            return true;
        }
        case Form::Whole16: {
            bool ok = false;
            // Accepts -32768 to 32767 and has no fallback for decimals, unlike Number: "40000" and
            // "3.0" are both refused, and neither is cut or rounded to fit.
            const int n = s.trimmed().toInt(&ok);
            if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()) return false;
            *out = n;
            return true;
        }
        case Form::YesNo: {
            // Any number other than 0 counts as yes, so "-1" and "1" both give 1. Without a number
            // only "true" and "yes" count, in any letter case; every other text gives 0. This form
            // does not refuse a row for its text.
            const QString t = s.trimmed().toLower();
            bool ok = false;
            const qint64 n = t.toLongLong(&ok);
            *out = (ok ? n != 0 : (t == QLatin1String("true") || t == QLatin1String("yes"))) ? 1 : 0;
            return true;
        }
        case Form::Date: {
            // The first ten characters are tried as a plain day, then the whole text as ISO. The
            // time, if there is one, is dropped either way.
            const QString t = s.trimmed();
            QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate).date();
            if (!d.isValid()) return false;
            *out = d.toString(QStringLiteral("yyyy-MM-dd"));
            return true;
        }
        case Form::DateTime: {
            // Three readings are tried in turn: the first 19 characters with a blank before the
            // time, which cuts off fractions of a second; the ISO form; and the first ten
            // characters as a day at midnight. If none fits, the value is refused, and the caller
            // decides what that means: copy_users writes a NULL instead.
            const QString t = s.trimmed();
            QDateTime d = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
            if (!d.isValid()) d = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
            if (!d.isValid()) return false;
            *out = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return true;
        }
    }
    return false;
}

// The model's width of each text column of `cols` in `table`; 0 where none is enforced.
std::vector<int> text_widths(const QString& table, const std::vector<Col>& cols) {
    // The result runs parallel to `cols`, so widths[i] belongs to cols[i]. A table or column the
    // model does not know gets 0, which tells fit_width to leave the value alone.
    const db::Table* t = db::find_table(table);
    std::vector<int> widths;
    for (const Col& c : cols) {
        const db::Column* col = t ? t->column(c.name) : nullptr;
        widths.push_back(col && col->type == db::Type::Text ? col->size : 0);
    }
    return widths;
}

// An old text wider than its column only by blanks at its end loses the blanks
// that do not fit: the old engine padded, and the meaning is the same. Anything
// else too wide is left to the column's own refusal.
void fit_width(int width, QVariant* v) {
    // With width 5, "ABC" followed by four blanks is cut to "ABC" and two blanks, while "ABCDEF"
    // stays six long because a letter would be lost. Numbers and NULLs are not strings and return
    // here.
    if (width <= 0 || v->typeId() != QMetaType::QString) return;
    const QString s = v->toString();
    if (s.size() <= width) return;
    for (qsizetype i = width; i < s.size(); ++i)
        if (s[i] != u' ') return;
    *v = s.left(width);
}

// One table's job. delete_first empties the target table before the insert, so the template's own
// rows do not mix with the backup's; distinct drops rows that are equal after conversion.
struct Copy {
    QString table;
    std::vector<Col> cols;
    bool delete_first = false;
    bool distinct = false;
};

// One run: the backup, the new database, the error mode and what was passed over.
class Run {
public:
    // The backup and the target are held by reference, so both must outlive the Run. An empty
    // progress function is allowed, since it is tested before each call.
    Run(const office::OldDatabase& src, db::Connection& target, std::function<void(const QString&)> progress)
        : src_(src), t_(target), progress_(std::move(progress)) {}

    // Off at the start, so the first failure ends the run. copy_school turns it on once a school
    // row is in, and copy_old_backup turns it off again for the last tables. A versioned backup of
    // the old format leaves it off throughout.
    bool skip_mode = false;
    QList<Skipped> skipped;
    // Meaningful only after one of the copying functions has returned false; kivexe_insert then
    // turns it into the transaction's result.
    db::Outcome failure;  // the stop-on-error failure

    // Copies one table; false when the run must end (stop-on-error mode).
    bool copy(const Copy& job) {
        if (progress_) progress_(job.table);
        const QStringList have = src_.columns(job.table);
        QStringList read_names;
        std::vector<int> at;
        // Pairs each wanted column with its place in the rows about to be read. If A and C exist
        // and an optional B does not, read_names is A, C and `at` is 0, -1, 1. The backup's own
        // spelling goes into the read, because names are matched without regard to letter case.
        for (const Col& c : job.cols) {
            int found = -1;
            for (int i = 0; i < have.size() && found < 0; ++i)
                if (have[i].compare(c.name, Qt::CaseInsensitive) == 0) found = i;
            if (found < 0 && !c.may_be_missing && !c.fixed.isValid()) {
                // An empty column list means the table itself is missing, so the message names the
                // table; otherwise it names the column.
                return table_failed(job.table, have.isEmpty() ? QStringLiteral("缺少資料表 %1").arg(job.table)
                                                              : QStringLiteral("缺少欄位 %1.%2").arg(job.table, c.name));
            }
            at.push_back(found < 0 ? -1 : int(read_names.size()));
            if (found >= 0) read_names << have[found];
        }
        // The rows are read before the target is emptied. A table that cannot be read is therefore
        // passed over with the template's rows still in place.
        const office::OldRows rows = src_.read(job.table, read_names);
        if (!rows.ok()) return table_failed(job.table, rows.error);
        if (job.delete_first) {
            const db::Outcome o = db::exec(t_, QStringLiteral("DELETE FROM %1").arg(job.table));
            if (!o && !skip(job.table, o)) return false;
        }
        QStringList names;
        QStringList marks;
        for (const Col& c : job.cols) {
            names << c.name;
            marks << QStringLiteral("?");
        }
        // Only the values are bound as parameters. The table and column names become part of the
        // statement, so they must come from the lists in this code or from the schema, not from
        // the backup's content.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(job.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        const std::vector<int> widths = text_widths(job.table, job.cols);
        QSet<QString> seen;
        int passed_over = 0;
        // One list for every row: its room is kept from row to row.
        QVariantList values;
        values.reserve(qsizetype(job.cols.size()));
        for (const QVariantList& row : rows.rows) {
            values.clear();
            bool ok = true;
            for (size_t i = 0; i < job.cols.size() && ok; ++i) {
                QVariant v;
                // A column the backup lacks, and a row shorter than expected, both give an invalid
                // QVariant here, so the column's NULL rule decides. The inner loop stops at the
                // first value that cannot be used.
                ok = convert(job.cols[i], at[i] < 0 ? QVariant() : row.value(at[i]), &v);
                fit_width(widths[i], &v);
                values << v;
            }
            if (ok && job.distinct) {
                // Rows are compared after conversion, so " 7" and "7" in a number column are the
                // same. The separator keeps the values apart: without it, 1 and 23 would give the
                // same key as 12 and 3. A repeated row is dropped without being counted as passed
                // over, as nothing is lost.
                QStringList key;
                for (const QVariant& v : values) key << v.toString();
                if (seen.contains(key.join(u'\x1f'))) continue;
                seen.insert(key.join(u'\x1f'));
            }
            db::Outcome o;
            if (!ok) {
                o.ok = false;
                o.description = QStringLiteral("資料表 %1 有資料缺少必要的值或值無法使用").arg(job.table);
            } else if (fault_hook() && fault_hook()(job.table)) {
                o.ok = false;
                o.description = QStringLiteral("simulated failure");
            } else {
                o = db::exec(t_, sql, values);
            }
            if (o) continue;
            // A fault of the new file (full, read-only, unreadable) is no row to pass over:
            // every later row would meet it too.
            if (!skip_mode || o.stops_run()) {
                failure = o;
                return false;
            }
            // Reached only in skip mode, for a row that could not be converted or that the
            // database refused. The count becomes a single entry for the table, so the report
            // shows one line however many rows were lost.
            ++passed_over;
        }
        if (passed_over > 0) skipped << Skipped{job.table, false, passed_over};
        return true;
    }

    // A table that cannot be read: passed over whole in skip-on-error mode, else the end.
    bool table_failed(const QString& table, const QString& why) {
        // Returns true in skip mode although nothing was copied: for the callers, true means that
        // the run goes on with the next table.
        if (skip_mode) {
            skipped << Skipped{table, true, 0};
            return true;
        }
        failure.ok = false;
        failure.description = why;
        return false;
    }

    // Decides on a statement that has already failed. A fault that stops the run is kept as the
    // failure even in skip mode, because the statements after it would fail in the same way.
    bool skip(const QString&, const db::Outcome& o) {
        if (skip_mode && !o.stops_run()) return true;
        failure = o;
        return false;
    }

    const office::OldDatabase& src_;
    db::Connection& t_;
    std::function<void(const QString&)> progress_;
};

// The user table: plain passwords of older rows are stored as the suite stores its own.
bool copy_users(Run& run, const office::OldDatabase& src, db::Connection& t) {
    if (run.progress_) run.progress_(QStringLiteral("KIV1_userid"));
    // The order of the names fixes the indexes used below: 0 user, 1 password, 2 type, 3 limits, 4
    // time of change. Change both together.
    const office::OldRows rows =
        src.read(QStringLiteral("KIV1_userid"), {QStringLiteral("Userid"), QStringLiteral("Passwd"), QStringLiteral("Setype"),
                                                 QStringLiteral("Limits"), QStringLiteral("ChgTime")});
    if (!rows.ok()) return run.table_failed(QStringLiteral("KIV1_userid"), rows.error);
    const Col change = {QStringLiteral("ChgTime"), Form::DateTime, OnNull::Null, {}, false, {}};
    for (const QVariantList& r : rows.rows) {
        QString password = office::old_text(r.value(1));
        // A password that is already hashed is passed on unchanged; hashing it again would give a
        // value that the user's own password no longer matches.
        if (!app::is_password_hash(password)) password = app::hash_password(password);
        QVariant changed;
        // An unreadable time of change becomes NULL, so the user is not lost over it.
        if (!convert(change, r.value(4), &changed)) changed = QVariant();
        const db::Outcome o = db::exec(
            t, QStringLiteral("INSERT INTO KIV1_userid (Userid, Passwd, Setype, Limits, ChgTime) VALUES (?, ?, ?, ?, ?)"),
            {text_value(office::old_text(r.value(0))), text_value(password), text_value(office::old_text(r.value(2))),
             text_value(office::old_text(r.value(3))), changed});
        // A user who cannot be written ends the restore whatever the mode: skip_mode is not asked
        // here.
        if (!o) {
            run.failure = o;
            return false;
        }
    }
    return true;
}

// The school rows: the fixed insert, then the later settings by an update when the backup has them.
bool copy_school(Run& run, const office::OldDatabase& src, db::Connection& t, bool version_34) {
    if (run.progress_) run.progress_(QStringLiteral("KIV2_School"));
    const QString table = QStringLiteral("KIV2_School");
    const QStringList have = src.columns(table);
    const auto has = [&](const QString& n) { return have.contains(n, Qt::CaseInsensitive); };
    // The order of this list is the order of the insert, and, without the fixed columns, also of
    // the read. New columns can go anywhere in it, as the statement, the widths and the values all
    // follow from it.
    std::vector<Col> cols;
    for (const char* n : {"Schname", "Schid", "Stopid", "Presidet", "Treasure", "Cashier", "Acctno", "Acctoff", "Gironame",
                          "Girono", "FeeGirono", "SchTel", "SchFax", "SchAdd", "Annual", "Term"})
        cols.push_back(text(n));
    for (const char* n : {"PayBasis", "TranNote", "GiroNote", "CashNote", "FailNote", "InfoNote"})
        cols.push_back(form(text(n), Form::NoQuote));
    cols.push_back(num_or("TranFee", 0));
    // A backup with no amount stored here gets 100, and 1000 on the next line, where the fee
    // columns fall back to 0.
    cols.push_back(num_or("SndAmt", 100));
    cols.push_back(num_or("TrdAmt", 1000));
    for (const char* n : {"SmallFee", "BtwnFee", "ExcdFee"}) cols.push_back(num_or(n, 0));
    cols.push_back(untrimmed("StdYr", OnNull::Null));
    cols.push_back(untrimmed("StdMaxNum", OnNull::Null));
    cols.push_back(day("Deadline", OnNull::Null));
    for (const char* n : {"MakeDrive", "MakeDir", "TranIDrive", "TranIDir", "GiroDrive", "GiroDir", "IODrive", "IODir",
                          "BackDrive", "BackDir", "RecoDrive", "RecoDir", "IncDrive", "IncDir"})
        cols.push_back(text(n));
    cols.push_back(yesno("OldTran"));
    for (const char* n : {"TestDrive", "TestDir", "OldDrive", "OldDir", "IncuDrive", "IncuDir"}) cols.push_back(text(n));
    cols.push_back(yesno("upgrade"));
    // A 3.4 backup gets these values written as they stand, and the columns are not asked of it.
    // For other backups the pairs supply only the column names, and the stored texts are used.
    const std::pair<const char*, const char*> constants[] = {
        {"mast1", "校長"}, {"mast2", "會計主任"}, {"mast3", "出納組長"}, {"unitno", "0000"}, {"StdYr1", "0"}};
    for (const auto& [n, value] : constants) {
        Col c = text(n);
        if (version_34) c.fixed = QString::fromUtf8(value);
        cols.push_back(c);
    }
    // The three titles are handled as a group: the presence of the first one decides whether all
    // of them are read and written.
    if (has(QStringLiteral("Title_kiv")))
        for (const char* n : {"Title_kiv", "second_kiv", "third_kiv"}) cols.push_back(text(n));

    QStringList read_names;
    for (const Col& c : cols)
        if (!c.fixed.isValid()) read_names << c.name;
    const QStringList later = {"Netsndamt", "Nettrdamt", "NetsmallFee", "NetbtwnFee",  "NetexcdFee",
                               "Sendcode",  "Sublimit",  "Flow_abc",    "Flow_number", "Print_select",
                               "mast_pic1", "mast_pic2", "mast_pic3",   "mast_pic4",   "mast_pic5"};
    const office::OldRows rows = src.read(table, read_names);
    if (!rows.ok()) return run.table_failed(table, rows.error);
    // Only the settings this backup has are read, in the order of `later`. They come from a second
    // read and are paired with the first by row index, so both reads must return the school rows
    // in the same order.
    QStringList later_have;
    for (const QString& n : later)
        if (has(n)) later_have << n;
    const office::OldRows later_rows = later_have.isEmpty() ? office::OldRows{} : src.read(table, later_have);

    QStringList names;
    QStringList marks;
    for (const Col& c : cols) {
        names << c.name;
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO KIV2_School (%1) VALUES (%2)")
                               .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const std::vector<int> widths = text_widths(table, cols);
    for (qsizetype r = 0; r < rows.rows.size(); ++r) {
        QVariantList values;
        // `i` walks the columns written and `read` the values fetched; they drift apart at each
        // fixed column, which has no fetched value. With fixed columns at 3 and 4, column 5 takes
        // value 3. Advancing `read` for a fixed column would shift every value after it.
        int read = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            const Col& c = cols[i];
            QVariant v;
            const QVariant stored = c.fixed.isValid() ? QVariant() : rows.rows[r].value(read++);
            // The school row is required, so a value that cannot be used ends the run, and the
            // failure names the column.
            if (!convert(c, stored, &v)) {
                run.failure.ok = false;
                run.failure.description = QStringLiteral("KIV2_School.%1").arg(c.name);
                return false;
            }
            fit_width(widths[i], &v);
            values << v;
        }
        const db::Outcome o = db::exec(t, insert, values);
        if (!o) {
            run.failure = o;
            return false;
        }
        // From the later settings on, what the backup cannot give is passed over.
        run.skip_mode = true;
        // Without Netsndamt the later settings are left out altogether. When it is present it is
        // the first name in later_have, which is why value(0) below is its value; an empty one
        // also leaves the settings out.
        if (!later_have.contains(QStringLiteral("Netsndamt")) || r >= later_rows.rows.size()) continue;
        const QVariantList& l = later_rows.rows[r];
        if (office::old_text(l.value(0)).isEmpty()) continue;
        QStringList sets;
        QVariantList params;
        bool usable = true;
        for (qsizetype i = 0; i < later_have.size() && usable; ++i) {
            // The kind of a setting is told from its name: those with the four prefixes are text,
            // the rest, such as Sublimit and Flow_number, are numbers. A blank number is turned
            // into a NULL, which num refuses, so a single blank number drops the whole update. A
            // blank text is simply written as empty.
            const bool numeric = !later_have[i].startsWith(QLatin1String("Sendcode"), Qt::CaseInsensitive) &&
                                 !later_have[i].startsWith(QLatin1String("Flow_abc"), Qt::CaseInsensitive) &&
                                 !later_have[i].startsWith(QLatin1String("Print_select"), Qt::CaseInsensitive) &&
                                 !later_have[i].startsWith(QLatin1String("mast_pic"), Qt::CaseInsensitive);
            QVariant v;
            usable = convert(numeric ? num(later_have[i].toLatin1().constData()) : text(later_have[i].toLatin1().constData()),
                             office::old_text(l.value(i)).isEmpty() && numeric ? QVariant() : l.value(i), &v);
            sets << later_have[i] + QStringLiteral(" = ?");
            params << v;
        }
        if (!usable) continue;
        const db::Outcome u = db::exec(t, QStringLiteral("UPDATE KIV2_School SET ") + sets.join(QStringLiteral(", ")), params);
        if (!u && !run.skip(table, u)) return false;
    }
    return true;
}

// The tables after the school row, in the run's order.
std::vector<Copy> later_copies(bool version_34) {
    // In each entry the first flag empties the target table before the copy and the second drops
    // repeated rows. Lists of columns here are also lists of demands: one that is not marked
    // optional and is missing from the backup makes the whole table fail, which in skip mode means
    // it is passed over.
    std::vector<Copy> copies;
    copies.push_back({QStringLiteral("KIV3_Status"), {text("StsID"), text("StsName"), text("Can_del")}, true, false});
    copies.push_back({QStringLiteral("KIV4_Item"), {num("ItemID"), text("ItemName"), text("Can_del")}, true, false});
    Col reviserate = optional(form(num("reviserate", OnNull::Null), Form::Clamped));
    // A valid variant of integer type with no value: convert takes it as fixed and writes a NULL,
    // whatever a 3.4 backup may hold. A plain QVariant() would be invalid and count as not fixed.
    if (version_34) reviserate.fixed = QVariant(QMetaType(QMetaType::LongLong));
    copies.push_back({QStringLiteral("KIV5_StsItem"),
                      {num("StsID"), num("ItemID"), optional(form(num("subamt", OnNull::Null), Form::Clamped)),
                       optional(form(num("addamt", OnNull::Null), Form::Clamped)), text("allsub"), reviserate,
                       optional(text("onethird")), optional(text("twothirds"))},
                      false,
                      false});
    copies.push_back({QStringLiteral("KIV6_Group"), {num("GrpID"), text("GrpName"), text("Can_del")}, true, false});
    // Grade, class and seat are required numbers, so a student without one of them is passed over
    // in skip mode. The previous grade, class and seat may be NULL or missing from the backup
    // altogether.
    copies.push_back({QStringLiteral("KIV7_Student"),
                      {text("StdID"),
                       num("Grade"),
                       num("ClsID"),
                       num("SeatNo"),
                       text("StdName"),
                       text("StdSex"),
                       text("StdNo"),
                       yesno("Giro"),
                       text("AcctName"),
                       text("AcctID"),
                       form(text("Deposit"), Form::Upper),
                       text("OffNo"),
                       text("AcctNo"),
                       text("GiroNo"),
                       text("StdTel"),
                       text("StdAddr"),
                       yesno("IncGrd"),
                       yesno("DelMark"),
                       optional(num("PreGrd", OnNull::Null)),
                       optional(num("PreCls", OnNull::Null)),
                       optional(num("PreSNo", OnNull::Null)),
                       text("Check_Box"),
                       text("Check_Giro")},
                      false,
                      false});
    // A payment needs its TranDay, but PayDay, TranDay2 and the received amount may be NULL, as
    // when nothing has been paid yet. RealAmt is the one value here that keeps its hundredths; the
    // other amounts are rounded to whole numbers.
    copies.push_back({QStringLiteral("KIV8_Payment"),
                      {text("StdID"),
                       day("TranDay"),
                       num("GrpID"),
                       num("PayAmt"),
                       num("Fee"),
                       yesno("PayStas"),
                       text("PayWay"),
                       day("PayDay", OnNull::Null),
                       text("FailFac"),
                       yesno("Unequal"),
                       form(num("RealAmt", OnNull::Null), Form::Amount),
                       text("Unusual"),
                       text("PreWay"),
                       num("RedAmt", OnNull::Null),
                       day("TranDay2", OnNull::Null),
                       untrimmed("lock_data", OnNull::Null),
                       num("NetFee"),
                       text("flow_number", OnNull::Null),
                       text("Pay_no"),
                       text("Pay_record"),
                       text("Acctid", OnNull::Null),
                       text("offno")},
                      false,
                      false});
    copies.push_back({QStringLiteral("KIV9_PayItem"),
                      {text("StdID"), day("TranDay"), num("GrpID"), num("ItemID"), num("ItemAmt")},
                      false,
                      false});
    copies.push_back({QStringLiteral("KIV10_Agency"),
                      {day("TranDay"), num("GrpID"), yesno("PayStas"), yesno("Make"), num("TranFee"), num("SndAmt"),
                       num("TrdAmt"), num("SmallFee"), num("BtwnFee"), num("ExcdFee"), num("NetSndAmt"), num("NetTrdAmt"),
                       num("NetSmallFee"), num("NetBtwnFee"), num("NetExcdFee")},
                      false,
                      false});
    copies.push_back({QStringLiteral("KIV11_Class"), {num("Grade"), num("ClsID"), untrimmed("ClsID_name")}, false, false});
    copies.push_back({QStringLiteral("KIV13_ClsGrpItem"),
                      {num("Grade"), num("ClsID"), num("GrpID"), num("ItemID"), num("ItemAmt")},
                      false,
                      false});
    copies.push_back({QStringLiteral("KIV14_StuStas"), {text("StdID"), text("StsID")}, false, false});
    return copies;
}

// The old-backup path's copies into `t`; false with run.failure when the run must end.
bool copy_old_backup(Run& run, const office::OldDatabase& src, db::Connection& t, bool version_34) {
    // Users and school come first and run strictly: if either fails, the restore ends. Once a
    // school row is written the tables in later_copies are copied leniently, and their losses are
    // listed for the clerk.
    if (!copy_users(run, src, t)) return false;
    if (!copy_school(run, src, t, version_34)) return false;
    for (const Copy& c : later_copies(version_34))
        if (!run.copy(c)) return false;
    // The grade names: only when the backup has them; from here any failure ends the run.
    const bool grades = !src.find_table(QStringLiteral("KIV15_Grade")).isEmpty() &&
                        src.columns(QStringLiteral("KIV15_Grade")).contains(QStringLiteral("Grade_name"), Qt::CaseInsensitive);
    run.skip_mode = false;
    if (grades && !run.copy({QStringLiteral("KIV15_Grade"), {num("Grade"), text("Grade_name")}, true, false})) return false;
    // Repeated pairs of group and item are dropped before the insert. With skip mode off again, an
    // ItemID beyond 16 bits ends the run here.
    if (!run.copy({QStringLiteral("KIV16_Group_Item"), {num("GrpID"), form(num("ItemID"), Form::Whole16)}, false, true}))
        return false;
    return run.copy({QStringLiteral("KIV20_Chkvalue"),
                     {day("TranDay"), num("GrpID"), untrimmed("check_value"), num("count_point"), num("total_amt")},
                     false,
                     false});
}

// A versioned backup of the old format: every table and column of the model it holds.
bool copy_versioned_old_format(Run& run, const office::OldDatabase& src) {
    // The walk follows the model, so tables that only the backup has are ignored. The version
    // table keeps the template's row, and a table the backup lacks keeps whatever the template
    // holds, since it is not emptied either.
    for (const db::Table& table : db::schema()) {
        if (table.name.compare(QLatin1String("KIV99_Version"), Qt::CaseInsensitive) == 0) continue;
        if (src.find_table(table.name).isEmpty()) continue;
        Copy c{table.name, {}, true, false};
        const QStringList have = src.columns(table.name);
        for (const db::Column& col : table.columns) {
            // Counter columns are left out of the insert, so the stored numbers are not carried
            // over.
            if (!have.contains(col.name, Qt::CaseInsensitive) || col.type == db::Type::Counter) continue;
            Form f = Form::Untrimmed;
            // Text takes the default and is written as stored, unlike the older backups' lists,
            // which trim most of their texts. fit_width still cuts blanks that go beyond the
            // column.
            switch (col.type) {
                case db::Type::Long: f = Form::Number; break;
                case db::Type::Currency: f = Form::Amount; break;
                case db::Type::YesNo: f = Form::YesNo; break;
                case db::Type::Date: f = Form::Date; break;
                case db::Type::DateTime: f = Form::DateTime; break;
                default: break;
            }
            // A NULL yes/no becomes 0, the fallback given here; all other types keep their NULL,
            // and for them the 0 is not used.
            Col k{col.name, f, col.type == db::Type::YesNo ? OnNull::Default : OnNull::Null, 0, false, {}};
            c.cols.push_back(k);
        }
        if (!run.copy(c)) return false;
    }
    return true;
}

// The closing steps of a versioned backup on the new database.
db::Outcome close_versioned(db::Connection& t, db::Connection& templ, const QString& backup_version,
                            const QString& template_version, bool* fee_check) {
    using db::upgrade::ensure_column;
    // Adds the column only when the table has exactly 83 columns. A count that cannot be read
    // skips this step and does not fail the restore.
    if (backup_version == QLatin1String("3.7")) {
        if (const auto columns = db::upgrade::column_count(t, QStringLiteral("KIV3500_tmp")); columns && *columns == 83)
            if (const db::Outcome a = ensure_column(t, QStringLiteral("KIV3500_tmp"), QStringLiteral("autonum")); !a) return a;
    }
    if (backup_version == QLatin1String("3.7") || backup_version == QLatin1String("3.71"))
        if (const db::Outcome a = ensure_column(t, QStringLiteral("KIV2_School"), QStringLiteral("CheckGATM")); !a) return a;
    // A backup newer than the template gets the template's version too.
    if (const db::Outcome o = db::exec(t, QStringLiteral("UPDATE KIV99_Version SET VersionNum = ?"), {template_version}); !o)
        return o;
    db::Outcome o;
    // The row is looked for before it is inserted, so restoring a backup that already has it adds
    // no second one. The outcome has to be tested before the count is used, as a failed query
    // gives no real count.
    const qint64 cvs = db::number(db::scalar(
        t, QStringLiteral("SELECT count(*) FROM KIV12_CVS WHERE CVSItem1 = '6PA' AND CVSItem2 = '6PB' AND CVSItem3 = '6PC'"), {},
        o));
    if (!o) return o;
    if (cvs < 1) {
        o = db::exec(
            t, QStringLiteral(
                   "INSERT INTO KIV12_CVS (CVSItem1, CVSItem2, CVSItem3, CVSSmallamt, CVSBtwnAmt, "
                   "CVSSmallGiroFee, CVSBtwnGiroFee, CVSExcdGiroFee) VALUES ('6PA', '6PB', '6PC', 20001, 40000, 10, 10, 10)"));
        if (!o) return o;
    }
    // Counted after CheckGATM may have been added and before run_steps, which can change the
    // schema. Moving this line past run_steps could change whether the clerk is told to check the
    // fees.
    const db::Read<int> school = db::upgrade::column_count(t, QStringLiteral("KIV2_School"));
    if (!school) return school.outcome();
    *fee_check = *school == 104;
    return db::upgrade::run_steps(t, &templ);
}

RestoreOutcome general_failure(const QString& description) {
    RestoreOutcome r;
    r.ending = failed(description);
    return r;
}

// A failure met on the backup (or the files built from it), in the suite's words: the
// engine's and the readers' own English never reaches the clerk.
RestoreOutcome backup_failure(const db::Outcome& o) { return general_failure(app::backup_words(o, unpacked_path())); }
// The overloads for a plain text and for a failed copy wrap their reason in an Outcome, so every
// failure on the backup is put into words at one place. The copy's version keeps the error number
// too.
RestoreOutcome backup_failure(const QString& description) {
    db::Outcome o;
    o.ok = false;
    o.kind = db::ErrorKind::Other;
    o.description = description;
    return backup_failure(o);
}
RestoreOutcome backup_failure(const db::DatabaseCopy& c) {
    db::Outcome o;
    o.ok = false;
    o.kind = db::ErrorKind::Other;
    o.number = c.number;
    o.description = c.description;
    return backup_failure(o);
}

}  // namespace

RestoreOutcome kivexe_insert(const std::function<void(const QString&)>& progress) {
    const QString back = unpacked_path();
    // The template is needed on both paths: it gives the version to write and the upgrade steps
    // their model, and for a table-by-table restore it is also the starting file. That is why it
    // is tested before the backup is looked at.
    const QString templ_path =
        files::resolve_case_insensitive(files::root_path(QStringLiteral("mdb")), QStringLiteral("KIV_B.mdb"));
    const QString temp = temp_database_path();
    // The swap would replace a KIV.mdb the office may not write: refused as every write refuses it.
    if (const db::Outcome w = db::check_writable(); !w) {
        RestoreOutcome r;
        r.ending = app::Ending::failure(w);
        return r;
    }
    if (!QFileInfo(templ_path).isFile()) return general_failure(QStringLiteral("找不到 %1").arg(templ_path));
    const office::OldKind kind = office::old_database_kind(back);
    if (kind == office::OldKind::Unknown) {
        // A file that cannot even be read is told by why, not as no database.
        if (QFile f(back); !f.open(QIODevice::ReadOnly))
            return general_failure(QStringLiteral("無法開啟資料庫 %1:%2").arg(back, app::failure_words(f.errorString())));
        return general_failure(QStringLiteral("%1 不是資料庫檔案").arg(back));
    }
    const office::OldDatabase src(back);
    if (!src.is_open()) return backup_failure(src.error());

    QString template_version;
    {
        // The inner block closes this connection before the template is copied or opened again.
        db::Connection tc(templ_path);
        if (!tc.is_open()) return general_failure(app::backup_words(db::open_failure(tc), templ_path));
        db::Outcome o;
        template_version = db::text(db::scalar(tc, QStringLiteral("SELECT VersionNum FROM KIV99_Version"), {}, o));
        if (!o) return general_failure(app::backup_words(o, templ_path));
    }

    // From here to commit all writing goes to the temporary database. A return in between, for
    // whatever failure, does not reach the step that puts it in the live one's place.
    db::GuardedReplace swap(files::database_path(), temp, kept_database_path());
    if (const db::Outcome o = swap.begin(); !o) return general_failure(app::outcome_words(o));

    RestoreOutcome result;
    // Two facts choose the path: whether the backup has a version table and whether it is SQLite.
    // Only with both is the file itself taken over; a versioned file of the old format and any
    // backup without a version are copied table by table.
    const bool versioned = !src.find_table(QStringLiteral("KIV99_Version")).isEmpty();
    if (versioned && kind == office::OldKind::Sqlite) {
        // The backup's own file, fixed and upgraded in place of a copy.
        const office::OldRows v = src.read(QStringLiteral("KIV99_Version"), {QStringLiteral("VersionNum")});
        if (!v.ok()) return backup_failure(v.error);
        // A version table without rows gives an empty text, which matches none of the versions
        // that close_versioned treats specially; the general steps still run.
        const QString backup_version = v.rows.isEmpty() ? QString() : office::old_text(v.rows[0].value(0));
        // The upgrade changes its file, so it works on a copy and back.mdb stays as unpacked.
        if (const db::DatabaseCopy c = db::copy_unshared_database(temp, back); !c) return backup_failure(c);
        // Both connections belong to this branch and are closed at its end, before the finished
        // file is checked and swapped in.
        db::Connection t(temp);
        db::Connection tc(templ_path);
        if (!t.is_open()) return backup_failure(db::open_failure(t));
        if (const db::Outcome o = close_versioned(t, tc, backup_version, template_version, &result.fee_check); !o)
            return backup_failure(o);
    } else {
        // A fresh template, filled table by table from the backup.
        const QString version = [&] {
            if (versioned) {
                const office::OldRows v = src.read(QStringLiteral("KIV99_Version"), {QStringLiteral("VersionNum")});
                return v.rows.isEmpty() ? QString() : office::old_text(v.rows[0].value(0));
            }
            // A backup without a version is known by the shape of one table: five columns in
            // KIV5_StsItem mean 3.4, any other count gives an empty version. Only the 3.4 case
            // brings in the fixed values of the copy lists.
            return src.columns(QStringLiteral("KIV5_StsItem")).size() == 5 ? QStringLiteral("3.4") : QString();
        }();
        if (const db::DatabaseCopy c = db::copy_database(temp, templ_path); !c) {
            RestoreOutcome r;
            // The copy's own reason in the suite's words, and its number.
            db::Outcome o;
            o.ok = false;
            o.number = c.number;
            o.description = c.description;
            r.ending = failed(QStringLiteral("錯誤:%1(%2)").arg(app::backup_words(o, templ_path)).arg(c.number), Box::Critical);
            r.ending.number = c.number;
            return r;
        }
        db::Connection t(temp);
        db::Connection tc(templ_path);
        if (!t.is_open()) return backup_failure(db::open_failure(t));
        // Without a version the template is upgraded before the copy, so the rows meet the final
        // columns. A versioned backup gets the same steps after its copy, from close_versioned.
        if (!versioned)
            if (const db::Outcome o = db::upgrade::run_steps(t, &tc); !o) return backup_failure(o);
        Run run(src, t, progress);
        // One transaction holds the whole copy, so a run that ends early does not leave some
        // tables filled and others not. Rows passed over in skip mode do not make it fail. The
        // failure is returned with ok cleared, so that it counts as one.
        db::Outcome copied = db::in_transaction(t, [&] {
            const bool ok =
                versioned ? copy_versioned_old_format(run, src) : copy_old_backup(run, src, t, version == QLatin1String("3.4"));
            if (ok) return db::Outcome{};
            db::Outcome f = run.failure;
            f.ok = false;
            return f;
        });
        if (!copied) return backup_failure(copied);
        if (versioned) {
            // The target began as the template, so its column count says nothing about the backup.
            // The backup's own table is counted instead, and the answer that close_versioned gives
            // is set aside.
            const int school = int(src.columns(QStringLiteral("KIV2_School")).size());
            bool unused = false;
            if (const db::Outcome o = close_versioned(t, tc, version, template_version, &unused); !o) return backup_failure(o);
            result.fee_check = school == 104;
        }
        // Only this branch can have passed rows over; after the copy of a whole file the list
        // stays empty.
        result.skipped = run.skipped;
    }
    // Only a whole database of this release's schema, with nothing of its own, may become KIV.mdb.
    if (const db::DatabaseCheck check = db::check_database(temp, QString::fromLatin1(db::current_version)); !check)
        return general_failure(QStringLiteral("備份資料庫未通過檢查:%1")
                                   .arg(check.failure.ok ? check.reason : app::backup_words(check.failure, back)));
    if (const db::Outcome o = swap.commit(); !o) return general_failure(app::outcome_words(o));
    // Read after the commit, because the swap is what decides whether the replaced database was
    // kept.
    result.kept = swap.kept();
    return result;
}

QString restored_text(bool kept) {
    // The path is shown only when a file was kept. The clerk can choose that file in the restore
    // window to go back, as unpack takes a SQLite file as it is.
    if (!kept) return kRestored;
    return kRestored + QStringLiteral("\r\n\r\n回復前的資料庫已保留為\r\n%1").arg(QDir::toNativeSeparators(kept_database_path()));
}

}  // namespace kiv::p6300
