/*
 * Works out what a student owes for a fee item once identity reductions and surcharges are
 * applied. IdentityTable::load folds the joined rows into one set of terms per student and item,
 * and amount_due then needs lookups and arithmetic alone. With no terms found, as before a load or
 * after a failed one, the amount comes back unchanged.
 */
#include "collection/identity.h"

#include "db/database.h"

#include <cmath>

namespace kiv::collection {

namespace {

void keep_max(std::optional<double>& slot, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return;
    const double d = v.toDouble();
    if (!slot || d > *slot) slot = d;
}

void keep_min(std::optional<double>& slot, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return;
    const double d = v.toDouble();
    if (!slot || d < *slot) slot = d;
}

// An empty text is a value and sorts first, so an empty mark on one identity outweighs a filled
// mark on another.
void keep_min(std::optional<QString>& slot, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return;
    const QString s = v.toString();
    if (!slot || s.compare(*slot, Qt::CaseInsensitive) < 0) slot = s;
}

bool marked(const std::optional<QString>& mark) { return mark && !mark->trimmed().isEmpty(); }

}  // namespace

void IdentityTerms::add(const QVariant& subamt, const QVariant& addamt, const QVariant& reviserate, const QVariant& onethird,
                        const QVariant& twothirds, const QVariant& allsub) {
    if (!allsub.isNull() && allsub.toString().trimmed().compare(QLatin1String("V"), Qt::CaseInsensitive) == 0) waived = true;
    keep_max(largest_off, subamt);
    keep_min(smallest_add, addamt);
    keep_min(smallest_rate, reviserate);
    keep_min(one_third, onethird);
    keep_min(two_thirds, twothirds);
}

// Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
qint64 round_half_even(double v) { return static_cast<qint64>(std::nearbyint(v)); }

qint64 amount_due(qint64 a, const IdentityTerms& t) {
    if (a < 0) return a;
    if (t.waived) return 0;
    // r is the amount taken off, so a surcharge is held as a negative: 1000 with a surcharge of 50
    // has r = -50 and 1050 due.
    qint64 r = 0;
    if (t.largest_off) r = round_half_even(*t.largest_off);
    if (r == 0 && t.smallest_add) r = -round_half_even(*t.smallest_add);
    if (t.smallest_rate) {
        const qint64 rate = round_half_even(*t.smallest_rate);
        if (rate > 0) {
            // The rate is the percentage still to pay: 80 on 1000 takes 200 off.
            const qint64 x = a > 0 ? a - round_half_even(double(a * rate) / 100.0) : 0;
            if (r == 0 || r < x) r = x;
        }
    }
    // The mark names the share that remains: 1000 takes 667 off and leaves 333.
    if (marked(t.one_third)) {
        const qint64 x = a > 0 ? a - round_half_even(double(a) / 3.0) : 0;
        if (r <= x) r = x;
    }
    if (marked(t.two_thirds)) {
        const qint64 x = a > 0 ? a - round_half_even(double(a * 2) / 3.0) : 0;
        if (r <= x) r = x;
    }
    const qint64 due = a - r;
    return due < 0 ? 0 : due;
}

db::Outcome IdentityTable::load(db::Connection& c) {
    // Cleared before the read, so a failed load leaves no old terms behind.
    terms_.clear();
    db::Outcome o;
    const QList<QVariantList> rows =
        db::select_rows(c,
                        QStringLiteral("SELECT s.StdID, i.ItemID, i.subamt, i.addamt, i.reviserate, i.onethird, i.twothirds, "
                                       "i.allsub FROM KIV14_StuStas s JOIN KIV5_StsItem i ON i.StsID = s.StsID"),
                        {}, o);
    if (!o) return o;
    for (const QVariantList& r : rows) {
        if (r.at(1).isNull()) continue;  // a row without an item matches no item
        terms_[key(r.at(0).toString())][db::number(r.at(1))].add(r.at(2), r.at(3), r.at(4), r.at(5), r.at(6), r.at(7));
    }
    return o;
}

const IdentityTerms* IdentityTable::terms(const QString& std_id, qint64 item_id) const {
    auto s = terms_.constFind(key(std_id));
    if (s == terms_.cend()) return nullptr;
    auto i = s->constFind(item_id);
    return i == s->cend() ? nullptr : &*i;
}

qint64 IdentityTable::amount_due(const QString& std_id, qint64 item_id, qint64 amount) const {
    static const IdentityTerms none;
    const IdentityTerms* t = terms(std_id, item_id);
    return collection::amount_due(amount, t ? *t : none);
}

}  // namespace kiv::collection
