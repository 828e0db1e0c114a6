#include "kiv2300_core.h"
#include "app/sql_messages.h"

#include "collection/fees.h"
#include "text/grades.h"
#include "text/number.h"

namespace kiv::p2300 {

namespace {

qint64 whole(const QString& text) { return text::leading_whole(text, 2147483647LL).value_or(0); }

}  // namespace

QString seat_text(qint64 grade, qint64 cls, qint64 seat) { return QStringLiteral("%1年%2班%3號").arg(grade).arg(cls).arg(seat); }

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
        collection::listing_select(QStringLiteral("A.Str_Grade"),
                                   s.status ? QStringLiteral(" JOIN KIV14_StuStas F ON F.StdID = A.StdID") : QString()) +
        QStringLiteral(
            " AND B.lock_data = '0' AND coalesce(B.PayStas, 0) = 0 AND coalesce(B.FailFac, '') = '' "
            "AND coalesce(B.Unusual, '') = ''");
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
    const QString& order = collection::kListingOrder;
    listing.all_items_sql = sql + order;
    listing.all_items_params = params;
    if (s.item) add(QStringLiteral(" AND C.ItemID = ?"), *s.item);

    db::Outcome o = db::in_transaction(c, [&] {
        db::Outcome r = db::exec(c, refresh, refresh_params);
        if (!r) return r;
        listing.rows = db::select_rows(c, sql + order, params, r);
        return r;
    });
    if (!o) listing.rows.clear();
    if (out) *out = o;
    return listing;
}

namespace {

// Program 2300's payments: the collection's fee schedule, a total above zero,
// and every fee of the payment recomputed.
class FeeRule : public collection::PaymentRule {
public:
    Load load(db::Connection& c, const QDate& day, qint64 group, QString* error) override {
        db::Outcome o;
        const collection::FeeSchedule s = collection::read_fee_schedule(c, day, group, &o);
        if (!o) return fail(app::outcome_words(o), error);
        if (!s.found) return Load::Missing;
        if (!s.error.isEmpty()) return fail(s.error, error);
        table_ = s.table;
        return Load::Loaded;
    }
    bool finish(db::Connection& c, const QDate& day, const SaveRow& p, qint64 total, QString* error) override {
        if (total <= 0) {
            *error = seat_text(p.grade, p.cls, p.seat) + QStringLiteral("\r") + kNotPositive;
            return false;
        }
        const collection::PaymentFees f = collection::compute_fees(total, p.pre_way, table_);
        const db::Outcome o = collection::update_payment_fees(c, p.std_id, day, p.group, total, f);
        if (!o) *error = app::outcome_words(o);
        return o.ok;
    }

private:
    static Load fail(const QString& message, QString* error) {
        *error = message;
        return Load::Failed;
    }
    collection::FeeTable table_;
};

}  // namespace

SaveResult save_all(const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items) {
    FeeRule rule;
    return collection::save_all(day, listing, write_items, rule);
}

SaveResult save_one(const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items) {
    FeeRule rule;
    return collection::save_one(day, listing, all_items_sql, all_items_params, write_items, rule);
}

SaveResult save(const QDate& day, const QList<QVariantList>& grid_rows, bool one_item, const Listing& listing,
                const WriteItems& write_items) {
    FeeRule rule;
    return collection::save_listing(day, grid_rows, one_item, listing, write_items, rule);
}

}  // namespace kiv::p2300
