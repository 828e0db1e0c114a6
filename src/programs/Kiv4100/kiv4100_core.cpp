#include "kiv4100_core.h"
#include "app/sql_messages.h"
#include "app/value_faults.h"

#include "collection/lists_sql.h"

#include "collection/fees.h"
#include "text/amounts.h"
#include "text/grades.h"

#include <QSet>
#include <functional>

namespace kiv::p4100 {
namespace {

db::Outcome failure(const QString& description) { return {false, db::ErrorKind::Other, 0, description}; }

QString page_condition(Page page) {
    switch (page) {
        case Page::Cash:
            return QStringLiteral(" and coalesce(p.PayStas, 0) = 0 and coalesce(p.Unequal, 0) = 0 and p.PreWay <> '3'");
        case Page::Cancel:
            return QStringLiteral(" and coalesce(p.PayStas, 0) <> 0 and coalesce(p.Unequal, 0) = 0 and p.PayWay = '3'");
        case Page::Abnormal:
            return QStringLiteral(
                " and coalesce(p.PayStas, 0) = 0 and coalesce(p.Unequal, 0) <> 0 and p.PayWay in ('1', '2', '4', '5', '6', '7')");
        case Page::None: break;
    }
    return QStringLiteral(" and 0");
}

// A whole number of a grid cell or column; false when there is none (Null).
bool whole(const QVariant& v, qint64* n) {
    if (v.isNull() || !v.isValid()) return false;
    bool ok = false;
    *n = v.toLongLong(&ok);
    if (!ok) *n = qRound64(v.toDouble(&ok));
    return ok;
}

// A payment's amount without value.
QString empty_amount(const char* column) {
    return app::value_fault_text(app::ValueFault::Empty, app::ValueSource::Collection, QLatin1String(column));
}

// A posting: its statements over the rows in one transaction. The cash and
// cancel pages ask for a ticked row; their work runs (and does nothing) first.
PostResult posting(const QList<PostRow>& rows, bool needs_rows, const std::function<db::Outcome(db::Connection&)>& work) {
    db::Connection c;
    if (!c.is_open()) return {app::Ending::refusal(app::outcome_words(db::open_failure(c)))};
    const db::Outcome o = db::in_transaction(c, [&] { return work(c); });
    if (!o) return {app::Ending::refusal(app::outcome_words(o))};
    if (needs_rows && rows.isEmpty()) return {app::Ending::refusal(kTickFirst)};
    return {};
}

}  // namespace

QString paid_groups_sql(bool with_day) {
    // The selection block drops " and p.TranDay = ?" while no date is chosen.
    return collection::collection_groups_sql(QStringLiteral("coalesce(p.PayStas, 0) <> 0") +
                                             (with_day ? QStringLiteral(" and p.TranDay = ?") : QString()));
}

QStringList grid_columns(Page page) {
    if (page == Page::Abnormal)
        return {QStringLiteral("Check_Box"), QStringLiteral("TranDay"), QStringLiteral("GrpName"), QStringLiteral("Str_Grade"),
                QStringLiteral("ClsID"),     QStringLiteral("SeatNo"),  QStringLiteral("StdName"), QStringLiteral("RealAmt"),
                QStringLiteral("PayAmt"),    QStringLiteral("Fee"),     QStringLiteral("RedAmt"),  QStringLiteral("StdID"),
                QStringLiteral("GrpID"),     QStringLiteral("PreWay")};
    return {QStringLiteral("Check_Box"), QStringLiteral("TranDay"), QStringLiteral("GrpID"),  QStringLiteral("GrpName"),
            QStringLiteral("Str_Grade"), QStringLiteral("ClsID"),   QStringLiteral("SeatNo"), QStringLiteral("StdName"),
            QStringLiteral("PayAmt"),    QStringLiteral("StdID"),   QStringLiteral("PreWay")};
}

db::Outcome refresh_str_grade(const Selection& s) {
    db::Connection c;
    if (!c.is_open()) return db::open_failure(c);
    QString sql = QStringLiteral("select StdID, Grade from KIV7_Student where coalesce(DelMark, 0) = 0");
    QVariantList params;
    if (!s.grade.isEmpty()) {
        sql += QStringLiteral(" and Grade = ?");
        params << int(text::grade_num(s.grade));
        if (!s.cls_from.isEmpty()) {
            sql += QStringLiteral(" and ClsID = ?");
            params << leading_value(s.cls_from);
        }
    }
    sql += QStringLiteral(" order by Grade, ClsID, SeatNo");
    return db::in_transaction(c, [&] {
        db::Outcome out;
        const auto rows = db::select_rows(c, sql, params, out);
        if (!out) return out;
        const QString update = QStringLiteral("update KIV7_Student set Str_Grade = ? where StdID = ?");
        for (const QVariantList& r : rows) {
            out = db::exec(c, update, {text::grade_text(int(db::number(r.value(1)))), r.value(0)});
            if (!out) return out;
        }
        return db::Outcome{};
    });
}

QList<QVariantList> search(Page page, const Selection& s, db::Outcome* out) {
    QStringList cols;
    for (const QString& name : grid_columns(page)) {
        if (name == QLatin1String("Check_Box") || name == QLatin1String("Str_Grade") || name == QLatin1String("ClsID") ||
            name == QLatin1String("SeatNo") || name == QLatin1String("StdName") || name == QLatin1String("StdID"))
            cols << QStringLiteral("s.") + name;
        else if (name == QLatin1String("GrpName"))
            cols << QStringLiteral("coalesce(g.GrpName, '')");
        else
            cols << QStringLiteral("p.") + name;
    }
    QVariantList params{s.day};
    QString where = QStringLiteral(" where p.TranDay = ?");
    slips::narrow_selection(s, where, params);
    const QString sql = QStringLiteral("select ") + cols.join(QStringLiteral(", ")) +
                        QStringLiteral(
                            " from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID"
                            " left join KIV6_Group g on g.GrpID = p.GrpID") +
                        where + page_condition(page) + QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, p.TranDay, p.GrpID");
    db::Connection c;
    if (!c.is_open()) {
        if (out) *out = db::open_failure(c);
        return {};
    }
    return db::select_rows(c, sql, params, *out);
}

// ---- postings ------------------------------------------------------------------

PostResult post_cash(const QList<PostRow>& rows, const QDate& today) {
    return posting(rows, true, [&](db::Connection& c) {
        const QString pay = QStringLiteral(
            "update KIV8_Payment set PayStas = 1, Pay_record = '1', PayWay = '3', PayDay = ?, Fee = 0, NetFee = 0, CVSFee = 0,"
            " NetATMfee = 0, CanUseCVS = 0, CVSItem = '' where StdID = ? and TranDay = ? and GrpID = ?");
        const QString agency = QStringLiteral("update KIV10_Agency set PayStas = 1 where TranDay = ? and GrpID = ?");
        // Each collection touched is marked once: the same end state as marking it per row.
        QSet<QPair<QDate, qint64>> marked;
        for (const PostRow& r : rows) {
            db::Outcome out = db::exec(c, pay, {today, r.stdid.trimmed(), r.day, r.group});
            if (!out) return out;
            if (marked.contains({r.day, r.group})) continue;
            marked.insert({r.day, r.group});
            out = db::exec(c, agency, {r.day, r.group});
            if (!out) return out;
        }
        return db::Outcome{};
    });
}

PostResult cancel_cash(const QList<PostRow>& rows) {
    return posting(rows, true, [&](db::Connection& c) {
        const QString pay = QStringLiteral(
            "update KIV8_Payment set PayStas = 0, Pay_record = '0', PayWay = null, PayDay = null, NetFee = ?, NetATMfee = ?,"
            " CVSFee = ?, CanUseCVS = ?, CVSItem = ?, Fee = ? where StdID = ? and TranDay = ? and GrpID = ?");
        const QString paid =
            QStringLiteral("select count(*) from KIV8_Payment where TranDay = ? and GrpID = ? and coalesce(PayStas, 0) <> 0");
        const QString agency = QStringLiteral("update KIV10_Agency set PayStas = 0 where TranDay = ? and GrpID = ?");
        for (const PostRow& r : rows) {
            db::Outcome out;
            const collection::FeeSchedule s = collection::read_fee_schedule(c, r.day, r.group, &out);
            if (!out) return out;
            if (!s.found) return failure(kNoFeeSnapshot);
            if (!s.error.isEmpty()) return failure(s.error);
            qint64 amount = 0;
            if (!whole(r.pay_amt, &amount)) return failure(empty_amount("PayAmt"));
            const bool transfer = r.pre_way.trimmed() == QLatin1String("1");
            const collection::PaymentFees f = collection::payment_fees(amount, !transfer, s.table);
            out = db::exec(
                c, pay,
                {f.net_fee, f.net_atm_fee, f.store.fee, f.store.can_use, f.store.item, f.fee, r.stdid.trimmed(), r.day, r.group});
            if (!out) return out;
            const qint64 left = db::number(db::scalar(c, paid, {r.day, r.group}, out));
            if (!out) return out;
            if (left < 1) {
                out = db::exec(c, agency, {r.day, r.group});
                if (!out) return out;
            }
        }
        return db::Outcome{};
    });
}

PostResult check_abnormal(QList<PostRow>& rows) {
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        PostRow& r = rows[i];
        if (r.fee_cell.trimmed().isEmpty())
            r.fee_cell = QStringLiteral("0");
        else if (leading_value(r.fee_cell) < 0)
            return {app::Ending::refusal(kFeeNegative), i};
        if (r.adjustment_cell.trimmed().isEmpty()) r.adjustment_cell = QStringLiteral("0");
        qint64 pay = 0, real = 0;
        if (!whole(r.pay_amt, &pay)) return {app::Ending::refusal(empty_amount("PayAmt")), i};
        if (!whole(r.real_amt, &real)) return {app::Ending::refusal(empty_amount("RealAmt")), i};
        if (pay + leading_value(r.fee_cell) != leading_value(r.adjustment_cell) + real)
            return {app::Ending::refusal(kUnbalanced), i};
    }
    return {};
}

PostResult write_off_abnormal(const QList<PostRow>& rows) {
    return posting(rows, false, [&](db::Connection& c) {
        const QString sql = QStringLiteral(
            "update KIV8_Payment set PayStas = 1, Unequal = 0, FailFac = '', Unusual = '', RealAmt = ?, Fee = ?"
            " where StdID = ? and TranDay = ? and GrpID = ?");
        for (const PostRow& r : rows) {
            qint64 real = 0;
            if (!whole(r.real_amt, &real)) return failure(empty_amount("RealAmt"));
            const db::Outcome out = db::exec(
                c, sql, {real + leading_value(r.adjustment_cell), leading_value(r.fee_cell), r.stdid.trimmed(), r.day, r.group});
            if (!out) return out;
        }
        return db::Outcome{};
    });
}

// ---- receipt page ----------------------------------------------------------------

}  // namespace kiv::p4100
