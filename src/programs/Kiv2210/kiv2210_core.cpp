/*
 * Finds students for one collection, a day and a group, and writes or deletes their payment rows.
 * Both searches build a SELECT from the same columns, conditions and order, and one reader turns
 * its rows into Listed records. To add, generate() opens a transaction and write() does the work
 * in it; a run that ends without `keep` is rolled back. Removal runs its deletes in one
 * transaction too. Both check the ticked students again inside the transaction, and a single
 * student who no longer fits stops the whole run.
 */
#include "kiv2210_core.h"
#include "db/guarded.h"

#include <QSet>

#include "collection/agency_row.h"
#include "collection/codes.h"
#include "collection/fees.h"
#include "collection/identity.h"
#include "collection/item_listing.h"
#include "text/grades.h"
#include "text/number.h"

namespace kiv::p2210 {

namespace {

// "?,?,?" for the ids, which go to the statement as parameters.
QString marks(qsizetype n) {
    // No ids give an empty string and so an empty IN (); generate() returns before write() when no
    // student is ticked.
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// Text that yields no number becomes 0, so an unreadable upper class limit tests ClsID <= 0
// instead of dropping the condition.
qint64 whole(const QString& text) { return text::leading_whole(text, 2147483647LL).value_or(0); }

// The conditions both searches share, on the student row `s`.
void add_conditions(const Conditions& c, QString* sql, QVariantList* params, const QString& way_column, bool deposit_by_giro) {
    // Each value is appended together with its question mark, so a caller must have bound the
    // marks already in `sql` before this call and bind later ones after it. `way_column` is
    // spliced into the text, so it must be a column name from the code, not user input.
    if (!c.grade.isEmpty()) {
        *sql += QStringLiteral(" AND s.Grade = ?");
        *params << text::grade_num(c.grade);
    }
    // The rows hold references to the strings of `c`, with no copies. Limits are inclusive and
    // independent: from "3" to "5" gives classes 3, 4 and 5, while "3" alone leaves the upper end
    // open.
    const struct {
        const QString& value;
        const char* test;
    } numbers[] = {{c.cls_from, " AND s.ClsID >= ?"},
                   {c.cls_to, " AND s.ClsID <= ?"},
                   {c.seat_from, " AND s.SeatNo >= ?"},
                   {c.seat_to, " AND s.SeatNo <= ?"}};
    for (const auto& n : numbers)
        if (!n.value.isEmpty()) {
            *sql += QLatin1String(n.test);
            *params << whole(n.value);
        }
    if (!c.name.isEmpty()) {
        *sql += QStringLiteral(" AND s.StdName = ?");
        *params << c.name;
    }
    // Student numbers are bound as typed, without whole().
    if (!c.std_no_from.isEmpty()) {
        *sql += QStringLiteral(" AND s.StdNo >= ?");
        *params << c.std_no_from;
    }
    if (!c.std_no_to.isEmpty()) {
        *sql += QStringLiteral(" AND s.StdNo <= ?");
        *params << c.std_no_to;
    }
    const bool transfer = c.deposit == QStringLiteral("轉帳");
    const bool counter = c.deposit == QStringLiteral("臨櫃");
    if (transfer || counter) {
        // The add search has no payment row joined, so it tests the student's own Giro, a null
        // counting as 0. The delete search tests the way stored on the payment.
        if (deposit_by_giro) {
            *sql += transfer ? QStringLiteral(" AND coalesce(s.Giro, 0) = 0") : QStringLiteral(" AND coalesce(s.Giro, 0) <> 0");
        } else {
            *sql += QStringLiteral(" AND %1 = ?").arg(way_column);
            *params << (transfer ? collection::pre_way::kTransfer : collection::pre_way::kCounter);
        }
    }
    // EXISTS instead of a join keeps a student with several matching status rows from being listed
    // more than once.
    if (c.status) {
        *sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM KIV14_StuStas t WHERE t.StdID = s.StdID AND t.StsID = ?)");
        *params << *c.status;
    }
}

// Reads columns by position, so every statement passed in must start from kListColumns. A failed
// read is returned as failed and not as an empty list, which would look like no match.
db::Read<QList<Listed>> listed(db::Connection& c, const QString& sql, const QVariantList& params) {
    QList<Listed> list;
    db::Outcome o;
    const QList<QVariantList> rows = db::select_rows(c, sql, params, o);
    if (!o) return db::Read<QList<Listed>>::failed(o);
    for (const QVariantList& r : rows) {
        Listed l;
        l.std_id = db::text(r[0]);
        l.grade = db::number(r[1]);
        l.grade_text = text::grade_text(int(l.grade));
        l.cls = db::number(r[2]);
        l.seat = db::number(r[3]);
        l.name = db::text(r[4]);
        l.std_no = db::text(r[5]);
        l.mark = r[6].isNull() ? QString() : r[6].toString();
        list << l;
    }
    return list;
}

// The order here is the order of r[0] to r[6] in listed(); change both together.
const QString kListColumns =
    QStringLiteral("SELECT s.StdID, s.Grade, s.ClsID, s.SeatNo, s.StdName, s.StdNo, s.Check_Box FROM KIV7_Student s");
const QString kListOrder = QStringLiteral(" ORDER BY s.Grade, s.ClsID, s.SeatNo, s.StdName");

QStringList names(const QList<Listed>& students) {
    QList<collection::NamedRow> rows;
    for (const Listed& l : students) rows << collection::NamedRow{l.grade, l.cls, l.seat, l.name};
    return collection::row_names(rows);
}

// A payment the delete tab lists: unpaid, due, unlocked.
const QString kRemovable = QStringLiteral(" AND coalesce(PayStas, 0) = 0 AND PreWay <> ? AND lock_data = ?");

}  // namespace

db::Read<QList<Listed>> search_to_add(const QDate& day, qint64 group, const Conditions& cond) {
    QString sql = kListColumns + QStringLiteral(" WHERE s.DelMark = 0");
    QVariantList params;
    add_conditions(cond, &sql, &params, QString(), true);
    // A locked row is never regenerated, so its student is not offered.
    sql += QStringLiteral(
        " AND NOT EXISTS (SELECT 1 FROM KIV8_Payment p WHERE p.StdID = s.StdID AND p.TranDay = ? AND p.GrpID = ? "
        "AND p.lock_data = ?)");
    // These marks stand after those of add_conditions() in the text, so their values are appended
    // after its values.
    params << day << group << collection::lock::kLocked;
    db::Connection c;
    if (!c.is_open()) return db::Read<QList<Listed>>::failed(db::open_failure(c));
    return listed(c, sql + kListOrder, params);
}

db::Read<QList<Listed>> search_to_remove(db::Connection& c, const QDate& day, qint64 group, const Conditions& cond) {
    QString sql = kListColumns + QStringLiteral(" JOIN KIV8_Payment p ON p.StdID = s.StdID WHERE p.TranDay = ? AND p.GrpID = ?") +
                  QString(kRemovable)
                      .replace(QStringLiteral(" PayStas"), QStringLiteral(" p.PayStas"))
                      .replace(QStringLiteral(" PreWay"), QStringLiteral(" p.PreWay"))
                      .replace(QStringLiteral(" lock_data"), QStringLiteral(" p.lock_data"));
    // Same order as the marks: the collection, then the two of kRemovable, then whatever
    // add_conditions() appends.
    QVariantList params{day, group, collection::pre_way::kNothingDue, collection::lock::kOpen};
    add_conditions(cond, &sql, &params, QStringLiteral("p.PreWay"), false);
    if (!c.is_open()) return db::Read<QList<Listed>>::failed(db::open_failure(c));
    return listed(c, sql + kListOrder, params);
}

db::Read<QList<Listed>> search_to_remove(const QDate& day, qint64 group, const Conditions& cond) {
    db::Connection c;
    return search_to_remove(c, day, group, cond);
}

namespace {

// The generation's reads and writes inside the caller's transaction, which keeps
// them only with `*keep` (any other return rolls them back).
AddResult write(db::Connection& c, const QDate& day, qint64 group, const QList<Listed>& students, const QStringList& ticked,
                bool all_counter, bool replace, bool* keep) {
    AddResult r;
    const QString in = marks(ticked.size());
    // Shared by the four statements below whose marks run day, group, ids. The recheck has its
    // lock mark first and needs its own list.
    QVariantList keyed{day, group};
    for (const QString& id : ticked) keyed << id;

    // Listed as live and unlocked here: a student deleted or locked since then is not written.
    QVariantList still_keys{collection::lock::kLocked, day, group};
    for (const QString& id : ticked) still_keys << id;
    const QList<QVariantList> still = db::select_rows(
        c,
        QStringLiteral("SELECT s.StdID FROM KIV7_Student s WHERE s.DelMark = 0 AND NOT EXISTS (SELECT 1 FROM KIV8_Payment p "
                       "WHERE p.StdID = s.StdID AND p.lock_data = ? AND p.TranDay = ? AND p.GrpID = ?) AND s.StdID IN (%1)")
            .arg(in),
        still_keys, r.outcome);
    if (!r.outcome) return r;
    QSet<QString> as_listed;
    for (const QVariantList& v : still) as_listed.insert(db::text(v[0]));
    QList<Listed> changed;
    // Of three ticked students with one locked meanwhile, that one is named and the other two are
    // not written either.
    for (const Listed& l : students)
        if (!as_listed.contains(l.std_id)) changed << l;
    if (!changed.isEmpty()) {
        r.ending = app::Ending::changed_since_listed(names(changed));
        return r;
    }

    const QList<QVariantList> existing = db::select_rows(
        c, QStringLiteral("SELECT StdID FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND StdID IN (%1)").arg(in), keyed,
        r.outcome);
    if (!r.outcome) return r;
    if (!existing.isEmpty()) {
        // Returns with no box so that the question can be asked after the transaction has ended;
        // the answer comes back as a new call with `replace`, which repeats all the checks above.
        if (!replace) {
            r.existing = true;
            r.ending = app::Ending::refusal(QString(), app::Ending::Box::None);
            return r;
        }
        // One written-off row refuses the whole set, before anything is deleted. A null PayStas
        // counts as unpaid.
        const QList<QVariantList> paid = db::select_rows(
            c,
            QStringLiteral("SELECT s.Grade, s.ClsID, s.SeatNo FROM KIV8_Payment p JOIN KIV7_Student s ON s.StdID = p.StdID "
                           "WHERE p.TranDay = ? AND p.GrpID = ? AND p.StdID IN (%1) AND coalesce(p.PayStas, 0) <> 0 "
                           "ORDER BY p.StdID")
                .arg(in),
            keyed, r.outcome);
        if (!r.outcome) return r;
        if (!paid.isEmpty()) {
            QString refused;
            // One student per line, for example 3年2班15號.
            for (const QVariantList& p : paid)
                refused += QStringLiteral("%1年%2班%3號\r").arg(db::number(p[0])).arg(db::number(p[1])).arg(db::number(p[2]));
            refused += QStringLiteral("這 些 學 生 已 銷 帳 , 不 能 產 生 資 料");
            r.ending = app::Ending::refusal(refused);
            return r;
        }
    }

    if (!existing.isEmpty()) {
        r.outcome = db::exec(
            c,
            QStringLiteral(
                "DELETE FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND StdID IN (%1) AND coalesce(PayStas, 0) = 0")
                .arg(in),
            keyed);
        // The item delete has no PayStas test of its own; it relies on the refusal above, which
        // leaves no written-off student among the ids.
        if (r.outcome)
            r.outcome = db::exec(
                c, QStringLiteral("DELETE FROM KIV9_PayItem WHERE TranDay = ? AND GrpID = ? AND StdID IN (%1)").arg(in), keyed);
        if (!r.outcome) return r;
    }

    // The collection's own schedule; a new collection takes the school's.
    auto fees = collection::read_agency_fee_table(c, day, group);
    // `fees` has two layers: the read may fail, and a successful read may find no schedule. Only
    // the second case falls back to the school's table.
    const bool from_agency = fees && fees->has_value();
    if (fees && !from_agency) fees = collection::read_school_fee_table(c);
    if (!fees) {
        r.outcome = fees.outcome();
        return r;
    }
    // No schedule in either place. `keep` is still false, so the rows deleted above come back with
    // the rollback.
    if (!*fees) {
        r.ending = app::Ending::refusal(QString(), app::Ending::Box::None);
        return r;
    }
    const collection::FeeTableRead& read = **fees;
    const QString error = collection::fee_table_error(read);
    if (!error.isEmpty()) {
        r.outcome = db::failed(error);
        return r;
    }

    collection::IdentityTable identities;
    r.outcome = identities.load(c);
    if (!r.outcome) return r;
    collection::PassInput pass;
    pass.day = day;
    pass.group = group;
    pass.students = ticked;
    pass.all_counter = all_counter;
    const collection::PassResult written = collection::write_payments(c, pass, read.table, identities);
    if (!written.outcome) {
        r.outcome = written.outcome;
        return r;
    }
    r.totals = written.totals;
    // A collection with its own schedule skips this block, so it ends with the summary even if the
    // pass found no rows.
    if (!from_agency) {
        if (!written.rows_found) {
            // The replaced rows stay deleted; no agency row for nothing.
            *keep = true;
            r.ending = app::Ending::refusal(kNothingToGenerate);
            return r;
        }
        // Comes last, so a new collection gets its agency row only after payments were written; a
        // failure here undoes those too.
        r.outcome = collection::insert_agency_row(c, day, group, read.table);
        if (!r.outcome) return r;
    }
    *keep = true;
    r.ending = app::Ending::done(collection::summary_text(r.totals));
    return r;
}

AddResult generate(db::Connection& c, const QDate& day, qint64 group, const QList<Listed>& students, bool all_counter,
                   bool replace) {
    AddResult r;
    if (students.isEmpty()) {
        r.ending = app::Ending::silent();
        return r;
    }
    QStringList ticked;
    for (const Listed& l : students) ticked << l.std_id;
    if (!c.is_open()) {
        r.outcome = db::open_failure(c);
        return r;
    }
    // Every read and write in one transaction: the students are as listed
    // throughout, and no question waits in it.
    bool ran = false, keep = false;
    // The lambda ends in one of three ways: a failed statement returns its outcome, `keep`
    // commits, and a refusal or question asks for a rollback without being an error.
    const db::Outcome o = db::in_transaction(c, [&] {
        ran = true;
        r = write(c, day, group, students, ticked, all_counter, replace, &keep);
        if (!r.outcome) return r.outcome;
        return keep ? db::Outcome{} : db::roll_back();
    });
    // After a rollback without `keep`, `r` already holds the refusal or the failure, and `o` must
    // not overwrite it.
    if (!o && (keep || !ran)) r.outcome = o;  // the commit failed, or the transaction never began
    return r;
}

}  // namespace

AddResult add_students(const QDate& day, qint64 group, const QList<Listed>& ticked, bool all_counter, bool replace) {
    db::Connection c;
    // When the commit fails, the ending already says done, so the outcome is looked at afterwards
    // and replaces it.
    AddResult r = generate(c, day, group, ticked, all_counter, replace);
    // Any failed statement rolled the work back: the engine's reason, in a plain box.
    if (!r.outcome) r.ending = app::Ending::told(r.outcome);
    return r;
}

// A failed read stays distinct from "not written off". remove_students() does not make this check
// itself.
db::Check written_off(db::Connection& c, const QDate& day, qint64 group) {
    if (!c.is_open()) return db::Check::failed(db::open_failure(c));
    db::Outcome o;
    const QVariant v = db::scalar(
        c, QStringLiteral("SELECT count(*) FROM KIV10_Agency WHERE coalesce(PayStas, 0) <> 0 AND TranDay = ? AND GrpID = ?"),
        {day, group}, o);
    if (!o) return db::Check::failed(o);
    return db::number(v) != 0;
}

app::Ending remove_students(db::Connection& c, const QDate& day, qint64 group, const QList<Listed>& ticked) {
    if (ticked.isEmpty()) return app::Ending::silent();
    if (!c.is_open()) return app::Ending::told(db::open_failure(c));
    QList<Listed> changed;
    const db::Outcome o = db::in_transaction(c, [&]() -> db::Outcome {
        // The loop goes on past a changed student to collect all the names for one message; the
        // deletes made meanwhile are rolled back.
        for (const Listed& l : ticked) {
            const QVariantList key{day, group, l.std_id};
            // Only a payment still as it was listed goes, and its items with it.
            db::Outcome r =
                db::exec(c, QStringLiteral("DELETE FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND StdID = ?") + kRemovable,
                         key + QVariantList{collection::pre_way::kNothingDue, collection::lock::kOpen});
            if (!r) return r;
            // No row matched: the payment was paid, locked, no longer due or removed since the
            // listing.
            if (r.rows_affected == 0) {
                changed << l;
                continue;
            }
            r = db::exec(c, QStringLiteral("DELETE FROM KIV9_PayItem WHERE TranDay = ? AND GrpID = ? AND StdID = ?"), key);
            if (!r) return r;
        }
        if (!changed.isEmpty()) return db::roll_back();
        // Runs after the loop and in the same transaction, so it sees the payments as the deletes
        // left them.
        return collection::drop_agency_without_payments(c, day, group);
    });
    // Tested before `o`, so the deliberate rollback is told as a list of names and not as a
    // database error.
    if (!changed.isEmpty()) return app::Ending::changed_since_listed(names(changed));
    if (!o) return app::Ending::told(o);
    return app::Ending::silent();
}

}  // namespace kiv::p2210
