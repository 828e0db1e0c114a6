#pragma once
// What a payment costs the payer on top of its amount: the handling-fee rule
// of a tier table, the convenience-store tier a counter payment may use, and
// the fee table a collection keeps as its snapshot in its agency row.

#include "db/database.h"
#include "db/read.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace kiv::collection {

// One tier table: below `lower` the small fee, from `lower` up to and including
// `upper` the between fee, above `upper` the excess fee.
struct Tiers {
    qint64 lower = 0;
    qint64 upper = 0;
    qint64 small = 0;
    qint64 between = 0;
    qint64 excess = 0;
};

qint64 handling_fee(qint64 amount, const Tiers& tiers);

// The store settings of a school row or snapshot. Tier 3 counts only with tier 2.
struct StoreTiers {
    bool use = false;  // IsUseCVS
    QString name;      // CVSName
    QString item1, item2, item3;
    qint64 small_amt = 0, btwn_amt = 0, max_amt = 0;
    qint64 small_user_fee = 0, btwn_user_fee = 0, excd_user_fee = 0;
    qint64 small_giro_fee = 0, btwn_giro_fee = 0, excd_giro_fee = 0;
};

struct StoreChoice {
    bool can_use = false;
    qint64 fee = 0;                     // the payer's store fee of the tier
    QString item = QStringLiteral("");  // the store item code of the tier; written as the empty text when none
};

// The store eligibility rule of a counter payment of `amount`. A tier is given
// only when the amount is above the fee the store charges the school for it.
// No store when `tiers.use` is false.
StoreChoice store_tier(qint64 amount, const StoreTiers& tiers);

// The fee table: read from the school row when a collection is made, kept in
// the collection's agency row for every later fee computation of it.
struct FeeTable {
    qint64 tran_fee = 0;  // TranFee: a transfer payment's fee
    Tiers counter;        // SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee
    Tiers net;            // NetSndAmt ... NetExcdFee
    Tiers net_atm;        // NetATMsndamt ... NetATMexcdFee
    StoreTiers store;
};

// The fees of one payment row.
struct PaymentFees {
    QString pre_way;  // "1" transfer, "2" counter
    qint64 fee = 0;
    qint64 net_fee = 0;
    qint64 net_atm_fee = 0;
    StoreChoice store;
};

// A transfer row pays TranFee and nothing else; a counter row pays by the
// counter tiers, with its Net and NetATM alternatives and its store tier.
PaymentFees payment_fees(qint64 amount, bool counter, const FeeTable& table);

struct [[nodiscard]] FeeTableRead {
    FeeTable table;
    QString null_column;  // a column read as a number or flag that has no value; empty when none
    bool school = false;  // read from the school row (else a collection's agency row)
    bool ok() const { return null_column.isEmpty(); }
};

// Reads the fee table from a school row or an agency row (columns by name): the
// sixteen tier values and IsUseCVS; with IsUseCVS the store name, item codes and
// tier 1; tier 2 only with CVSItem2, tier 3 only with CVSItem2 and CVSItem3.
// Values not read stay 0.
FeeTableRead fee_table_from_row(const QVariantMap& row);

// The school row's fee table; nullopt when there is no school row.
db::Read<std::optional<FeeTableRead>> read_school_fee_table(db::Connection& c);
// A collection's snapshot from its agency row; nullopt when there is no such row.
db::Read<std::optional<FeeTableRead>> read_agency_fee_table(db::Connection& c, const QDate& day, qint64 group);

// Inserts the agency row of a collection with the table as its snapshot: the store
// columns only when the store is used; PayStas and Make keep their defaults.
db::Outcome insert_agency_row(db::Connection& c, const QDate& day, qint64 group, const FeeTable& table);

// The fees of one payment by its planned way ("1" transfer, "2" counter).
PaymentFees compute_fees(qint64 amount, const QString& pre_way, const FeeTable& table);

// The fees of a payment whatever its planned way: a transfer or a counter payment
// as compute_fees; any other way is nothing due, written as way "3" with amount 0
// and no fees.
struct DueFees {
    qint64 amount = 0;
    PaymentFees fees;
};
DueFees compute_due_fees(qint64 amount, const QString& pre_way, const FeeTable& table);

// Why a read fee table cannot be used: a column without value, or a value beyond
// the width the rule holds it in (16 bits for fees and the counter and Net bounds,
// 32 bits for the NetATM and store bounds), told with the value named and where it
// is set (app/value_faults.h). Empty when it can.
QString fee_table_error(const FeeTableRead& read);
// The text of the column without value alone (read.null_column), as fee_table_error tells it.
QString fee_null_text(const FeeTableRead& read);

struct [[nodiscard]] FeeSchedule {
    bool found = false;  // the collection has an agency row for the group
    FeeTable table;
    QString error;  // fee_table_error of the row; empty when usable
    bool ok() const { return found && error.isEmpty(); }
};

// The collection's fee schedule from its agency row, on the caller's connection
// (and inside its transaction when one is open).
db::Read<FeeSchedule> read_fee_schedule(db::Connection& c, const QDate& day, qint64 group);

// Stores the recomputed amount and fees in the one payment row of (student, day,
// group): PayAmt, Fee, PreWay, NetFee, NetATMfee, CanUseCVS, CVSItem, CVSFee.
// `still` (" AND ...", on the payment row) is the state the row must still be in;
// the outcome's rows_affected says whether it was.
db::Outcome update_payment_fees(db::Connection& c, const QString& std_id, const QDate& day, qint64 group, qint64 amount,
                                const PaymentFees& fees, const QString& still = {});

}  // namespace kiv::collection
