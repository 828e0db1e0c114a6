#pragma once
// Program 6100's data work: the student exchange record (fixed-width Big5 text
// and the workbook sheet), the selection of live students for an export, the
// export files and their medium parts, and the imports with their row checks
// and the storage of each record. No widgets here: questions, messages and
// progress go through the hooks the window gives.

#include "app/ending.h"
#include "db/database.h"
#include "db/read.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kiv::p6100 {

// The sixteen values of a student in file order.
struct Record {
    QString grade, cls, seat, name, sex, std_no, giro, acct_name, acct_id, deposit, off_no, acct_no, giro_no, tel, addr, status;
};

// Byte widths of the first fifteen text fields (the identity list has none) and the
// sheet's column headings.
inline constexpr int kWidths[15] = {2, 2, 3, 12, 2, 10, 1, 12, 10, 1, 7, 7, 8, 20, 80};
const QStringList& headings();
inline const QString kSheetName = QStringLiteral("學生資料");
inline constexpr int kStatusStart = 177;  // 0-based byte where the identity list begins
inline constexpr int kStatusBytes = 300;
inline constexpr qint64 kMediumPartBytes = 1166100;
inline constexpr int kMediumPartStudents = 2001;
inline constexpr qint64 kWorkbookMaxBytes = 492032;  // a legacy workbook file
inline constexpr int kWorkbookMaxStudents = 2000;

// The values of a record by column number (0 to 15).
QString& field(Record& r, int column);
const QString& field(const Record& r, int column);

// ---- text record ----------------------------------------------------------

// The record line without its line end. Failed, the refusal its description, when a value is
// wider than its field (label " 之 " heading " 長 度 不 得 超 過 " width " 碼") or has no Big5 form.
db::Read<QByteArray> text_record(const Record& r);
// The fields of one line as the text import reads them (trimmed, grade/class/seat as written).
// Nothing when a field is no Big5 text; *bad_field then gives the first such (0 to 15).
std::optional<Record> read_text_record(QByteArrayView line, int* bad_field = nullptr);
// "第 n 行 地址 不是 Big5 文字": the refusal of such a line (from 1) and field.
QString not_big5_text(int line, int column);
// Lines of a text file: ended by CR LF or a lone CR; a lone LF belongs to its line. A final
// line end makes no empty line.
QList<QByteArray> split_lines(const QByteArray& bytes);
// Byte 32 of every line is "0" or "1".
bool text_format_ok(const QList<QByteArray>& lines);

// ---- selection and identities ---------------------------------------------

struct Filter {
    QString grade;  // Cmb_grade, trimmed; empty: every grade
    QString cls;    // Cmb_clsid, trimmed; empty: every class
};
// The live students of the selection as export records (grade as a number, trimmed
// values, deposit in capitals, giro "0"/"1", identity list).
db::Read<QList<Record>> select_students(db::Connection& c, const Filter& f);
// get_status: the student's identity codes, ascending, joined by ",".
db::Read<QString> get_status(db::Connection& c, const QString& stdid);
// The class numbers of KIV11_Class, ascending, distinct.
db::Read<QStringList> class_ids();

// ---- files ----------------------------------------------------------------

// Writes `bytes` owner-only beside `path`, flushed to the disk, and renames it over `path`;
// silent, or the file's error box.
app::Ending write_file(const QString& path, const QByteArray& bytes);

// Medium parts written: their paths, or the error box of the one that could not be.
struct [[nodiscard]] Parts {
    app::Ending ending;
    QStringList paths;
    explicit operator bool() const { return !ending.failed; }
    const QStringList& operator*() const { return paths; }
    const QStringList* operator->() const { return &paths; }
};
// Records cut into medium parts of at most kMediumPartBytes record bytes (line ends not counted).
QList<QByteArray> text_parts(const QList<QByteArray>& records);

