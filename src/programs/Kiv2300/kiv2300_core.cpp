#include "kiv2300_core.h"

#include "collection/fees.h"
#include "text/grades.h"
#include "text/number.h"

#include <QHash>

namespace kiv::p2300 {

namespace {

qint64 whole(const QString& text) { return text::leading_whole(text, 2147483647LL).value_or(0); }

const QString kItemNameSql = QStringLiteral("coalesce(D.ItemName, '代號' || cast(C.ItemID as text) || '已刪除')");

}  // namespace

QString seat_text(qint64 grade, qint64 cls, qint64 seat) { return QStringLiteral("%1年%2班%3號").arg(grade).arg(cls).arg(seat); }

QString groups_sql(bool with_day, bool open_only, bool with_group) {
    QString sql = QStringLiteral(
        "select distinct a.GrpID, coalesce(g.GrpName, '') from KIV10_Agency a left join KIV6_Group g on g.GrpID = a.GrpID "
        "where 1 = 1");
    if (open_only) sql += QStringLiteral(" and coalesce(a.PayStas, 0) = 0");
    if (with_day) sql += QStringLiteral(" and a.TranDay = ?");
    if (with_group) sql += QStringLiteral(" and a.GrpID = ?");
    return sql + QStringLiteral(" order by 1");
}

QString items_sql(bool with_item) {
    return QStringLiteral(
               "select distinct C.ItemID, %1 from KIV9_PayItem C left join KIV4_Item D on D.ItemID = C.ItemID "
               "where C.TranDay = ? and C.GrpID = ?%2 order by 1")
        .arg(kItemNameSql, with_item ? QStringLiteral(" and C.ItemID = ?") : QString());
}

Listing search(const Search& s, db::Outcome* out) {
    Listing listing;
    db::Connection c;
    QString refresh = QStringLiteral(
        "UPDATE KIV7_Student SET Str_Grade = CASE Grade WHEN 13 THEN '幼小' WHEN 14 THEN '幼中' WHEN 15 THEN '幼大' "
        "ELSE cast(Grade as text) END WHERE DelMark = 0");
    QVariantList refresh_params;
    if (!s.grade.isEmpty()) {
        refresh += QStringLiteral(" AND Grade = ?");
        refresh_params << text::grade_num(s.grade);
        if (!s.cls_from.isEmpty()) {
            refresh += QStringLiteral(" AND ClsID = ?");
            refresh_params << whole(s.cls_from);
        }
    }

    QString sql =
        QStringLiteral(
            "SELECT DISTINCT A.Grade, A.Str_Grade, A.ClsID, A.SeatNo, A.StdName, B.PreWay, A.StdSex, C.StdID, C.TranDay, "
            "C.GrpID, "
            "C.ItemID, C.ItemAmt, %1, E.GrpName, A.DelMark, C.rowid FROM KIV7_Student A JOIN KIV8_Payment B ON B.StdID = A.StdID "
            "JOIN KIV9_PayItem C ON C.StdID = B.StdID AND C.TranDay = B.TranDay AND C.GrpID = B.GrpID%2 "
            "LEFT JOIN KIV4_Item D ON D.ItemID = C.ItemID LEFT JOIN KIV6_Group E ON E.GrpID = C.GrpID "
            "WHERE B.TranDay = ? AND B.PreWay IN ('1', '2') AND B.lock_data = '0' AND coalesce(B.PayStas, 0) = 0 "
            "AND coalesce(B.FailFac, '') = '' AND coalesce(B.Unusual, '') = ''")
            .arg(kItemNameSql, s.status ? QStringLiteral(" JOIN KIV14_StuStas F ON F.StdID = A.StdID") : QString());
    QVariantList params{s.day};
    auto add = [&](const QString& condition, const QVariant& value) {
        sql += condition;
        params << value;
    };
    if (s.status) add(QStringLiteral(" AND F.StsID = ?"), *s.status);
    if (s.group) add(QStringLiteral(" AND B.GrpID = ?"), *s.group);
    if (!s.sex.isEmpty()) add(QStringLiteral(" AND A.StdSex = ?"), s.sex);
    if (!s.way.isEmpty()) add(QStringLiteral(" AND B.PreWay = ?"), s.way);
    if (!s.grade.isEmpty()) {
        add(QStringLiteral(" AND A.Grade = ?"), text::grade_num(s.grade));
        if (!s.cls_from.isEmpty()) add(QStringLiteral(" AND A.ClsID >= ?"), whole(s.cls_from));
        if (!s.cls_to.isEmpty()) add(QStringLiteral(" AND A.ClsID <= ?"), whole(s.cls_to));
    }
    if (!s.seat_from.isEmpty()) add(QStringLiteral(" AND A.SeatNo >= ?"), whole(s.seat_from));
    if (!s.seat_to.isEmpty()) add(QStringLiteral(" AND A.SeatNo <= ?"), whole(s.seat_to));
    if (!s.name.trimmed().isEmpty()) add(QStringLiteral(" AND A.StdName = ?"), s.name.trimmed());
    if (!s.std_no_from.isEmpty()) add(QStringLiteral(" AND A.StdNo >= ?"), s.std_no_from);
    if (!s.std_no_to.isEmpty()) add(QStringLiteral(" AND A.StdNo <= ?"), s.std_no_to);
    // The rows of one payment lie together: student id before item id; deleted students first.
    const QString order = QStringLiteral(" ORDER BY C.GrpID, A.Grade, A.ClsID, A.SeatNo, A.DelMark DESC, C.StdID, C.ItemID");
    listing.all_items_sql = sql + order;
    listing.all_items_params = params;
    if (s.item) add(QStringLiteral(" AND C.ItemID = ?"), *s.item);

    db::Outcome o = db::in_transaction(c, [&] {
        db::Outcome r = db::exec(c, refresh, refresh_params);
        if (!r) return r;
        listing.rows = db::select_rows(c, sql + order, params, nullptr, &r);
        return r;
    });
    if (!o) listing.rows.clear();
    if (out) *out = o;
    return listing;
}

namespace {

// The walk of one save: payments finished one by one on the save's connection.
class Walk {
public:
    Walk(db::Connection& c, const QDate& day) : c_(c), day_(day) {}

