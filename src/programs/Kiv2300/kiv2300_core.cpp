/*
 * Supplies program 2300's own rule to the shared item listing code, which does the searching and
 * saving. The three save functions run the shared templates with FeeRule. Its load() fetches the
 * fee schedule of a day and group, and its finish() turns a payment's new total into fees and
 * writes them, using the table that load() kept.
 */
#include "kiv2300_core.h"
#include "app/sql_messages.h"

#include "collection/fees.h"
#include "text/grades.h"
#include "text/number.h"

namespace kiv::p2300 {

QString seat_text(qint64 grade, qint64 cls, qint64 seat) { return QStringLiteral("%1年%2班%3號").arg(grade).arg(cls).arg(seat); }

db::Read<Listing> search(const Search& s) { return collection::search_listing(s, kSearchKind); }

namespace {

// Program 2300's payments: the collection's fee schedule, a total above zero,
// and every fee of the payment recomputed.
class FeeRule : public collection::PaymentRule {
public:
    // Refuses in three ways: a failed read gives the database's words, a missing schedule refuses
    // without text or box, and a schedule with an error gives that error. An empty ending means
    // the table is ready. finish() relies on this having succeeded, since table_ is otherwise
    // still at its default.
    app::Ending load(db::Connection& c, const QDate& day, qint64 group) override {
        const auto read = collection::read_fee_schedule(c, day, group);
        if (!read) return app::Ending::refusal(app::outcome_words(read.outcome()));
        const collection::FeeSchedule& s = *read;
        if (!s.found) return app::Ending::refusal(QString(), app::Ending::Box::None);
        if (!s.error.isEmpty()) return app::Ending::refusal(s.error);
        table_ = s.table;
        return {};
    }
    Finished finish(db::Connection& c, const QDate& day, const SaveRow& p, qint64 total) override {
        // A total of zero or less stops here, before any fee is computed or written. The message
        // starts with the student's grade, class and seat, so the clerk can find the row.
        if (total <= 0) return refused(seat_text(p.grade, p.cls, p.seat) + QStringLiteral("\r") + kNotPositive);
        const collection::PaymentFees f = collection::compute_fees(total, p.pre_way, table_);
        // The state passed along is the one search() lists by, so the listing and the update
        // follow the same constant.
        return updated(collection::update_payment_fees(c, p.std_id, day, p.group, total, f,
                                                       collection::listed_state(kSearchKind.state, QString())));
    }

private:
    collection::FeeTable table_;
};

}  // namespace

SaveResult save_all(const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items) {
    return collection::save_all<FeeRule>(day, listing, write_items);
}

SaveResult save_one(const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items) {
    return collection::save_one<FeeRule>(day, listing, all_items_sql, all_items_params, write_items);
}

SaveResult save(const QDate& day, const QList<QVariantList>& grid_rows, bool one_item, Listing& listing,
                const WriteItems& write_items) {
    return collection::save_listing<FeeRule>(day, grid_rows, one_item, listing, write_items);
}

}  // namespace kiv::p2300
