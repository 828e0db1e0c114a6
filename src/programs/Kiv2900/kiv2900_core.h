#pragma once
// Program 2900's work: failure notices for the failed transfers of a
// written-off collection, the conversion of failed transfers to counter
// payment, the computer serial's start, the school row the slips print from,
// and the notes the school keeps for these prints.

#include "app/ending.h"
#include "db/database.h"
#include "db/guarded.h"
#include "db/read.h"
#include "slips/notices.h"
#include "slips/print_run.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace kiv::p2900 {

inline const QString kTitle = QStringLiteral("轉帳不成功列印");
inline const QString kNoSchoolNotice = QStringLiteral("查 無 學 校 基 本 資 料 資 料");
inline const QString kNoSchoolSlip = QStringLiteral("查 無 學 校 資 料 資 料");
inline const QString kNoSchoolNotes = QStringLiteral("查 無 學 校 基 本 資 料");
inline const QString kNoFeeSchedule = QStringLiteral("查無手續費");
inline const QString kYearWrong = QStringLiteral("年 度 錯 誤");
inline const QString kDateWrong = QStringLiteral("日 期 錯 誤");
inline const QString kStored = QStringLiteral("存 檔 成 功");
inline const QString kDeadlineRequired = QStringLiteral("收 款 截 止 日 期 必 須 輸 入");
inline const QString kConvertQuestion = QStringLiteral("你要將資料轉為臨櫃嗎?");
using slips::kDbError;
using slips::kNothingFound;
using slips::Selection;

// ---- The notes tab: the school's failure and counter notes, the deadline and the part titles.
struct Notes {
    bool found = false;  // the school row exists
    QString fail_note, giro_note;
    QString year, month, day;  // the deadline as shown: ROC year, two-digit month and day
    QString title, second, third;
    bool use_cvs = false;
    QString flow_abc;  // the serial prefix box starts with it
    QVariantMap row;   // the school row as stored, over which the notes are written
};
db::Read<Notes> load_notes(db::Connection& c);

struct DeadlineEntry {
    std::optional<QDate> date;  // nullopt: none (all three boxes empty)
    QString refusal;            // "年 度 錯 誤" or "日 期 錯 誤"
};
// An empty year with a month or a day is a wrong year, not the year 1911.
DeadlineEntry read_deadline(const QString& year, const QString& month, const QString& day);

// The note fields as the tab writes them (the deadline already read).
QVariantMap notes_columns(const Notes& notes, const std::optional<QDate>& deadline);
// The notes as loaded; `shown`: notes_columns of what the tab showed.
db::LoadedRecord notes_record(const Notes& loaded, const QVariantMap& shown);
// Stores the notes where they differ from those stored: one the clerk changed
// over its loaded value, one another window changed since refusing the whole
// store, named; the tab's own form of one left only while it stands as loaded.
db::Guarded save_notes(db::Connection& c, const db::LoadedRecord& loaded, const QVariantMap& now);

// ---- Report choice.
enum class ReportKind { Notice, Slip, SlipOverprint };
QString report_for(ReportKind kind, bool split, bool use_cvs);
using slips::is_split;

// ---- Failure notices. The hidden numbers' box is ChK_numop.
struct NoticeInput : slips::NoticeRequest {
    bool hide_fee_memo = false;  // Chk_memo
    bool hide_reasons = false;   // Chk_Status ticked: "備註減免事由不顯示"
};

using FlowResult = slips::NoticeFlow;
FlowResult write_failure_notices(db::Connection& c, const NoticeInput& in);

// ---- Conversion of failed transfers to counter payment.
struct [[nodiscard]] ConversionResult {
    app::Ending ending;  // failed: "查無手續費" or the database's reason, in the plain box
    int converted = 0;
    bool ok() const { return bool(ending); }
};
// Each payment is converted only while it is still the failed transfer it was taken
// as; one that another program changed meanwhile is named and nothing is written.
ConversionResult convert_failed_transfers(db::Connection& c, const Selection& selection);

// ---- Counter slips. The first road (the failed transfers converted) prints the
// converted payments with their fees and receipt serials, stores new computer
// serials and clears recorded results; the second road prints the failed
// transfers as they stand with fees from each group's snapshot and writes
// nothing but the work table. Everything a road writes is one transaction: a
// computer serial counts on from the counter as it reads it there, and a
// payment is numbered or cleared only while it is still as selected.
struct SlipInput {
    Selection selection;
    bool convert = false;        // the first road
    bool hide_fee_note = false;  // Chk_memo
    bool hide_remitter = false;  // Chk_net
    bool hide_reasons = false;   // Chk_Status ticked: "備註減免事由不顯示"
    slips::SerialMode serial_mode = slips::SerialMode::None;
    QString prefix_box, number_box;
    QList<qint64> listed_items;
    QSet<qint64> ticked_items;
};
struct SlipFlow {
    bool ready = false;
    QString message;
    // Refused: the students whose payments another program numbered or changed
    // after the selection (nothing written; the window names them).
    QStringList changed;
    QString prefix_box, number_box;  // as the serials left them
    QVariantMap school;
    int rows = 0;
    // The slips as the run wrote them, read back in its transaction: what is printed.
    db::RowTable printed;
};
SlipFlow write_counter_slips(db::Connection& c, const SlipInput& in);

// ---- The computer serial's start: the prefix and the next number from the
// school row, moved to the next prefix past 99999; what it stores (a missing
// prefix or counter, the prefix moved on) is read and written in one transaction.
struct [[nodiscard]] SerialStart {
    QString prefix, number;
    // A start that failed: its box (kNoSchoolSlip, or kDbError and why); empty when started.
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};
SerialStart start_computer_serial(db::Connection& c);

// ---- The school row a slip prints from: every column on plain paper; on
// pre-printed stock the overprint columns, the school name and the account
// blanked unless their boxes are ticked. nullopt without a school row.
db::Read<std::optional<QVariantMap>> print_school_row(db::Connection& c, bool overprint, bool with_school, bool with_account);

}  // namespace kiv::p2900
