#pragma once
// The print run of the counter deposit slips (programs 3600 and 3500) and of
// their receipt reprint (3900): the unpaid (or, reprinted, the paid) counter
// payments of one collection within the selection, one slip row per student
// in KIV3500_tmp, every printed payment locked and new computer
// serials stored. Everything the run writes is one transaction, committed only
// when the host's finishing step (the layout laid out, the pages printed) says
// the slips went out; what the clerk is asked is asked before it begins.

#include "app/ending.h"
#include "db/database.h"
#include "db/guarded.h"
#include "db/read.h"
#include "slips/rows.h"
#include "slips/serial.h"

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

// The texts a print run ends with; a program names the ones it shows as its own
// (`using slips::kDbError;`).
inline const QString kNoSchool = QStringLiteral("查 無 學 校 資 料 資 料");
inline const QString kNothingFound = QStringLiteral("查 無 資 料");
inline const QString kDbError = QStringLiteral("資料庫發生異常");

inline const QString kNoPrinter = QStringLiteral("印表機未安裝,無法列印");
inline const QString kNoSmallSeal = QStringLiteral("找不到小官章檔案路徑");

inline const QString kDateWrong = QStringLiteral("日 期 輸 入 錯 誤");
inline const QString kDateNotAfterToday = QStringLiteral("日 期 必 須 大 於 系 統 日 期");

// The leading digits of a typed text, nine at most (0 when none).
qint64 leading_digits(const QString& text);

// A deadline typed as ROC year, month and day.
struct DeadlineBoxes {
    QString year, month, day;
    bool all_empty() const;
    bool any_empty() const;
};
struct DeadlineCheck {
    std::optional<QDate> date;  // nullopt: no deadline (all three empty)
    QString refusal;            // the message when refused
};
// All three empty: no deadline; all filled: a real date after today; else refused.
// A program may say "not after today" in its own words.
DeadlineCheck check_deadline(const DeadlineBoxes& boxes, const QDate& today, const QString& not_after_today = kDateNotAfterToday);

// The deadlines of the school row as a window loaded them, as stored.
struct LoadedDeadlines {
    QVariant store;  // Deadline
    QVariant post;   // Deadline_post
};
// How a refusal names them.
inline const QString kDeadlinesName = QStringLiteral("收款截止日期");
// Stores the deadlines the request goes on with (Null for none), each only when
// it differs from what the window loaded, over that value. A deadline another
// program changed since refuses both (kDeadlinesName), nothing written. The
// store deadline of a window whose store boxes are closed (`store_open` false)
// is not the window's to store: the date another window stored stays.
db::Guarded store_deadline(const LoadedDeadlines& loaded, const std::optional<QDate>& store, const std::optional<QDate>& post,
                           bool store_open = true);

// The school row (KIV2_School holds one); nullopt when there is none.
db::Read<std::optional<QVariantMap>> school_row(db::Connection& c);
// A column of the school row by name, without regard to case (Null when missing).
QVariant school_column(const QVariantMap& row, const QString& name);
// The school row a print starts from, on `c`; without one it fails with what
// the window shows: `error_lead` and the reason when the database fails,
// `no_school` when there is no row.
db::Read<QVariantMap> print_school(db::Connection& c, const QString& error_lead, const QString& no_school);

// The school row's texts the window loads and stores.
struct [[nodiscard]] SchoolTexts {
    bool found = false;
    QString annual, term, pay_basis, giro_note, title, second, third, unitno, flow_abc;
    QVariant deadline;
    LoadedDeadlines stored_deadlines;  // both deadlines as stored, for their store
    QVariant flow_number;
    bool use_cvs = false;
    db::Outcome read;  // a failed read is not "no school row"
    QVariantMap row;   // the row as stored, over which a notes tab writes (slips/school_notes.h)
};
SchoolTexts load_school_texts();

// What narrows the selection, as typed.
struct Selection {
    QDate tranday;
    std::optional<qint64> grpid;
    QString grade, cls_from, cls_to, seat_from, seat_to, name, std_from, std_to;
    bool zero_items = false;  // Chk_zero: items of amount 0 too
    // The paid payments of the counter class (ways 2, 4, 5, 6, 7) rather than
    // the unpaid counter payments: a receipt reprint.
    bool paid_counter = false;
    // None of grade, classes from, seats, name or numbers: the whole school.
    bool whole_school() const;
};

