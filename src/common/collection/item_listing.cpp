/*
 * Builds and runs the item search, and saves edited item amounts together with their payments' new
 * totals. A Listing keeps its rows plus the same query without the item filter; save_listing
 * compares the grid with it and goes through save_one or save_all into run. There, one transaction
 * reads the rows, checks the listed values against the stored ones, walks the payments through the
 * PaymentRule and writes the items last, if nothing had changed. The walk sums neighbouring rows,
 * so the rows of one payment must stay together.
 */
#include "collection/item_listing.h"

#include "app/sql_messages.h"
#include "text/grades.h"
#include "text/number.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <utility>
#include <vector>

namespace kiv::collection {

QString listing_columns(const QString& grade_shown, const QString& item_name) {
    return db::select_list(kListingTable).arg(grade_shown, item_name);
}

// The day's payments lead, by their date index; students and items are found by key.
QString listing_select(const QString& grade_shown, const QString& extra_join) {
    // The text already holds one placeholder, the day, so the day must be the first parameter and
    // further conditions are appended behind it. extra_join has to be a whole join clause with its
    // leading space. The left joins keep items whose item or group row no longer exists.
    return QStringLiteral(
               "SELECT DISTINCT %1 FROM KIV8_Payment B "
               "CROSS JOIN KIV7_Student A ON A.StdID = B.StdID "
               "CROSS JOIN KIV9_PayItem C ON C.StdID = B.StdID AND C.TranDay = B.TranDay AND C.GrpID = B.GrpID%2 "
               "LEFT JOIN KIV4_Item D ON D.ItemID = C.ItemID LEFT JOIN KIV6_Group E ON E.GrpID = C.GrpID "
               "WHERE B.TranDay = ? AND B.PreWay IN ('1', '2')")
        .arg(listing_columns(grade_shown), extra_join);
}

// The alias is passed with its dot, as "B.", and the result starts with " AND", ready to be
// appended to a WHERE clause. A null PayStas counts as not written off.
QString listed_state(ListedState state, const QString& alias) {
    if (state == ListedState::WrittenOff) return QStringLiteral(" AND coalesce(%1PayStas, 0) <> 0").arg(alias);
    return QStringLiteral(
               " AND %1lock_data = '0' AND coalesce(%1PayStas, 0) = 0 AND coalesce(%1FailFac, '') = '' "
               "AND coalesce(%1Unusual, '') = ''")
        .arg(alias);
}

namespace {

// Text that yields no number becomes 0, so a filled search field still filters, by 0, instead of
// being dropped.
qint64 whole(const QString& text) { return text::leading_whole(text, 2147483647LL).value_or(0); }

// Str_Grade of the live students of the grade (and class) searched, rewritten from Grade.
db::Outcome refresh_grades(db::Connection& c, const ItemSearch& s, const ItemSearchKind& kind) {
    QString sql = QStringLiteral(
        "UPDATE KIV7_Student SET Str_Grade = CASE Grade WHEN 13 THEN '幼小' WHEN 14 THEN '幼中' WHEN 15 THEN '幼大' "
        "ELSE cast(Grade as text) END WHERE DelMark = 0");
    QVariantList params;
    // The class narrows the update only within a grade; without a grade every live student is
    // rewritten.
    if (!s.grade.isEmpty()) {
        sql += QStringLiteral(" AND Grade = ?");
        params << (kind.grade_by_text ? qint64(text::grade_num(s.grade)) : whole(s.grade));
        if (!s.cls_from.isEmpty()) {
            sql += QStringLiteral(" AND ClsID = ?");
            params << whole(s.cls_from);
        }
    }
    return db::exec(c, sql, params);
}

}  // namespace

db::Read<Listing> search_listing(const ItemSearch& s, const ItemSearchKind& kind) {
    db::Connection c;
    if (!c.is_open()) return db::Read<Listing>::failed(db::open_failure(c));
    return search_listing(c, s, kind);
}

db::Read<Listing> search_listing(db::Connection& c, const ItemSearch& s, const ItemSearchKind& kind) {
    Listing listing;
    QString sql = listing_select(kind.shown_grade_text ? QStringLiteral("A.Str_Grade") : QStringLiteral("A.Grade"),
                                 s.status ? QStringLiteral(" JOIN KIV14_StuStas F ON F.StdID = A.StdID") : QString()) +
                  listed_state(kind.state, QStringLiteral("B."));
    QVariantList params{s.day};
    // Placeholders are bound by position, so each condition and its value are appended in the same
    // step. Adding one without the other would shift all later values.
    auto add = [&](const QString& condition, const QVariant& value) {
        sql += condition;
        params << value;
    };
    if (s.status) add(QStringLiteral(" AND F.StsID = ?"), *s.status);
    if (s.group) add(QStringLiteral(" AND B.GrpID = ?"), *s.group);
    if (!s.sex.isEmpty()) add(QStringLiteral(" AND A.StdSex = ?"), s.sex);
    if (!s.way.isEmpty()) add(QStringLiteral(" AND B.PreWay = ?"), s.way);
    // Class limits take effect only when a grade is given; without one they are ignored.
    if (!s.grade.isEmpty()) {
        add(QStringLiteral(" AND A.Grade = ?"), kind.grade_by_text ? qint64(text::grade_num(s.grade)) : whole(s.grade));
        if (kind.class_range) {
            if (!s.cls_from.isEmpty()) add(QStringLiteral(" AND A.ClsID >= ?"), whole(s.cls_from));
            if (!s.cls_to.isEmpty()) add(QStringLiteral(" AND A.ClsID <= ?"), whole(s.cls_to));
        } else if (!s.cls_from.isEmpty()) {
            add(QStringLiteral(" AND A.ClsID = ?"), whole(s.cls_from));
        }
    }
    if (!s.seat_from.isEmpty()) add(QStringLiteral(" AND A.SeatNo >= ?"), whole(s.seat_from));
    if (!s.seat_to.isEmpty()) add(QStringLiteral(" AND A.SeatNo <= ?"), whole(s.seat_to));
    if (!s.name.trimmed().isEmpty()) add(QStringLiteral(" AND A.StdName = ?"), s.name.trimmed());
    if (!s.std_no_from.isEmpty()) add(QStringLiteral(" AND A.StdNo >= ?"), s.std_no_from);
    if (!s.std_no_to.isEmpty()) add(QStringLiteral(" AND A.StdNo <= ?"), s.std_no_to);
    // Copied before the item condition is added. save_one needs every item of the found payments
    // to recompute a total, which a query limited to one item could not give.
    listing.all_items_sql = sql + kListingOrder;
    listing.all_items_params = params;
    if (s.item) add(QStringLiteral(" AND C.ItemID = ?"), *s.item);

    // The grade texts are rewritten and then read in one transaction, so the rows show the fresh
    // texts, and a failed read takes the rewrite back with it.
    const db::Outcome o = db::in_transaction(c, [&] {
        db::Outcome r = kind.shown_grade_text ? refresh_grades(c, s, kind) : db::Outcome{};
        if (r) listing.rows = db::select_rows(c, sql + kListingOrder, params, r);
        return r;
    });
    if (!o) return db::Read<Listing>::failed(o);
    return listing;
}

// The constant condition lets each optional part begin with " and". Parameters follow the order of
// the text: the day, then the group, each only if asked for.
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

// Binds the day, the group and, when with_item is set, the item, in that order.
QString listing_items_sql(bool with_item) {
    return QStringLiteral(
               "select distinct C.ItemID, %1 from KIV9_PayItem C left join KIV4_Item D on D.ItemID = C.ItemID "
               "where C.TranDay = ? and C.GrpID = ?%2 order by 1")
        .arg(kItemNameSql, with_item ? QStringLiteral(" and C.ItemID = ?") : QString());
}

// The empty text, returned when neither label matches, leaves the way unfiltered if it is given to
// search_listing as its way.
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
    r.name = db::text(v[kStdName]);
    // The row's own cells stand in as the listed values at first; save_listing overwrites them
    // with what the listing showed, because a grid cell may have been edited.
    r.listed_amount = r.amount;
    r.listed_total = db::number(v[kPayAmt]);
    return r;
}

