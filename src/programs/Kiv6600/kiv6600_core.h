#pragma once
// Program 6600's data work: the layout of the predecessor's customer numbers,
// the check of its database file, the import mark, the wipe of the student and
// collection tables, and the conversion of every customer row into a student.
// No widgets here: questions and messages go through the hooks the window gives.

#include "app/ending.h"
#include "db/database.h"
#include "db/read.h"

#include <QString>
#include <functional>
#include <optional>

namespace kiv::p6600 {

inline const QString kNoSchool = QStringLiteral("請 至 1100 學 校 基 本 資 料 設 定 新 增 學 校 基 本 資 料");

// Where grade, class, seat and student number stand in a customer number
// (1-based first and last positions; 0 for a blank box) and how the grade is coded.
struct Layout {
    int grade1 = 0, grade2 = 0;
    int cls1 = 0, cls2 = 0;
    int seat1 = 0, seat2 = 0;
    int no1 = 0, no2 = 0;
    int value = 0;  // the grade group's value for grade 1
    bool ascending = true;
};

// The four groups of one trimmed customer number and the grade they make.
struct CutNumber {
    qint64 grade = 0;
    QString grade_text;  // decimal digits of the grade (may be "-1")
    QString cls, seat, std_no;
};
CutNumber cut_number(const QString& custno, const Layout& layout);

// check_datadbase: every live CUSTOMER row of `path` with every column the run
// stores, read here, before anything is deleted, so that a file the run could not
// take over is refused while the office's data is untouched; and how many of those
// rows have a grade outside 1 to 6. `rows` is 0 when there is none; `ending` is the
// error box when the file or a column cannot be read or the grade group cannot be cut.
struct [[nodiscard]] FileCheck {
    int rows = 0;
    int erroneous = 0;
    QList<QVariantList> live;  // the rows the run takes over, in the file's order
    app::Ending ending;
};
FileCheck check_datadbase(const QString& path, const Layout& layout, const std::function<void(int)>& counted = {});

// get_oldtran: whether the predecessor's students have been imported; nullopt when
// there is no school row or its mark is unset.
db::Read<std::optional<bool>> get_oldtran(db::Connection& c);

// del_alltable: the students, their identities and every collection go, inside the
// caller's transaction (the run's, so that they come back if the run fails).
db::Outcome del_alltable(db::Connection& c);

// What the conversion asks the window for.
struct Hooks {
    std::function<void(int row)> progress;          // the row in hand; the window repaints here
    std::function<void(int row)> repaint;           // the row written: no input is taken here
    std::function<bool()> stop_requested;           // the window is being left
    std::function<void(const QString&)> inform;     // a row's refusal
    std::function<bool(const QString&)> ask;        // Yes/No on the identity number
    std::function<void(const app::Ending&)> error;  // the error box
};

inline const QString kImported = QStringLiteral("匯 入 成 功");
struct [[nodiscard]] RunResult {
    // Done: kImported, written; stopped by the window: written, nothing to show; no live
    // row: its message; a failure: the error box, nothing taken away.
    app::Ending ending;
    bool wipe_failed = false;  // the failure was the wipe's: "資 料 檔 刪 除 失 敗" follows its box
    int stored = 0;
};

// process_data: every row of the check is checked and its question asked first, on reads
// alone; then in one transaction the five tables are emptied, every row that passed is
// stored as a new student, and the school row is marked as imported. A school row that
// came or went after the checks refuses the run whole. Each student is stored whole or not at all. A run that fails (the wipe,
// a fault of the file on the way, the commit) leaves the office's data exactly as it
// was; one the window stops keeps the wipe and the students stored so far.
RunResult process_data(const FileCheck& check, const Layout& layout, const Hooks& hooks);

// The student-id counter as this program advances it: the year's last digit and a
// four-digit serial that starts again at 0001 when the digit changes.
struct NextId {
    QString yr;
    QString serial;
    QString stdid() const { return yr + serial; }
};
NextId next_id(const QString& std_yr, const QString& max_num, int year);

}  // namespace kiv::p6600
