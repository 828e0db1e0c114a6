#pragma once
// Program 1600's data work: the items a fee group offers, the amounts per grade
// staged in their work table and written back, the amounts of a class range,
// and clearing a grade's amounts. No widgets here.

#include "collection/owner_items.h"
#include "db/database.h"
#include "db/guarded.h"
#include "db/listed_edits.h"
#include "db/read.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

namespace kiv::p1600 {

inline constexpr int kMaxGroupItems = 15;
inline constexpr int kWorkColumns = 30;  // the items a grade grid shows at most
inline constexpr int kMaxStagedRows = 999;

// An amount too large for its column.
inline const QString kOverflow = QStringLiteral("溢位");
// The overflow names where it happened: "溢位:一年級 學費".
QString overflow_text(const QString& grade, const QString& item);

// The number at the start of a text, as the amounts are read: blanks count for
// nothing wherever they stand, an optional sign, digits; 0 when there is none.
// Empty when it does not fit an amount.
std::optional<qint64> leading_number(const QString& text);

// ---- tab 0: the items of a group

struct ItemLists {
    QList<QVariantList> left;   // items the group does not offer: ItemID, ItemName
    QList<QVariantList> right;  // items it offers: GrpID, ItemID, ItemName
};
db::Read<ItemLists> read_item_lists(db::Connection& con, qint64 group);
// The group's items replaced by `items` (ItemID each), over the right list as
// read_item_lists listed it; an item or the group deleted since refuses its row.
db::Guarded save_group_items(db::Connection& con, qint64 group, const QList<QVariantList>& listed, const QList<QVariant>& items,
                             const collection::OwnerNames& names);

// ---- tab 1: amounts per grade

using Item = std::pair<QString, QString>;  // code, name

// An amount row of KIV13_ClsGrpItem as a listing read it: the value as stored
// (a Null stays Null), so a save can write over exactly that.
struct StoredAmount {
    int grade = 0;
    qint64 cls = 0;
    qint64 item = 0;
    QVariant amount;
    QString item_name;  // how a refusal names the item
};

struct GradeGrid {
    qint64 group = 0;
    QString group_name;          // how a refusal names the group gone: as the window shows it
    std::vector<Item> items;     // the group's items, at most kWorkColumns
    QList<QVariantList> rows;    // one per grade in grade order: the grade's text, then one amount per item
    QList<StoredAmount> stored;  // every whole-grade row of the group when the grid was read, its removed items' too
};
// Reads the group's items and their amounts per grade in one statement, writing nothing.
// With no items `rows` and `stored` stay empty.
db::Read<GradeGrid> load_grade_grid(db::Connection& con, qint64 group);

// The first grade row with more than kMaxGroupItems positive amounts, as the
// message refusing the save; empty when every row is within the limit.
QString check_grade_rows(const QList<QStringList>& amounts);

// Stores the group's whole-grade amounts as the rows show them (one per grade in
// grade order, one amount text per item of `listed`): a grade without a positive
// amount has none, a grade with one has every item, amounts of items no longer in
// the group go, and class amounts of items the grade no longer has go. Only the
// amounts that differ from `listed.stored` are written, each over its listed value
// (a new one only while still absent), counted; one changed since refuses the whole
// save, named ("1 年級 書籍費"). The grid shows an absent amount as 0, so a 0 over
// one absent when listed keeps an amount another program stored since. One transaction. `grades` names the rows for the
// overflow message (none: the bare "溢位").
db::Guarded save_grade_amounts(db::Connection& con, const GradeGrid& listed, const QList<QStringList>& amounts,
                               const QStringList& grades = {});

// ---- tab 2: amounts of a class range

// The condition on the ClsID column `column` for the classes from `from` to `to`
// (to empty: from `from` on); empty when the range names no classes.
QString class_condition(const QString& column, const QString& from, const QString& to, QVariantList* params);

// The classes and items a query listed, with every amount they had then: what
// the window's save writes to and over, whatever another window queries since.
struct ClassListing {
    int grade = 0;
    qint64 group = 0;
    QString group_name;          // how a refusal names the group gone: as the window shows it
    QList<qint64> classes;       // the classes of the range
    QList<qint64> items;         // the group's items
    QStringList item_names;      // beside `items`
    QList<StoredAmount> stored;  // the classes' rows of those items
};

struct [[nodiscard]] ClassQuery {
    enum Result { Shown, NoClasses, NoItems, TooMany, Failed } result = Failed;
    QList<QStringList> rows;  // ItemID, ItemName, ItemAmt of the range's items
    ClassListing listed;      // Shown: what the save writes over
    db::Outcome out;          // why it failed
};
// The group's items for the classes of the range, staged in the work table and
// read back in the same transaction; the stored amounts come along only when every
// class of the range has the same ones.
ClassQuery query_classes(db::Connection& con, int grade, qint64 group, const QString& from, const QString& to);

// Stores the amounts (item code, amount text; blank is 0) for every listed class:
// only those that differ from what the listing read, each over its listed value
// (a new one only while still absent, but a 0 keeps an amount stored since),
// counted; one changed since refuses the whole save, named ("2 年 3 班 書籍費"). One transaction. `grade` and
// `item_names` name an overflow for its message (none: the bare "溢位").
db::Guarded save_class_amounts(db::Connection& con, const ClassListing& listed, const QList<QPair<QString, QString>>& amounts,
                               const QString& grade = {}, const QStringList& item_names = {});

// ---- tab 3

// Removes every amount of the group in the grade.
db::Outcome clear_amounts(db::Connection& con, qint64 group, int grade);

}  // namespace kiv::p1600
