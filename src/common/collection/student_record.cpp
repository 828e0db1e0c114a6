#include "collection/student_record.h"

#include "collection/student_texts.h"
#include "db/database.h"
#include "text/check_digits.h"
#include "text/grades.h"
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

QString import_fault_text(RecordFault f, const QString& label, const QString& holder_blank) {
    switch (f) {
        case RecordFault::None: break;
        case RecordFault::PlaceBlank:
            return QStringLiteral("年 級 、 班 級 代 號 、 座 號 、 學 生 姓 名 不 可 有 任 一 為 空 白 !!");
        case RecordFault::HolderBlank: return label + holder_blank;
        case RecordFault::AccountsBlank:
            return label + QStringLiteral(" 之 { 立 帳 局 號 | 存 簿 帳 號 | 立 帳 局 號 及 存 簿 帳 號 } 為 空 白");
        case RecordFault::OfficeWrong: return label + QStringLiteral(" 之 立 帳 局 號 錯 誤 ！！");
        case RecordFault::PassbookWrong: return label + QStringLiteral(" 之 存 簿 帳 號 錯 誤 ！！");
        case RecordFault::GiroBlank: return label + QStringLiteral(" 之 劃 撥 帳 號 為 空 白 ！！");
        case RecordFault::GiroWrong: return label + QStringLiteral(" 之 劃 撥 帳 號 錯 誤 ！！");
    }
    return {};
}

db::Check seat_taken(db::Connection& c, qint64 grade, qint64 cls, qint64 seat) {
    const db::Read<QVariant> n = db::read_scalar(
        c, QStringLiteral("SELECT count(*) FROM KIV7_Student WHERE Grade = ? AND ClsID = ? AND SeatNo = ? AND DelMark = 0"),
        {grade, cls, seat});
    if (!n) return db::Check::failed(n.outcome());
    return db::number(*n) > 0;
}

db::Check any_student_at_seat(db::Connection& c, const QString& grade, const QString& cls, const QString& seat) {
    if (!c.is_open()) return db::Check::failed(db::open_failure(c));
    const db::Read<QVariant> n =
        db::read_scalar(c, QStringLiteral("SELECT count(*) FROM KIV7_Student WHERE Grade = ? AND ClsID = ? AND SeatNo = ?"),
                        {qint64(text::grade_num(grade.trimmed())), typed_number(cls), typed_number(seat)});
    if (!n) return db::Check::failed(n.outcome());
    return db::number(*n) > 0;
}

}  // namespace kiv::collection::student