// The exchange folder and the medium part n with its extension ("txt", "xlsx").
QString exchange_folder();
QString part_path(int n, const QString& extension);
// Removes the medium parts: when part 1 of the extension exists, every part of it goes; silent,
// or the error box of a part that stayed.
app::Ending kill_parts(const QString& extension);

// The export's lines; failed, the refusal its description, when a record does not fit its fields.
db::Read<QList<QByteArray>> text_records(const QList<Record>& records);
// The text export of the selection read straight into its lines, each student's values
// taken as the bytes they give, without a record made for each: the lines text_records
// gives for select_students, or its refusal.
struct [[nodiscard]] TextExport {
    db::Outcome outcome;  // not ok: the read failed
    qsizetype students = 0;
    QList<QByteArray> lines;  // none when a record does not fit
    QString refusal;          // why not, worded as text_records words it
};
TextExport text_export(const Filter& f);
// The text export to one file (CR LF after every record).
app::Ending write_text(const QString& path, const QList<QByteArray>& records);
// The text export in medium parts.
Parts write_text_parts(const QList<QByteArray>& records);

// A workbook target as written: a ".xls" ending becomes ".xlsx".
QString workbook_target(const QString& path);
// The workbook export: the sheet "學生資料" with the heading row and one student a row,
// every cell text. "" or the reason it could not be written.
QString write_workbook(const QString& path, const QList<Record>& records);
// The workbook export in medium parts of at most kMediumPartStudents students, each with
// its heading row.
Parts write_workbook_parts(const QList<Record>& records);

// ---- storage --------------------------------------------------------------

// The 40.107 issuer: the next id after `yr1`/`yr`/`max_num` in calendar year `year`.
struct IdCounter {
    QString yr, yr1, max_num;
    QString stdid() const { return yr + max_num; }
};
IdCounter next_counter(const IdCounter& held, int year);

// ---- imports --------------------------------------------------------------

enum class Overwrite { Yes, No, Cancel };
struct ImportHooks {
    std::function<void(int n, int of)> progress;         // a record checked
    std::function<void(int n, int of)> repaint;          // a record written: no input is taken here
    std::function<void(const QString&)> inform;          // information icon
    std::function<void(const QString&)> plain;           // no icon
    std::function<bool(const QString&)> ask;             // Yes/No
    std::function<Overwrite(const QString&)> overwrite;  // Yes/No/Cancel
    std::function<void(const app::Ending&)> error;       // a record not stored: its error box
};

struct [[nodiscard]] ImportResult {
    // Silent when the import ran (the clerk's Cancel too: what was stored stays); the refusal
    // of a file before anything was stored; the error box of a failure, nothing stored.
    app::Ending ending;
    int stored = 0;
};

// A record as read, ready for the row checks.
struct ImportRow {
    Record r;
    QString raw_grade;  // the workbook's grade cell before its conversion
};

// The row checks and storage shared by both imports: every record is checked and every
// question asked first, on reads alone; then the records are stored in one transaction,
// each whole or not at all. A fault of the file itself (full, read-only, held) stops the
// run and keeps nothing; so does a place another program changed after it was checked
// (one box naming those records). Records the table refuses are told after the commit.
ImportResult import_records(QList<ImportRow> rows, bool workbook, bool& overwrite_all, const ImportHooks& hooks);

// The text import of the file at `path`: the byte-32 pass, then every record.
ImportResult import_text(const QString& path, bool& overwrite_all, const ImportHooks& hooks);

// The workbook import of the file at `path`: its size limit, 2000 students and for a
// legacy file its bytes too (`too_many_rows` set when it is exceeded), the sheet's header, stop row and format check, then every
// record.
ImportResult import_workbook(const QString& path, bool& overwrite_all, bool& too_many_rows, const ImportHooks& hooks);

// Sex as the student table holds it: "1" and "2" become "男" and "女".
QString stored_sex(const QString& sex);

}  // namespace kiv::p6100
