#pragma once
// Notice rows of KIV3500_tmp: the failure notices of program 2900 and the
// transfer notices of program 2310. One row per student and fee group, with
// the class line, the account the transfer draws on (kind, numbers in their
// "@" patterns, optionally masked), the account holder's identity number, the
// items in up to 28 places and a remark of fee line, identity names and the
// school's note. The programs differ only in the remark's caption and length
// and in where the handling fee comes from.

#include "db/database.h"
#include "slips/print_run.h"
#include "slips/rows.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kiv::slips {

// "六(畢業班) 年 3(孝) 班 21號": the grade's numeral, the display names in
// parentheses when there are any.
QString notice_class_line(qint64 grade, const QString& grade_name, qint64 clsid, const QString& clsid_name, qint64 seatno);

// The text in a pattern of "@" places filled from the right ("@@@@@@-@"): a
// shorter text leaves blanks on the left, a longer one keeps its extra
// characters in front.
QString at_pattern(const QString& text, const QString& pattern);

// A passbook account ("P", either case); any other kind is a giro account.
bool is_passbook(const QString& deposit);
// "轉帳類別： 存簿" or "轉帳類別： 劃撥".
QString account_kind_line(const QString& deposit);
// " 轉帳帳號： 004056-2/765432-1" or " 劃撥帳號： 3075284-6"; masked by
// text::mask_text (kinds "1" and "2" for office and account, "3" for giro).
QString account_line(const QString& deposit, const QString& offno, const QString& acctno, const QString& girono, bool mask);
// "轉帳戶身分證字號: F228193746", masked with kind "4".
QString identity_number_line(const QString& acctid, bool mask);

// "7", student id, day of year of the transfer date, group in two digits: the
// payer code of a notice, which holds no ATM unit code.
QString notice_code(const QString& stdid, const QDate& tranday, qint64 grpid);
// "*" + code + check digit + "*".
QString notice_mailid(const QString& stdid, const QDate& tranday, qint64 grpid);

// One row of a notice selection: a student, a payment and one fee item.
struct NoticeSource {
    QString stdid;
    qint64 grade = 0, clsid = 0, seatno = 0, grpid = 0;
    QString grade_name, clsid_name, stdname;
    QString deposit, offno, acctno, girono, acctid;
    QDate tranday;
    QVariant fee;  // the payment's Fee (transfer notices)
    qint64 itemid = 0;
    QString itemname;
    qint64 itemamt = 0;
};

// Consecutive rows of one student (grade, class, seat, id) and fee group.
QList<StudentSpan> notice_spans(const QList<NoticeSource>& rows);
// Whether `row` goes on the same notice as `first`, the first row of a notice just before it.
bool same_notice(const NoticeSource& first, const NoticeSource& row);

struct NoticeOptions {
    bool show_account = true;   // "帳號"
    bool show_identity = true;  // "身分證"
    bool mask_numbers = true;   // "隱藏部份數字"
    bool add_fee = false;       // "加計轉帳手續費": the amount in words includes the fee
    QString reasons_caption;    // "減免事由:" or "身分別:"
    int memo_bytes = 400;       // the remark is cut to this many Big5 bytes
    QString note;               // the school's note that ends the remark
    // Identity names per student id, in identity order; empty when not shown.
    QHash<QString, QStringList> identities;
};

// The notice of the rows [span.begin, span.end) with `fee` the handling fee
// (0: no fee line). The student and payment are read from the first row, only
// the items from the others. All items: every row in places 1 to 28. Split: the first
// 15 rows count, unticked items from place 1, ticked from place 15, an item
// in no list line in the total only. A notice that needs a 29th place, or a
// 15th place in one part of a split, is refused (the failure's text names the
// student's grade, class and seat).
db::Read<SlipRow> build_notice(const QList<NoticeSource>& rows, StudentSpan span, const NoticeOptions& options,
                               const Placement& placement, qint64 fee);

// The columns a notice row fills.
inline WriteColumns notice_columns() { return {kPlaces, true, false, false}; }

// Builds and writes notices into KIV3500_tmp one at a time, as their rows are
// read, so that a selection is never held whole. The caller holds the
// transaction: a refused notice fails its write, and rolling back leaves nothing.
class NoticeWriter {
public:
    NoticeWriter(db::Connection& c, NoticeOptions options, Placement placement);
    // Empties the table before a fill.
    db::Outcome clear();
    // The notice of rows [span.begin, span.end) (as build_notice) with handling fee `fee`.
    db::Outcome write(const QList<NoticeSource>& rows, StudentSpan span, qint64 fee);
    const QString& refusal() const { return refusal_; }
    int notices() const { return notices_; }
    // The notices as written, read back in the filling transaction (SlipWriter::written).
    db::Read<db::RowTable> written(SlipWriter::Order order) const { return writer_.written(order); }

private:
    NoticeOptions options_;
    Placement placement_;
    SlipWriter writer_;
    QString refusal_;
    int notices_ = 0;
};

// Empties KIV3500_tmp and writes every notice of the selection in one
// transaction on `c`, reading them back there (a student's notices of two
// groups in the order they were written). A refused notice writes nothing.
// `fee_of` gives the handling fee of the notice whose first row it is handed.
struct [[nodiscard]] NoticeRun {
    db::Outcome outcome;  // failure: nothing written; message() the refusal or the database's reason
    QString refusal;      // set when a notice was refused
    int notices = 0;
    db::RowTable written;  // the work table as this run left it; empty on failure
};
NoticeRun write_notices(db::Connection& c, const QList<NoticeSource>& rows, const NoticeOptions& options,
                        const Placement& placement, const std::function<qint64(const NoticeSource& first)>& fee_of);

// What a notice print asks for, as the window's boxes give it.
struct NoticeRequest {
    Selection selection;
    bool show_account = true;    // ChK_account
    bool show_identity = true;   // Chk_id
    bool mask_numbers = true;    // the box that hides part of the numbers
    bool add_fee = false;        // CheckAddFee
    QList<qint64> listed_items;  // Lst_item's ids in list order
    QSet<qint64> ticked_items;

    bool split() const { return is_split(int(ticked_items.size()), int(listed_items.size())); }
    // The options its boxes give; the remark's caption and length and the note are the program's.
    NoticeOptions options(const QString& reasons_caption, int memo_bytes, const QString& note) const;
    // Its items placed as ticked.
    Placement placement() const;
};

// What the notice programs hand back to print from.
struct NoticeFlow {
    bool ready = false;  // the work table holds the rows to print
    QString message;     // what the window shows when not ready (empty: nothing to show)
    QString report;      // the layout to open
    QVariantMap school;  // the school row the layout sets itself up from
    int rows = 0;
    // The work table as the run left it, read back in its transaction: what is printed.
    db::RowTable printed;
};

}  // namespace kiv::slips
