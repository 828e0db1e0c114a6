#include "kiv2320_core.h"
#include "app/sql_messages.h"

#include "app/clock.h"
#include "app/value_faults.h"
#include "collection/agency_row.h"
#include "collection/codes.h"
#include "collection/fees.h"
#include "collection/item_listing.h"
#include "text/grades.h"
#include "text/number.h"

#include <QDateTime>

namespace kiv::p2320 {

namespace {

qint64 whole(const QString& text) { return text::leading_whole(text, 2147483647LL).value_or(0); }

// An amount cell left empty, and a payment row gone since the listing.
const QString kNull = app::value_fault_text(app::ValueFault::Empty, app::ValueSource::Grid, QStringLiteral("ItemAmt"));
const QString kNoPayment =
    app::value_fault_text(app::ValueFault::NoRecord, app::ValueSource::Collection, QStringLiteral("KIV8_Payment"));

}  // namespace

QString seat_text(qint64 grade, qint64 cls, qint64 seat) { return QStringLiteral("%1年%2班%3號").arg(grade).arg(cls).arg(seat); }

QString groups_sql(bool with_day) {
    return QStringLiteral(
               "select distinct a.GrpID, g.GrpName from KIV10_Agency a join KIV6_Group g on g.GrpID = a.GrpID "
               "where coalesce(a.PayStas, 0) <> 0%1 order by 1")
        .arg(with_day ? QStringLiteral(" and a.TranDay = ?") : QString());
}

namespace {

// The seat's students lead the joins (CROSS JOIN keeps that order): the
// collection's item rows would be read whole otherwise.
QString list_sql() {
    return QStringLiteral("SELECT DISTINCT ") +
           collection::listing_columns(QStringLiteral("A.Str_Grade"), QStringLiteral("D.ItemName")) + QStringLiteral(", ") +
           db::select_list(kStateTable) +
           QStringLiteral(
               " FROM KIV7_Student A "
               "CROSS JOIN KIV8_Payment B ON B.StdID = A.StdID "
               "CROSS JOIN KIV9_PayItem C ON C.StdID = B.StdID AND C.TranDay = B.TranDay AND C.GrpID = B.GrpID "
               "LEFT JOIN KIV4_Item D ON D.ItemID = C.ItemID LEFT JOIN KIV6_Group E ON E.GrpID = C.GrpID "
               "WHERE B.TranDay = ? AND B.GrpID = ? "
               "AND (coalesce(B.PayStas, 0) = 0 OR coalesce(B.FailFac, '') <> '')");
}

db::Read<QList<QVariantList>> query(db::Connection& c, const Search& s) {
    QString sql = list_sql();
    QVariantList params{s.day, s.group};
    auto add = [&](const QString& condition, const QVariant& value) {
        sql += condition;
        params << value;
    };
    if (!s.way.isEmpty()) add(QStringLiteral(" AND B.PreWay = ?"), s.way);
    if (!s.grade.isEmpty()) {
        add(QStringLiteral(" AND A.Grade = ?"), text::grade_num(s.grade));
        if (!s.cls.isEmpty()) add(QStringLiteral(" AND A.ClsID = ?"), whole(s.cls));
    }
    if (!s.seat.isEmpty()) add(QStringLiteral(" AND A.SeatNo = ?"), whole(s.seat));
    if (!s.name.trimmed().isEmpty()) add(QStringLiteral(" AND A.StdName = ?"), s.name.trimmed());
    if (!s.std_no.isEmpty()) add(QStringLiteral(" AND A.StdNo >= ?"), s.std_no);
    // Deleted students' rows first; the student id keeps the rows of one payment together.
    sql += QStringLiteral(" ORDER BY C.GrpID, A.Grade, A.ClsID, A.SeatNo, A.DelMark DESC, C.StdID, C.ItemID");
    db::Outcome o;
    QList<QVariantList> rows = db::select_rows(c, sql, params, o);
    if (!o) return db::Read<QList<QVariantList>>::failed(o);
    return rows;
}

// The payment of (student, day, group) in the state listed: " AND ..." with its values.
const QString kStillListed = QStringLiteral(" AND (coalesce(PayStas, 0) <> 0) = ? AND coalesce(FailFac, '') = ?");
// No code binds as an empty text, which the coalesce compares with; a null would match nothing.
QVariantList listed_values(const ListedState& l) {
    return {l.paid ? 1 : 0, l.fail_fac.isEmpty() ? QStringLiteral("") : l.fail_fac};
}
// A save rewrites the amount too: the payment's total as listed as well.
const QString kStillAsListed = kStillListed + QStringLiteral(" AND coalesce(PayAmt, 0) = ?");
QVariantList as_listed_values(const ListedState& l) { return listed_values(l) << l.total; }

}  // namespace

// The failure code as stored, so that the save compares it with the row as it is.
ListedState listed_state(const QVariantList& r) {
    return {db::number(r[kPayStas]) != 0, r[kFailFac].isNull() ? QString() : r[kFailFac].toString(), db::number(r[kPayAmt])};
}

SaveRow save_row(const QVariantList& v) {
    return {db::text(v[kStdID]),   db::text(v[kPreWay]),   db::number(v[kGrpID]),   db::number(v[kGrade]),
            db::number(v[kClsID]), db::number(v[kSeatNo]), db::number(v[kItemAmt]), db::text(v[kStdName]),
            listed_state(v),       db::number(v[kItemID]), db::number(v[kItemAmt])};
}

db::Read<QList<QVariantList>> list_rows(const Search& s) {
    db::Connection c;
    if (!c.is_open()) return db::Read<QList<QVariantList>>::failed(db::open_failure(c));
    return query(c, s);
}

db::Read<QList<QVariantList>> search(const Search& s) {
    db::Connection c;
    if (!c.is_open()) return db::Read<QList<QVariantList>>::failed(db::open_failure(c));
    db::Read<QList<QVariantList>> rows = QList<QVariantList>{};
    const db::Outcome o = db::in_transaction(c, [&] {
        db::Outcome r =
            db::exec(c,
                     QStringLiteral("UPDATE KIV7_Student SET Str_Grade = CASE Grade WHEN 13 THEN '幼小' WHEN 14 THEN '幼中' "
                                    "WHEN 15 THEN '幼大' ELSE cast(Grade as text) END "
                                    "WHERE Grade = ? AND ClsID = ? AND coalesce(DelMark, 0) = 0"),
                     {text::grade_num(s.grade), whole(s.cls)});
        if (!r) return r;
        rows = query(c, s);
        return rows.outcome();
    });
    if (!o) return db::Read<QList<QVariantList>>::failed(o);
    return rows;
}

namespace {

// The payment row as the save reads it before rewriting it.
struct Before {
    bool found = false;
    qint64 fee = 0;
    std::optional<qint64> real_amt;  // in hundredths
    QString pay_way;
    bool paid = false;
};

// Not found: the payment is gone or no longer as it was listed.
db::Read<Before> read_payment(db::Connection& c, const SaveRow& p, const QDate& day, qint64 group) {
    Before b;
    const auto rows = db::read_maps(
        c,
        QStringLiteral("SELECT Fee, RealAmt, PayWay, PayStas FROM KIV8_Payment WHERE StdID = ? AND TranDay = ? AND GrpID = ?") +
            kStillAsListed,
        QVariantList{p.std_id, day, group} + as_listed_values(p.listed));
    if (!rows) return db::Read<Before>::failed(rows);
    if (rows->isEmpty()) return b;
    const QVariantMap& r = rows->first();
    b.found = true;
    b.fee = db::number(r.value(QStringLiteral("Fee")));
    const QVariant real = r.value(QStringLiteral("RealAmt"));
    if (!real.isNull()) b.real_amt = db::amount_cents(real).value_or(0);
    b.pay_way = db::text(r.value(QStringLiteral("PayWay")));
    b.paid = db::number(r.value(QStringLiteral("PayStas"))) != 0;
    return b;
}

// Whether a written-off payment now matches what was received; unset when its
// way never becomes paid here.
std::optional<bool> matches(const Before& b, const collection::DueFees& d) {
    namespace way = collection::pay_way;
    const qint64 real = *b.real_amt;
    if (b.pay_way == way::kTransfer || b.pay_way == way::kCounter) return real == 100 * (b.fee + d.amount);
    if (b.pay_way == way::kAtm) return real == 100 * d.amount;
    // A net ATM payment is received with its Net fee on top.
    if (b.pay_way == way::kNetAtm) return real == 100 * (d.amount + d.fees.net_fee);
    return std::nullopt;
}

// What a rewrite did beside its statement's outcome.
struct Rewrite {
    bool left = false;  // a way this save never changes
    bool paid = false;  // made paid: it now matches what was received
};

// Rewrites the payment as it was read in the save's transaction (rows_affected 1), or
// leaves a way this save never changes (0 rows, ok).
db::Outcome rewrite_payment(db::Connection& c, const SaveRow& p, const QDate& day, qint64 group, const Before& b,
                            const collection::DueFees& d, Rewrite* done) {
    QStringList set{QStringLiteral("PayAmt = ?")};
    QVariantList values{d.amount};
    bool paid = false;
    if (!b.real_amt) {
        if (!b.paid) {
            set << QStringLiteral("Fee = ?");
            values << d.fees.fee;
        }
    } else {
        const std::optional<bool> m = matches(b, d);
        if (!m) {
            done->left = true;  // cash, store and other ways are left as they were
            return {};
        }
        paid = *m;
    }
    done->paid = paid;
    if (paid) set << QStringLiteral("PayStas = 1");
    set << QStringLiteral("PreWay = ?");
    values << d.fees.pre_way;
    if (paid) {
        set << QStringLiteral("Unusual = ''") << QStringLiteral("Unequal = 0");
        // A transfer's received amount is cleared; the counter keeps what it took.
        if (b.pay_way == collection::pay_way::kTransfer) set << QStringLiteral("RealAmt = NULL");
    }
    set << QStringLiteral("NetFee = ?") << QStringLiteral("NetATMfee = ?") << QStringLiteral("CanUseCVS = ?")
        << QStringLiteral("CVSItem = ?") << QStringLiteral("CVSFee = ?");
    values << d.fees.net_fee << d.fees.net_atm_fee << d.fees.store.can_use << d.fees.store.item << d.fees.store.fee;
    values << p.std_id << day << group << as_listed_values(p.listed);
    return db::exec(c,
                    QStringLiteral("UPDATE KIV8_Payment SET %1 WHERE StdID = ? AND TranDay = ? AND GrpID = ?")
                            .arg(set.join(QStringLiteral(", "))) +
                        kStillAsListed,
                    values);
}

// The walk of one save: students finished one by one on the save's connection.
class Walk : public collection::WalkNotes {
public:
    Walk(db::Connection& c, const QDate& day, const QString& user, const QDateTime& stamp)
        : c_(c), day_(day), user_(user), stamp_(stamp) {}

