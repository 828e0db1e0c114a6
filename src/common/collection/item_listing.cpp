#include "collection/item_listing.h"

#include "app/sql_messages.h"

#include <QHash>
#include <optional>

namespace kiv::collection {

namespace {

const QString kItemNameSql = QStringLiteral("coalesce(D.ItemName, '代號' || cast(C.ItemID as text) || '已刪除')");

}  // namespace

// The day's payments lead, by their date index; students and items are found by key.
QString listing_select(const QString& grade_shown, const QString& extra_join) {
    return QStringLiteral(
               "SELECT DISTINCT %1, A.ClsID, A.SeatNo, A.StdName, A.StdSex, E.GrpName, %2, C.ItemAmt, A.Grade, B.PreWay, "
               "C.StdID, C.TranDay, C.GrpID, C.ItemID, A.DelMark, C.rowid FROM KIV8_Payment B "
               "CROSS JOIN KIV7_Student A ON A.StdID = B.StdID "
               "CROSS JOIN KIV9_PayItem C ON C.StdID = B.StdID AND C.TranDay = B.TranDay AND C.GrpID = B.GrpID%3 "
               "LEFT JOIN KIV4_Item D ON D.ItemID = C.ItemID LEFT JOIN KIV6_Group E ON E.GrpID = C.GrpID "
               "WHERE B.TranDay = ? AND B.PreWay IN ('1', '2')")
        .arg(grade_shown, kItemNameSql, extra_join);
}

QString listing_groups_sql(AgencyState state, bool with_day, bool with_group) {
    QString sql = QStringLiteral(
        "select distinct a.GrpID, coalesce(g.GrpName, '') from KIV10_Agency a left join KIV6_Group g on g.GrpID = a.GrpID "
        "where 1 = 1");
    if (state == AgencyState::Open) sql += QStringLiteral(" and coalesce(a.PayStas, 0) = 0");
    if (state == AgencyState::WrittenOff) sql += QStringLiteral(" and coalesce(a.PayStas, 0) <> 0");
    if (with_day) sql += QStringLiteral(" and a.TranDay = ?");
    if (with_group) sql += QStringLiteral(" and a.GrpID = ?");
    return sql + QStringLiteral(" order by 1");
}

QString listing_items_sql(bool with_item) {
    return QStringLiteral(
               "select distinct C.ItemID, %1 from KIV9_PayItem C left join KIV4_Item D on D.ItemID = C.ItemID "
               "where C.TranDay = ? and C.GrpID = ?%2 order by 1")
        .arg(kItemNameSql, with_item ? QStringLiteral(" and C.ItemID = ?") : QString());
}

QString listing_way(const QString& chosen, const QString& first, const QString& second) {
    if (chosen == first) return QStringLiteral("1");
    if (chosen == second) return QStringLiteral("2");
    return {};
}

SaveRow save_row(const QVariantList& v) {
    SaveRow r;
    r.std_id = db::text(v[kStdID]);
    r.pre_way = db::text(v[kPreWay]);
    r.group = db::number(v[kGrpID]);
    r.grade = db::number(v[kGrade]);
    r.cls = db::number(v[kClsID]);
    r.seat = db::number(v[kSeatNo]);
    r.item = db::number(v[kItemID]);
    r.amount = db::number(v[kItemAmt]);
    return r;
}

namespace {

// The walk of one save: payments finished one by one on the save's connection.
class Walk {
public:
    Walk(db::Connection& c, const QDate& day, PaymentRule& rule) : c_(c), day_(day), rule_(rule) {}

    // Starts a payment; false when its group has no fee schedule (silent) or it failed.
    bool start(const SaveRow& r, qint64 amount) {
        if (!loaded_ || r.group != group_) {
            QString error;
            const PaymentRule::Load l = rule_.load(c_, day_, r.group, &error);
            if (l == PaymentRule::Load::Missing) return false;
            if (l == PaymentRule::Load::Failed) return fail(error);
            loaded_ = true;
            group_ = r.group;
        }
        current_ = r;
        amount_ = amount;
        return true;
    }
    void add(qint64 amount) { amount_ += amount; }
    bool same(const SaveRow& r) const { return r.std_id == current_.std_id && r.group == current_.group; }
    bool finish() {
        QString error;
        return rule_.finish(c_, day_, current_, amount_, &error) ? true : fail(error);
    }
    bool fail(const QString& message) {
        message_ = message;
        return false;
    }
    QString message() const { return message_; }

private:
    db::Connection& c_;
    QDate day_;
    PaymentRule& rule_;
    bool loaded_ = false;
    qint64 group_ = 0;
    SaveRow current_;
    qint64 amount_ = 0;
    QString message_;
};

// The rows are read inside the save's transaction.
using ReadRows = std::function<db::Outcome(db::Connection&, QList<SaveRow>*)>;

// A save that did not go through: its message, no box for an empty one.
SaveResult refused(const QString& message) {
    return {app::Ending::refusal(message, message.isEmpty() ? app::Ending::Box::None : app::Ending::Box::Plain)};
}

SaveResult run(const QDate& day, const ReadRows& read, const WriteItems& write_items, PaymentRule& rule) {
    db::Connection c;
    Walk walk(c, day, rule);
    db::Transaction t(c);
    QList<SaveRow> rows;
    const db::Outcome got = read(c, &rows);
    if (!got) return refused(app::outcome_words(got));
    if (rows.isEmpty()) return refused(QString());
    if (!walk.start(rows.first(), 0)) return refused(walk.message());
    for (const SaveRow& row : rows) {
        if (walk.same(row)) {
            walk.add(row.amount);
            continue;
        }
        if (!walk.finish() || !walk.start(row, row.amount)) return refused(walk.message());
    }
    if (!walk.finish()) return refused(walk.message());
    // The items go in the same transaction as the payments they total.
    db::Outcome o = write_items ? write_items(c) : db::Outcome{};
    if (o) o = t.commit();
    if (!o) return refused(app::outcome_words(o));
    return {};
}

}  // namespace

SaveResult save_all(const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items, PaymentRule& rule) {
    return run(
        day,
        [&](db::Connection&, QList<SaveRow>* rows) {
            *rows = listing;
            return db::Outcome{};
        },
        write_items, rule);
}

SaveResult save_one(const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items, PaymentRule& rule) {
    if (all_items_sql.isEmpty() || listing.isEmpty()) return refused(QString());
    // The listed item of each payment as the grid holds it.
    QHash<QString, qint64> listed;
    auto key = [](const SaveRow& r) { return QStringLiteral("%1|%2|%3").arg(r.std_id).arg(r.group).arg(r.item); };
    for (const SaveRow& r : listing) listed.insert(key(r), r.amount);
    return run(
        day,
        [&](db::Connection& c, QList<SaveRow>* rows) {
            db::Outcome o;
            const QList<QVariantList> full = db::select_rows(c, all_items_sql, all_items_params, o);
            for (const QVariantList& v : full) {
                SaveRow r = save_row(v);
                const auto it = listed.constFind(key(r));
                if (it != listed.cend()) r.amount = *it;
                *rows << r;
            }
            return o;
        },
        write_items, rule);
}

SaveResult save_listing(const QDate& day, const QList<QVariantList>& grid_rows, bool one_item, const Listing& listing,
                        const WriteItems& write_items, PaymentRule& rule) {
    QList<SaveRow> rows;
    for (const QVariantList& r : grid_rows) rows << save_row(r);
    if (one_item) return save_one(day, rows, listing.all_items_sql, listing.all_items_params, write_items, rule);
    return save_all(day, rows, write_items, rule);
}

}  // namespace kiv::collection