QStringList row_names(const QList<NamedRow>& rows) {
    QStringList names;
    // The name is substituted last, so a percent sign in it cannot be taken for a placeholder. A
    // student with payments in two groups gives the same text twice and is named once.
    for (const NamedRow& r : rows) names << QStringLiteral("%1-%2-%3 %4").arg(r.grade).arg(r.cls).arg(r.seat).arg(r.name);
    names.removeDuplicates();
    return names;
}

// The day is not part of the key, so keys may be compared only within one day's payments.
QString payment_key(const QString& std_id, qint64 group) { return std_id + u'|' + QString::number(group); }

namespace {

QString key_of(const SaveRow& r) { return payment_key(r.std_id, r.group); }

}  // namespace

namespace {

// A payment as it stands: its total and its items' amounts (ItemID, ItemAmt),
// a few to a payment, so looked through rather than hashed.
struct Stored {
    bool found = false;
    qint64 total = 0;
    std::vector<std::pair<qint64, qint64>> items;
    // Returns a pointer into items, or nullptr when the payment has no such item, which keeps a
    // missing item apart from an amount of 0.
    const qint64* amount_of(qint64 item) const {
        for (const auto& [id, amount] : items)
            if (id == item) return &amount;
        return nullptr;
    }
};

// keep and stored_payments read these columns by position, so their order must not change. The
// left join lets a payment without item rows still come back.
constexpr auto kStoredSql =
    "SELECT B.StdID, B.GrpID, B.PayAmt, C.ItemID, C.ItemAmt FROM KIV8_Payment B "
    "LEFT JOIN KIV9_PayItem C ON C.StdID = B.StdID AND C.TranDay = B.TranDay AND C.GrpID = B.GrpID "
    "WHERE B.TranDay = ?";
// Past this many payments the day's payments are read in one statement rather than one by one.
constexpr qsizetype kOneReadFrom = 64;

void keep(Stored& s, const db::RowView& v) {
    s.found = true;
    s.total = v.number(2);
    // A null ItemID comes from the left join: the payment exists but has no items, so it is found
    // with an empty list.
    if (!v.null(3)) s.items.emplace_back(v.number(3), v.number(4));
}

// The stored state of the listed payments (keyed as key_of), in one read of the
// day's payments for a large listing, else one read a payment. Every listed
// payment has its entry before the read, so the entries stay where they are.
db::Read<QHash<QString, Stored>> stored_payments(db::Connection& c, const QDate& day, const QList<const SaveRow*>& firsts) {
    QHash<QString, Stored> stored;
    stored.reserve(firsts.size());
    // A payment that the read does not meet keeps this entry with found false, which
    // changed_values reports as changed.
    for (const SaveRow* r : firsts) stored.insert(key_of(*r), {});
    if (firsts.size() >= kOneReadFrom) {
        // A payment's item rows come together: its key is made once, not for every item.
        QByteArray last_id;
        qint64 last_group = -1;
        Stored* current = nullptr;
        db::RowView::Digits digits;
        const db::Outcome o = db::each_row(c, QLatin1String(kStoredSql), {day}, [&](const db::RowView& v) {
            const std::optional<QByteArrayView> id = v.utf8(0, digits);
            const qint64 group = v.number(1);
            // A new lookup is needed when the student or the group differs from the row before. A
            // row whose id cannot be viewed as bytes is looked up each time.
            if (!id || group != last_group || *id != QByteArrayView(last_id)) {
                const auto it = stored.find(payment_key(id ? QString::fromUtf8(*id) : v.text(0), group));
                // Payments of the day that were not listed have no entry; current is then null and
                // their rows are passed over.
                current = it == stored.end() ? nullptr : &*it;
                // id is only a view, so its bytes are copied for the comparison with the next row.
                last_id = id ? id->toByteArray() : QByteArray();
                last_group = id ? group : -1;
            }
            if (current) keep(*current, v);
        });
        if (!o) return db::Read<QHash<QString, Stored>>::failed(o);
        return stored;
    }
    static const QString one = QLatin1String(kStoredSql) + QStringLiteral(" AND B.StdID = ? AND B.GrpID = ?");
    for (const SaveRow* r : firsts) {
        Stored& s = stored[key_of(*r)];
        const db::Outcome o = db::each_row(c, one, {day, r->std_id, r->group}, [&](const db::RowView& v) { keep(s, v); });
        if (!o) return db::Read<QHash<QString, Stored>>::failed(o);
    }
    return stored;
}

}  // namespace