    // Starts a student; false when its group has no fee snapshot (silent) or it failed.
    bool start(const SaveRow& r) {
        if (!schedule_ || r.group != group_) {
            const auto read = collection::read_fee_schedule(c_, day_, r.group);
            if (!read) return fail(app::outcome_words(read.outcome()));
            const collection::FeeSchedule& s = *read;
            if (!s.found) return false;
            if (!s.error.isEmpty()) return fail(s.error);
            schedule_ = s.table;
            group_ = r.group;
        }
        current_ = r;
        amount_ = 0;
        return add(r);
    }
    bool add(const SaveRow& r) {
        if (!r.amount) return fail(kNull);
        amount_ += *r.amount;
        return true;
    }
    bool same(const SaveRow& r) const { return r.std_id == current_.std_id && r.group == current_.group; }

    bool finish() {
        if (amount_ < 1)
            return fail(seat_text(current_.grade, current_.cls, current_.seat) + QStringLiteral("\r") + kNotPositive);
        if (amount_ > 2147483647LL)
            return fail(app::value_fault_text(app::ValueFault::Overflow, app::ValueSource::Run, QStringLiteral("Total")));
        const collection::DueFees d = collection::compute_due_fees(amount_, current_.pre_way, *schedule_);
        const QVariantList key{current_.std_id, day_, group_};
        db::Outcome o = db::exec(c_,
                                 QStringLiteral("INSERT INTO KIV18_Payitem_log (stdid, TranDay, Grpid, updtime, itemid, itemamt) "
                                                "SELECT StdID, TranDay, GrpID, ?, ItemID, ItemAmt FROM KIV9_PayItem "
                                                "WHERE StdID = ? AND TranDay = ? AND GrpID = ? ORDER BY ItemID"),
                                 QVariantList{stamp_} + key);
        if (!o) return fail(app::outcome_words(o));
        o = db::exec(
            c_,
            QStringLiteral("INSERT INTO KIV17_PayMent_log (stdid, TranDay, Grpid, PayAmt, Fee, Payway, User_id, updtime) "
                           "SELECT StdID, TranDay, GrpID, PayAmt, Fee, PayWay, ?, ? FROM KIV8_Payment "
                           "WHERE StdID = ? AND TranDay = ? AND GrpID = ?"),
            QVariantList{user_, stamp_} + key);
        if (!o) return fail(app::outcome_words(o));
        const auto read = read_payment(c_, current_, day_, group_);
        if (!read) return fail(app::outcome_words(read.outcome()));
        const Before& b = *read;
        if (!b.found) {
            // Gone, or written by another program since it was listed: named, the walk goes on.
            changed({current_.grade, current_.cls, current_.seat, current_.name});
            return true;
        }
        Rewrite done;
        o = rewrite_payment(c_, current_, day_, group_, b, d, &done);
        if (!o) return fail(app::outcome_words(o));
        if (done.left) return true;
        if (o.rows_affected != 1)
            changed({current_.grade, current_.cls, current_.seat, current_.name});
        else
            now_.insert(current_.std_id, {b.paid || done.paid, current_.listed.fail_fac, d.amount});
        return true;
    }
    const QHash<QString, ListedState>& now() const { return now_; }

private:
    db::Connection& c_;
    QDate day_;
    QString user_;
    QDateTime stamp_;
    std::optional<collection::FeeTable> schedule_;
    qint64 group_ = 0;
    SaveRow current_;
    qint64 amount_ = 0;
    QHash<QString, ListedState> now_;
};

}  // namespace

// A save that did not go through: its message, no box for an empty one.
SaveResult refused(const QString& message) {
    return {app::Ending::refusal(message, message.isEmpty() ? app::Ending::Box::None : app::Ending::Box::Plain)};
}

namespace {

// The rows as the shared check of listed values reads them.
QList<collection::SaveRow> as_listed(const QList<SaveRow>& rows) {
    QList<collection::SaveRow> out;
    for (const SaveRow& r : rows) {
        collection::SaveRow l;
        l.std_id = r.std_id;
        l.group = r.group;
        l.grade = r.grade;
        l.cls = r.cls;
        l.seat = r.seat;
        l.item = r.item;
        l.name = r.name;
        l.listed_amount = r.listed_amount;
        l.listed_total = r.listed.total;
        out << l;
    }
    return out;
}

}  // namespace

SaveResult save(const QDate& day, const QList<SaveRow>& rows, const QString& user_id, const WriteItems& write_items) {
    QDateTime stamp = app::now();
    stamp.setTime(QTime(stamp.time().hour(), stamp.time().minute(), stamp.time().second()));
    db::Connection c;
    if (!c.is_open()) return refused(app::outcome_words(db::open_failure(c)));
    if (rows.isEmpty()) return refused(kNoPayment);  // a grid emptied by deletes has no student to save
    Walk walk(c, day, user_id, stamp);
    std::optional<SaveResult> stop;  // how the save ended before it could commit
    const db::Outcome o = db::in_transaction(c, [&] {
        const auto stopped = [&](const SaveResult& r) {
            stop = r;
            return db::roll_back();
        };
        const auto failed = [&] { return stopped(refused(walk.stopped().text)); };
        // Every item of a listed payment as listed, beside the state the walk's statements carry.
        const db::Read<QList<collection::NamedRow>> values = collection::changed_values(c, day, as_listed(rows), true);
        if (!values) return values.outcome();
        for (const collection::NamedRow& r : *values) walk.changed(r);
        if (!walk.start(rows.first())) return failed();
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const SaveRow& row = rows.at(i);
            if (walk.same(row)) {
                if (!walk.add(row)) return failed();
                continue;
            }
            if (!walk.finish() || !walk.start(row)) return failed();
        }
        if (!walk.finish()) return failed();
        return collection::write_unless_changed(c, walk.changed_rows(), write_items,
                                                [&](const app::Ending& e) { return stopped({e}); });
    });
    if (stop) return *stop;
    if (!o) return refused(app::outcome_words(o));
    SaveResult r;
    r.saved = walk.now();
    return r;
}

app::Ending payment_gone() { return app::Ending::refusal(kNoPayment); }

app::Ending delete_payment(const QDate& day, qint64 group, const QString& std_id, const QString& name,
                           const ListedState& listed) {
    db::Connection c;
    if (!c.is_open()) return app::Ending::told(db::open_failure(c));
    bool changed = false;
    const db::Outcome o = db::in_transaction(c, [&] {
        const QVariantList key{day, group, std_id};
        db::Outcome r =
            db::exec(c, QStringLiteral("DELETE FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND StdID = ?") + kStillListed,
                     key + listed_values(listed));
        if (!r) return r;
        if (r.rows_affected != 1) {
            changed = true;
            return db::roll_back();
        }
        r = db::exec(c, QStringLiteral("DELETE FROM KIV9_PayItem WHERE TranDay = ? AND GrpID = ? AND StdID = ?"), key);
        if (!r) return r;
        return collection::drop_agency_without_payments(c, day, group);
    });
    if (changed) return app::Ending::changed_since_listed({name});
    if (!o) return app::Ending::told(o);
    return app::Ending::silent();
}

}  // namespace kiv::p2320
