#pragma once
// Program 1200's data work: issuing student identifiers from the school row's
// counter, adding, correcting and deleting students with their identity rows
// and class and grade names, the lookups of the single-entry tab, and the
// query tab's search, write-back, corrections and deletions. No widgets here.

#include "app/ending.h"
#include "db/database.h"
#include "db/guarded.h"
#include "db/listed_columns.h"
#include "db/read.h"

#include <QDate>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <iterator>
#include <optional>

namespace kiv::p1200 {

// A new identifier and the tens digit of its year.
struct IssuedId {
    QString stdid;
    QString yr1;
};

// Every reader and writer below runs on the connection of the window's action.

// The number at the start of a typed text as a whole number (0 when there is none).
int leading(const QString& t);

// The next free identifier. Identifiers that already exist (deleted students
// too) are skipped, each skip writing the counter at once; the identifier
// returned is not written (the save writes it). Nothing when there is no
// school row.
db::Read<std::optional<IssuedId>> select_number(db::Connection& c);

// The student row as the single-entry save writes it.
struct Student {
    QString stdid;
    int grade = 0;
    int cls = 0;
    int seat = 0;
    QString name;
    QString sex;
    QString std_no;
    bool giro = false;  // counter only
    QString acct_name;
    QString acct_id;
    QString deposit;  // "P" or "G"
    QString off_no;
    QString acct_no;
    QString giro_no;
    QString tel;
    QString addr;
    QString check_giro;  // "V" or " "
};

// A grade's or a class's name as a window read it: the row's record with the
// stored name (a Null kept Null), or no row. A save writes the name shown over it.
struct LoadedName {
    bool of_class = false;  // a class's name, else its grade's
    int grade = 0;
    int cls = 0;
    bool exists = false;
    db::LoadedRecord record;
    QString text() const;  // as shown: trimmed, Null as ""
};
db::Read<LoadedName> read_grade_name(db::Connection& c, int grade);
db::Read<LoadedName> read_class_name(db::Connection& c, int grade, int cls);
// The name as stored once a save wrote `now` over `read` (`row_added`: the save
// added the class row its students need); nothing when `read` is not this name's.
std::optional<LoadedName> name_after_save(const std::optional<LoadedName>& read, int grade, int cls, const QString& now,
                                          bool row_added);

// What goes with a student's row: the display names of its grade and class
// (with the names the window read, when it read them) and its identity codes.
struct Companions {
    QString grade_name;
    QString class_name;
    QList<qint64> statuses;
    QHash<qint64, QString> status_names;  // by code, as the list shows them: a refusal names a code gone so
    std::optional<LoadedName> grade_read;
    std::optional<LoadedName> class_read;
};

// Adds a student: the row, the counter, the class row (added while missing), the
// names written over the ones read and the identity rows, in one transaction.
// Refused whole when a name was changed since it was read.
db::Guarded exe_insert(db::Connection& c, const Student& s, const QString& yr1, const Companions& with);

// A student as the single entry loaded her: her row's stored fields (found by
// StdID while not deleted) and her identity codes. The names of her grade and
// class go as read in the companions.
struct LoadedStudent {
    db::LoadedRecord row;
    QList<qint64> statuses;
};
// The student record of a query row (the query table's columns) as it was loaded.
db::LoadedRecord query_record(const QVariantList& row);
// The fields the single entry writes, as the row stores them.
QVariantMap student_fields(const Student& s);
// Writes a loaded student's fields where the entry differs from those stored
// (db::write_changed: the clerk's over their loaded values, the entry's own form
// of one left only while it stands as loaded); the identities added (while not there) and removed (while
// still there); the names over the ones read. All counted, in one transaction:
// anything changed since it was loaded refuses the whole save, naming her.
db::Guarded exe_update(db::Connection& c, const LoadedStudent& was, const Student& now, const Companions& with);
// The student as stored once exe_update wrote `now` and `with` over `was`.
LoadedStudent student_after_save(const LoadedStudent& was, const Student& now, const Companions& with);
// Marks the student deleted and removes its identity rows; one deleted since she
// was loaded is refused, named `name`, and nothing is written.
db::Guarded exe_delete(db::Connection& c, const QString& stdid, const QString& name);

// A live student holds the seat.
db::Check select_repeat(db::Connection& c, int grade, int cls, int seat);

// The first column of the first row as a decimal number; nothing when there
// is no row or the value is no number.
db::Read<std::optional<QString>> select_cbo(db::Connection& c, const QString& sql, const QVariantList& params = {});
// The class exists (the single-entry correction's check).
db::Check class_exists(db::Connection& c, int grade, int cls);

// An identity category of the list: code and name, as the table returns them.
struct Status {
    QString id;
    QString name;
};
inline constexpr int kMaxStatuses = 1000;
db::Read<QList<Status>> statuses(db::Connection& c);
// The identity codes of a student, in the order read. A save rewrites them from
// what is shown, so a failed read must stop the student being loaded.
db::Read<QStringList> student_statuses(db::Connection& c, const QString& stdid);

// The message telling the other live students whose holder has
// `acct_id` ("與  3- 2- 15 ," ... "身分證編號重覆"); empty when there is none. Mode
// "1" lists every such student, any other mode leaves `stdid` out.
db::Read<QString> select_id_message(db::Connection& c, const QString& mode, const QString& acct_id, const QString& stdid = {});

db::Check school_exists(db::Connection& c);

// ---- the query tab

// The ten criteria; an unset one takes no part.
struct Criteria {
    std::optional<QString> grade, cls, seat_from, seat_to, name, std_no_from, std_no_to, acct_id, stdid_from, stdid_to;
    bool empty() const;
};

// The columns of a query row, in grid order, then the held ones.
enum QueryColumn {
    kCheckGiro,
    kStrGrade,
    kClsID,
    kSeatNo,
    kStdName,
    kStdSex,
    kStdNo,
    kAcctName,
    kAcctID,
    kOffNo,
    kAcctNo,
    kStdID,
    kGrade,
    kGiro,
    kDeposit,
    kGiroNo,
    kStdTel,
    kStdAddr,
    kQueryColumns
};
// Each query column once: the student row's column it reads and writes, and
// how the query grid shows it (the duplicate list shows the same).
inline constexpr db::ListedColumn kQueryTable[] = {
    {kCheckGiro, "Check_Giro", "Check_Giro", "純臨櫃", 720},
    {kStrGrade, "Str_Grade", "Str_Grade", "年級", 720},
    {kClsID, "ClsID", "ClsID", "班別", 495},
    {kSeatNo, "SeatNo", "SeatNo", "座號", 495},
    {kStdName, "StdName", "StdName", "姓名", 1050},
    {kStdSex, "StdSex", "StdSex", "性別", 570},
    {kStdNo, "StdNo", "StdNo", "學號", 1335},
    {kAcctName, "AcctName", "AcctName", "轉帳戶名", 1335},
    {kAcctID, "AcctID", "AcctID", "轉帳戶身分證編號", 2025},
    {kOffNo, "OffNo", "OffNo", "立帳局號", 1005},
    {kAcctNo, "AcctNo", "AcctNo", "存簿帳號", 1005},
    {kStdID, "StdID", "StdID", "識別碼", 840},
    {kGrade, "Grade", "Grade"},
    {kGiro, "Giro", "Giro"},
    {kDeposit, "Deposit", "Deposit"},
    {kGiroNo, "GiroNo", "GiroNo"},
    {kStdTel, "StdTel", "StdTel"},
    {kStdAddr, "StdAddr", "StdAddr"},
};
static_assert(db::table_of_enum(kQueryTable, kQueryColumns),
              "kQueryTable: an entry for each column, in the enum's order, the shown ones first");

// Live students meeting the criteria, by grade, class and seat.
db::Read<QList<QVariantList>> query(db::Connection& c, const Criteria& k);
// The search: the rows found, with Check_Giro and Str_Grade set and written back where a
// student does not hold them yet, all in one transaction (a row changed meanwhile is read
// again in one). A store the file refuses lists the rows all the same, with its fault.
struct [[nodiscard]] SearchResult {
    db::Read<QList<QVariantList>> rows;  // failed: nothing is listed
    db::Outcome unstored;                // ok, or why the derived columns could not be stored
};
SearchResult search(db::Connection& c, const Criteria& k);
// Sets Check_Giro and Str_Grade of query rows from their Giro and Grade and stores
// those a student does not hold yet, each only while the student still holds the Giro
// and Grade read, counted: one changed or deleted since is named and nothing is stored.
db::Guarded write_back_derived(db::Connection& c, QList<QVariantList>& rows);

// A changed query row: the row as the grid loaded it (the query table's columns)
// and the columns to write with their values.
struct Correction {
    QVariantList loaded;
    QStringList columns;
    QVariantList values;
    QVariantMap shown;  // the cells the window filled itself (a holder from the name), as it filled them
};
// Writes every correction in one transaction, each changed cell over its loaded
// value, counted; a student changed since in a written cell (or deleted) refuses
// the whole save, named; on a failure nothing is written. A cell the window
// filled and the clerk left keeps another program's value. `stored` holds each
// row as it stands after the save.
db::Guarded save_corrections(db::Connection& c, const QList<Correction>& rows);

// " 3年 5班 12號重複" for the first grade, class and seat
// held by more than one live student; empty when there is none.
db::Read<QString> select_repeat2(db::Connection& c);

// Marks the students deleted when any collection exists (its payments may
// name them) or `always_mark`, else removes them; their identity rows go in both
// cases. A student deleted since she was listed refuses the whole deletion,
// named by `names` (her identifier when none is given).
db::Guarded delete_students(db::Connection& c, const QStringList& ids, const QStringList& names = {}, bool always_mark = false);

// ---- the class batch tab

// The columns of a batch row: the eleven of the grid, then the held ones.
enum BatchColumn {
    bCheckGiro,
    bGrade,
    bClsID,
    bSeatNo,
    bStdName,
    bStdSex,
    bStdNo,
    bAcctName,
    bAcctID,
    bOffNo,
    bAcctNo,
    bGiro,
    bStdID,
    kBatchColumns
};
// Each batch column once, as the class grid shows it; grade and class come
// from the tab's header and sit out of sight among the shown columns.
inline constexpr db::ListedColumn kBatchTable[] = {
    {bCheckGiro, "Check_Giro", "Check_Giro", "純臨櫃", 765},
    {bGrade, "Grade", "Grade", "年級", 15, true},
    {bClsID, "ClsID", "ClsID", "班別", 15, true},
    {bSeatNo, "SeatNo", "SeatNo", "座號", 600},
    {bStdName, "StdName", "StdName", "姓名", 1080},
    {bStdSex, "StdSex", "StdSex", "性別", 555},
    {bStdNo, "StdNo", "StdNo", "學號", 1350},
    {bAcctName, "AcctName", "AcctName", "轉帳戶名", 1320},
    {bAcctID, "AcctID", "AcctID", "轉帳戶身分證編號", 2040},
    {bOffNo, "OffNo", "OffNo", "立帳局號", 1155},
    {bAcctNo, "AcctNo", "AcctNo", "存簿帳號", 1515},
    {bGiro, "Giro", "Giro"},
    {bStdID, "StdID", "StdID"},
};
static_assert(std::size(kBatchTable) == kBatchColumns, "a batch column without its table entry");
static_assert(db::in_order(kBatchTable), "the table's entries in the enum's order");

// The live students of a class by seat, each Check_Giro set from its Giro and
// (with `write_back`) written back for all of them in one transaction (a row
// changed meanwhile is read again in it).
db::Read<QList<QVariantList>> load_class(db::Connection& c, int grade, int cls, bool write_back = true);
// Sets Check_Giro of batch rows from their Giro and stores it, each only while the
// student still holds the Giro read, counted: one changed or deleted since is named
// and nothing is stored.
db::Guarded write_back_counter_mark(db::Connection& c, QList<QVariantList>& rows);

// The identifier a further new row of a batch takes after `id`: the next serial,
// rolling over into the next year digit after 9999 (the tens digit follows), and
// passing over every identifier `taken` says exists.
IssuedId advance_stdid(const IssuedId& id, const std::function<bool(const QString&)>& taken);

struct BatchSave {
    QList<Student> rows;  // the new rows in grid order (trimmed, empty ones dropped)
    IssuedId first;       // the identifier the first new row takes
    int grade = 0;
    int cls = 0;
    QString grade_name;
    QString class_name;
    std::optional<LoadedName> grade_read;  // the names as the window read them
    std::optional<LoadedName> class_read;
};
struct [[nodiscard]] BatchOutcome {
    db::Outcome out;
    QStringList changed;  // names another program changed since they were read; nothing was written
    bool names_written = false;
    int seat_taken = -1;  // the row whose seat a live student holds; nothing was written
    QString failed_sql;   // the statement that failed, for the message
    IssuedId last;        // the last identifier issued (empty when no row was new)
};
// Saves a batch: the new students with consecutive identifiers, the
// counter once, the class and grade names, all in one transaction; refused
// whole when a new row's seat is taken by a live student, or a name is no longer
// as it was read. The listed students are not written, so they refuse nothing.
BatchOutcome exe_insert_grid(db::Connection& c, const BatchSave& s);
// The class's and grade's names alone, each written over the one read, counted.
db::Guarded save_names(db::Connection& c, const BatchSave& s);

// Text forms of the window.
QString count_label(int rows);  // "總共  25 筆"

// ---- the roster and the duplicate list

// The account cell of both lists: "000123-6/123456-9", "        -123456-9",
// "1234567-8" for a giro account, empty when the numbers are too short.
QString account_text(const QString& deposit, const QString& giro_no, const QString& off_no, const QString& acct_no);

// The rows of a query or duplicate grid (query column layout) as one list file
// in the rpt folder. `pages` is the number of pages written; false when the
// file could not be written (`error` says why; an earlier file stays).
struct [[nodiscard]] ListFile {
    bool written = false;
    int pages = 0;
    QString error;
};
// print_date: rep_1200.TXT, the boxed student roster.
ListFile write_roster(const QList<QVariantList>& rows, const QDate& today);

enum class DuplicateKind { AcctID, Account, Seat, Name };
QString duplicate_title(DuplicateKind kind);  // "(身分證相同)"
// Live students sharing the kind's value with another live student, each group
// together; Check_Giro and Str_Grade are set and written back for all of them
// in one transaction.
db::Read<QList<QVariantList>> search_duplicates(db::Connection& c, DuplicateKind kind);
// print_date2: rep_1201.TXT, the duplicate list.
ListFile write_duplicates(DuplicateKind kind, const QList<QVariantList>& rows, const QDate& today);

// ---- the export

// The twelve heads of the sheet "學生資料", the grid's first twelve columns.
QStringList export_heads();
// save_xls's writing: the heads, then one row of text cells (trimmed, Null
// empty) a student, written owner-only beside `path` and renamed over it.
// "" or the reason it failed; an earlier file then stays as it was.
QString export_students(const QString& path, const QList<QVariantList>& rows);
// After an export, removes the exchange program's part files (exchange/kiv6100t*)
// when its first part exists.
app::Ending kill_part_files();

}  // namespace kiv::p1200
