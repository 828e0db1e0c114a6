#pragma once
// Program 2300's work: the listing of a collection's open item rows (with the
// grade texts of the students rewritten), and the saves that recompute every
// listed payment from its items and the collection's fee schedule.

#include "collection/item_listing.h"
#include "collection/lists_sql.h"
#include "db/database.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace kiv::p2300 {

// The listing's columns, rows and saves are the shared item listing's.
using enum collection::ListingColumn;
using collection::Listing;
using Search = collection::ItemSearch;
using collection::SaveResult;
using collection::SaveRow;
using collection::WriteItems;

// The payments still due (unlocked, unpaid, no failure or anomaly), of way 1 or 2.
inline const collection::ItemSearchKind kSearchKind{
    .state = collection::ListedState::Open, .shown_grade_text = true, .class_range = true, .grade_by_text = true};

// Rewrites Str_Grade of the live students of the grade (and class) searched, then
// reads the listing; both in one transaction.
db::Read<Listing> search(const Search& s);

// The saves write each payment only while it is still due as listed.
// The all-items save: each payment's amount is the sum of its listed items.
SaveResult save_all(const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items);
// The one-item save: each payment's other items come from the database, the
// listed item from the listing.
SaveResult save_one(const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items);
// The window's save: the one-item save while one item is listed, else the all-items save.
SaveResult save(const QDate& day, const QList<QVariantList>& grid_rows, bool one_item, Listing& listing,
                const WriteItems& write_items);

// "3年2班15號"
QString seat_text(qint64 grade, qint64 cls, qint64 seat);
inline const QString kNotPositive = QStringLiteral(" 繳費總金額必須大於零,才能存檔");

// List SQL of the window.
inline const QString kAllDatesSql = collection::kAllCollectionDatesSql;
inline QString groups_sql(bool with_day, bool open_only, bool with_group) {
    return collection::listing_groups_sql(open_only ? collection::AgencyState::Open : collection::AgencyState::Any, with_day,
                                          with_group);
}
inline QString items_sql(bool with_item) { return collection::listing_items_sql(with_item); }

}  // namespace kiv::p2300