// " where" the collection date and, when chosen, the group of the payments `p`, each value bound.
QString collection_conditions(const Selection& s, QVariantList& params);

// The students `s`, their payments `p` and the payments' items `i`: what the
// selection queries read from. Every selection names the collection date, so the
// payments lead (by their date index) and the others are found by key; left to
// itself the engine walks all the date's items first and looks up each one's
// payment and student, several times slower.
inline const QString kPaymentItemJoins = QStringLiteral(
    " from KIV8_Payment p cross join KIV7_Student s on s.StdID = p.StdID"
    " cross join KIV9_PayItem i on i.StdID = p.StdID and i.TranDay = p.TranDay and i.GrpID = p.GrpID");

// Identity names per student of the rows of kPaymentItemJoins that `where`
// takes (its values bound from `params`), in identity order.
db::Read<QHash<QString, QStringList>> identity_names(db::Connection& c, const QString& where, const QVariantList& params);

// Split when some but not all listed items are ticked.
inline bool is_split(int ticked, int listed) { return ticked != 0 && ticked != listed; }

// How a program reads the student texts of a selection.
struct StudentMatch {
    // The transfer notices take the one class named first; the others a class range.
    bool one_class = false;
    // The transfer notices compare student numbers as text, whatever the column holds.
    bool numbers_as_text = false;
    // How a class or seat text becomes its number; unset: leading_digits (the
    // cash receipts read a sign too, as their old conversion did).
    qint64 (*number)(const QString&) = nullptr;
};

// The conditions on the students `s` of a selection (grade, classes, seats,
// name, numbers, not deleted), each value bound; a blank text narrows nothing.
QString student_conditions(const Selection& s, QVariantList& params, StudentMatch match = {});

// The unpaid counter payments of the selection (locked ones too, so they print
// again with their serials), one row per student, payment and fee item, in
// collection date, group, grade, class, seat, item order.
db::Read<QList<QVariantMap>> select_payments(db::Connection& c, const Selection& s);

// Identity names per student of the selection, in identity order.
db::Read<QHash<QString, QStringList>> select_identities(db::Connection& c, const Selection& s);

struct RunInput {
    Selection selection;
    bool hide_identity = true;   // Chk_Status ticked: "備註欄身分別不顯示"
    bool hide_fee_note = false;  // Chk_memo
    bool hide_remitter = false;  // Chk_net
    bool use_cvs = false;
    bool post_deadline = false;
    // The window's store deadline boxes were closed (a school without store
    // collection): the slips print no store deadline, whatever date the school
    // row keeps for another window's slips.
    bool store_deadline_closed = false;
    SerialMode serial_mode = SerialMode::Typed;
    QString prefix_box, number_box;
    QList<qint64> listed_items;  // the item list's ids, in list order
    QSet<qint64> ticked_items;
    // The program's difference: a split row's store barcode 2 from the start of
    // the postal barcode.
    bool split_store_code_leads = false;
    // A reprint: its fee rule, no store columns, and a split whose second band
    // would overflow refused before anything is written ("%1" the student).
    FeeRule fee_rule = FeeRule::Counter;
    bool store_columns = true;
    QString second_band_full;

    // Split when some but not all listed items are ticked.
    bool split() const;
};

struct [[nodiscard]] RunResult {
    app::Ending ending;              // silent when the slips went out
    QString prefix_box, number_box;  // as the serial left them
    int slips = 0;
};

// The host's last step, inside the run's transaction: lay the slip rows out
// and print them. A failed ending rolls everything back and is the run's
// ending (silent when the clerk cancelled the print dialog); otherwise the run
// commits and then calls after_commit (a preview).
struct [[nodiscard]] Finish {
    app::Ending ending;
    std::function<void()> after_commit;
};
using FinishStep = std::function<Finish(db::Connection& c, const QVariantMap& school, const db::RowTable& slip_rows)>;

// The host's questions (the printer), asked after a first look at the selection
// and before the transaction begins, so no transaction waits on a person; a
// failed ending ends the run with nothing written (silent when the clerk
// cancelled). The transaction then reads the selection again and prints, writes
// and locks the payments that qualify when it starts.
using AskStep = std::function<app::Ending()>;

RunResult run_slips(const RunInput& in, const FinishStep& finish, const AskStep& ask = {});

}  // namespace kiv::slips
