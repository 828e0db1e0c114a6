#pragma once
// The item listing of a collection that the fee-adjustment windows edit: the
// rows of a payment's items with the student beside them, the lists that go
// with it, and the save that walks the listed payments one by one and lets the
// program's own fee rule recompute and write each of them.

#include "app/ending.h"
#include "db/database.h"
#include "db/guarded.h"
#include "db/listed_columns.h"
#include "db/read.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <iterator>
#include <optional>

namespace kiv::collection {

// Columns of a listing row, in the order the listing grid shows and holds them:
// the eight shown ones first, then the held ones.
enum ListingColumn {
    kStrGrade,  // the grade as shown
    kClsID,
    kSeatNo,
    kStdName,
    kStdSex,
    kGrpName,
    kItemName,
    kItemAmt,
    kGrade,
    kPreWay,
    kStdID,
    kTranDay,
    kGrpID,
    kItemID,
    kDelMark,
    kRowKey,  // the item row's rowid: its key when the grid writes the amount back
    kPayAmt,  // the payment's total as listed, which a save finds unchanged
    kListingColumns
};

// Each column of a listing once: its expression over student A, payment B, item
// row C, item D and group E ("%1": the shown grade, "%2": the item's name), the
// grid's name and look.
// The amount's width is each window's own.
inline constexpr db::ListedColumn kListingTable[] = {
    {kStrGrade, "Str_Grade", "%1", "年級", 645},
    {kClsID, "ClsID", "A.ClsID", "班級", 615},
    {kSeatNo, "SeatNo", "A.SeatNo", "座號", 630},
    {kStdName, "StdName", "A.StdName", "姓名", 1380},
    {kStdSex, "StdSex", "A.StdSex", "性別", 690},
    {kGrpName, "GrpName", "E.GrpName", "繳費群組", 1920},
    {kItemName, "ItemName", "%2", "繳費項目", 1605},
    {kItemAmt, "ItemAmt", "C.ItemAmt", "金額", 0},
    {kGrade, "Grade", "A.Grade"},
    {kPreWay, "PreWay", "B.PreWay"},
    {kStdID, "StdID", "C.StdID"},
    {kTranDay, "TranDay", "C.TranDay"},
    {kGrpID, "GrpID", "C.GrpID"},
    {kItemID, "ItemID", "C.ItemID"},
    {kDelMark, "DelMark", "A.DelMark"},
    {kRowKey, "rowid", "C.rowid"},
    {kPayAmt, "PayAmt", "B.PayAmt"},
};
static_assert(db::table_of_enum(kListingTable, kListingColumns),
              "kListingTable: an entry for each column, in the enum's order, the shown ones first");

// An item's name, or what tells that its code was deleted.
inline const QString kItemNameSql = QStringLiteral("coalesce(D.ItemName, '代號' || cast(C.ItemID as text) || '已刪除')");
// The select list of a listing, `grade_shown` the expression of the shown grade.
QString listing_columns(const QString& grade_shown, const QString& item_name = kItemNameSql);

// The select and joins of a listing (student A, payment B, item row C, item D,
// group E); `grade_shown` is the expression of the shown grade, `extra_join` any
// further join. Conditions follow as " AND ...".
QString listing_select(const QString& grade_shown, const QString& extra_join = {});
// Rows of one payment lie together: student id before item id; deleted students first.
inline const QString kListingOrder =
    QStringLiteral(" ORDER BY C.GrpID, A.Grade, A.ClsID, A.SeatNo, A.DelMark DESC, C.StdID, C.ItemID");

struct Listing {
    QList<QVariantList> rows;
    QString all_items_sql;  // the same search without its item condition
    QVariantList all_items_params;
};

// The conditions of a listing's search; empty texts and unset ids add none.
struct ItemSearch {
    QDate day;
    std::optional<qint64> group, item;
    std::optional<QString> status;  // an identity (StsID) the student holds
    QString grade, cls_from, cls_to, seat_from, seat_to, name, std_no_from, std_no_to, sex;
    QString way;  // "1", "2" or empty
};

// The payments a listing lists, as a condition on a payment row of alias `alias`
// (" AND ..."): a save carries the same condition, so a row another program has
// written since it was listed no longer matches.
enum class ListedState {
    Open,        // unlocked, unpaid, no failure or anomaly: what is still due
    WrittenOff,  // paid (written off)
};
QString listed_state(ListedState state, const QString& alias);

// What the programs' searches differ in.
struct ItemSearchKind {
    ListedState state;
    bool shown_grade_text;  // the grade shown as Str_Grade, rewritten first in the search's transaction
    bool class_range;       // the classes from cls_from to cls_to; else cls_from alone
    bool grade_by_text;     // the grade read as a grade text ("幼小" ...); else as its leading number
};

// The listing of a search, in listing order, with the same search without its
// item condition for the one-item save.
db::Read<Listing> search_listing(db::Connection& c, const ItemSearch& s, const ItemSearchKind& kind);
// The same on a connection of its own.
db::Read<Listing> search_listing(const ItemSearch& s, const ItemSearchKind& kind);

// The group lists of a listing: (GrpID, GrpName) of the agency rows.
enum class AgencyState { Any, Open, WrittenOff };
QString listing_groups_sql(AgencyState state, bool with_day, bool with_group);
// (ItemID, ItemName) of a collection's group.
QString listing_items_sql(bool with_item);

// The planned way (PreWay) a search keeps for the pay kind chosen of the two a
// window offers: "1" for the first, "2" for the second, empty for either.
QString listing_way(const QString& chosen, const QString& first = QStringLiteral("轉帳"),
                    const QString& second = QStringLiteral("臨櫃"));

// One payment's row as the save walks it (the amount as the grid holds it), with
// what the listing showed of it.
struct SaveRow {
    QString std_id;
    QString pre_way;
    qint64 group = 0;
    qint64 grade = 0, cls = 0, seat = 0;
    qint64 item = 0;
    qint64 amount = 0;
    QString name;              // the student's, to name a row that changed since it was listed
    qint64 listed_amount = 0;  // the item's amount as listed
    qint64 listed_total = 0;   // the payment's PayAmt as listed
};
// The row as listed: its amount is the listed one until the caller changes it.
SaveRow save_row(const QVariantList& listing_row);

// A listed student as a box names it: "grade-class-seat name", so that two
// students of one name are told apart.
struct NamedRow {
    qint64 grade = 0, cls = 0, seat = 0;
    QString name;
};
QStringList row_names(const QList<NamedRow>& rows);

// What a save's walk over listed payments keeps: the ending of the refusal that
// stopped it, and the payments it found changed since they were listed.
class WalkNotes {
public:
    bool fail(const app::Ending& ending) {
        ending_ = ending;
        return false;
    }
    bool fail(const QString& message) { return fail(app::Ending::refusal(message)); }
    const app::Ending& stopped() const { return ending_; }
    void changed(const NamedRow& row) { changed_ << row; }
    const QList<NamedRow>& changed_rows() const { return changed_; }

private:
    app::Ending ending_;
    QList<NamedRow> changed_;
};

// The listed payments whose stored values are no longer the listed ones: the
// payment's PayAmt, each listed item's amount and, with `every_item`, no item
// beside the listed ones. Read on the save's connection, inside its transaction.
db::Read<QList<NamedRow>> changed_values(db::Connection& c, const QDate& day, const QList<SaveRow>& listed, bool every_item);

struct [[nodiscard]] SaveResult {
    app::Ending ending;             // failed: the refusal or the error in the plain box, none when it ends silently
    QHash<QString, qint64> totals;  // the PayAmt written, by payment_key()
    bool ok() const { return bool(ending); }
};
// A payment's key among a save's results: "StdID|GrpID".
QString payment_key(const QString& std_id, qint64 group);

// Writes the grid's changed item amounts on the save's connection.
using WriteItems = std::function<db::Guarded(db::Connection&)>;

// A save's last step after its walk, inside its transaction: nothing goes in
// while a listed payment has changed (`changed`); then the grid's items, in the
// same transaction as the payments they total. A refusal goes to `refuse`
// (which rolls back) with its ending.
db::Outcome write_unless_changed(db::Connection& c, const QList<NamedRow>& changed, const WriteItems& write_items,
                                 const std::function<db::Outcome(const app::Ending&)>& refuse);

// What a program does with each payment of the walk.
class PaymentRule {
public:
    // Written; Changed: the payment no longer is as it was listed (nothing written);
    // Failed: refused or a failed statement, told by `ending`.
    enum class Finish { Written, Changed, Failed };
    struct [[nodiscard]] Finished {
        Finish state = Finish::Written;
        app::Ending ending;
    };
    virtual ~PaymentRule() = default;
    // Reads the fee schedule of the collection's group: a failed ending without a
    // box when the group has none (the save ends silently), with one when refused.
    virtual app::Ending load(db::Connection& c, const QDate& day, qint64 group) = 0;
    // Recomputes and writes one payment from its total, under the state it was listed in.
    virtual Finished finish(db::Connection& c, const QDate& day, const SaveRow& payment, qint64 total) = 0;

protected:
    // The end of one payment's update: written when it changed one row, else changed since listed.
    static Finished updated(const db::Outcome& o);
    static Finished refused(const QString& message) { return {Finish::Failed, app::Ending::refusal(message)}; }
};

// A payment that is no longer as it was listed, or that the search no longer
// finds, ends the whole save unwritten with the box that names them.
// The all-items save: each payment's amount is the sum of its listed items.
SaveResult save_all(db::Connection& c, const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items,
                    PaymentRule& rule);
// The one-item save: each payment's other items come from the database (the
// search without its item condition, read inside the save), the listed item
// from the listing; a payment without the listed item is recomputed too.
SaveResult save_one(db::Connection& c, const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items, PaymentRule& rule);

// The save of a listing window over its grid's rows (the amounts as the cells
// read): the one-item save while one item is listed (`one_item`, the listing's
// search giving the other items), else the all-items save. Saved, the listing
// holds what was written, so that a second save carries it.
SaveResult save_listing(db::Connection& c, const QDate& day, const QList<QVariantList>& grid_rows, bool one_item,
                        Listing& listing, const WriteItems& write_items, PaymentRule& rule);

// The three saves on a connection of their own, under a program's payment rule
// of type `Rule`, made afresh for each save.
template <typename Rule>
SaveResult save_all(const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items) {
    Rule rule;
    db::Connection c;
    return save_all(c, day, listing, write_items, rule);
}
template <typename Rule>
SaveResult save_one(const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items) {
    Rule rule;
    db::Connection c;
    return save_one(c, day, listing, all_items_sql, all_items_params, write_items, rule);
}
template <typename Rule>
SaveResult save_listing(const QDate& day, const QList<QVariantList>& grid_rows, bool one_item, Listing& listing,
                        const WriteItems& write_items) {
    Rule rule;
    db::Connection c;
    return save_listing(c, day, grid_rows, one_item, listing, write_items, rule);
}

}  // namespace kiv::collection
