#include "collection/student_record.h"

#include "db/database.h"
#include "text/check_digits.h"
#include "text/idno.h"

namespace kiv::collection::student {

int account_length(Account a) { return a == Account::Giro ? 8 : 7; }

NumberFault account_fault(Account a, QStringView digits) {
    if (digits.isEmpty()) return NumberFault::Blank;
    return text::chk_acctno(digits, account_length(a)) ? NumberFault::None : NumberFault::Wrong;
}

bool holder_id_valid(QString& id, IdForm form) {
    return form == IdForm::National ? text::chk_idno_citizen(id) : text::chk_idno(id);
}

GradeFault grade_fault(qint64 grade) {
    if (grade < 1) return GradeFault::Blank;
    return grade > kLastGrade ? GradeFault::Unknown : GradeFault::None;
}

bool seat_fits(const QString& seat) {
    bool number = false;
    const double v = seat.toDouble(&number);
    return number && v >= 0 && v <= kMaxSeat;
}

RecordFault place_fault(const QString& grade, const QString& cls, const QString& seat, const QString& name) {
    return grade.isEmpty() || cls.isEmpty() || seat.isEmpty() || name.isEmpty() ? RecordFault::PlaceBlank : RecordFault::None;
}

RecordFault holder_fault(const QString& name, const QString& id) {
    return name.isEmpty() || id.isEmpty() ? RecordFault::HolderBlank : RecordFault::None;
}

RecordFault passbook_fault(const QString& office, const QString& passbook) {
    if (office.isEmpty() || passbook.isEmpty()) return RecordFault::AccountsBlank;
    if (account_fault(Account::Office, office) != NumberFault::None) return RecordFault::OfficeWrong;
    if (account_fault(Account::Passbook, passbook) != NumberFault::None) return RecordFault::PassbookWrong;
    return RecordFault::None;
}

RecordFault giro_fault(const QString& giro) {
    switch (account_fault(Account::Giro, giro)) {
        case NumberFault::Blank: return RecordFault::GiroBlank;
        case NumberFault::Wrong: return RecordFault::GiroWrong;
        case NumberFault::None: break;
    }
    return RecordFault::None;
}

db::Check seat_taken(db::Connection& c, qint64 grade, qint64 cls, qint64 seat) {
    const db::Read<QVariant> n = db::read_scalar(
        c, QStringLiteral("SELECT count(*) FROM KIV7_Student WHERE Grade = ? AND ClsID = ? AND SeatNo = ? AND DelMark = 0"),
        {grade, cls, seat});
    if (!n) return db::Check::failed(n.outcome());
    return db::number(*n) > 0;
}

}  // namespace kiv::collection::student
