#pragma once
// Deleting old collections: every row of a collection-date range from the
// payments, their items, the agency rows and both change logs, all or nothing.

#include "app/ending.h"
#include "db/database.h"

#include <QDate>
#include <QString>

namespace kiv::p6900 {

// Every collection date, oldest first.
inline const QString kAllDatesSql = QStringLiteral("select distinct TranDay from KIV10_Agency order by TranDay");

inline const QString kNoDate = QStringLiteral("收款日期必須輸入");
inline const QString kReversed = QStringLiteral("收款日期起必須小於或等於收款日期迄");
inline const QString kBadDate = QStringLiteral("收 款 日 期 錯 誤");
inline const QString kDeleted = QStringLiteral("刪 除 成 功");

// "095/09/01": the ROC year in three digits, so that text order is date order.
QString list_text(const QDate& day);
// A list text read back (characters 1-3 the ROC year, 5-9 month and day); null when it is no date.
QDate read_list_text(const QString& text);

// The five deletes of the range, both dates included, in one transaction:
// kDeleted, or the error box with the database's text.
app::Ending delete_range(const QDate& from, const QDate& to);

}  // namespace kiv::p6900
