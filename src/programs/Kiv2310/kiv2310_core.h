#pragma once
// Program 2310's work: transfer notices for the payments of a collection that
// are still to be debited from an account, one notice per student and fee
// group, and the school year, term and note every notice carries. Printing
// changes no payment, so the same notices can be printed again.

#include "db/database.h"
#include "db/guarded.h"
#include "db/read.h"
#include "slips/notices.h"
#include "slips/print_run.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace kiv::p2310 {

inline const QString kTitle = QStringLiteral("轉帳通知單列印");
inline const QString kDateRequired = QStringLiteral("收款日期必須輸入");
inline const QString kWholeSchool = QStringLiteral("你要印全校名冊嗎?");
inline const QString kNoSchoolPrint = QStringLiteral("查 無 學 校 基 本 資 料 資 料");
inline const QString kNoSchoolNotes = QStringLiteral("查 無 學 校 基 本 資 料");
inline const QString kNoteTooLong = QStringLiteral("輸入字數超出限制");
inline const QString kYearRequired = QStringLiteral("請輸入學年度資料");
inline const QString kStored = QStringLiteral("存 檔 成 功");
inline const QString kSeatTooHigh = QStringLiteral("座號不能超過255");
inline const QString kLeaveUnsaved = QStringLiteral("修改未存檔,你要離開嗎?");
inline const QString kError = QStringLiteral("錯誤:");
inline const QString kReportAll = QStringLiteral("Kiv2310R1");
inline const QString kReportSplit = QStringLiteral("Kiv2310R2");
using slips::kDbError;
using slips::kNoPrinter;
using slips::kNoSmallSeal;
using slips::kNothingFound;
using slips::Selection;

inline constexpr int kNoteChars = 255;       // what InfoNote holds
inline constexpr int kNoteTypedBytes = 290;  // what the note box takes while typed
inline constexpr int kNoticeNoteBytes = 290;

// ---- The note tab: school year, term and the notice note of the school row.
struct Notes {
    bool found = false;  // the school row exists
    QString annual;      // trimmed
    bool first_term = false;
    QString note;     // as stored (CR LF line breaks)
    QVariantMap row;  // the school row as stored, over which the notes are written
};
db::Read<Notes> load_notes(db::Connection& c);

// "一" (trimmed) is the first term; anything else, empty included, the second.
bool is_first_term(const QString& stored);

// The note within what InfoNote holds: its first 255 characters, a line break
// cut in half dropped whole. `cut` tells whether anything went.
QString note_within_limit(const QString& note, bool* cut = nullptr);

// The note fields as the tab writes them: year (as typed), term and note.
QVariantMap notes_columns(const QString& annual, bool first_term, const QString& note);
// The notes as loaded; `shown`: notes_columns of what the tab showed.
db::LoadedRecord notes_record(const Notes& loaded, const QVariantMap& shown);
// Stores year, term and note where they differ from those stored: one the clerk
// changed over its loaded value, one another window changed since refusing the
// whole store, named; the term the tab shows for an empty column, left, only
// while it stands as loaded.
db::Guarded save_notes(const db::LoadedRecord& loaded, const QVariantMap& now);

// ---- Selection.
// Unpaid payments planned as account transfer with an amount above 0 of live
// students, one row per student, payment and fee item (items of amount 0 only
// with zero_items), by grade, class, seat, student, group and item.
db::Read<QList<slips::NoticeSource>> select_transfer_payments(db::Connection& c, const Selection& s);
// Identity names per student of the same selection, by identity id.
db::Read<QHash<QString, QStringList>> select_transfer_identities(db::Connection& c, const Selection& s);

using slips::is_split;

// The hidden numbers' box is Chk_show.
struct NoticeInput : slips::NoticeRequest {
    bool hide_statuses = true;  // Chk_Status ticked: "備註欄身分別不顯示"
};

using FlowResult = slips::NoticeFlow;
// Selects the payments and refills KIV3500_tmp with the notices, all of them
// or none (one transaction; a refused notice or a failure leaves the table as
// it was). The rows the layouts print, by grade, class and seat in written
// order, are read back in that transaction (`printed`).
FlowResult write_transfer_notices(const NoticeInput& in);

}  // namespace kiv::p2310
