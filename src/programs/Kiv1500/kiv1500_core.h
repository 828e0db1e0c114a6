#pragma once
// Program 1500's data work: the identity categories with the codes still in
// use, an identity's items with and without adjustments, the one-kind rule of
// an adjustment row and the values a row is saved with. No widgets here.

#include "collection/owner_items.h"
#include "db/database.h"
#include "db/listed_columns.h"
#include "db/listed_edits.h"
#include "db/read.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <iterator>

namespace kiv::p1500 {

// Columns of an adjustment row, by position (the grid shows them in this order):
// those read, then the adjustment column last set in the row, which is no stored column.
enum Adj { kItemID, kItemName, kAllsub, kSubamt, kAddamt, kRate, kOneThird, kTwoThirds, kStsID, kKind };
// Each column read once, over the adjustment s and its item i, with the grid's look.
inline constexpr db::ListedColumn kAdjustedTable[] = {
    {kItemID, "ItemID", "s.ItemID", "代號", 700},
    {kItemName, "ItemName", "i.ItemName", "繳費項目", 1500},
    {kAllsub, "allsub", "s.allsub", "全部減免", 1000},
    {kSubamt, "subamt", "s.subamt", "減免金額", 1100},
    {kAddamt, "addamt", "s.addamt", "增加金額", 1100},
    {kRate, "reviserate", "s.reviserate", "比例(%)", 1000},
    {kOneThird, "onethird", "s.onethird", "1/3", 700},
    {kTwoThirds, "twothirds", "s.twothirds", "2/3", 700},
    {kStsID, "StsID", "s.StsID"},
};
static_assert(db::table_of_enum(kAdjustedTable, kKind),
              "kAdjustedTable: an entry for each column, in the enum's order, the shown ones first");

// The number at the start of a text, as the amounts are read: text that does not
// start with a number reads as 0.
double leading_number(const QVariant& v);
// A number as it is written: whole numbers without a fraction.
QVariant plain(double d);

// ---- identity categories

using Rows = db::Read<QList<QVariantList>>;
// Code, name, Can_del of every category.
Rows read_statuses(db::Connection& c);
// Categories with adjustments or with students are in use.
Rows statuses_in_use(db::Connection& c);
// Code and name of every category, for the identity list.
Rows status_choices(db::Connection& c);

// A category row before a save: the message for a half-filled one, empty when
// the row is fine or blank (`blank` tells which).
QString check_status_row(const QString& code, const QString& name, bool* blank);
// The categories' edits written: a category deleted or re-coded only while no
// adjustment and no student names it, each row over its code and name as listed
// (its in-use mark, which every window recomputes, is no listed value).
db::Guarded save_statuses(db::Connection& c, const db::ListedEdits& edits);

// What a failed save of the categories says: the engine's refusals of a row (a
// code twice, a name too long) all read as one failure.
QString status_save_failure_text(const db::Outcome& o);

// ---- adjustments of one identity

struct Adjustments {
    QList<QVariantList> free;      // items without an adjustment: ItemID, ItemName
    QList<QVariantList> adjusted;  // the adjustment rows, columns as Adj up to kStsID
};
// The two lists of an identity; the adjusted rows come with their waived-entirely
// mark worked out and their amounts as numbers.
db::Read<Adjustments> read_adjustments(db::Connection& c, qint64 status);

// The adjusted rows of an identity as read_adjustments lists them.
Rows adjusted_rows(db::Connection& c, qint64 status);
// An identity's adjusted items replaced by `rows` (columns as Adj), over the rows
// `listed` (as adjusted_rows read them); an item or the identity deleted since
// refuses its row. A refusal names the identity as `names.owner_name` and each
// row by `names.row_names`.
db::Guarded save_adjustments(db::Connection& c, qint64 status, const QList<QVariantList>& listed, const QList<QVariantList>& rows,
                             const collection::OwnerNames& names);

// The one-kind rule of a row: a click or a change in `column` (kSubamt ... kTwoThirds)
// keeps that adjustment and clears the others; the waived-entirely mark stands when
// no adjustment is left. Returns the cells to set, in order.
QList<QPair<int, QVariant>> one_kind(const QVariantList& row, int column);
// The column whose adjustment a row keeps at a save: the one last set (`kind`), or for
// a row never touched the first adjustment it holds.
int kept_kind(const QVariantList& row);
// A row as it is written to KIV5_StsItem.
QVariantMap saved_values(const QVariantList& row);

}  // namespace kiv::p1500
