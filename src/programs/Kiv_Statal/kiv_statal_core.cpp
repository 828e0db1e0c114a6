/*
 * Recomputes and stores what a payment owes once its item amounts have changed, and answers the
 * window's lookups. The save functions hand SnapshotRule to the shared collection saves. Its load
 * reads one group's six fee figures, and its finish passes them with a payment's new total to
 * recompute_fee and updates the payment row. The figures live in the rule object between the two
 * calls, so a group has to be loaded before its payments are finished.
 */
#include "kiv_statal_core.h"
#include "app/sql_messages.h"
#include "app/value_faults.h"

#include "text/big5.h"
#include "text/number.h"

#include <limits>

namespace kiv::pstatal {

namespace {

bool in_16_bits(qint64 v) { return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max(); }

// Holds the snapshot of one group at a time; a successful load replaces the one before it.
class SnapshotRule : public collection::PaymentRule {
public:
    app::Ending load(db::Connection& c, const QDate& day, qint64 group) override {
        db::Outcome o;
        const QList<QVariantList> rows =
            db::select_rows(c,
                            QStringLiteral("SELECT TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee FROM KIV10_Agency "
                                           "WHERE TranDay = ? AND GrpID = ? LIMIT 1"),
                            {day, group}, o);
        if (!o) return app::Ending::refusal(app::outcome_words(o));
        if (rows.isEmpty()) return app::Ending::refusal(QString(), app::Ending::Box::None);
        // The order matches both the SELECT list and the fields of Snapshot. The three are tied by
        // position only, so moving one alone would swap fees without an error.
        static const char* const columns[] = {"TranFee", "SndAmt", "TrdAmt", "SmallFee", "BtwnFee", "ExcdFee"};
        qint64 v[6];
        for (int i = 0; i < 6; ++i) {
            const QString column = QLatin1String(columns[i]);
            // NULL is tested before the conversion, so a missing figure is refused with the name
            // of its column.
            if (rows[0][i].isNull())
                return app::Ending::refusal(app::value_fault_text(app::ValueFault::Empty, app::ValueSource::Collection, column));
            v[i] = db::number(rows[0][i]);
            if (!in_16_bits(v[i]))
                return app::Ending::refusal(
                    app::value_fault_text(app::ValueFault::Overflow, app::ValueSource::Collection, column));
        }
        // Reached only when all six figures have passed, so a refused load never leaves a
        // half-filled snapshot.
        snapshot_ = {v[0], v[1], v[2], v[3], v[4], v[5]};
        return {};
    }
    Finished finish(db::Connection& c, const QDate& day, const SaveRow& p, qint64 total) override {
        // The total is checked before the fee is worked out, so a refused payment is not written.
        if (total < std::numeric_limits<qint32>::min() || total > std::numeric_limits<qint32>::max())
            return refused(app::value_fault_text(app::ValueFault::Overflow, app::ValueSource::Run, QStringLiteral("Total")));
        const NewFee f = recompute_fee(total, p.pre_way, snapshot_);
        return updated(db::exec(
            c,
            QStringLiteral(
                "UPDATE KIV8_Payment SET PayAmt = ?, Fee = ?, PreWay = ? WHERE StdID = ? AND TranDay = ? AND GrpID = ?") +
                collection::listed_state(kSearchKind.state, QString()),
            {total, f.fee, f.way, p.std_id, day, p.group}));
    }

private:
    Snapshot snapshot_;
};

}  // namespace

// The tests depend on their order: a total of 0 gives way 3 even for a transfer. With snd_amt
// 1000, trd_amt 2000 and fees of 10, 15 and 20, a total of 989 pays 10 (999 is below 1000), 990
// pays 15, 1985 still pays 15 (exactly 2000), and 1986 pays 20. A way other than 1 comes back as
// 2.
NewFee recompute_fee(qint64 total, const QString& way, const Snapshot& s) {
    if (total == 0) return {0, QStringLiteral("3")};
    if (way.trimmed() == QLatin1String("1")) return {s.tran_fee, QStringLiteral("1")};
    if (total + s.small_fee < s.snd_amt) return {s.small_fee, QStringLiteral("2")};
    if (s.snd_amt <= total + s.btwn_fee && total + s.btwn_fee <= s.trd_amt) return {s.btwn_fee, QStringLiteral("2")};
    return {s.excd_fee, QStringLiteral("2")};
}

db::Read<Listing> search(const Search& s) { return collection::search_listing(s, kSearchKind); }

db::Check seat_exists(db::Connection& c, qint64 grade, qint64 cls, qint64 seat) {
    db::Outcome o;
    const QList<QVariantList> rows = db::select_rows(
        c, QStringLiteral("SELECT DISTINCT SeatNo FROM KIV7_Student WHERE Grade = ? AND ClsID = ? AND SeatNo = ? LIMIT 1"),
        {grade, cls, seat}, o);
    // A failed read stays distinct from a seat that nobody holds.
    if (!o) return db::Check::failed(o);
    return !rows.isEmpty();
}

SaveResult save_all(const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items) {
    return collection::save_all<SnapshotRule>(day, listing, write_items);
}

SaveResult save_one(const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items) {
    return collection::save_one<SnapshotRule>(day, listing, all_items_sql, all_items_params, write_items);
}

SaveResult save(const QDate& day, const QList<QVariantList>& grid_rows, bool one_item, Listing& listing,
                const WriteItems& write_items) {
    return collection::save_listing<SnapshotRule>(day, grid_rows, one_item, listing, write_items);
}

// With a limit of 10, five characters return untouched with caret -1, while six double-byte ones
// reach 12 at the sixth, so five are kept and the caret is 5. Eleven characters are cut to ten
// without counting bytes.
Cut maxlen2(const QString& text, int bytes) {
    if (text.size() > bytes) return {text.left(bytes), bytes};
    if (text.size() <= bytes / 2.0) return {text, -1};
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        // Each half of a surrogate pair counts as two, so such a character uses four of the limit.
        count += text.at(i).isSurrogate() ? 2 : text::big5_width(text.at(i).unicode());
        if (count > bytes) return {text.left(i), i};
    }
    return {text, int(text.size())};
}

QString query_groups_sql(bool with_day) { return collection::listing_groups_sql(collection::AgencyState::Any, with_day, false); }

QString adjust_groups_sql(bool with_day, bool with_group) {
    return collection::listing_groups_sql(collection::AgencyState::WrittenOff, with_day, with_group);
}

}  // namespace kiv::pstatal
