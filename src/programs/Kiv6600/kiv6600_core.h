#pragma once
// Program 6600's data work: the layout of the predecessor's customer numbers,
// the check of its database file, the import mark, the wipe of the student and
// collection tables, and the conversion of every customer row into a student.
// No widgets here: questions and messages go through the hooks the window gives.

#include "db/database.h"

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

// An error as the error box shows it.
struct Failure {
    QString description;
    int number = 0;
};

// check_datadbase: the live CUSTOMER rows of `path` and how many of them have a grade
// outside 1 to 6. `rows` is 0 when there is none; `failure` is set when the file cannot
// be read or the grade group cannot be cut.
struct FileCheck {
    int rows = 0;
    int erroneous = 0;
    std::optional<Failure> failure;
};
FileCheck check_datadbase(const QString& path, const Layout& layout, const std::function<void(int)>& counted = {});

// get_oldtran: "True" or "False"; empty when there is no school row or the value is
// neither (a failed read also sets `failure`).
QString get_oldtran(std::optional<Failure>* failure = nullptr);
db::Outcome update_oldtran();

// del_alltable: the students, their identities and every collection go, in one transaction.
db::Outcome del_alltable();

// What the conversion asks the window for.
struct Hooks {
    std::function<void(int row)> progress;       // the row in hand; the window repaints here
    std::function<bool()> stop_requested;        // the window is being left
    std::function<void(const QString&)> inform;  // a row's refusal
    std::function<bool(const QString&)> ask;     // Yes/No on the identity number
    std::function<void(const Failure&)> error;   // the error box
};

enum class RunEnd { Done, NoRows, Failed, Stopped };
struct RunResult {
    RunEnd end = RunEnd::Done;
    int stored = 0;
    std::optional<Failure> failure;
};

// process_data's work: every live CUSTOMER row checked and stored as a new student,
// then the school row marked as imported. Each student is stored whole or not at all
// and stays stored whatever happens later in the run.
RunResult process_data(const QString& path, const Layout& layout, const Hooks& hooks);

// The student-id counter as this program advances it: the year's last digit and a
// four-digit serial that starts again at 0001 when the digit changes.
struct NextId {
    QString yr;
    QString serial;
    QString stdid() const { return yr + serial; }
};
NextId next_id(const QString& std_yr, const QString& max_num, int year);

}  // namespace kiv::p6600
