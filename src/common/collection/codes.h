#pragma once
// The codes every program reads and writes on a collection's rows: planned and
// actual ways of paying, the lock and record states, and the texts of the
// post office's failure codes and of the write-off anomalies.

#include <QString>

namespace kiv::collection {

// PreWay: how the payment is planned.
namespace pre_way {
inline const QString kTransfer = QStringLiteral("1");
inline const QString kCounter = QStringLiteral("2");
inline const QString kNothingDue = QStringLiteral("3");
}  // namespace pre_way

// PayWay: how it was actually paid; empty while nothing has been recorded.
namespace pay_way {
inline const QString kTransfer = QStringLiteral("1");
inline const QString kCounter = QStringLiteral("2");
inline const QString kCash = QStringLiteral("3");
inline const QString kAtm = QStringLiteral("4");
inline const QString kNetAtm = QStringLiteral("5");
inline const QString kStore = QStringLiteral("6");
inline const QString kNeverRecorded = QStringLiteral("7");  // the counter filters of the listings accept it
}  // namespace pay_way

// lock_data: a locked row can no longer be regenerated or adjusted.
namespace lock {
inline const QString kOpen = QStringLiteral("0");
inline const QString kLocked = QStringLiteral("1");
}  // namespace lock

// Pay_record: whether a result has been recorded on the row.
namespace pay_record {
inline const QString kUndone = QStringLiteral("0");
inline const QString kRecorded = QStringLiteral("1");
}  // namespace pay_record

// The text of a transfer failure code ("01" 結存不足 ...); empty for an unknown code.
QString fail_fac_text(const QString& code);
// The text of an anomaly code ("a" .. "d"); empty for an unknown code.
QString unusual_text(const QString& code);

}  // namespace kiv::collection
