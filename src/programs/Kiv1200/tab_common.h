#pragma once
// What the tabs of program 1200's window share: the colours that tell what a
// field needs, small field helpers, the grid columns and the account cell
// rules both editing grids follow.

#include "ui/code_grid.h"
#include "work_state.h"

#include "app/ending.h"
#include "collection/student_record.h"
#include "db/database.h"
#include "ui/forward.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kiv::p1200::tabs {

namespace student = collection::student;
using student::Account;

inline const QColor kRequired(192, 0, 0);
inline const QColor kOptional(0, 64, 0);
inline const QColor kNotApplicable(224, 224, 224);
inline const QColor kOpenText(0, 0, 128);
inline const QColor kClosedText(128, 128, 128);

void paint(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::WindowText);
QString digits_of(const QLineEdit* field);
void trim(QLineEdit* field);
void trim(QComboBox* combo);

// Calls `fn` when the widget loses (gains) the focus to (from) another control
// of the window, not to a message box or a list popup.
void on_leave(QWidget* w, std::function<void()> fn);
void on_enter(QWidget* w, std::function<void()> fn);

// The student columns of the query grid (the query table's, with what typing
// them takes) and, every one locked, of the duplicate list.
QList<ui::GridColumn> student_columns(bool editable);

// The grade list of this program, the kindergarten years first: "幼小" ... "12".
const QStringList& grade_texts();
// A new student needs the school row.
inline const QString kNoSchool =
    QStringLiteral("查 無 學 校 基 本 資 料 不 能 新 增 資 料 存 檔,\n請 到 Kiv1100 學 校 基 本 設 定 去 新 增 資 料");

bool is_digit(QChar c);
// "1" and "2" are typed for the two sexes; anything else leaves the cell empty.
QString sex_text(const QString& typed);
// A sex cell as it is left: empty, a sex or its digit is kept; anything else is
// refused with a box and the cell emptied, so the student is not saved without a word.
bool keep_sex(QWidget* parent, QString& text);

// An account holder's id (cleaned in place) is kept when it is valid or the clerk says to keep it.
bool acct_id_kept(QWidget* parent, QString& id);
// Tells the other live students whose holder has `id` (see select_id_message), or a failed read.
void tell_id_holders(QWidget* parent, const QString& mode, const QString& id, const QString& std_id = {});

// Both grids keep an account holder's id only when it is valid or the clerk says to
// keep it; the message about other students with that id follows either way.
bool keep_acct_id(WorkState& st, QWidget* parent, QString& text, const QString& kind, const QString& std_id);
// An account number given, checked for its length and check digit; a wrong one is told with `wrong_message`.
bool account_number_ok(QWidget* parent, const QString& digits, Account account, const QString& wrong_message);
// An office or passbook number cell: a wrong check digit empties it and keeps the cell.
bool keep_account_number(WorkState& st, QWidget* parent, QString& text, Account account, const QString& wrong_message);

}  // namespace kiv::p1200::tabs
