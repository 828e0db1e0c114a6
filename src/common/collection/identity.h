#pragma once
// The identity adjustment: what a student owes for one fee item after the
// adjustments of every identity the student holds (KIV14_StuStas joined with
// KIV5_StsItem for that item).

#include "db/database.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace kiv::collection {

// The terms of all of a student's identities for one item, gathered as the
// aggregate over the joined rows: any waiver, the largest amount off, the
// smallest surcharge, the smallest rate and the smallest third marks. Values
// without value take no part.
struct IdentityTerms {
    bool waived = false;                  // allsub "V" on any identity
    std::optional<double> largest_off;    // max(subamt)
    std::optional<double> smallest_add;   // min(addamt)
    std::optional<double> smallest_rate;  // min(reviserate)
    std::optional<QString> one_third;     // min(onethird)
    std::optional<QString> two_thirds;    // min(twothirds)

    // Adds one identity's KIV5_StsItem values for the item.
    void add(const QVariant& subamt, const QVariant& addamt, const QVariant& reviserate, const QVariant& onethird,
             const QVariant& twothirds, const QVariant& allsub);
};

// Rounds to the nearest whole number, a half to the even neighbour.
qint64 round_half_even(double v);

// The amount due for an item of `amount` under the terms. A negative amount is a
// deduction and is never adjusted; a waiver gives 0; otherwise the largest amount
// off, else the smallest surcharge, is replaced by a rate or a third whenever that
// takes off at least as much; the result is never below 0.
qint64 amount_due(qint64 amount, const IdentityTerms& terms);

// Every student's terms per item, read once from the identity tables.
class IdentityTable {
public:
    db::Outcome load(db::Connection& c);
    // The amount due of item `item_id` of `amount` for student `std_id`.
    qint64 amount_due(const QString& std_id, qint64 item_id, qint64 amount) const;
    const IdentityTerms* terms(const QString& std_id, qint64 item_id) const;

private:
    static QString key(const QString& std_id) { return std_id.trimmed().toUpper(); }
    QHash<QString, QHash<qint64, IdentityTerms>> terms_;
};

}  // namespace kiv::collection
