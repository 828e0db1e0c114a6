#pragma once
// Handling-fee tiers of the school row: what is read, the order the tiers must
// keep, and the write.

#include "db/database.h"
#include "db/guarded.h"
#include "db/read.h"

#include <QString>
#include <optional>

namespace kiv::p1400 {

// The fee columns of KIV2_School in one row; the texts as the fields show them
// (Null as "0").
struct FeeTexts {
    QString TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee;
    QString NetATMsndamt, NetATMTrdAmt, NetATMsmallFee, NetATMBtwnFee, NetATMexcdFee;
    QVariantMap stored;  // the columns as stored, over which a save writes
};

// The same as numbers, as they are checked and stored.
struct Fees {
    qint64 TranFee = 0, SndAmt = 0, TrdAmt = 0, SmallFee = 0, BtwnFee = 0, ExcdFee = 0;
    qint64 NetATMsndamt = 0, NetATMTrdAmt = 0, NetATMsmallFee = 0, NetATMBtwnFee = 0, NetATMexcdFee = 0;
};

// The school row's fees; nothing when there is no school row (a read that failed
// says so).
db::Read<std::optional<FeeTexts>> load(db::Connection& c);

// A field's number: its leading number, blanks ignored, none counting as 0.
qint64 value_of(const QString& text);
Fees values_of(const FeeTexts& texts);

// Which tier rule a set of fees breaks first, in the order they are checked.
enum class Fault { None, CounterFees, CounterBounds, AtmFees, AtmBounds };
Fault check_tiers(const Fees& fees);
QString message(Fault fault);

// The fee columns, as the window calls them, in the order of the save.
extern const QList<std::pair<QString, QString>> kFeeColumns;
QVariantMap columns_of(const Fees& fees);

// The school row's fees as loaded. A Null fee, shown as 0, is written as 0 by
// the next save: a run refuses a fee left Null and sends the clerk here.
db::LoadedRecord loaded_record(const FeeTexts& loaded);

// Writes the fees where the form differs from those stored: one the clerk changed
// over its loaded value, one another program changed since refusing the whole
// save, named; a Null fee shown as 0 and left only while it stands as loaded.
db::Guarded save(db::Connection& c, const db::LoadedRecord& loaded, const Fees& fees);

}  // namespace kiv::p1400
