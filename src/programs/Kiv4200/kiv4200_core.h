#pragma once
// Program 4200's work: the lists of paid collections, and the cash receipt
// run (selection, composition, layout choice) it shares with program 4100.

#include "slips/cash_receipts.h"

#include <QString>

namespace kiv::p4200 {

inline const QString kTitle = QStringLiteral("現金收據列印");
inline const QString kDateRequired = QStringLiteral("收 款 日 期 必 須 輸 入");
inline const QString kGroupRequired = QStringLiteral("繳 費 群 組 必 須 選 取");
inline const QString kWholeSchoolPrint = QStringLiteral("你 要 印 全 校 名 冊 嗎?");
inline const QString kNothingFound = QStringLiteral("查 無 資 料");
inline const QString kNoSchool = QStringLiteral("查 無 學 校 基 本 資 料");
inline const QString kNoSchoolPrint = QStringLiteral("查 無 學 校 基 本 資 料 資 料");
inline const QString kStored = QStringLiteral("存 檔 成 功");
inline const QString kNoteUnsaved = QStringLiteral("修 改 未 存 檔,你 要 離 開 嗎?");
inline const QString kDbError = QStringLiteral("資料庫發生異常");
inline const QString kNoPrinter = QStringLiteral("印表機未安裝,無法列印");
inline const QString kSeatTooHigh = QStringLiteral("座號必須小於255");

// The cash note holds at most this many Big5 bytes.
inline constexpr int kCashNoteBytes = 255;

// The dates of collections with a paid payment, newest first.
QString paid_dates_sql();
// Their groups, of the chosen date (bound).
QString paid_groups_sql();

// The parts (1..3) and print mode (0 plain, 1 blank form, 2 overlay) of a run.
struct Choice {
    int parts = 1;
    int mode = 0;
};
inline QString layout_of(const Choice& c) { return slips::cash_receipt_layout(c.parts, c.mode); }

}  // namespace kiv::p4200
