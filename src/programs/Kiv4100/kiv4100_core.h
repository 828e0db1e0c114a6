#pragma once
// Program 4100's work: the payments of a collection date as the cash,
// cancellation and abnormal pages list them; the three postings, each one
// transaction on the window's connection, each over the state its page listed;
// the receipt rows of cash payments with their serials; the school's cash note.

#include "app/ending.h"
#include "collection/lists_sql.h"
#include "db/database.h"
#include "db/listed_columns.h"
#include "db/read.h"
#include "slips/cash_receipts.h"
#include "slips/serial.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <iterator>
#include <optional>
#include <span>

namespace kiv::p4100 {

inline const QString kDateRequired = QStringLiteral("收 款 日 期 必 須 輸 入");
inline const QString kWholeSchool = QStringLiteral("你要顯示全校名冊嗎?");
inline const QString kWholeSchoolPrint = QStringLiteral("你 要 印 全 校 名 冊 嗎?");
inline const QString kGroupRequired = QStringLiteral("繳 費 群 組 必 須 選 取");
inline const QString kNothingFound = QStringLiteral("查 無 資 料");
inline const QString kSearchFirst = QStringLiteral("請先查詢,再確認");
inline const QString kSearchFirst3 = QStringLiteral("請 先 查 詢,再 確 認");
inline const QString kTickFirst = QStringLiteral("請點選資料");
inline const QString kCashDone = QStringLiteral("繳 費 成 功");
inline const QString kCancelDone = QStringLiteral("取 消 繳 費 成 功");
inline const QString kAbnormalDone = QStringLiteral("異 常 銷 帳 成 功");
inline const QString kFeeNegative = QStringLiteral("手 續 費 須 大 於 或 等 於 零");
inline const QString kUnbalanced = QStringLiteral("繳 費 金 額 + 手 續 費 必 須 等 於 實 扣 金 額 + 差 額 調 整");
inline const QString kNoFeeSnapshot = QStringLiteral("查無手續費");
inline const QString kUnsaved = QStringLiteral("資 料 未 儲 存, 你 要 離 開 嗎?");
inline const QString kNoteUnsaved = QStringLiteral("修 改 未 存 檔,你 要 離 開 嗎?");
inline const QString kNoSchool = QStringLiteral("查 無 學 校 基 本 資 料");
inline const QString kNoSchoolPrint = QStringLiteral("查 無 學 校 基 本 資 料 資 料");
inline const QString kStored = QStringLiteral("存 檔 成 功");
inline const QString kDbError = QStringLiteral("資料庫發生異常");
inline const QString kNoPrinter = QStringLiteral("印表機未安裝,無法列印");
inline const QString kSeatTooHigh = QStringLiteral("座號必須小於255");

// The cash note holds at most this many Big5 bytes.
inline constexpr int kCashNoteBytes = 255;

// Dates of every collection (page 0) and of the paid ones (the receipt page), newest first.
inline const QString kAllDatesSql = collection::kAllCollectionDatesSql;
inline const QString kPaidDatesSql = collection::kWrittenOffDatesSql;
// Groups of the paid collections, of one date (bound) or of all.
QString paid_groups_sql(bool with_day);

using slips::leading_value;
// What narrows a search or a receipt run, as typed (already trimmed).
using Selection = slips::CashSelection;

enum class Page { None = 0, Cash = 1, Cancel = 2, Abnormal = 3 };

// Columns of the cash and cancel pages' grid, in the order the search returns
// them: the tick, the shown ones (date and group 15 twips wide: not seen), then
// the keys the postings need, held.
enum PaymentColumn {
    kTick,
    kPayDay,
    kPayGroup,
    kPayGroupName,
    kPayGrade,
    kPayClass,
    kPaySeat,
    kPayName,
    kPayAmount,
    kPayStdID,
    kPayWay,
    kPaymentColumns
};
// Each column once: its expression over student s, payment p and group g, and the grid's look.
inline constexpr db::ListedColumn kPaymentTable[] = {
    {kTick, "Check_Box", "s.Check_Box", "選取", 600},
    {kPayDay, "TranDay", "p.TranDay", "收款日期", 15},
    {kPayGroup, "GrpID", "p.GrpID", "群組代號", 15},
    {kPayGroupName, "GrpName", "coalesce(g.GrpName, '')", "繳費群組", 2000},
    {kPayGrade, "Str_Grade", "s.Str_Grade", "年級", 700},
    {kPayClass, "ClsID", "s.ClsID", "班級", 700},
    {kPaySeat, "SeatNo", "s.SeatNo", "座號", 700},
    {kPayName, "StdName", "s.StdName", "姓名", 1500},
    {kPayAmount, "PayAmt", "p.PayAmt", "金額", 1200},
    {kPayStdID, "StdID", "s.StdID"},
    {kPayWay, "PreWay", "p.PreWay"},
};
static_assert(db::table_of_enum(kPaymentTable, kPaymentColumns),
              "kPaymentTable: an entry for each column, in the enum's order, the shown ones first");

// Columns of the abnormal write-off page's grid, as above, with what was received,
// the fee and the adjustment typed.
enum AbnormalColumn {
    kAbnTick,
    kAbnDay,
    kAbnGroupName,
    kAbnGrade,
    kAbnClass,
    kAbnSeat,
    kAbnName,
    kAbnReal,
    kAbnAmount,
    kAbnFee,
    kAbnAdjust,
    kAbnStdID,
    kAbnGroup,
    kAbnWay,
    kAbnormalColumns
};
inline constexpr db::ListedColumn kAbnormalTable[] = {
    {kAbnTick, "Check_Box", "s.Check_Box", "選取", 600},
    {kAbnDay, "TranDay", "p.TranDay", "收款日期", 15},
    {kAbnGroupName, "GrpName", "coalesce(g.GrpName, '')", "繳費群組", 2000},
    {kAbnGrade, "Str_Grade", "s.Str_Grade", "年級", 700},
    {kAbnClass, "ClsID", "s.ClsID", "班級", 700},
    {kAbnSeat, "SeatNo", "s.SeatNo", "座號", 700},
    {kAbnName, "StdName", "s.StdName", "姓名", 1500},
    {kAbnReal, "RealAmt", "p.RealAmt", "實扣金額", 1200},
    {kAbnAmount, "PayAmt", "p.PayAmt", "繳費金額", 1200},
    {kAbnFee, "Fee", "p.Fee", "手續費", 1000},
    {kAbnAdjust, "RedAmt", "p.RedAmt", "差額調整", 1100},
    {kAbnStdID, "StdID", "s.StdID"},
    {kAbnGroup, "GrpID", "p.GrpID"},
    {kAbnWay, "PreWay", "p.PreWay"},
};
static_assert(db::table_of_enum(kAbnormalTable, kAbnormalColumns),
              "kAbnormalTable: an entry for each column, in the enum's order, the shown ones first");
static_assert(int(kAbnTick) == int(kTick), "every page's tick is its first column");

// The column table of a page's grid.
std::span<const db::ListedColumn> grid_table(Page page);
// The grid's names of a page's columns, in the order the search returns them.
QStringList grid_columns(Page page);

// Str_Grade of the live students of the grade (and class), or of the whole school
// without a grade: one transaction.
db::Outcome refresh_str_grade(db::Connection& c, const Selection& s);

// The payments the page lists, rows in grid_columns order.
db::Read<QList<QVariantList>> search(db::Connection& c, Page page, const Selection& s);

// A ticked grid row as the postings read it.
struct PostRow {
    QString stdid;
    QDate day;
    qint64 group = 0;
    QString pre_way;
    QVariant pay_amt, real_amt;         // as listed: a posting takes the row only while they still hold
    QString fee_cell, adjustment_cell;  // abnormal page: 手續費, 差額調整 as typed
    QString label;                      // "2-1-5 王小明": how the box names the row (empty: the student id)
};

struct [[nodiscard]] PostResult {
    app::Ending ending;  // failed: what the window shows, in the plain box
    int bad_row = -1;    // abnormal check: the index (in the rows given) to show
    bool ok() const { return bool(ending); }
};

// Each posting changes a row only while it is still in the state its page listed it
// in (the page's condition and the amounts shown). Another program may have written
// a row since: then nothing is written and the ending names the rows that changed.

// Marks the rows paid in cash today; every collection touched is marked paid.
PostResult post_cash(db::Connection& c, const QList<PostRow>& rows, const QDate& today);
// Cancels the rows' cash payments with their fees recomputed from the collection's
// snapshot; a collection left without a paid payment loses its paid mark.
PostResult cancel_cash(db::Connection& c, const QList<PostRow>& rows);

// The abnormal page's check, from the last row to the first: blank cells become
// "0" in `rows`; the first refused row stops it.
PostResult check_abnormal(QList<PostRow>& rows);
// Writes the checked rows off.
PostResult write_off_abnormal(db::Connection& c, const QList<PostRow>& rows);

// ---- receipt page --------------------------------------------------------------

// The receipt page's composition, shared with program 4200.
using slips::cash_note;
using slips::read_school;
using slips::SchoolRow;
using slips::store_cash_note;
using slips::store_flow_abc;
using ReceiptInput = slips::CashReceiptInput;
using ComposeResult = slips::CashComposeResult;
using ReceiptItem = slips::CashReceiptItem;
inline db::Read<QList<ReceiptItem>> select_receipts(db::Connection& c, const ReceiptInput& in) {
    return slips::select_cash_receipts(c, in);
}
inline ComposeResult prepare_serial(const ReceiptInput& in) { return slips::prepare_cash_serial(in); }
inline ComposeResult compose_receipts(const ReceiptInput& in, const QList<ReceiptItem>& rows, const QString& note) {
    return slips::compose_cash_receipts(in, rows, note);
}
inline QString receipt_layout(int parts, int mode) { return slips::cash_receipt_layout(parts, mode); }

}  // namespace kiv::p4100
