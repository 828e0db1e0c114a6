#pragma once
// The item-amount utility's work: the listing of a collection's paid transfer
// and counter payments item by item, the seat check of the query, and the saves
// that store changed item amounts and recompute each payment's amount, fee and
// planned way from the collection's fee snapshot.

#include "collection/item_listing.h"
#include "db/database.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kiv::pstatal {

using enum collection::ListingColumn;
using collection::Listing;
using collection::SaveResult;
using collection::SaveRow;
using collection::WriteItems;

// The conditions of a query (the class is cls_from alone); empty texts and unset ids add none.
using Search = collection::ItemSearch;

// The paid payments of way 1 or 2 of the day.
inline const collection::ItemSearchKind kSearchKind{
    .state = collection::ListedState::WrittenOff, .shown_grade_text = false, .class_range = false, .grade_by_text = false};

// The paid payments of way 1 or 2 of the day, item by item, in listing order;
// all_items_sql is the same query without its item condition.
db::Read<Listing> search(const Search& s);

// Whether a student (deleted or not) sits at the seat.
db::Check seat_exists(db::Connection& c, qint64 grade, qint64 cls, qint64 seat);

// The handling-fee snapshot of a collection's group, as its agency row keeps it.
struct Snapshot {
    qint64 tran_fee = 0;
    qint64 snd_amt = 0;
    qint64 trd_amt = 0;
    qint64 small_fee = 0;
    qint64 btwn_fee = 0;
    qint64 excd_fee = 0;
};

struct NewFee {
    qint64 fee = 0;
    QString way;  // "1", "2" or "3" (nothing due)
};

// A total of 0 is nothing due; a transfer pays TranFee; a counter payment's tier
// is tested on the total plus that tier's own fee, as the payer pays it.
NewFee recompute_fee(qint64 total, const QString& way, const Snapshot& s);

// The saves: every payment of the listing recomputed and written, with the
// grid's item amounts, in one transaction, each payment only while it is still
// written off as listed. A group without a snapshot saves nothing and says nothing.
SaveResult save_all(const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items);
SaveResult save_one(const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items);
// The window's save: the one-item save while one item is listed, else the all-items save.
SaveResult save(const QDate& day, const QList<QVariantList>& grid_rows, bool one_item, Listing& listing,
                const WriteItems& write_items);

// The group lists: every group of the chosen collection (the query tab), and the
// written-off groups of the listed one (the adjustment tab).
QString query_groups_sql(bool with_day);
QString adjust_groups_sql(bool with_day, bool with_group);
inline QString items_sql(bool with_item) { return collection::listing_items_sql(with_item); }

// maxlen2: a text longer than `bytes` characters keeps its first `bytes`
// characters; one longer than half of it is cut where its Big5 bytes pass the
// limit; a shorter one is not examined. The caret goes after the kept text.
struct Cut {
    QString text;
    int caret = -1;  // -1: left where it was
};
Cut maxlen2(const QString& text, int bytes);

}  // namespace kiv::pstatal
