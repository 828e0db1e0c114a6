#pragma once
// The rules of a student record, once for every road that writes one: the single entry
// and the class grid of 1200, the exchange import and the predecessor import. Each check
// answers with the fault it found, never a text: every program words it in its own
// messages and keeps its own order of the checks. No widgets.

#include "db/read.h"

#include <QString>
#include <QStringView>

namespace kiv::collection::student {

// The post office's three account numbers, each of a fixed length with its check digit last.
enum class Account { Office, Passbook, Giro };
int account_length(Account a);  // 7, 7 and 8 digits

enum class NumberFault { None, Blank, Wrong };
// An account number as typed or read: blank, wrong (length or check digit), or sound.
NumberFault account_fault(Account a, QStringView digits);

// The forms of identity number a road takes for an account holder.
enum class IdForm {
    NationalOrResident,  // the national number, or the older resident certificate
    National,            // the national number alone
};
// The holder's identity number, cleaned in place as it is stored (blanks cut, letters
// upper-cased): whether it is a valid number of the form.
bool holder_id_valid(QString& id, IdForm form = IdForm::NationalOrResident);

// The grades the suite keeps: 1 to 12, then the kindergarten years 13 to 15.
inline constexpr int kLastGrade = 15;
enum class GradeFault { None, Blank, Unknown };
GradeFault grade_fault(qint64 grade);  // below 1: none given; above kLastGrade: unknown

// A seat: a number from 0 to kMaxSeat.
inline constexpr int kMaxSeat = 255;
bool seat_fits(const QString& seat);

// What refuses a record that a file brings, in the order the imports check it.
enum class RecordFault {
    None,
    PlaceBlank,     // grade, class, seat or name blank
    HolderBlank,    // a transfer student's holder name or identity number blank
    AccountsBlank,  // a passbook's office or account number blank
    OfficeWrong,
    PassbookWrong,
    GiroBlank,
    GiroWrong,
};
RecordFault place_fault(const QString& grade, const QString& cls, const QString& seat, const QString& name);
RecordFault holder_fault(const QString& name, const QString& id);
// A passbook: both numbers given, then the office's check digit, then the account's.
RecordFault passbook_fault(const QString& office, const QString& passbook);
RecordFault giro_fault(const QString& giro);
// How the imports tell a record's fault, `label` naming the student ("1 年 2 班 3 號 王小明");
// `holder_blank` is the program's own words after the label for a holder left blank.
QString import_fault_text(RecordFault f, const QString& label, const QString& holder_blank);

// The condition every new student's write carries: no live student holds the place. True
// when one does; read on the caller's connection, so inside its transaction it sees the run's
// own rows.
db::Check seat_taken(db::Connection& c, qint64 grade, qint64 cls, qint64 seat);

// A selection's seat check: whether any student row (deleted ones too) sits at
// the place typed, the grade as its list names it ("3", "幼小"), the class and
// seat as the numbers their texts begin with, blanks around them cut. A blank
// grade or class is asked as 0 and finds no one.
db::Check any_student_at_seat(db::Connection& c, const QString& grade, const QString& cls, const QString& seat);

}  // namespace kiv::collection::student