db::Read<QList<NamedRow>> changed_values(db::Connection& c, const QDate& day, const QList<SaveRow>& listed, bool every_item) {
    // The listed rows of each payment, in the listing's order; a payment's rows
    // usually follow each other, so its key is looked up once for them.
    QList<QList<const SaveRow*>> payments;
    // Maps a payment's key to its place in payments, so rows of one payment that are apart in the
    // listing still end up together.
    QHash<QString, qsizetype> at;
    const SaveRow* previous = nullptr;
    qsizetype index = -1;
    for (const SaveRow& r : listed) {
        if (!previous || r.std_id != previous->std_id || r.group != previous->group) {
            const QString key = key_of(r);
            auto it = at.constFind(key);
            if (it == at.cend()) {
                it = at.insert(key, payments.size());
                payments.append(QList<const SaveRow*>{});
            }
            index = *it;
        }
        previous = &r;
        payments[index] << &r;
    }
    QList<const SaveRow*> firsts;
    firsts.reserve(payments.size());
    // No list here is empty: each gets its first row in the same turn of the loop that creates it.
    for (const QList<const SaveRow*>& rows : payments) firsts << rows.first();
    const db::Read<QHash<QString, Stored>> read = stored_payments(c, day, firsts);
    if (!read) return db::Read<QList<NamedRow>>::failed(read);
    const QHash<QString, Stored>& stored = *read;
    QList<NamedRow> changed;
    for (const QList<const SaveRow*>& rows : payments) {
        const SaveRow& first = *rows.first();
        const Stored& payment = *stored.constFind(key_of(first));  // every listed payment has its entry
        // With every_item the number of items must agree too: two listed items whose amounts still
        // match count as changed once a third is stored. Without it, the total and the listed
        // items alone are compared, since other items were never shown.
        bool same = payment.found && payment.total == first.listed_total &&
                    (!every_item || qsizetype(payment.items.size()) == rows.size());
        for (const SaveRow* r : rows) {
            if (!same) break;
            const qint64* amount = payment.amount_of(r->item);
            same = amount && *amount == r->listed_amount;
        }
        // A payment is named once, by its first listed row, however many of its items differ.
        if (!same) changed << NamedRow{first.grade, first.cls, first.seat, first.name};
    }
    return changed;
}

