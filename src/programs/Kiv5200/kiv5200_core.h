#pragma once
// Program 5200: counts and sums of the fee items of the payment data per
// class, grade or the whole school, by way of paying ("統計未銷帳": the
// payments not written off yet, by planned way), written to rep_5200.TXT.

#include "collection/range_lists.h"
#include "db/database.h"
#include "db/read.h"
#include "print/report_writer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kiv::p5200 {

enum class Level { Class, Grade, School };

// The statistics unit of a "統計單位" text; nullopt for any other text.
std::optional<Level> level_of(const QString& unit);

// The selection as the window holds it when a report is asked for.
struct Selection {
    Level level = Level::Class;
    bool not_written_off = false;                                     // "統計未銷帳"
    QString tranday_from, tranday_to;                                 // ROC "yyy/mm/dd" or empty
    QString payday_from, payday_to;                                   // as the mask boxes show them, "___/__/__" when blank
    QString grade;                                                    // one grade text (class and grade level)
    QString cls_from, cls_to;                                         // class level
    QString preway;                                                   // "轉帳", "臨櫃" or anything else
    QString paystaus;                                                 // "未繳", "已繳" or anything else
    bool transfer = true, counter = true, cash = true, every = true;  // the four way boxes
    // nullopt: "全部"; else the ids of the ticked entries.
    std::optional<QStringList> groups, items, statuses;
};

// "113/02/29" -> "2024/02/29": the number before the first "/" plus 1911, then
// the rest from that "/" on; "" when there is no "/".
QString roc_to_ad(const QString& roc);

// A statement with its bound values.
struct Query {
    QString sql;
    QVariantList params;
};

enum class QueryError { None, BadCollectionDate, BadDebitDate };

// The statistics statement of the selection. Dates are read before anything
// runs; a date that names no day gives the error and no statement.
Query statistics_query(const Selection& s, QueryError* error);

struct StatRow {
    qint64 grade = 0, clsid = 0;
    QString grade_name, payway, preway;  // trimmed, Null as ""
    qint64 itemid = 0, amt = 0, cnt = 0;
};

struct [[nodiscard]] StatResult {
    QList<StatRow> rows;
    db::Outcome outcome;
    QueryError error = QueryError::None;
};
StatResult select_statistics(db::Connection& c, const Selection& s);

// The names of the fee items, by id.
using ItemNames = QHash<qint64, QString>;
db::Read<ItemNames> item_names(db::Connection& c);
// An item's name; "代號" & id & "已刪除" for an item that is gone.
QString item_name(const ItemNames& names, qint64 itemid);

// What the page heads show besides the rows.
struct Heading {
    QString from_y, from_m, from_d, to_y, to_m, to_d;  // the collection-date pieces
    QString payday_from, payday_to;                    // as shown, "___/__/__" when blank
    QString paystaus, preway;                          // the texts of the two combos
    QDate today;
};
// The pieces of a collection-date text: its first 3 characters, characters 5
// and 6, its last 2; three empty pieces for an empty text.
void date_pieces(const QString& text, QString* y, QString* m, QString* d);

// Writes the report of the rows (at least one, in the query's order) and
// returns its page count. `progress` hears each row number as it is taken.
int write_statistics(print::ReportWriter& w, Level level, bool not_written_off, const QList<StatRow>& rows, const Heading& h,
                     const ItemNames& names, const std::function<void(qint64)>& progress = {});

// ---- the lists of the window

// Every collection date, newest first, as "yyy/mm/dd".
db::Read<QStringList> collection_dates(db::Connection& c);
// Grade texts of the defined classes, ascending.
db::Read<QStringList> grade_texts(db::Connection& c);

// The lists the window opens with, read on one connection, each with the outcome of its read.
struct [[nodiscard]] FirstLists {
    QStringList grades, dates;
    collection::IdNames items, identities;
    db::Outcome grades_read, dates_read, items_read, identities_read;
};
FirstLists read_first_lists(db::Connection& c);
// Class numbers of the students whose grade lies in the range of the two grade texts.
db::Read<QStringList> class_texts(db::Connection& c, const QString& grade_from, const QString& grade_to);
// (GrpID, GrpName) of the groups with a collection in the range; none when a
// date text names no day (yet).
db::Read<std::optional<QList<QPair<QString, QString>>>> groups_in_range(const QString& from, const QString& to);
// The earliest and latest debit date of the collections in the range, as
// "yyy/mm/dd"; both empty when there is none.
struct PaydayBounds {
    QString min, max;
};
db::Read<PaydayBounds> payday_bounds(const QString& from, const QString& to);

}  // namespace kiv::p5200
