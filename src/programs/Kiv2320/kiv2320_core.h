#pragma once
// Program 2320's work on a collection that is being written off: the listing
// of one seat's open or failed payments (with the grade texts of its class
// rewritten), the save that logs the old rows, recomputes the fees from the
// collection's snapshot and marks a payment paid when it now matches what was
// received, and the delete of one student's payment.

#include "app/ending.h"
#include "collection/item_listing.h"
#include "collection/lists_sql.h"
#include "db/database.h"
#include "db/guarded.h"
#include "db/listed_columns.h"
#include "db/read.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <iterator>
#include <optional>

namespace kiv::p2320 {

// Dates of collections of which some payment is written off, newest first.
inline const QString kWrittenOffDatesSql = collection::kWrittenOffDatesSql;
// (GrpID, GrpName) of the written-off collections, of one date when `with_day`.
QString groups_sql(bool with_day);

// The choices of a search; empty texts add no condition.
struct Search {
    QDate day;
    qint64 group = 0;
    QString grade, cls, seat, name, std_no;
    QString way;  // "1", "2" or empty
};

// Columns of a listing row: the item listing's, then the payment's state as listed.
using enum collection::ListingColumn;
enum Column {
    kFailFac = collection::kListingColumns,
    kPayStas,  // the payment's paid mark as listed (0 or 1)
    kColumns
};
// The columns after the item listing's, over the same joins; the grid shows none of them.
inline constexpr db::ListedColumn kStateTable[] = {
    {kFailFac, "FailFac", "B.FailFac"},
    {kPayStas, "PayStas", "CASE WHEN coalesce(B.PayStas, 0) <> 0 THEN 1 ELSE 0 END"},
};
static_assert(std::size(kStateTable) == int(kColumns) - int(collection::kListingColumns),
              "a state column without its table entry");
static_assert(db::in_order(kStateTable, collection::kListingColumns), "the table's entries in the enum's order");

// The payments of the seat that are unpaid, or paid with a failure code; no
// condition on lock, deletion mark or actual way. Deleted students' rows first,
// each payment's rows together.
db::Read<QList<QVariantList>> list_rows(const Search& s);
// Rewrites Str_Grade of the live students of the class searched, then lists; one transaction.
db::Read<QList<QVariantList>> search(const Search& s);

// A payment's state as the listing showed it: a save or a delete acts on the
// payment only while it is still so.
struct ListedState {
    bool paid = false;
    QString fail_fac;
    qint64 total = 0;  // PayAmt
};
ListedState listed_state(const QVariantList& listing_row);

// One row of the grid as the save walks it (the amount as the user left it; unset when the cell is empty).
struct SaveRow {
    QString std_id;
    QString pre_way;
    qint64 group = 0;
    qint64 grade = 0, cls = 0, seat = 0;
    std::optional<qint64> amount;
    QString name;
    ListedState listed;
    qint64 item = 0;
    qint64 listed_amount = 0;  // the item's amount as listed
};
// A listing row as the save walks it, its amount the listed one.
SaveRow save_row(const QVariantList& listing_row);

struct [[nodiscard]] SaveResult {
    app::Ending ending;                 // failed: the refusal or the error in the plain box, none when it ends silently
    QHash<QString, ListedState> saved;  // by StdID: the payments rewritten, as they now stand
    bool ok() const { return bool(ending); }
};

// Writes the grid's changed item amounts on the save's connection.
using WriteItems = std::function<db::Guarded(db::Connection&)>;

// The save of every student in the grid, in one transaction stamped once from the
// clock: item and payment log rows with the amounts before, the payment rewritten
// (and made paid when it now matches what was received), then the grid's items.
// A payment no longer as it was listed ends the save unwritten, named.
SaveResult save(const QDate& day, const QList<SaveRow>& rows, const QString& user_id, const WriteItems& write_items);

// "3年2班15號"
QString seat_text(qint64 grade, qint64 cls, qint64 seat);
inline const QString kNotPositive = QStringLiteral(" 繳費總金額必須大於零,才能存檔");

// Deletes the student's items and payment of the collection, and the agency row
// when no payment is left; one transaction. A payment no longer as it was listed
// is left whole and named by `name` (grade-class-seat and name).
app::Ending delete_payment(const QDate& day, qint64 group, const QString& std_id, const QString& name, const ListedState& listed);
// A delete of a payment this window deleted already: there is nothing left to delete.
app::Ending payment_gone();

}  // namespace kiv::p2320
