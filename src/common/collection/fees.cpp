/*
 * Works out the fees of a payment and carries fee settings between the database and that
 * calculation. A row of the school's settings or of a collection's agency snapshot becomes a
 * FeeTableRead, which also names the first number found without a value. Such a number reads as 0,
 * so the caller has to look at the error texts before computing with the table. compute_due_fees
 * and compute_fees lead to payment_fees, which works on the table alone and touches no database.
 * The results go back through insert_agency_row and update_payment_fees.
 */
#include "collection/fees.h"

#include "app/value_faults.h"
#include "collection/codes.h"
#include "db/database.h"

#include <cstdint>

namespace kiv::collection {

// The lower bound belongs to the middle tier and so does the upper. With lower 100 and upper 1000,
// 99 costs small, 100 and 1000 cost between, and 1001 costs excess.
qint64 handling_fee(qint64 amount, const Tiers& tiers) {
    if (amount < tiers.lower) return tiers.small;
    if (amount <= tiers.upper) return tiers.between;
    return tiers.excess;
}

// Picks the one store tier an amount falls in, or an empty choice when it cannot be paid at a
// store. The first bound is exclusive and the other two inclusive: with small_amt 20000 and
// btwn_amt 40000, 19999 is in the first tier, 20000 and 40000 in the second, 40001 in the third.
StoreChoice store_tier(qint64 amount, const StoreTiers& t) {
    if (!t.use) return {};
    if (amount < t.small_amt) {
        // The amount must be above the giro fee, not equal to it: with a fee of 15, 15 is refused
        // and 16 accepted. A refusal ends the search; no higher tier is tried.
        if (amount > t.small_giro_fee) return {true, t.small_user_fee, t.item1};
        return {};
    }
    // Without a second item, amounts from small_amt up have no store choice, even if a third item
    // is set.
    if (t.item2.isEmpty()) return {};
    if (amount <= t.btwn_amt) {
        if (amount > t.btwn_giro_fee) return {true, t.btwn_user_fee, t.item2};
        return {};
    }
    if (!t.item3.isEmpty() && amount <= t.max_amt && amount > t.excd_giro_fee) return {true, t.excd_user_fee, t.item3};
    return {};
}

// A transfer costs the flat tran_fee whatever the amount, and the counter-only fields keep their
// initial values. A counter payment gets a fee for each channel it could be paid through, as the
// payer's choice is not yet known here.
PaymentFees payment_fees(qint64 amount, bool counter, const FeeTable& table) {
    PaymentFees f;
    if (!counter) {
        f.pre_way = pre_way::kTransfer;
        f.fee = table.tran_fee;
        return f;
    }
    f.pre_way = pre_way::kCounter;
    f.fee = handling_fee(amount, table.counter);
    f.net_fee = handling_fee(amount, table.net);
    f.net_atm_fee = handling_fee(amount, table.net_atm);
    f.store = store_tier(amount, table.store);
    return f;
}

namespace {

// Reads numbers and flags of a row; the first one without value is remembered.
class RowReader {
public:
    // Keeps a reference, so the row must outlive the reader; a temporary map would leave it
    // dangling.
    explicit RowReader(const QVariantMap& row) : row_(row) {}
    qint64 number(const char* column) {
        const QVariant v = value(column);
        if (v.isNull() || !v.isValid()) {
            // Later gaps do not replace the first, so the order of the reads decides which column
            // the message names.
            if (null_.isEmpty()) null_ = QLatin1String(column);
            // The 0 only lets reading go on; null_column() tells it apart from a stored 0.
            return 0;
        }
        return db::number(v);
    }
    // A flag without value reads as false and is also remembered as missing.
    bool flag(const char* column) { return number(column) != 0; }
    // Unlike number(), an absent text is not remembered as missing.
    QString text(const char* column) { return db::text(value(column)); }
    QString null_column() const { return null_; }

private:
    // Tries the exact key first and scans the whole row only when that fails.
    QVariant value(const char* column) const {
        const QString name = QLatin1String(column);
        auto it = row_.constFind(name);
        if (it != row_.cend()) return *it;
        // Column names compare without regard to case.
        for (auto i = row_.cbegin(); i != row_.cend(); ++i)
            if (i.key().compare(name, Qt::CaseInsensitive) == 0) return *i;
        // An invalid value, which number() treats like a null, so a column left out of the SELECT
        // is reported as empty.
        return {};
    }
    const QVariantMap& row_;
    QString null_;
};

// The five names share one type, so the compiler will not notice two swapped; keep them in the
// order lower, upper, small, between, excess.
Tiers read_tiers(RowReader& r, const char* lower, const char* upper, const char* small, const char* between, const char* excess) {
    Tiers t;
    t.lower = r.number(lower);
    t.upper = r.number(upper);
    t.small = r.number(small);
    t.between = r.number(between);
    t.excess = r.number(excess);
    return t;
}

// Shared by both SELECTs and must hold each column fee_table_from_row reads.
const QString kFeeColumns = QStringLiteral(
    "TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee, NetSndAmt, NetTrdAmt, NetSmallFee, NetBtwnFee, NetExcdFee, "
    "NetATMsndamt, NetATMTrdAmt, NetATMsmallFee, NetATMBtwnFee, NetATMexcdFee, IsUseCVS, CVSName, CVSItem1, CVSItem2, "
    "CVSItem3, CVSSmallamt, CVSBtwnAmt, CVSMaxAmt, CVSSmallUserFee, CVSBtwnUserFee, CVSExcdUserFee, CVSSmallGiroFee, "
    "CVSBtwnGiroFee, CVSExcdGiroFee");

// Keeps three results apart: a failed read, a read that found no row (an empty optional), and a
// table, which may itself have a column without value.
db::Read<std::optional<FeeTableRead>> first_row(db::Connection& c, const QString& sql, const QVariantList& params) {
    const auto rows = db::read_maps(c, sql, params);
    if (!rows) return db::Read<std::optional<FeeTableRead>>::failed(rows);
    if (rows->isEmpty()) return std::optional<FeeTableRead>();
    return std::optional<FeeTableRead>(fee_table_from_row(rows->first()));
}

}  // namespace

// Reads the store columns only as far as they are used, so a null in an unused tier does not make
// the table incomplete.
FeeTableRead fee_table_from_row(const QVariantMap& row) {
    RowReader r(row);
    FeeTableRead read;
    FeeTable& t = read.table;
    t.tran_fee = r.number("TranFee");
    t.counter = read_tiers(r, "SndAmt", "TrdAmt", "SmallFee", "BtwnFee", "ExcdFee");
    t.net = read_tiers(r, "NetSndAmt", "NetTrdAmt", "NetSmallFee", "NetBtwnFee", "NetExcdFee");
    t.net_atm = read_tiers(r, "NetATMsndamt", "NetATMTrdAmt", "NetATMsmallFee", "NetATMBtwnFee", "NetATMexcdFee");
    StoreTiers& s = t.store;
    s.use = r.flag("IsUseCVS");
    if (s.use) {
        s.name = r.text("CVSName");
        s.item1 = r.text("CVSItem1");
        s.item2 = r.text("CVSItem2");
        s.item3 = r.text("CVSItem3");
        s.small_user_fee = r.number("CVSSmallUserFee");
        s.small_giro_fee = r.number("CVSSmallGiroFee");
        s.small_amt = r.number("CVSSmallamt");
        // The third tier is nested in the second, matching store_tier, which never reaches item3
        // without item2.
        if (!s.item2.isEmpty()) {
            s.btwn_amt = r.number("CVSBtwnAmt");
            s.btwn_user_fee = r.number("CVSBtwnUserFee");
            s.btwn_giro_fee = r.number("CVSBtwnGiroFee");
            if (!s.item3.isEmpty()) {
                s.max_amt = r.number("CVSMaxAmt");
                s.excd_user_fee = r.number("CVSExcdUserFee");
                s.excd_giro_fee = r.number("CVSExcdGiroFee");
            }
        }
    }
    read.null_column = r.null_column();
    return read;
}

db::Read<std::optional<FeeTableRead>> read_school_fee_table(db::Connection& c) {
    auto read = first_row(c, QStringLiteral("SELECT %1 FROM KIV2_School LIMIT 1").arg(kFeeColumns), {});
    // A failure or a missing row goes back unchanged; there is no table to mark.
    if (!read || !*read) return read;
    std::optional<FeeTableRead> table = std::move(read).value();
    // Makes fee_source answer Settings, so the messages speak of the school's settings and not of
    // a collection's snapshot.
    table->school = true;
    return table;
}

db::Read<std::optional<FeeTableRead>> read_agency_fee_table(db::Connection& c, const QDate& day, qint64 group) {
    return first_row(c, QStringLiteral("SELECT %1 FROM KIV10_Agency WHERE TranDay = ? AND GrpID = ? LIMIT 1").arg(kFeeColumns),
                     {day, group});
}

// Stores the snapshot of a collection's fees. Columns and values are paired by position alone, so
// a change to one list needs the same change in the other.
db::Outcome insert_agency_row(db::Connection& c, const QDate& day, qint64 group, const FeeTable& t) {
    QString columns = QStringLiteral(
        "TranDay, GrpID, TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee, NetSndAmt, NetTrdAmt, NetSmallFee, NetBtwnFee, "
        "NetExcdFee, NetATMsndamt, NetATMTrdAmt, NetATMsmallFee, NetATMBtwnFee, NetATMexcdFee");
    QVariantList values = {day,
                           group,
                           t.tran_fee,
                           t.counter.lower,
                           t.counter.upper,
                           t.counter.small,
                           t.counter.between,
                           t.counter.excess,
                           t.net.lower,
                           t.net.upper,
                           t.net.small,
                           t.net.between,
                           t.net.excess,
                           t.net_atm.lower,
                           t.net_atm.upper,
                           t.net_atm.small,
                           t.net_atm.between,
                           t.net_atm.excess};
    // Without store payment the store columns are left out and take the table's defaults.
    if (t.store.use) {
        const StoreTiers& s = t.store;
        columns += QStringLiteral(
            ", IsUseCVS, CVSName, CVSItem1, CVSItem2, CVSItem3, CVSSmallamt, CVSSmallUserFee, CVSSmallGiroFee, CVSBtwnAmt, "
            "CVSBtwnUserFee, CVSBtwnGiroFee, CVSMaxAmt, CVSExcdUserFee, CVSExcdGiroFee");
        values << true << s.name << s.item1 << s.item2 << s.item3 << s.small_amt << s.small_user_fee << s.small_giro_fee
               << s.btwn_amt << s.btwn_user_fee << s.btwn_giro_fee << s.max_amt << s.excd_user_fee << s.excd_giro_fee;
    }
    // One mark per value: 18 without the store columns, 32 with them.
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    return db::exec(c, QStringLiteral("INSERT INTO KIV10_Agency (%1) VALUES (%2)").arg(columns, marks.join(QLatin1Char(','))),
                    values);
}

// Any way other than counter is priced as a transfer, a blank or kNothingDue included;
// compute_due_fees sorts those out first.
PaymentFees compute_fees(qint64 amount, const QString& way, const FeeTable& table) {
    return payment_fees(amount, way.trimmed() == pre_way::kCounter, table);
}

// Only transfer and counter keep the amount and get fees. For "3", a blank or an unknown code the
// given amount is dropped and the way becomes kNothingDue.
DueFees compute_due_fees(qint64 amount, const QString& way, const FeeTable& table) {
    const QString w = way.trimmed();
    if (w == pre_way::kTransfer || w == pre_way::kCounter) return {amount, compute_fees(amount, w, table)};
    DueFees d;
    d.fees.pre_way = pre_way::kNothingDue;
    return d;
}

namespace {

app::ValueSource fee_source(const FeeTableRead& read) {
    return read.school ? app::ValueSource::Settings : app::ValueSource::Collection;
}

}  // namespace

QString fee_null_text(const FeeTableRead& read) {
    return app::value_fault_text(app::ValueFault::Empty, fee_source(read), read.null_column);
}

// Returns an empty text when the table can be used. Missing values are checked first, because they
// were read as 0 and would pass the range checks.
QString fee_table_error(const FeeTableRead& read) {
    if (!read.ok()) return fee_null_text(read);
    const FeeTable& t = read.table;
    const StoreTiers& s = t.store;
    struct Held {
        const char* column;
        qint64 value;
    };
    // Fields limited to 16 bits; those in wide may use 32. A TranFee of 40000 is therefore an
    // overflow, while a NetATMTrdAmt of 40000 is accepted. The order of the entries decides which
    // column is named when several are out of range.
    const Held narrow[] = {{"TranFee", t.tran_fee},
                           {"SndAmt", t.counter.lower},
                           {"TrdAmt", t.counter.upper},
                           {"SmallFee", t.counter.small},
                           {"BtwnFee", t.counter.between},
                           {"ExcdFee", t.counter.excess},
                           {"NetSndAmt", t.net.lower},
                           {"NetTrdAmt", t.net.upper},
                           {"NetSmallFee", t.net.small},
                           {"NetBtwnFee", t.net.between},
                           {"NetExcdFee", t.net.excess},
                           {"NetATMsmallFee", t.net_atm.small},
                           {"NetATMBtwnFee", t.net_atm.between},
                           {"NetATMexcdFee", t.net_atm.excess},
                           {"CVSSmallUserFee", s.small_user_fee},
                           {"CVSBtwnUserFee", s.btwn_user_fee},
                           {"CVSExcdUserFee", s.excd_user_fee},
                           {"CVSSmallGiroFee", s.small_giro_fee},
                           {"CVSBtwnGiroFee", s.btwn_giro_fee},
                           {"CVSExcdGiroFee", s.excd_giro_fee}};
    const Held wide[] = {{"NetATMsndamt", t.net_atm.lower},
                         {"NetATMTrdAmt", t.net_atm.upper},
                         {"CVSSmallamt", s.small_amt},
                         {"CVSBtwnAmt", s.btwn_amt},
                         {"CVSMaxAmt", s.max_amt}};
    const auto overflow = [&](const char* column) {
        return app::value_fault_text(app::ValueFault::Overflow, fee_source(read), QLatin1String(column));
    };
    for (const Held& h : narrow)
        if (h.value < -32768 || h.value > 32767) return overflow(h.column);
    for (const Held& h : wide)
        if (h.value < INT32_MIN || h.value > INT32_MAX) return overflow(h.column);
    return {};
}

// A collection without an agency row is no failure: the schedule comes back with found not set.
db::Read<FeeSchedule> read_fee_schedule(db::Connection& c, const QDate& day, qint64 group) {
    const auto read = read_agency_fee_table(c, day, group);
    if (!read) return db::Read<FeeSchedule>::failed(read);
    FeeSchedule s;
    if (!*read) return s;
    s.found = true;
    // The table is handed over even when error is filled, so the caller must check error before
    // computing with it.
    s.table = (*read)->table;
    s.error = fee_table_error(**read);
    return s;
}

// The text in still is appended to the WHERE clause as SQL, to narrow which row may be changed. It
// cannot bring ? marks of its own, since the list binds exactly eleven values, in the order of the
// marks.
db::Outcome update_payment_fees(db::Connection& c, const QString& std_id, const QDate& day, qint64 group, qint64 amount,
                                const PaymentFees& f, const QString& still) {
    return db::exec(
        c,
        QStringLiteral("UPDATE KIV8_Payment SET PayAmt = ?, Fee = ?, PreWay = ?, NetFee = ?, NetATMfee = ?, "
                       "CanUseCVS = ?, CVSItem = ?, CVSFee = ? WHERE StdID = ? AND TranDay = ? AND GrpID = ?") +
            still,
        {amount, f.fee, f.pre_way, f.net_fee, f.net_atm_fee, f.store.can_use, f.store.item, f.store.fee, std_id, day, group});
}

}  // namespace kiv::collection