PaymentRule::Finished PaymentRule::updated(const db::Outcome& o) {
    if (!o) return refused(app::outcome_words(o));
    // The update is meant to hit exactly one row. With 0 rows affected, the payment is no longer
    // in the state the update asked for, which counts as changed and not as an error.
    return {o.rows_affected == 1 ? Finish::Written : Finish::Changed, {}};
}

namespace {

// The walk of one save: payments finished one by one on the save's connection.
class Walk : public WalkNotes {
public:
    // The rule is held by reference and keeps what load gave it, so it must outlive the walk.
    Walk(db::Connection& c, const QDate& day, PaymentRule& rule) : c_(c), day_(day), rule_(rule) {}

    // Starts a payment; false when its group has no fee schedule (silent) or it failed.
    bool start(const SaveRow& r, qint64 amount) {
        // The rule is loaded again only when the group differs from the last one loaded, so
        // neighbouring payments of a group share one load. The loaded_ flag covers the first
        // payment, whose group may equal the initial 0.
        if (!loaded_ || r.group != group_) {
            const app::Ending e = rule_.load(c_, day_, r.group);
            if (e.failed) return fail(e);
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
        const PaymentRule::Finished f = rule_.finish(c_, day_, current_, amount_);
        switch (f.state) {
            // Only written payments enter totals_, under the key save_listing later uses to
            // refresh its rows.
            case PaymentRule::Finish::Written: totals_.insert(key_of(current_), amount_); return true;
            // Returning true keeps the walk going, so that one refusal can name all changed
            // payments. The save is still refused at the end.
            case PaymentRule::Finish::Changed: changed(current_); return true;
            case PaymentRule::Finish::Failed: break;
        }
        return fail(f.ending);
    }
    // A payment that is not as it was listed: named, the walk goes on to find the others.
    using WalkNotes::changed;
    void changed(const SaveRow& r) { WalkNotes::changed({r.grade, r.cls, r.seat, r.name}); }
    const QHash<QString, qint64>& totals() const { return totals_; }

private:
    db::Connection& c_;
    QDate day_;
    PaymentRule& rule_;
    bool loaded_ = false;
    qint64 group_ = 0;
    SaveRow current_;
    qint64 amount_ = 0;
    QHash<QString, qint64> totals_;
};

// The rows are read inside the save's transaction; rows listed that the read no
// longer finds go to `gone`.
using ReadRows = std::function<db::Outcome(db::Connection&, QList<SaveRow>*, QList<SaveRow>* gone)>;

// A save that did not go through: its message, no box for an empty one.
SaveResult refused(const QString& message) {
    return {app::Ending::refusal(message, message.isEmpty() ? app::Ending::Box::None : app::Ending::Box::Plain)};
}

// What the listing showed of the rows it saves; `every_item`: every item of each payment.
struct Listed {
    const QList<SaveRow>& rows;
    bool every_item;
};

SaveResult run(db::Connection& c, const QDate& day, const Listed& listed, const ReadRows& read, const WriteItems& write_items,
               PaymentRule& rule) {
    if (!c.is_open()) return refused(app::outcome_words(db::open_failure(c)));
    Walk walk(c, day, rule);
    // Kept apart from the transaction's outcome: a deliberate roll back carries its own message,
    // which has to win over whatever the outcome says.
    std::optional<SaveResult> stop;  // how the save ended before it could commit
    const db::Outcome o = db::in_transaction(c, [&] {
        const auto stopped = [&](const SaveResult& r) {
            stop = r;
            return db::roll_back();
        };
        QList<SaveRow> rows, gone;
        db::Outcome got = read(c, &rows, &gone);
        if (!got) return got;
        for (const SaveRow& r : gone) walk.changed(r);
        // Nothing to save and nothing missing ends without a message box, because the refusal text
        // is empty.
        if (rows.isEmpty() && gone.isEmpty()) return stopped(refused(QString()));
        // Must come before the walk: finishing a payment stores its new total, after which an
        // edited payment would no longer match its listed one.
        const db::Read<QList<NamedRow>> values = changed_values(c, day, listed.rows, listed.every_item);
        if (!values) return values.outcome();
        for (const NamedRow& r : *values) walk.changed(r);
        if (!rows.isEmpty()) {
            // Starts at 0 because the loop visits this first row again and adds its amount. Rows A
            // 300, A 200, B 500 bring A to 500; B then finishes A and starts with its own 500,
            // which is not added a second time.
            if (!walk.start(rows.first(), 0)) return stopped({walk.stopped()});
            for (const SaveRow& row : rows) {
                if (walk.same(row)) {
                    walk.add(row.amount);
                    continue;
                }
                if (!walk.finish() || !walk.start(row, row.amount)) return stopped({walk.stopped()});
            }
            // The last payment has no following row to trigger its finish, so it is closed here.
            if (!walk.finish()) return stopped({walk.stopped()});
        }
        // If any payment was noted as changed, the refusal rolls back the payments the walk has
        // already updated as well.
        return write_unless_changed(c, walk.changed_rows(), write_items, [&](const app::Ending& e) { return stopped({e}); });
    });
    if (stop) return *stop;
    if (!o) return refused(app::outcome_words(o));
    SaveResult r;
    // Totals are handed out only once the transaction has gone through.
    r.totals = walk.totals();
    return r;
}

}  // namespace

db::Outcome write_unless_changed(db::Connection& c, const QList<NamedRow>& changed, const WriteItems& write_items,
                                 const std::function<db::Outcome(const app::Ending&)>& refuse) {
    // How a refusal ends is left to the caller's function, which in run also rolls back. An empty
    // write_items means there are no items to write, and the second check refuses when the item
    // write itself meets changed rows.
    if (!changed.isEmpty()) return refuse(app::Ending::changed_since_listed(row_names(changed)));
    const db::Guarded items = write_items ? write_items(c) : db::Guarded::unchanged();
    if (items.refused()) return refuse(app::Ending::changed_since_listed(items.changed));
    return items.outcome;
}

// The listing is taken to hold every item of its payments, so its rows are saved as they are and
// their number is checked against the stored items.
SaveResult save_all(db::Connection& c, const QDate& day, const QList<SaveRow>& listing, const WriteItems& write_items,
                    PaymentRule& rule) {
    return run(
        c, day, {listing, true},
        [&](db::Connection&, QList<SaveRow>* rows, QList<SaveRow>*) {
            *rows = listing;
            return db::Outcome{};
        },
        write_items, rule);
}

// Saves a listing limited to one item. Each payment's items are read again and the grid's amounts
// put over them, so the total covers items not shown: stored items of 300 and 200, with the second
// edited to 250, give 550.
SaveResult save_one(db::Connection& c, const QDate& day, const QList<SaveRow>& listing, const QString& all_items_sql,
                    const QVariantList& all_items_params, const WriteItems& write_items, PaymentRule& rule) {
    if (all_items_sql.isEmpty() || listing.isEmpty()) return refused(QString());
    // The listed item of each payment as the grid holds it.
    QHash<QString, qint64> listed;
    // Unlike key_of, this key includes the item, because one payment has several rows in the full
    // read.
    auto key = [](const SaveRow& r) { return QStringLiteral("%1|%2|%3").arg(r.std_id).arg(r.group).arg(r.item); };
    for (const SaveRow& r : listing) listed.insert(key(r), r.amount);
    return run(
        c, day, {listing, false},
        [&](db::Connection& c, QList<SaveRow>* rows, QList<SaveRow>* gone) {
            db::Outcome o;
            const QList<QVariantList> full = db::select_rows(c, all_items_sql, all_items_params, o);
            QSet<QString> found;
            for (const QVariantList& v : full) {
                SaveRow r = save_row(v);
                const auto it = listed.constFind(key(r));
                // Items that were not listed keep their stored amount.
                if (it != listed.cend()) r.amount = *it;
                found.insert(key_of(r));
                *rows << r;
            }
            // A listed payment the search no longer finds has been written meanwhile.
            QSet<QString> named;
            for (const SaveRow& r : listing)
                if (!found.contains(key_of(r)) && !named.contains(key_of(r))) {
                    named.insert(key_of(r));
                    *gone << r;
                }
            // After a failed read, gone names every listed payment, but run returns on this
            // outcome before using it.
            return o;
        },
        write_items, rule);
}

SaveResult save_listing(db::Connection& c, const QDate& day, const QList<QVariantList>& grid_rows, bool one_item,
                        Listing& listing, const WriteItems& write_items, PaymentRule& rule) {
    // What the listing showed, by the item row's key: the grid's cells hold the changed amounts.
    QHash<qint64, qsizetype> at;
    // Maps each item row's key to its position in listing.rows, used both to find the listed
    // values and to refresh them after the save.
    for (qsizetype i = 0; i < listing.rows.size(); ++i) at.insert(db::number(listing.rows[i][kRowKey]), i);
    QList<SaveRow> rows;
    for (const QVariantList& r : grid_rows) {
        SaveRow s = save_row(r);
        const auto it = at.constFind(db::number(r[kRowKey]));
        if (it != at.cend()) {
            const QVariantList& shown = listing.rows.at(*it);
            s.listed_amount = db::number(shown[kItemAmt]);
            s.listed_total = db::number(shown[kPayAmt]);
        }
        rows << s;
    }
    SaveResult r = one_item ? save_one(c, day, rows, listing.all_items_sql, listing.all_items_params, write_items, rule)
                            : save_all(c, day, rows, write_items, rule);
    // A save that did not go through leaves the listing as it was, so the next attempt is compared
    // with the same values.
    if (!r.ok()) return r;
    // Brings the listing up to what is now stored; otherwise a second save would find its own
    // earlier changes and refuse them. rows has one entry for each grid row in the same order, so
    // one index serves both.
    for (qsizetype i = 0; i < grid_rows.size(); ++i) {
        const auto it = at.constFind(db::number(grid_rows[i][kRowKey]));
        if (it == at.cend()) continue;
        QVariantList& shown = listing.rows[*it];
        shown[kItemAmt] = rows[i].amount;
        shown[kPayAmt] = r.totals.value(key_of(rows[i]), rows[i].listed_total);
    }
    return r;
}

}  // namespace kiv::collection
