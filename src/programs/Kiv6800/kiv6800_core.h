#pragma once
// Taking the lock off the open payment rows of one collection and one way of
// paying, after media or slips were made and must be made again.

#include "app/ending.h"
#include "db/database.h"

#include <QDate>
#include <QString>

namespace kiv::p6800 {

// Dates with at least one open locked payment row, newest first.
inline const QString kLockedDatesSql =
    QStringLiteral("select distinct TranDay from KIV8_Payment where PayStas = 0 and lock_data = '1' order by TranDay desc");
// The groups of every collection, or of one date when a date is bound.
QString group_list_sql(bool one_date);

inline const QString kNoDate = QStringLiteral("收 款 日 期 必 須 輸 入");
inline const QString kNoGroup = QStringLiteral("繳 費 群 組 必 須 輸 入");
inline const QString kRunning = QStringLiteral("執行中,請稍後");
inline const QString kWrittenOff = QStringLiteral("查已有銷帳資料,不能解鎖");
inline const QString kNotLocked = QStringLiteral("資料未上鎖,不須解鎖");
inline const QString kDone = QStringLiteral("修 改 成 功");
inline const QString kTransferWarning =
    QStringLiteral("請確認媒體檔案尚未上傳,如已上傳,請取消該上傳檔案,否則可能產生帳款之嚴重錯誤");
inline const QString kCounterWarning =
    QStringLiteral("請確認臨櫃存款單尚未寄出,如已寄出,請回收該臨櫃存款單,否則可能產生帳款之嚴重錯誤");

// One collection and one way of paying: "1" account transfer, "2" counter.
struct Choice {
    QDate day;
    QString group;
    QString preway;
};

// The written-off test, then the lock test: silent when there are rows to unlock
// (warn, then unlock); else the refusal (kWrittenOff, kNotLocked) or the error box
// of a count that could not run.
app::Ending check_unlock(const Choice& choice);

// Sets the lock of every open row of the choice with an amount above 0 back to
// "0", after the written-off test once more, in one transaction.
struct [[nodiscard]] Unlocked {
    app::Ending ending;  // kDone, kWrittenOff, or the error box with the database's description
    int rows = 0;
};
Unlocked unlock(const Choice& choice);

}  // namespace kiv::p6800