    // Starts a payment; false when its group has no fee schedule (or it failed).
    bool start(const SaveRow& r, qint64 amount) {
        if (!schedule_ || r.group != group_) {
            db::Outcome o;
            const collection::FeeSchedule s = collection::read_fee_schedule(c_, day_, r.group, &o);
            if (!o) return fail(o.description);
            if (!s.found) return false;  // silent
            if (!s.error.isEmpty()) return fail(s.error);
            schedule_ = s.table;
            group_ = r.group;
        }
        current_ = r;
        amount_ = amount;
        return true;
    }
    void add(qint64 amount) { amount_ += amount; }
    bool same(const SaveRow& r) const { return r.std_id == current_.std_id && r.group == current_.group; }
    bool finish() {
        if (amount_ <= 0)
            return fail(seat_text(current_.grade, current_.cls, current_.seat) + QStringLiteral("\r") + kNotPositive);
        const collection::PaymentFees f = collection::compute_fees(amount_, current_.pre_way, *schedule_);
        const db::Outcome o = collection::update_payment_fees(c_, current_.std_id, day_, current_.group, amount_, f);
        return o ? true : fail(o.description);
    }
    bool fail(const QString& message) {
        message_ = message;
        return false;
    }
    QString message() const { return message_; }

private:
    db::Connection& c_;
    QDate day_;
    std::optional<collection::FeeTable> schedule_;
    qint64 group_ = 0;
    SaveRow current_;
    qint64 amount_ = 0;
    QString message_;
};

// The rows are read inside the save's transaction.
using ReadRows = std::function<db::Outcome(db::Connection&, QList<SaveRow>*)>;

SaveResult run(const QDate& day, const ReadRows& read, const WriteItems& write_items) {
    SaveResult r;
    db::Connection c;
    Walk walk(c, day);
    db::Transaction t(c);
    QList<SaveRow> rows;
    const db::Outcome got = read(c, &rows);
    if (!got) {
        r.message = got.description;
        return r;
    }
    if (rows.isEmpty()) return r;
    if (!walk.start(rows.first(), 0)) {
        r.message = walk.message();
        return r;
    }
    for (const SaveRow& row : rows) {
        if (walk.same(row)) {
            walk.add(row.amount);
            continue;
        }
        if (!walk.finish() || !walk.start(row, row.amount)) {
            r.message = walk.message();
            return r;
        }
    }
    if (!walk.finish()) {
        r.message = walk.message();
        return r;
    }
    db::Outcome o = write_items ? write_items(c) : db::Outcome{};
    if (o) o = t.commit();
    if (!o) {
        r.message = o.description;
        return r;
    }
    r.ok = true;
    return r;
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

}  // namespace

SaveResult save_all(const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items) {
    return run(
        day,
        [&](db::Connection&, QList<SaveRow>* rows) {
            *rows = listing;
            return db::Outcome{};
        },
        write_items);
}

SaveResult save_one(const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items) {
    if (all_items_sql.isEmpty() || listing.isEmpty()) return {};
    // The listed item of each payment as the grid holds it.
    QHash<QString, qint64> listed;
    auto key = [](const SaveRow& r) { return QStringLiteral("%1|%2|%3").arg(r.std_id).arg(r.group).arg(r.item); };
    for (const SaveRow& r : listing) listed.insert(key(r), r.amount);
    return run(
        day,
        [&](db::Connection& c, QList<SaveRow>* rows) {
            db::Outcome o;
            const QList<QVariantList> full = db::select_rows(c, all_items_sql, all_items_params, nullptr, &o);
            for (const QVariantList& v : full) {
                SaveRow r = save_row(v);
                const auto it = listed.constFind(key(r));
                if (it != listed.cend()) r.amount = *it;
                *rows << r;
            }
            return o;
        },
        write_items);
}

}  // namespace kiv::p2300
