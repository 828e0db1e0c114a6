/*
 * Reads the fee columns of the school row, turns their texts into numbers, checks the tier order
 * and writes the changes back. A load yields FeeTexts, which carry both the shown texts and the
 * raw row. values_of makes Fees of the texts, check_tiers judges them, and save compares their
 * columns with the record built from the raw row. The functions keep no state between calls, so
 * the caller holds the loaded record until the save.
 */
#include "kiv1400_core.h"

#include "slips/school_notes.h"
#include "text/number.h"

namespace kiv::p1400 {

db::Read<std::optional<FeeTexts>> load(db::Connection& c) {
    using Answer = db::Read<std::optional<FeeTexts>>;
    // Three results must stay apart: a failed Read for a closed connection or a failed select, a
    // good Read holding nothing for an empty table, and a good Read with the texts.
    if (!c.is_open()) return Answer::failed(db::open_failure(c));
    db::Outcome outcome;
    const auto rows = db::select(c,
                                 QStringLiteral("SELECT TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee, NetATMsndamt, "
                                                "NetATMTrdAmt, NetATMsmallFee, NetATMBtwnFee, NetATMexcdFee FROM KIV2_School"),
                                 {}, outcome);
    if (!outcome.ok) return Answer::failed(outcome);
    if (rows.isEmpty()) return std::optional<FeeTexts>{};
    const QVariantMap& row = rows.first();
    // Null becomes "0" only in the texts; the raw row goes along as the last member, so a Null can
    // still be told from a stored 0 later.
    auto text = [&row](const char* column) {
        const QVariant v = row.value(QLatin1String(column));
        return v.isNull() ? QStringLiteral("0") : v.toString().trimmed();
    };
    return std::optional<FeeTexts>{FeeTexts{text("TranFee"), text("SndAmt"), text("TrdAmt"), text("SmallFee"), text("BtwnFee"),
                                            text("ExcdFee"), text("NetATMsndamt"), text("NetATMTrdAmt"), text("NetATMsmallFee"),
                                            text("NetATMBtwnFee"), text("NetATMexcdFee"), row}};
}

qint64 value_of(const QString& text) { return text::leading_whole(text).value_or(0); }

Fees values_of(const FeeTexts& t) {
    // Filled by position: the order must be that of the members of Fees, and a swap of two would
    // still compile.
    return Fees{value_of(t.TranFee),        value_of(t.SndAmt),        value_of(t.TrdAmt),       value_of(t.SmallFee),
                value_of(t.BtwnFee),        value_of(t.ExcdFee),       value_of(t.NetATMsndamt), value_of(t.NetATMTrdAmt),
                value_of(t.NetATMsmallFee), value_of(t.NetATMBtwnFee), value_of(t.NetATMexcdFee)};
}

// Equal neighbours pass. Fees 10, 15, 15 are in order; 10, 15, 12 give CounterFees, even if the
// bounds are wrong too.
Fault check_tiers(const Fees& f) {
    if (!(f.SmallFee <= f.BtwnFee && f.BtwnFee <= f.ExcdFee)) return Fault::CounterFees;
    if (f.TrdAmt < f.SndAmt) return Fault::CounterBounds;
    if (!(f.NetATMsmallFee <= f.NetATMBtwnFee && f.NetATMBtwnFee <= f.NetATMexcdFee)) return Fault::AtmFees;
    if (f.NetATMTrdAmt < f.NetATMsndamt) return Fault::AtmBounds;
    return Fault::None;
}

QString message(Fault fault) {
    const QString fee_order = QStringLiteral("超 過 手 續 費 必 須 大 於 或 等 於 區 間 手 續 費,") + QStringLiteral("\r\r") +
                              QStringLiteral("區 間 手 續 費 必 須 大 於 或 等 於 未 滿 手 續 費");
    const QString bound_order = QStringLiteral("區 間 上 限 金 額 必 須 大 於 或 等 於 區 間 下 限 金 額");
    const QString atm = QStringLiteral("郵 局 代 收 款 ");
    switch (fault) {
        case Fault::None: return QString();
        case Fault::CounterFees: return fee_order;
        case Fault::CounterBounds: return bound_order;
        case Fault::AtmFees: return atm + fee_order;
        case Fault::AtmBounds: return atm + bound_order;
    }
    return QString();
}

const QList<std::pair<QString, QString>> kFeeColumns = {
    {"TranFee", "轉帳手續費"},
    {"SndAmt", "臨櫃區間下限金額"},
    {"TrdAmt", "臨櫃區間上限金額"},
    {"SmallFee", "臨櫃未滿手續費"},
    {"BtwnFee", "臨櫃區間手續費"},
    {"ExcdFee", "臨櫃超過手續費"},
    {"NetATMsndamt", "郵局代收款區間下限金額"},
    {"NetATMTrdAmt", "郵局代收款區間上限金額"},
    {"NetATMsmallFee", "郵局代收款未滿手續費"},
    {"NetATMBtwnFee", "郵局代收款區間手續費"},
    {"NetATMexcdFee", "郵局代收款超過手續費"},
};

QVariantMap columns_of(const Fees& f) {
    // Paired with kFeeColumns by index: a column added to or moved in one list needs the same
    // change in the other, or values land in the wrong column.
    const qint64 values[] = {f.TranFee,      f.SndAmt,       f.TrdAmt,         f.SmallFee,      f.BtwnFee,      f.ExcdFee,
                             f.NetATMsndamt, f.NetATMTrdAmt, f.NetATMsmallFee, f.NetATMBtwnFee, f.NetATMexcdFee};
    QVariantMap m;
    for (qsizetype i = 0; i < kFeeColumns.size(); ++i) m.insert(kFeeColumns.at(i).first, values[i]);
    return m;
}

db::LoadedRecord loaded_record(const FeeTexts& loaded) { return slips::school_record(loaded.stored, kFeeColumns); }

// The tiers are not checked here; a caller runs check_tiers first.
db::Guarded save(db::Connection& c, const db::LoadedRecord& loaded, const Fees& f) {
    if (!c.is_open()) return db::Guarded::failed(db::open_failure(c));
    return db::write_changed(c, loaded, columns_of(f));
}

}  // namespace kiv::p1400
