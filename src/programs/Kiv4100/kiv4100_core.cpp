/*
 * Builds the SQL that lists the payments of one collection date and runs the three postings that
 * change them. page_state supplies the same state condition to search and to the postings'
 * updates, so what a page lists and what its posting may write stay in step. Each posting hands
 * its row loop to posting(), which holds the transaction, undoes it when a listed row no longer
 * matches, and turns the outcome into the ending shown. check_abnormal has to come before
 * write_off_abnormal, which does not test the balance again.
 */
#include "kiv4100_core.h"
#include "app/sql_messages.h"
#include "app/value_faults.h"
#include "db/guarded.h"

#include "collection/lists_sql.h"

#include "collection/fees.h"
#include "text/amounts.h"
#include "text/grades.h"

#include <QSet>
#include <functional>

namespace kiv::p4100 {
namespace {

// The state a page lists its payments in; the postings write a row only while it holds.
QString page_state(Page page, const QString& table) {
    // The search joins several tables and passes "p", giving "p.PayStas"; an update names one
    // table and passes nothing, giving the bare column.
    const QString t = table.isEmpty() ? QString() : table + QLatin1Char('.');
    switch (page) {
        case Page::Cash:
            // In SQL a null PreWay makes the <> comparison unknown, so such a payment is neither
            // listed nor posted by this page.
            return QStringLiteral(" and coalesce(%1PayStas, 0) = 0 and coalesce(%1Unequal, 0) = 0 and %1PreWay <> '3'").arg(t);
        case Page::Cancel:
            return QStringLiteral(" and coalesce(%1PayStas, 0) <> 0 and coalesce(%1Unequal, 0) = 0 and %1PayWay = '3'").arg(t);
        case Page::Abnormal:
            return QStringLiteral(
                       " and coalesce(%1PayStas, 0) = 0 and coalesce(%1Unequal, 0) <> 0 and %1PayWay in ('1', '2', '4', '5', '6',"
                       " '7')")
                .arg(t);
        case Page::None: break;
    }
    // Without a page the condition is false for each row, so a search finds nothing and an update
    // writes nothing.
    return QStringLiteral(" and 0");
}

// A whole number of a grid cell or column; false when there is none (Null).
bool whole(const QVariant& v, qint64* n) {
    if (v.isNull() || !v.isValid()) return false;
    bool ok = false;
    *n = v.toLongLong(&ok);
    // Text such as "1200.6" is no whole number to toLongLong, so it is read as a double and
    // rounded to 1201. Text without a number leaves ok false.
    if (!ok) *n = qRound64(v.toDouble(&ok));
    return ok;
}

// The listed amount as a condition on `column`, its value appended to `params`.
QString amount_condition(const char* column, const QVariant& listed, QVariantList& params) {
    qint64 n = 0;
    // An amount listed without a value needs "is null": "= ?" bound to null is never true, and an
    // untouched row would be reported as changed.
    if (!whole(listed, &n)) return QStringLiteral(" and %1 is null").arg(QLatin1String(column));
    params << n;
    return QStringLiteral(" and %1 = ?").arg(QLatin1String(column));
}

// The key of a listed row and the state its page listed it in: the end of an
// update's where, its values appended to `params`.
QString listed_row(Page page, const PostRow& r, QVariantList& params) {
    // Values bind by position. The caller's set values are already in `params`, then come the
    // three keys, then the amounts in the order their conditions are added; page_state brings no
    // placeholder.
    params << r.stdid.trimmed() << r.day << r.group;
    QString w = QStringLiteral(" where StdID = ? and TranDay = ? and GrpID = ?") + page_state(page, {});
    w += amount_condition("PayAmt", r.pay_amt, params);
    if (page == Page::Abnormal) w += amount_condition("RealAmt", r.real_amt, params);
    return w;
}

QString label_of(const PostRow& r) { return r.label.isEmpty() ? r.stdid.trimmed() : r.label; }

// A payment's amount without value.
QString empty_amount(const char* column) {
    return app::value_fault_text(app::ValueFault::Empty, app::ValueSource::Collection, QLatin1String(column));
}

// The rows a posting found changed since they were listed.
using Changed = QStringList;

// A posting: its statements over the rows in one transaction. The cash and
// cancel pages ask for a ticked row; their work runs (and does nothing) first.
// A row that no longer matches rolls the whole posting back.
PostResult posting(db::Connection& c, const QList<PostRow>& rows, bool needs_rows,
                   const std::function<db::Outcome(Changed&)>& work) {
    if (!c.is_open()) return {app::Ending::refusal(app::outcome_words(db::open_failure(c)))};
    Changed changed;
    // Tells the rollback chosen below for changed rows apart from a failure of the work itself.
    bool refused = false;
    const db::Outcome o = db::in_transaction(c, [&] {
        const db::Outcome w = work(changed);
        if (w && !changed.isEmpty()) {
            refused = true;
            return db::roll_back();
        }
        return w;
    });
    // An outcome that stops the run skips this branch and is reported in its own words below,
    // ahead of the list of changed rows.
    if (refused && !o.stops_run() && !changed.isEmpty()) {
        // Two ticked payments of one student can carry the same label, which should be named once.
        changed.removeDuplicates();
        return {app::Ending::changed_since_listed(changed)};
    }
    if (!o) return {app::Ending::refusal(app::outcome_words(o))};
    if (needs_rows && rows.isEmpty()) return {app::Ending::refusal(kTickFirst)};
    return {};
}

// Runs `update` (whose where is the listed row's) for `r`; a row it did not change is named.
db::Outcome update_listed(db::Connection& c, Page page, const QString& update, QVariantList params, const PostRow& r,
                          Changed& changed) {
    // `params` is a copy, so the keys added for this row do not leak into the next call.
    const QString sql = update + listed_row(page, r, params);
    const db::Outcome o = db::exec(c, sql, params);
    // A mismatch is noted but the outcome stays a success, so the caller's loop goes on and the
    // box can name all changed rows, not just the first. posting() does the rollback afterwards.
    if (o && o.rows_affected != 1) changed << label_of(r);
    return o;
}

}  // namespace

QString paid_groups_sql(bool with_day) {
    // The selection block drops " and p.TranDay = ?" while no date is chosen.
    return collection::collection_groups_sql(QStringLiteral("coalesce(p.PayStas, 0) <> 0") +
                                             (with_day ? QStringLiteral(" and p.TranDay = ?") : QString()));
}

std::span<const db::ListedColumn> grid_table(Page page) {
    if (page == Page::Abnormal) return kAbnormalTable;
    return kPaymentTable;
}

QStringList grid_columns(Page page) { return db::listed_names(grid_table(page)); }

db::Outcome refresh_str_grade(db::Connection& c, const Selection& s) {
    if (!c.is_open()) return db::open_failure(c);
    QString sql = QStringLiteral("select StdID, Grade from KIV7_Student where coalesce(DelMark, 0) = 0");
    QVariantList params;
    if (!s.grade.isEmpty()) {
        sql += QStringLiteral(" and Grade = ?");
        params << int(text::grade_num(s.grade));
        // A class narrows only within a grade; one typed without a grade is ignored and the whole
        // school is refreshed.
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

db::Read<QList<QVariantList>> search(db::Connection& c, Page page, const Selection& s) {
    // The day's placeholder stands first in the where, so its value opens the list;
    // narrow_selection then extends both the text and the values.
    QVariantList params{s.day};
    QString where = QStringLiteral(" where p.TranDay = ?");
    slips::narrow_selection(s, where, params);
    // The left join keeps a payment whose group has no row in KIV6_Group; the column table shows
    // its name as empty text. The select list comes from the grid's own table, so the cells arrive
    // in the grid's column order.
    const QString sql = QStringLiteral("select ") + db::select_list(grid_table(page)) +
                        QStringLiteral(
                            " from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID"
                            " left join KIV6_Group g on g.GrpID = p.GrpID") +
                        where + page_state(page, QStringLiteral("p")) +
                        QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, p.TranDay, p.GrpID");
    if (!c.is_open()) return db::Read<QList<QVariantList>>::failed(db::open_failure(c));
    db::Outcome out;
    QList<QVariantList> rows = db::select_rows(c, sql, params, out);
    if (!out) return db::Read<QList<QVariantList>>::failed(out);
    return rows;
}

// ---- postings ------------------------------------------------------------------

PostResult post_cash(db::Connection& c, const QList<PostRow>& rows, const QDate& today) {
    return posting(c, rows, true, [&](Changed& changed) {
        // The fees and the store item are overwritten and not kept elsewhere, which is why
        // cancel_cash has to recompute them.
        const QString pay = QStringLiteral(
            "update KIV8_Payment set PayStas = 1, Pay_record = '1', PayWay = '3', PayDay = ?, Fee = 0, NetFee = 0, CVSFee = 0,"
            " NetATMfee = 0, CanUseCVS = 0, CVSItem = ''");
        const QString agency = QStringLiteral("update KIV10_Agency set PayStas = 1 where TranDay = ? and GrpID = ?");
        // Each collection touched is marked once: the same end state as marking it per row.
        QSet<QPair<QDate, qint64>> marked;
        for (const PostRow& r : rows) {
            db::Outcome out = update_listed(c, Page::Cash, pay, {today}, r, changed);
            if (!out) return out;
            // Three rows on one day, two of group 5 and one of group 7, run three payment updates
            // but two agency updates. A changed row gets its collection marked too; the rollback
            // takes that back with the rest.
            if (marked.contains({r.day, r.group})) continue;
            marked.insert({r.day, r.group});
            out = db::exec(c, agency, {r.day, r.group});
            if (!out) return out;
        }
        return db::Outcome{};
    });
}

PostResult cancel_cash(db::Connection& c, const QList<PostRow>& rows) {
    return posting(c, rows, true, [&](Changed& changed) {
        const QString pay = QStringLiteral(
            "update KIV8_Payment set PayStas = 0, Pay_record = '0', PayWay = null, PayDay = null, NetFee = ?, NetATMfee = ?,"
            " CVSFee = ?, CanUseCVS = ?, CVSItem = ?, Fee = ?");
        const QString paid =
            QStringLiteral("select count(*) from KIV8_Payment where TranDay = ? and GrpID = ? and coalesce(PayStas, 0) <> 0");
        const QString agency = QStringLiteral("update KIV10_Agency set PayStas = 0 where TranDay = ? and GrpID = ?");
        for (const PostRow& r : rows) {
            const auto read = collection::read_fee_schedule(c, r.day, r.group);
            if (!read) return read.outcome();
            const collection::FeeSchedule& s = *read;
            // A row whose collection has no usable fee schedule fails the posting for all ticked
            // rows, since they share one transaction.
            if (!s.found) return db::failed(kNoFeeSnapshot);
            if (!s.error.isEmpty()) return db::failed(s.error);
            qint64 amount = 0;
            if (!whole(r.pay_amt, &amount)) return db::failed(empty_amount("PayAmt"));
            // Only PreWay '1' counts as a transfer; a blank or any other value takes the other
            // branch of the fee calculation.
            const bool transfer = r.pre_way.trimmed() == QLatin1String("1");
            const collection::PaymentFees f = collection::payment_fees(amount, !transfer, s.table);
            // The values follow the question marks in `pay`, where Fee comes last although the
            // table of fees may suggest otherwise.
            db::Outcome out = update_listed(
                c, Page::Cancel, pay, {f.net_fee, f.net_atm_fee, f.store.fee, f.store.can_use, f.store.item, f.fee}, r, changed);
            if (!out) return out;
            // The count runs after this row's own update and in the same transaction, so it no
            // longer includes the row. With two paid rows both ticked it gives 1 and then 0, and
            // only the second clears the collection's mark.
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
        // The blank is filled in the caller's list and stays filled even if a later step refuses
        // this row or another.
        if (r.fee_cell.trimmed().isEmpty())
            r.fee_cell = QStringLiteral("0");
        else if (leading_value(r.fee_cell) < 0)
            return {app::Ending::refusal(kFeeNegative), i};
        if (r.adjustment_cell.trimmed().isEmpty()) r.adjustment_cell = QStringLiteral("0");
        qint64 pay = 0, real = 0;
        if (!whole(r.pay_amt, &pay)) return {app::Ending::refusal(empty_amount("PayAmt")), i};
        if (!whole(r.real_amt, &real)) return {app::Ending::refusal(empty_amount("RealAmt")), i};
        // PayAmt 1000 with fee 15 balances RealAmt 1010 with adjustment 5, both sides being 1015.
        // The adjustment, unlike the fee, may be negative.
        if (pay + leading_value(r.fee_cell) != leading_value(r.adjustment_cell) + real)
            return {app::Ending::refusal(kUnbalanced), i};
    }
    return {};
}

PostResult write_off_abnormal(db::Connection& c, const QList<PostRow>& rows) {
    // Passing false lets an empty list end as a success instead of asking for a ticked row.
    return posting(c, rows, false, [&](Changed& changed) {
        const QString sql =
            QStringLiteral("update KIV8_Payment set PayStas = 1, Unequal = 0, FailFac = '', Unusual = '', RealAmt = ?, Fee = ?");
        for (const PostRow& r : rows) {
            qint64 real = 0;
            if (!whole(r.real_amt, &real)) return db::failed(empty_amount("RealAmt"));
            // The adjustment is folded into RealAmt: 1010 received and 5 adjusted are stored as
            // 1015, which equals PayAmt plus the fee once the check has passed. The where still
            // compares RealAmt with the listed 1010, because SQL tests the row before changing it.
            const db::Outcome out = update_listed(
                c, Page::Abnormal, sql, {real + leading_value(r.adjustment_cell), leading_value(r.fee_cell)}, r, changed);
            if (!out) return out;
        }
        return db::Outcome{};
    });
}

// ---- receipt page ----------------------------------------------------------------

}  // namespace kiv::p4100
