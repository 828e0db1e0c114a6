#pragma once
// Class assignment without a promotion: students are staged class by class in
// the work table KIV6700_tmp and written into the student table in one step.

#include "app/ending.h"
#include "db/database.h"
#include "db/listed_columns.h"
#include "db/read.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <iterator>

namespace kiv::p6700 {

inline const QString kNoNewClass = QStringLiteral("新編班級須輸入");
inline const QString kQueryFirst = QStringLiteral("請 先 查 詢 資 料");
inline const QString kSaved = QStringLiteral("存 檔 成 功");
inline const QString kUnnumbered = QStringLiteral("還有學生未編座號,請先編座號");
inline const QString kCompleted = QStringLiteral("完成編班");
// The head of the refusal that names the shared seats, one a line below it.
inline const QString kSharedSeats = QStringLiteral("同一座號有兩位以上學生,請先改座號:");

// Columns of the left list (the students not staged), in grid order, then the held ones.
enum LeftColumn { kLeftGrade, kLeftClass, kLeftSeat, kLeftName, kLeftGradeCode, kLeftStdid, kLeftColumns };
inline constexpr db::ListedColumn kLeftTable[] = {
    {kLeftGrade, "Str_Grade", "Str_Grade", "年", 900},
    {kLeftClass, "Clsid", "ClsID", "班", 700},
    {kLeftSeat, "Seatno", "SeatNo", "座號", 900},
    {kLeftName, "Stdname", "StdName", "姓名", 2000},
    {kLeftGradeCode, "Grade", "Grade"},
    {kLeftStdid, "stdid", "StdID"},
};
static_assert(db::table_of_enum(kLeftTable, kLeftColumns),
              "kLeftTable: an entry for each column, in the enum's order, the shown ones first");

// Columns of the right list (the staged rows of a class), in grid order, then the held ones.
enum RightColumn { kOldGrade, kOldClass, kOldSeat, kName, kSeat, kStdid, kGrade, kClass, kOldGradeCode, kRightColumns };
inline constexpr db::ListedColumn kRightTable[] = {
    {kOldGrade, "Str_Old_grade", "Str_Old_grade", "原年級", 1000},
    {kOldClass, "Old_clsid", "Old_clsid", "原班級", 1000},
    {kOldSeat, "Old_seatno", "Old_seatno", "原座號", 1000},
    {kName, "Stdname", "Stdname", "姓名", 2000},
    {kSeat, "Seatno", "Seatno", "新座號", 1000},
    {kStdid, "Stdid", "Stdid"},
    {kGrade, "Grade", "Grade"},
    {kClass, "Clsid", "Clsid"},
    {kOldGradeCode, "Old_grade", "Old_grade"},
};
static_assert(db::table_of_enum(kRightTable, kRightColumns),
              "kRightTable: an entry for each column, in the enum's order, the shown ones first");

// The classes offered for a new grade: those defined and those only staged.
inline const QString kNewClassesSql = QStringLiteral(
    "select ClsID from KIV11_Class where Grade = ? union select Clsid from KIV6700_tmp where Grade = ? order by 1");

// Students not staged anywhere, of an old grade (empty: all) and class (empty: all
// of the grade), deleted ones included, by grade, class and seat. With
// `grade_texts` the grade column shows the current grade, else the stored text.
db::Read<QList<QVariantList>> left_rows(db::Connection& c, const QString& old_grade, const QString& old_class, bool grade_texts);
// The staged rows of one new grade and class.
db::Read<QList<QVariantList>> right_rows(db::Connection& c, int grade, int cls);

// A right-list row as the grid shows it.
struct StagedRow {
    QString stdid;
    QString old_grade;  // "3", "幼小"
    QString old_class;
    QString old_seat;
    QString name;
    QString seat;  // typed; empty saves as 0
};

// Replaces the staged rows of the new grade and class by `rows`, in one transaction,
// while the class's staged rows are still those `listed` (as right_rows read them at
// the query), no student moved in has been staged since by another window and every
// student of `rows` is there and not deleted: kSaved; the class or the students named
// when not (nothing written); or the box with the database's text.
app::Ending save_class(db::Connection& c, int grade, int cls, const QList<QVariantList>& listed, const QList<StagedRow>& rows);

// "3 年 2 班 1 號" of a seat.
QString seat_text(int grade, int cls, int seat);

// A live student who keeps a seat of a class: not staged anywhere.
struct SeatHolder {
    QString stdid;
    QString name;
    int seat = 0;
};
// The live students of a grade and class that no staged row moves, by seat.
db::Read<QList<SeatHolder>> seat_holders(db::Connection& c, int grade, int cls);
// The note on seats proposed for students moved into a class that students who stay
// there already hold: "3 年 2 班 1 號已有學生:王小明", one line a seat; empty when none.
QString taken_seats_note(int grade, int cls, const QList<int>& proposed, const QList<SeatHolder>& holders);

// The seats two or more live students would share once the staged rows are written,
// each seat with a staged student on it: "3 年 2 班 1 號:陳佳穎、王小明", one a seat.
db::Read<QStringList> shared_seats(db::Connection& c);

struct [[nodiscard]] Completion {
    // kCompleted; kUnnumbered when a staged row has seat 0, or kSharedSeats over the shared seats
    // (nothing written); or the box with the database's description.
    app::Ending ending;
    int students = 0;
};
// Writes every staged grade, class and seat into KIV7_Student, adds the class rows
// that are missing and empties the work table, in one transaction. A student deleted
// or gone, or no longer in the grade, class and seat the list showed when staged, is
// named, nothing written.
Completion complete(db::Connection& c);

}  // namespace kiv::p6700
