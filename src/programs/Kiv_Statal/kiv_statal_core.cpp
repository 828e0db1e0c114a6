#include "kiv_statal_core.h"
#include "app/sql_messages.h"
#include "app/value_faults.h"

#include "text/big5.h"
#include "text/number.h"

#include <limits>

namespace kiv::pstatal {

namespace {

qint64 whole(const QString& text) { return text::leading_whole(text, 2147483647LL).value_or(0); }

bool in_16_bits(qint64 v) { return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max(); }

class SnapshotRule : public collection::PaymentRule {
public:
    Load load(db::Connection& c, const QDate& day, qint64 group, QString* error) override {
        db::Outcome o;
        const QList<QVariantList> rows =
            db::select_rows(c,
                            QStringLiteral("SELECT TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee FROM KIV10_Agency "
                                           "WHERE TranDay = ? AND GrpID = ? LIMIT 1"),
                            {day, group}, o);
        if (!o) return fail(app::outcome_words(o), error);
        if (rows.isEmpty()) return Load::Missing;
        static const char* const columns[] = {"TranFee", "SndAmt", "TrdAmt", "SmallFee", "BtwnFee", "ExcdFee"};
        qint64 v[6];
        for (int i = 0; i < 6; ++i) {
            const QString column = QLatin1String(columns[i]);
            if (rows[0][i].isNull())
                return fail(app::value_fault_text(app::ValueFault::Empty, app::ValueSource::Collection, column), error);
            v[i] = db::number(rows[0][i]);
            if (!in_16_bits(v[i]))
                return fail(app::value_fault_text(app::ValueFault::Overflow, app::ValueSource::Collection, column), error);
        }
        snapshot_ = {v[0], v[1], v[2], v[3], v[4], v[5]};
        return Load::Loaded;
    }
    bool finish(db::Connection& c, const QDate& day, const SaveRow& p, qint64 total, QString* error) override {
        if (total < std::numeric_limits<qint32>::min() || total > std::numeric_limits<qint32>::max()) {
            *error = app::value_fault_text(app::ValueFault::Overflow, app::ValueSource::Run, QStringLiteral("Total"));
            return false;
        }
        const NewFee f = recompute_fee(total, p.pre_way, snapshot_);
        const db::Outcome o =
            db::exec(c,
                     QStringLiteral(
                         "UPDATE KIV8_Payment SET PayAmt = ?, Fee = ?, PreWay = ? WHERE StdID = ? AND TranDay = ? AND GrpID = ?"),
                     {total, f.fee, f.way, p.std_id, day, p.group});
        if (!o) *error = app::outcome_words(o);
        return o.ok;
    }

private:
    static Load fail(const QString& message, QString* error) {
        *error = message;
        return Load::Failed;
    }
    Snapshot snapshot_;
};

}  // namespace

NewFee recompute_fee(qint64 total, const QString& way, const Snapshot& s) {
    if (total == 0) return {0, QStringLiteral("3")};
    if (way.trimmed() == QLatin1String("1")) return {s.tran_fee, QStringLiteral("1")};
    if (total + s.small_fee < s.snd_amt) return {s.small_fee, QStringLiteral("2")};
    if (s.snd_amt <= total + s.btwn_fee && total + s.btwn_fee <= s.trd_amt) return {s.btwn_fee, QStringLiteral("2")};
    return {s.excd_fee, QStringLiteral("2")};
}

Listing search(const Search& s, db::Outcome* out) {
    Listing listing;
    QString sql = collection::listing_select(QStringLiteral("A.Grade")) + QStringLiteral(" AND coalesce(B.PayStas, 0) <> 0");
    QVariantList params{s.day};
    auto add = [&](const QString& condition, const QVariant& value) {
        sql += condition;
        params << value;
    };
    if (s.group) add(QStringLiteral(" AND B.GrpID = ?"), *s.group);
    if (!s.sex.isEmpty()) add(QStringLiteral(" AND A.StdSex = ?"), s.sex);
    if (!s.way.isEmpty()) add(QStringLiteral(" AND B.PreWay = ?"), s.way);
    if (!s.grade.isEmpty()) {
        add(QStringLiteral(" AND A.Grade = ?"), whole(s.grade));
        if (!s.cls.isEmpty()) add(QStringLiteral(" AND A.ClsID = ?"), whole(s.cls));
    }
    if (!s.seat_from.isEmpty()) add(QStringLiteral(" AND A.SeatNo >= ?"), whole(s.seat_from));
    if (!s.seat_to.isEmpty()) add(QStringLiteral(" AND A.SeatNo <= ?"), whole(s.seat_to));
    if (!s.name.trimmed().isEmpty()) add(QStringLiteral(" AND A.StdName = ?"), s.name.trimmed());
    if (!s.std_no_from.isEmpty()) add(QStringLiteral(" AND A.StdNo >= ?"), s.std_no_from);
    if (!s.std_no_to.isEmpty()) add(QStringLiteral(" AND A.StdNo <= ?"), s.std_no_to);
    listing.all_items_sql = sql + collection::kListingOrder;
    listing.all_items_params = params;
    if (s.item) add(QStringLiteral(" AND C.ItemID = ?"), *s.item);
    db::Connection c;
    db::Outcome o;
    listing.rows = db::select_rows(c, sql + collection::kListingOrder, params, o);
    if (!o) listing.rows.clear();
    if (out) *out = o;
    return listing;
}

bool seat_exists(qint64 grade, qint64 cls, qint64 seat) {
    db::Connection c;
    db::Outcome o;
    const QList<QVariantList> rows = db::select_rows(
        c, QStringLiteral("SELECT DISTINCT SeatNo FROM KIV7_Student WHERE Grade = ? AND ClsID = ? AND SeatNo = ? LIMIT 1"),
        {grade, cls, seat}, o);
    return o && !rows.isEmpty();
}

SaveResult save_all(const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items) {
    SnapshotRule rule;
    return collection::save_all(day, listing, write_items, rule);
}

SaveResult save_one(const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items) {
    SnapshotRule rule;
    return collection::save_one(day, listing, all_items_sql, all_items_params, write_items, rule);
}

SaveResult save(const QDate& day, const QList<QVariantList>& grid_rows, bool one_item, const Listing& listing,
                const WriteItems& write_items) {
    SnapshotRule rule;
    return collection::save_listing(day, grid_rows, one_item, listing, write_items, rule);
}

Cut maxlen2(const QString& text, int bytes) {
    if (text.size() > bytes) return {text.left(bytes), bytes};
    if (text.size() <= bytes / 2.0) return {text, -1};
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        count += text.at(i).isSurrogate() ? 2 : text::big5_width(text.at(i).unicode());
        if (count > bytes) return {text.left(i), i};
    }
    return {text, int(text.size())};
}

QString query_groups_sql(bool with_day) { return collection::listing_groups_sql(collection::AgencyState::Any, with_day, false); }

QString adjust_groups_sql(bool with_day, bool with_group) {
    return collection::listing_groups_sql(collection::AgencyState::WrittenOff, with_day, with_group);
}

}  // namespace kiv::pstatal
