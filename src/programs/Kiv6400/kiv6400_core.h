#pragma once
// Closing a school year: the graduating grade exported and removed with the old
// year's collections, the ticked grades moved up with their classes, and then
// the remaining students moved one by one into their new grade, class and seat.

#include "app/ending.h"
#include "db/backup_copy.h"
#include "db/database.h"
#include "db/guarded.h"
#include "db/listed_columns.h"
#include "db/read.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <iterator>
#include <optional>

namespace kiv::p6400 {

inline const QString kNoticeUse6700 = QStringLiteral("不升級純編班作業,請至6700編班作業");
inline const QString kLeaveQuestion = QStringLiteral("資 料 已 修 改 未 存 檔\r\n\r\n你 要 離 開 嗎 ?");
inline const QString kChooseFile = QStringLiteral("請 選 擇 檔 名");
inline const QString kChooseGrade = QStringLiteral("請 選 擇 畢 業 年 級");
inline const QString kPromoted = QStringLiteral("升 級 作 業 完 成");
inline const QString kNoGraduates = QStringLiteral("並 沒 有 畢 業 年 級 學 生 資 料\r\n\r\n確 定 要 繼 續 升 級 作 業 嗎？");
inline const QString kTooManyGraduates = QStringLiteral("畢 業 年 級 學 生 資 料 超 過 2000 筆");
inline const QString kReplaceWorkbook = QStringLiteral("畢 業 年 級 學 生 資 料 檔 案 已 存 在\r\n\r\n是 否 取 代 此 檔 ？");
inline const QString kMediumFailed = QStringLiteral("製 作 檔 案 至 磁 片 失 敗");
inline const QString kNoDatabase = QStringLiteral("資 料 檔 不 存 在");
inline const QString kDatabaseBusy = QStringLiteral("錯誤:資料檔正使用中，請關掉資料檔");
inline const QString kNoCopy = QStringLiteral("資 料 檔 ( 複 製 檔 ) 不 存 在");
inline const QString kNoNewGrade = QStringLiteral("請 選 取 年 級 ( 新 )");
inline const QString kNotANumber = QStringLiteral("請 輸 入 數 字");
inline const QString kChooseClass = QStringLiteral("請 選 班 級");
inline const QString kChooseGrade2 = QStringLiteral("請 選 年 級");
inline const QString kMalformed = QStringLiteral("此 資 料 檔 格 式 不 符");
inline const QString kQueryFirst = QStringLiteral("請查出資料再確認");
inline const QString kFinishQuestion = QStringLiteral("您 確 定 完 成 所 有 編 班 作 業 ？");
inline const QString kAlreadyPromoted = QStringLiteral(
    "升 級 作 業 已 執 行 過 , 編 班 作 業 尚 未 完 成\r\n\r\n請 於 「 升 級 / 編 班 作 業 」 完 成 編 班 , 不 可 再 次 升 級");
inline const QString kYearEndRunning = QStringLiteral("升 級 作 業 正 在 其 他 視 窗 執 行 中 , 不 可 同 時 執 行");
inline constexpr int kMaxGraduates = 2000;
// More re-class rows than a school has students: a damaged sheet, not read on.
inline constexpr int kMaxReclassRows = 20000;
inline const QString kTooManyReclassRows = QStringLiteral("此 資 料 檔 超 過 20000 筆 資 料");

// "找 不 到 檔 案 ( path )"
QString missing_file_text(const QString& path);
// "此 < 原 年 級 > g 、 < 原 班 級 > c 、 < 原 座 號 > s 之 學 生 不 存 在 或 已 升 級"
QString not_found_text(const QString& grade, const QString& cls, const QString& seat);
// "此 < 新 年 級 > g 、 < 新 班 級 > c 、 < 原 座 號 > s 之 學 生 已 存 在 且 已 升 級"
QString taken_text(const QString& grade, const QString& cls, const QString& seat);
// "共 n 筆 資 料 匯 入 成 功" (the workbook's with a blank at its end)
QString imported_text(int count, bool workbook);
// "共 n 筆 升 級 編 班 成 功"
QString saved_text(int count);

// ---- the graduating grade and the grade boxes ---------------------------------

// The graduating grade texts in list order: "幼小" ... "十二".
const QStringList& graduating_texts();
// The grade code of a graduating grade text; 0 for any other text.
int graduating_code(const QString& text);
// The box codes in the order the boxes are visited: 13, 14, 15, 1 ... 11.
const QList<int>& box_codes();
// The boxes a graduating grade enables: those of the grades before it in the
// school's progression. Nothing when the text is none of the fifteen.
std::optional<QSet<int>> enabled_boxes(const QString& text);

// ---- the promotion-pending flag ----------------------------------------------------

// get_upgrade: true when the school row's flag is set.
db::Check get_upgrade();
// The clerk's finish of the class assignment: the flag cleared, so the next year end may run.
db::Outcome clear_upgrade();

// ---- the year-end run ------------------------------------------------------------

// A year end runs once until the class assignment is declared finished. The claim is
// taken before the run touches the backup or the workbook and held to its end: while it
// lives no other window or program starts a run (nor a backup or a restore, which share its
// copies), and it is refused while the flag is set.
class YearEndClaim {
public:
    YearEndClaim();
    YearEndClaim(const YearEndClaim&) = delete;
    YearEndClaim& operator=(const YearEndClaim&) = delete;
    // Silent when the run may go on; else why not, nothing written.
    const app::Ending& ending() const { return ending_; }
    explicit operator bool() const { return bool(ending_); }
    // Refused because a run already set the flag.
    bool pending() const { return pending_; }

private:
    db::CopyClaim claim_;
    app::Ending ending_;
    bool pending_ = false;
};

// The copies of the database a run makes, with their journals, an archive not yet renamed and
// the graduates' workbook half written (beside `workbook`, in the backup folder and in the
// exchange folder), whatever name it was to take: removed when the run ends, however it ended.
// The first file that stays is named.
db::Outcome remove_run_copies(const QString& workbook = QString());
// At the start: what a killed run left, unless a live run holds its claim.
db::Outcome remove_leftovers(const QString& workbook = QString());

struct [[nodiscard]] Promotion {
    bool ok = false;
    bool pending = false;  // refused: the flag was set when the transaction began; nothing written
    db::Outcome outcome;   // the failed statement, when one failed
    explicit operator bool() const { return ok; }
};

// The graduates' purge, the old year's collections and fee amounts emptied, the
// ticked grades moved up with their classes and the flag raised: one transaction,
// which reads the flag first and refuses whole when a run already set it.
Promotion promote(db::Connection& c, int graduating, const QSet<int>& ticked);

// The live students of a grade as the graduate workbook's fifteen cells.
db::Read<QList<QStringList>> graduates(db::Connection& c, int grade);
// The fifteen headings of the graduate workbook.
const QStringList& graduate_headings();
// Writes the graduate workbook to `path` (owner-only, under the run's own name beside it and
// renamed, so that a killed run leaves only that name for the next start); "" or the reason.
QString write_graduates(const QString& path, const QList<QStringList>& rows);

// ---- re-class records ---------------------------------------------------------------

struct Place {
    QString grade;
    QString cls;
    QString seat;
};
struct Reclass {
    Place to;
    Place from;
};
enum class FileVerdict { Read, Missing, Malformed, Unreadable };
struct [[nodiscard]] ReclassFile {
    FileVerdict verdict = FileVerdict::Read;
    QList<Reclass> records;
    QString error;  // Unreadable: the reason
};
// The text file: fixed positions, new place 1-2, 3-4, 5-7 and old place 8-9, 10-11, 13-15.
ReclassFile read_reclass_text(const QString& path);
// The workbook: columns A-F, a heading row unless A1 is a number, data up to the first empty A.
ReclassFile read_reclass_workbook(const QString& path);

// find_data: the id of the live, not yet moved student at a place; empty when none.
db::Read<QString> find_data(db::Connection& c, const Place& from);
// find_class: KIV11_Class has that class.
db::Check find_class(db::Connection& c, const QVariant& grade, const QVariant& cls);
// update_1: moves the student found at `from` to `to`, adding its class when missing,
// in one transaction and only while she is still there as found (live, not yet
// moved): refused, nothing written, when she is not.
db::Guarded update_1(db::Connection& c, const QString& stdid, const Place& from, const Place& to);

// The record steps over a file's records. `ask` gets the not-found question and
// says whether to go on; `failed` gets a record's database error, and the import
// goes on. A fault of the database file ends it at once: the records before it
// stay moved, each in its own transaction, and `fault` tells it.
struct [[nodiscard]] Imported {
    int moved = 0;
    db::Outcome fault;  // ok unless a fault of the file ended the import
};
Imported import_records(const QList<Reclass>& records, const std::function<bool(const QString&)>& ask,
                        const std::function<void(const db::Outcome&)>& failed);

// ---- the class grid ---------------------------------------------------------------------

// The class a grade box entry gives: "幼小" 13 ... "十一" 11; 0 for anything else.
const QStringList& new_grade_texts();
int new_grade_code(const QString& text);
// Classes of a grade in KIV11_Class.
db::Read<QStringList> classes_of(int grade);
// The class row inserted when missing (at once, on its own).
db::Outcome insert_class_if_missing(int grade, int cls);

// Columns of the class grid (a class's re-classed students), in grid order, then the held ones.
enum ClassColumn { kOldGrade, kOldClass, kOldSeat, kName, kNewSeat, kStdID, kPreGrd, kClassColumns };
inline constexpr db::ListedColumn kClassTable[] = {
    {kOldGrade, "Str_Grade", "Str_Grade", "原年級", 1100},
    {kOldClass, "PreCls", "PreCls", "原班級", 1100},
    {kOldSeat, "PreSNo", "PreSNo", "原座號", 1100},
    {kName, "StdName", "StdName", "姓名", 2200},
    {kNewSeat, "SeatNo", "SeatNo", "新座號", 1100},
    {kStdID, "StdID", "StdID"},
    {kPreGrd, "PreGrd", "PreGrd"},
};
static_assert(db::table_of_enum(kClassTable, kClassColumns),
              "kClassTable: an entry for each column, in the enum's order, the shown ones first");

// The re-classed students of a class by new seat, as the grid loads them (the old
// grade as text).
db::Read<QList<QVariantList>> class_rows(int grade, int cls);
// get_stdname: the name of the not yet moved student at an old place; empty when none.
db::Read<QString> get_stdname(const QString& grade, const QString& cls, const QString& seat);

struct GridRow {
    QString old_grade;  // as shown: "3", "幼小"
    QString old_class;
    QString old_seat;
    QString new_seat;
    QString stdid;  // loaded rows carry one
};
struct [[nodiscard]] GridSave {
    bool ok = false;
    int saved = 0;
    app::Ending ending;  // the failure's box: a statement's, or the rows changed since they were checked
};
// update_grid: every added row is checked on its own read and each question asked
// through `ask`, which says whether to go on (Cancel keeps the rows before it); then the
// rows are moved in one transaction that asks nothing. A row whose student or seat
// changed between the check and the write refuses the whole save, naming the rows.
GridSave update_grid(int grade, int cls, const QList<GridRow>& rows, const std::function<bool(const QString&)>& ask);

// ---- the query tab ------------------------------------------------------------------------

// Columns of the query grid (the students not yet moved), in grid order, then the held grade.
enum WaitingColumn { kWaitGrade, kWaitClass, kWaitSeat, kWaitName, kWaitGradeCode, kWaitingColumns };
inline constexpr db::ListedColumn kWaitingTable[] = {
    {kWaitGrade, "Str_Grade", "Str_Grade", "年", 900},
    {kWaitClass, "Clsid", "ClsID", "班", 700},
    {kWaitSeat, "Seatno", "SeatNo", "座號", 900},
    {kWaitName, "stdname", "StdName", "姓名", 2200},
    {kWaitGradeCode, "Grade", "Grade"},
};
static_assert(db::table_of_enum(kWaitingTable, kWaitingColumns),
              "kWaitingTable: an entry for each column, in the enum's order, the shown ones first");

// Students not yet moved, the grade text recomputed.
db::Read<QList<QVariantList>> waiting_students(const QString& grade, const QString& cls);

}  // namespace kiv::p6400
