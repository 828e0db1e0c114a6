/*
 * Reads identity codes and students from the database, builds the grid of students against
 * identities, writes edited links back, and works out and prints a register of fee changes. A grid
 * goes from build_page to listed_page, whose snapshot later comes back to save_page or
 * delete_links; both compare it with the stored links in the same transaction as their writes, and
 * stop when they differ. For the register, load_register calls select_cls_item for the change of
 * each class, item and identity, gives each student's item to one identity, and hands the result
 * to write_register. Database failures travel up as outcomes or endings, and partly read grids and
 * change rows are dropped.
 */
#include "kiv1800_core.h"
#include "app/gone.h"
#include "collection/identity_links.h"
#include "db/guarded.h"
#include "db/read.h"
#include "db/text_cache.h"

#include "text/big5.h"
#include "text/grades.h"
#include "text/roc_date.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include <QHash>
#include <QSet>
#include <functional>
#include <tuple>
#include <vector>

namespace kiv::p1800 {

namespace {

// Students go into statements as bound parameters, a bounded number at a time.
constexpr int kChunk = 400;

// Gives "?,?,?" for 3 and an empty string for 0, so the caller must bind exactly n values at that
// place in the statement.
QString placeholders(int n) {
    QStringList marks;
    marks.reserve(n);
    for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Runs `statement` (with "%1" for the student placeholders) for each chunk of students.
db::Outcome for_student_chunks(db::Connection& c, const QStringList& students, const QString& statement,
                               const QVariantList& tail) {
    // With 900 students the statement runs three times, for 400, 400 and 100 of them. The first
    // failure stops the loop but leaves the earlier chunks done, so a caller that needs all or
    // nothing must hold a transaction around it. No students means no statement and a plain
    // success.
    for (qsizetype from = 0; from < students.size(); from += kChunk) {
        const QStringList part = students.mid(from, kChunk);
        QVariantList params;
        for (const QString& s : part) params << s;
        // The tail is bound after the students in each chunk, so its placeholders must stand
        // behind the "%1" in the statement.
        params << tail;
        const db::Outcome o = db::exec(c, statement.arg(placeholders(int(part.size()))), params);
        if (!o) return o;
    }
    return {};
}

// Takes the ASCII digits at the front of a combo or edit text: "03 A" gives 3. Text that starts
// with anything else, a minus sign included, gives 0, as does a number too large for 64 bits.
qint64 leading_number(const QString& text) {
    const QString t = text.trimmed();
    qsizetype j = 0;
    while (j < t.size() && t.at(j).isDigit() && t.at(j).unicode() < 128) ++j;
    return t.left(j).toLongLong();
}

}  // namespace

// Lists the identities in the order they were stored, whereas read_identity_page goes by code, so
// the two orders can differ.
db::Read<QList<Identity>> all_identities(db::Connection& c) {
    if (!c.is_open()) return db::Read<QList<Identity>>::failed(db::open_failure(c));
    db::Outcome out;
    QList<Identity> list;
    for (const QVariantList& r :
         db::select_rows(c, QStringLiteral("select StsID, StsName from KIV3_Status order by rowid"), {}, out))
        list.append({db::number(r[0]), db::text(r[1])});
    if (!out) return db::Read<QList<Identity>>::failed(out);
    return list;
}

// Pages are addressed by the code they start at, not by a row offset, so the start stays usable
// when codes before it are added or removed. A first_id that no longer exists simply begins at the
// next higher code.
IdentityPage read_identity_page(db::Connection& c, qint64 first_id) {
    IdentityPage page;
    if (!c.is_open()) {
        page.outcome = db::open_failure(c);
        return page;
    }
    // One row more than the page can show is asked for; its presence alone tells that a further
    // page exists, without a count query.
    const auto rows =
        db::select_rows(c, QStringLiteral("select StsID, StsName from KIV3_Status where StsID >= ? order by StsID limit ?"),
                        {first_id, kPageColumns + 1}, page.outcome);
    if (!page.outcome) return page;
    for (const QVariantList& r : rows) {
        if (page.identities.size() == kPageColumns) {
            page.has_next = true;
            // The surplus row is not shown here: its code is what the caller passes as first_id to
            // read the following page.
            page.next_first = db::number(r[0]);
            break;
        }
        page.identities.append({db::number(r[0]), db::text(r[1])});
    }
    return page;
}

// The class counts only together with a grade, since class numbers repeat from grade to grade.
// Without a usable grade the class text is ignored, and a class text without a leading number of
// at least 1 leaves the whole grade selected.
StudentFilter student_filter(const QString& grade_text, const QString& class_text) {
    StudentFilter f;
    const int grade = text::grade_num(grade_text.trimmed());
    if (grade > 0) {
        f.grade = grade;
        const qint64 cls = leading_number(class_text);
        if (cls >= 1) f.cls = int(cls);
    }
    return f;
}

// Returns the same students twice: `rows` with typed values and a mark per page identity, for the
// later save, and `shown` as ready cell values for the grid. An empty page_ids still gives the
// students, with no mark columns.
PageBuild build_page(db::Connection& c, const StudentFilter& filter, const QList<qint64>& page_ids) {
    PageBuild b;
    if (!c.is_open()) {
        b.outcome = db::open_failure(c);
        return b;
    }
    // The left join keeps students who have no identity at all; they need a row too, or nobody
    // could tick their first one.
    QString sql = QStringLiteral(
        "select s.StdID, s.SeatNo, s.StdName, s.Grade, s.ClsID, l.StsID from KIV7_Student s "
        "left join KIV14_StuStas l on l.StdID = s.StdID where s.DelMark = 0 and s.Grade >= ?");
    QVariantList params{filter.grade > 0 ? filter.grade : 0};
    if (filter.grade > 0) {
        sql += QStringLiteral(" and s.Grade = ?");
        params << filter.grade;
        if (filter.cls >= 1) {
            sql += QStringLiteral(" and s.ClsID = ?");
            params << filter.cls;
        }
    }
    sql += QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, s.StdID, l.StsID");
    // Maps an identity code to its column on this page. A link to a code on another page finds no
    // entry and leaves no mark, but its student still gets a row.
    QHash<qint64, int> column_of;
    for (int i = 0; i < page_ids.size(); ++i) column_of.insert(page_ids[i], i);
    {
        // A student with two identities comes on two rows; names repeat from student to student.
        db::TextCache names;
        db::Rows q(c, sql, params);
        // The read is ordered by student before identity, so all links of one student arrive
        // together and comparing with the last row is enough to group them.
        while (q.next()) {
            const db::RowView& r = q.view();
            const QString id = r.text(0);
            // A new row whenever the student changes (not the seat: two classes may share one).
            if (b.rows.isEmpty() || b.rows.last().std_id != id) {
                GridRow g;
                g.std_id = id;
                g.seat = r.number(1);
                g.name = names.text(r, 2);
                g.grade = int(r.number(3));
                g.cls = r.number(4);
                // One mark for each page identity, all off; the column index looked up below is
                // therefore within range.
                g.marks = QList<bool>(page_ids.size(), false);
                b.rows.append(std::move(g));
            }
            // Null here is the left join's answer for a student without links, not a code to look
            // up.
            if (!r.value(5).isNull()) {
                const auto it = column_of.constFind(r.number(5));
                if (it != column_of.constEnd()) b.rows.last().marks[*it] = true;
            }
        }
        b.outcome = q.outcome();
    }
    // The read can fail after some rows have come; those are thrown away so that a partial class
    // is not taken for the whole one.
    if (!b.outcome) {
        b.rows.clear();
        return b;
    }

    // The grid's rows as the page shows them, in grade, class and seat order; students of
    // one seat keep the read's order.
    QList<const GridRow*> order;
    // Holds pointers into b.rows, so b.rows must not be appended to or reordered until the shown
    // rows are built.
    order.reserve(b.rows.size());
    for (const GridRow& g : b.rows) order << &g;
    std::stable_sort(order.begin(), order.end(), [](const GridRow* x, const GridRow* y) {
        return std::tie(x->grade, x->cls, x->seat) < std::tie(y->grade, y->cls, y->seat);
    });
    const QVariant marked(QStringLiteral("V"));
    const QVariant unmarked(QMetaType::fromType<QString>());  // Null, as a read gives it
    // A null text becomes a null cell, while an empty but stored text stays an empty string.
    const auto stored_text = [&unmarked](const QString& t) { return t.isNull() ? unmarked : QVariant(t); };
    int grade = 0;
    QString grade_text;
    b.shown.reserve(order.size());
    for (const GridRow* g : order) {
        // The grade's text is worked out once per run of equal grades. The test for the first row
        // matters: `grade` starts at 0, so a first student of grade 0 would otherwise keep an
        // empty text.
        if (g == order.first() || g->grade != grade) grade = g->grade, grade_text = text::grade_text(grade);
        // Five fixed cells come first: id, grade, class, seat and name. The marks follow from the
        // sixth on, in the order of page_ids.
        QVariantList row{stored_text(g->std_id), stored_text(grade_text), QVariant(g->cls), QVariant(g->seat),
                         stored_text(g->name)};
        for (int i = 0; i < page_ids.size() && i < kPageColumns; ++i)
            row << (i < g->marks.size() && g->marks[i] ? marked : unmarked);
        b.shown << std::move(row);
    }
    return b;
}

// Takes the snapshot a later save or delete is checked against: the students, their links to this
// page, and the names used in messages. Links to identities outside page_ids are not in it.
ListedPage listed_page(const PageBuild& built, const QList<qint64>& page_ids, const QList<Identity>& shown) {
    ListedPage l;
    for (const Identity& i : shown) l.identity_names.insert(i.id, i.name);
    for (const GridRow& r : built.rows) {
        l.students << r.std_id;
        // The label a message shows for the student, in the form grade-class-seat name; for class
        // 3 and seat 12 it ends in "-3-12" and the name.
        l.labels.insert(r.std_id,
                        QStringLiteral("%1-%2-%3 %4").arg(text::grade_text(r.grade)).arg(r.cls).arg(r.seat).arg(r.name));
        for (int i = 0; i < r.marks.size() && i < page_ids.size(); ++i)
            if (r.marks[i]) l.links.append({r.std_id, page_ids[i]});
    }
    return l;
}

namespace {

// The listed students whose links to the page are no longer those listed, by id in the
// listing's order: the page's links read in one pass and set against the listing's, student by student.
db::Read<QStringList> changed_students(db::Connection& c, const ListedPage& listed, const QList<qint64>& page_ids) {
    // Without page identities there are no links to compare, and the "in" list below would be
    // empty.
    if (page_ids.isEmpty()) return QStringList{};
    // Ids compare as the column does, case aside.
    QHash<QString, qsizetype> slot;
    // Gives each student a position in the two vectors below. Ids that differ in case alone share
    // one position, and the vectors can be sized only after this loop.
    slot.reserve(listed.students.size());
    for (const QString& s : listed.students) {
        const QString key = s.toUpper();
        if (!slot.contains(key)) slot.insert(key, slot.size());
    }
    std::vector<std::vector<qint64>> then(size_t(slot.size())), now(size_t(slot.size()));
    // Links of students outside the listing have no position and are passed over, here and in the
    // read below.
    for (const Link& l : listed.links) {
        const auto it = slot.constFind(l.std_id.toUpper());
        if (it != slot.constEnd()) then[size_t(*it)].push_back(l.sts_id);
    }
    QVariantList ids;
    for (qint64 id : page_ids) ids << id;
    {
        // Reads the page's links of all students in one statement and picks the listed ones in
        // memory, so no student ids need binding or chunking.
        db::Rows q(
            c, QStringLiteral("select StdID, StsID from KIV14_StuStas where StsID in (%1)").arg(placeholders(int(ids.size()))),
            ids);
        while (q.next()) {
            const auto it = slot.constFind(q.view().text(0).toUpper());
            if (it != slot.constEnd()) now[size_t(*it)].push_back(q.view().number(1));
        }
        if (!q.outcome()) return db::Read<QStringList>::failed(q.outcome());
    }
    // Sorts and drops repeats so that neither order nor a doubled row counts as a change: 3,1 and
    // 1,3,3 both become 1,3.
    const auto as_set = [](std::vector<qint64>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    QStringList changed;
    for (const QString& s : listed.students) {
        const size_t i = size_t(slot.value(s.toUpper()));
        as_set(then[i]);
        as_set(now[i]);
        if (now[i] != then[i]) changed << s;
    }
    return changed;
}

// `work` in one transaction, while the listed links still stand. When they do not, the
// students changed (their ids) are named by `name_changed` where given, read before
// the rollback, so it can tell what is gone; else by their labels.
using NameChanged = std::function<db::Outcome(const QStringList& changed, QStringList& names)>;
// Compares and works within one transaction, so the links that were checked are the ones the work
// starts from. Ends silently when the work is done, names the students when the listing is out of
// date, and tells the database outcome otherwise.
app::Ending while_listed(db::Connection& c, const ListedPage& listed, const QList<qint64>& page_ids,
                         const std::function<db::Outcome()>& work, const NameChanged& name_changed) {
    if (!c.is_open()) return app::Ending::told(db::open_failure(c));
    QStringList changed;
    const db::Outcome o = db::in_transaction(c, [&]() -> db::Outcome {
        const auto found = changed_students(c, listed, page_ids);
        if (!found) return found.outcome();
        // `work` runs here, inside the transaction, and its outcome decides whether the
        // transaction stands.
        if (found->isEmpty()) return work();
        if (name_changed) {
            if (const db::Outcome named = name_changed(*found, changed); !named) return named;
        } else {
            for (const QString& s : *found) changed << listed.labels.value(s, s);
        }
        // Nothing has been written on this path; the roll back just ends the transaction, after
        // the names have been read within it.
        return db::roll_back();
    });
    // Looked at before `o`, because a stale listing also comes out through the roll back's outcome
    // and should be told by its names instead.
    if (!changed.isEmpty()) return app::Ending::changed_since_listed(changed);
    if (!o) return app::Ending::told(o);
    return app::Ending::silent();
}

}  // namespace

// Replaces the students' links to the page's identities by `links`: all of them are deleted, then
// the wanted ones are added. Links to other pages' identities stay. It opens no transaction and
// undoes nothing itself, so the caller has to roll back when it fails or when `gone` comes back
// filled.
db::Outcome write_page_links(db::Connection& c, const QStringList& students, const QList<qint64>& page_ids,
                             const QList<Link>& links, QList<Link>& gone) {
    if (!page_ids.isEmpty()) {
        QVariantList ids;
        for (qint64 id : page_ids) ids << id;
        // "%1" is left for for_student_chunks to fill with each chunk's placeholders; the identity
        // codes go along as the tail because their list stands second.
        const db::Outcome o = for_student_chunks(c, students,
                                                 QStringLiteral("delete from KIV14_StuStas where StdID in (%1) and StsID in (") +
                                                     placeholders(int(page_ids.size())) + QStringLiteral(")"),
                                                 ids);
        if (!o) return o;
    }
    collection::IdentityLinks add(c);
    for (const Link& l : links) {
        const db::Outcome o = add.add(l.std_id, l.sts_id);
        if (!o) return o;
        // An insert can succeed without writing a row. Such a link is collected rather than
        // treated as an error, so the caller can name all of them at once.
        if (o.rows_affected < 1) gone << l;
    }
    return {};
}

namespace {

// The students a refusal names, in the listing's order, each once with what of her
// links is gone beside her: those whose links changed since the listing (`changed`,
// by id), those of links not written (`refused`), and those whose ticks name a student
// or code gone (`ticks`). Read in the save's transaction, before it rolls back.
db::Outcome name_refused(db::Connection& c, const ListedPage& listed, const QStringList& changed, const QList<Link>& refused,
                         const QList<Link>& ticks, QStringList& names) {
    // Ids compare as the column does, case aside.
    QSet<QString> named;
    // Students whose links changed are named whatever the look-ups below find; the others join
    // this set as the links are read.
    for (const QString& s : changed) named.insert(s.toUpper());
    QHash<QString, QStringList> gone;
    // With `always` set the student is named even if no reason is found, as her link was not
    // written. Without it, a tick names her only when something it refers to is gone.
    const auto read_gone = [&](const Link& l, bool always) -> db::Outcome {
        const auto why = collection::link_gone(c, l.std_id, l.sts_id, listed.identity_names.value(l.sts_id));
        if (!why) return why.outcome();
        const QString key = l.std_id.toUpper();
        if (always || !why->isEmpty()) named.insert(key);
        collection::add_gone(gone[key], *why);
        return {};
    };
    for (const Link& l : refused)
        if (const db::Outcome o = read_gone(l, true); !o) return o;
    for (const Link& l : ticks)
        if (const db::Outcome o = read_gone(l, false); !o) return o;
    QSet<QString> told;
    // Names a student at most once, however many of her links are concerned. A student without a
    // label in the listing is shown by her id.
    const auto name = [&](const QString& s) {
        const QString key = s.toUpper();
        if (!named.contains(key) || told.contains(key)) return;
        told.insert(key);
        names << app::gone_beside(listed.labels.value(s, s), gone.value(key));
    };
    for (const QString& s : listed.students) name(s);
    // Refused links can belong to students not in the listing; they come after the listed ones.
    for (const Link& l : refused) name(l.std_id);
    return {};
}

}  // namespace

namespace {

// The listing cut to the students whose links `links` sets apart from those listed: the
// save writes only theirs, so another program's change to any other listed student stays.
ListedPage written_part(const ListedPage& listed, const QList<Link>& links) {
    // Ids compare as the column does, case aside.
    QHash<QString, QSet<qint64>> then, now;
    // Both maps hold sets of codes, so the order of the ticks and repeated links make no
    // difference to the comparison.
    for (const Link& l : listed.links) then[l.std_id.toUpper()].insert(l.sts_id);
    for (const Link& l : links) now[l.std_id.toUpper()].insert(l.sts_id);
    ListedPage part;
    part.labels = listed.labels;
    part.identity_names = listed.identity_names;
    QSet<QString> written;
    for (const QString& s : listed.students) {
        const QString key = s.toUpper();
        // A student missing from a map counts as having no links. Listed with 1 and 2 and ticked 1
        // and 2, she is left out; ticked 1 and 3, or nothing, she is written.
        if (then.value(key) != now.value(key)) written.insert(key), part.students << s;
    }
    for (const Link& l : listed.links)
        if (written.contains(l.std_id.toUpper())) part.links << l;
    return part;
}

}  // namespace

// Saves the ticks of one page, all or nothing. Students whose ticks equal their listed links are
// neither checked nor written; when that is everybody, the transaction runs without a write and
// the save ends silently.
app::Ending save_page(db::Connection& c, const ListedPage& whole, const QList<qint64>& page_ids, const QList<Link>& all_links) {
    const ListedPage listed = written_part(whole, all_links);
    QSet<QString> written;
    for (const QString& s : listed.students) written.insert(s.toUpper());
    // Ticks of unaltered students must go as well: their old links are not deleted by
    // write_page_links, so adding them again would meet rows that are already there.
    QList<Link> links;
    for (const Link& l : all_links)
        if (written.contains(l.std_id.toUpper())) links << l;
    QStringList names;
    const app::Ending e = while_listed(
        c, listed, page_ids,
        [&]() -> db::Outcome {
            QList<Link> refused;
            db::Outcome o = write_page_links(c, listed.students, page_ids, links, refused);
            // A plain failure is passed on with its own outcome; only links that were not written
            // lead to the naming below.
            if (!o || refused.isEmpty()) return o;
            if (o = name_refused(c, listed, {}, refused, {}, names); !o) return o;
            // The deletes and the inserts that did succeed are undone too, so one refused link
            // leaves the page's stored links as they were.
            return db::roll_back();
        },
        // Links changed since the listing refuse the save; a tick naming what is gone since is told with them.
        [&](const QStringList& changed, QStringList& named) { return name_refused(c, listed, changed, {}, links, named); });
    // `names` is filled only by the refusal inside the save's work. `e` then carries just the roll
    // back, so the names replace it; in the other cases `e` already says what happened.
    if (names.isEmpty()) return e;
    return app::Ending::changed_since_listed(names);
}

// Removes the links of the listed students to all identities, those of other pages included.
// page_ids limits the check against the listing, not the delete.
app::Ending delete_links(db::Connection& c, const ListedPage& listed, const QList<qint64>& page_ids) {
    return while_listed(c, listed, page_ids,
                        [&]() {
                            return for_student_chunks(c, listed.students,
                                                      QStringLiteral("delete from KIV14_StuStas where StdID in (%1)"), {});
                        },
                        {});
}

// The first rule that applies wins, so the order of the tests is the precedence: with a rate of 50
// and an amount off of 200 the result is Percentage, and the 200 has no effect.
RuleKind rule_kind(const QString& allsub, qint64 reviserate, qint64 subamt, qint64 addamt) {
    // Compared here, case included: the column's collation would take "v" as well.
    if (allsub.trimmed() == QLatin1String("V")) return RuleKind::Waived;
    if (reviserate > 0) return RuleKind::Percentage;
    if (subamt > 0) return RuleKind::AmountOff;
    if (addamt > 0) return RuleKind::Surcharge;
    return RuleKind::None;
}

// Gives the signed change to a fee: negative for a reduction, positive for a surcharge. A negative
// fee amount takes no change under any rule.
qint64 change_of(RuleKind kind, double value, qint64 amount) {
    if (amount < 0) return 0;
    switch (kind) {
        case RuleKind::Waived: return -amount;
        // A reduction cannot exceed the fee: 200 off a fee of 500 gives -200, 800 off the same fee
        // gives -500.
        case RuleKind::AmountOff: return amount >= value ? -value : -amount;
        case RuleKind::Percentage: {
            if (amount == 0) return 0;
            // `value` is the percentage still to pay, so n is the change in hundredths. At 90 on a
            // fee of 55, n is -550 and the result -6; plain integer division would cut it to -5.
            const qint64 n = (value - 100) * amount;
            // Rounded toward minus infinity.
            return n >= 0 ? n / 100 : -((-n + 99) / 100);
        }
        // A surcharge does not depend on the fee, so it also applies to a fee of 0.
        case RuleKind::Surcharge: return value;
        case RuleKind::None: break;
    }
    return 0;
}

}  // namespace kiv::p1800

// ---------------------------------------------------------------- register

namespace kiv::p1800 {

namespace {

// SQL text and its bound values, kept in step: each "?" added to `sql` has its value added to
// `params` at the same time. Whoever joins several conditions must join the values in the same
// order as the texts.
struct Condition {
    QString sql;
    QVariantList params;
};

// The class condition of the register tab on the columns of `alias`.
Condition class_condition(const RegisterCriteria& cr, const QString& alias) {
    // An empty criterion adds no limit. Every part starts with " and", so the text must follow an
    // existing condition, which is why callers write "1 = 1" or another test first.
    Condition c;
    if (!cr.grade.isEmpty()) {
        c.sql += QStringLiteral(" and %1.Grade = ?").arg(alias);
        c.params << int(text::grade_num(cr.grade));
    }
    if (!cr.cls_from.isEmpty()) {
        c.sql += QStringLiteral(" and %1.ClsID >= ?").arg(alias);
        c.params << leading_number(cr.cls_from);
    }
    if (!cr.cls_to.isEmpty()) {
        c.sql += QStringLiteral(" and %1.ClsID <= ?").arg(alias);
        c.params << leading_number(cr.cls_to);
    }
    return c;
}

// The student condition: live students of the class condition, seat range, name and number range.
Condition student_condition(const RegisterCriteria& cr) {
    Condition c = class_condition(cr, QStringLiteral("s"));
    // The live-student test goes in front to give the class parts something to follow; the text
    // starts with a space so that it can stand directly behind "where".
    c.sql = QStringLiteral(" s.DelMark = 0") + c.sql;
    if (!cr.seat_from.isEmpty()) {
        c.sql += QStringLiteral(" and s.SeatNo >= ?");
        c.params << leading_number(cr.seat_from);
    }
    if (!cr.seat_to.isEmpty()) {
        c.sql += QStringLiteral(" and s.SeatNo <= ?");
        c.params << leading_number(cr.seat_to);
    }
    if (!cr.name.isEmpty()) {
        // The name has to match as a whole; a part of a name finds nobody.
        c.sql += QStringLiteral(" and s.StdName = ?");
        c.params << cr.name;
    }
    // Student numbers compare as text, so A0100 lies between A001 and A050.
    if (!cr.no_from.isEmpty()) {
        c.sql += QStringLiteral(" and s.StdNo >= ? collate binary");
        c.params << cr.no_from;
    }
    if (!cr.no_to.isEmpty()) {
        c.sql += QStringLiteral(" and s.StdNo <= ? collate binary");
        c.params << cr.no_to;
    }
    return c;
}

// Adds the values to `params` as it returns the text, so it must be called just when its clause is
// the next one in the statement, after the values of all earlier clauses.
QString in_list(const QString& column, const QList<qint64>& ids, QVariantList& params) {
    for (qint64 id : ids) params << id;
    return QStringLiteral(" and %1 in (%2)").arg(column, placeholders(int(ids.size())));
}

// One fee rule applied to one class: the identity's rule for an item, with the item's amount in
// that class and the change that follows. Until an amount is found both amount and change stay 0,
// except for a surcharge.
struct RuleRow {
    qint64 grade = 0, cls = 0, item = 0, sts = 0;
    RuleKind kind = RuleKind::None;
    double value = 0;
    qint64 amount = 0;
    qint64 change = 0;
};

}  // namespace

namespace {

const QString kNothing = QStringLiteral("查無資料");

}  // namespace

// Works out the change for each class, item and identity of one payment group, and returns it with
// the group's items. An empty sts_ids means all identities. It rewrites the table
// Kiv1800_StsItem_tmp on the way.
ItemTable select_cls_item(db::Connection& c, const RegisterCriteria& cr, const QList<qint64>& sts_ids) {
    ItemTable t;
    auto failed = [&t](const db::Outcome& o) {
        t.ending = app::Ending::plain_failure(o);
        return t;
    };
    if (!c.is_open()) return failed(db::open_failure(c));
    db::Outcome o;
    const auto items = db::select_rows(c,
                                       QStringLiteral("select gi.ItemID, i.ItemName from KIV16_Group_Item gi join KIV4_Item i on "
                                                      "i.ItemID = gi.ItemID where gi.GrpID = ? order by gi.ItemID"),
                                       {cr.group}, o);
    if (!o) return failed(o);
    // Set ahead of the checks below, so that each early return reports "nothing found"; the last
    // lines replace it once the changes are ready.
    t.ending = app::Ending::refusal(kNothing);
    if (items.isEmpty()) return t;
    for (const auto& r : items) t.items.append({db::number(r[0]), db::text(r[1])});

    const Condition cc = class_condition(cr, QStringLiteral("c"));
    const qint64 classes =
        db::number(db::scalar(c, QStringLiteral("select count(*) from KIV11_Class c where 1 = 1") + cc.sql, cc.params, o));
    if (!o) return failed(o);
    if (classes == 0) return t;

    QVariantList params{cr.group};
    params << cc.params;
    // No condition ties the classes to the rules, and that is intended by the query's use: each
    // class is paired with each rule, so 3 classes and 4 rules give 12 rows to fill with amounts.
    QString sql = QStringLiteral(
                      "select gi.ItemID, c.Grade, c.ClsID, s.StsID, s.subamt, s.addamt, s.allsub, s.reviserate "
                      "from KIV11_Class c, KIV16_Group_Item gi join KIV5_StsItem s on s.ItemID = gi.ItemID where gi.GrpID = ?") +
                  cc.sql;
    if (!sts_ids.isEmpty()) sql += in_list(QStringLiteral("s.StsID"), sts_ids, params);
    sql += QStringLiteral(" order by c.Grade, c.ClsID, gi.ItemID, s.StsID");
    const auto rules = db::select_rows(c, sql, params, o);
    if (!o) return failed(o);
    if (rules.isEmpty()) return t;

    QList<RuleRow> rows;
    QHash<QPair<qint64, qint64>, QList<int>> by_grade_item;
    for (const auto& r : rules) {
        RuleRow x;
        x.item = db::number(r[0]);
        x.grade = db::number(r[1]);
        x.cls = db::number(r[2]);
        x.sts = db::number(r[3]);
        // Read as fractions and handed to rule_kind as 1 or 0, since it takes whole numbers: a
        // rate of 0.5 would otherwise be cut to 0 and the rule lost.
        const double sub = r[4].toDouble(), add = r[5].toDouble(), rate = r[7].toDouble();
        x.kind = rule_kind(r[6].toString(), rate > 0 ? 1 : 0, sub > 0 ? 1 : 0, add > 0 ? 1 : 0);
        x.value = x.kind == RuleKind::Percentage ? rate : x.kind == RuleKind::AmountOff ? sub : add;
        // Set at once because it needs no amount; a surcharge thus counts even when no amount is
        // stored for the item.
        if (x.kind == RuleKind::Surcharge) x.change = qint64(add);
        // Keeps positions, not pointers, because `rows` is still growing and may move its
        // elements.
        by_grade_item[{x.grade, x.item}].append(int(rows.size()));
        rows.append(x);
    }
    // Stores the amount and recomputes the change with it, so a second call for the same row fully
    // replaces the first.
    auto set_amount = [&rows](int i, qint64 amount) {
        rows[i].amount = amount;
        rows[i].change = change_of(rows[i].kind, rows[i].value, amount);
    };
    // Whole-grade amounts first; a class's own amount then replaces them for that class.
    {
        QVariantList p{cr.group};
        // ClsID 0 marks an amount for the whole grade, which goes to every class row of that grade
        // and item.
        QString q = QStringLiteral("select Grade, ItemID, ItemAmt from KIV13_ClsGrpItem where ClsID = 0 and GrpID = ?");
        if (!cr.grade.isEmpty()) {
            q += QStringLiteral(" and Grade = ?");
            p << int(text::grade_num(cr.grade));
        }
        const auto amounts = db::select_rows(c, q + QStringLiteral(" order by Grade, ClsID, ItemID"), p, o);
        if (!o) return failed(o);
        for (const auto& a : amounts)
            for (int i : by_grade_item.value({db::number(a[0]), db::number(a[1])})) set_amount(i, db::number(a[2]));
    }
    {
        // Has to run after the whole-grade pass. With 1000 for the grade and 800 for class 3,
        // class 3 ends with 800 and the other classes keep 1000.
        const Condition k = class_condition(cr, QStringLiteral("k"));
        QVariantList p{cr.group};
        p << k.params;
        const auto amounts = db::select_rows(
            c,
            QStringLiteral("select k.Grade, k.ClsID, k.ItemID, k.ItemAmt from KIV13_ClsGrpItem k where k.GrpID = ?") + k.sql +
                QStringLiteral(" order by k.Grade, k.ClsID, k.ItemID"),
            p, o);
        if (!o) return failed(o);
        for (const auto& a : amounts)
            for (int i : by_grade_item.value({db::number(a[0]), db::number(a[2])}))
                if (rows[i].cls == db::number(a[1])) set_amount(i, db::number(a[3]));
    }

    // Emptying, filling and reading back share one transaction, so the changes returned come from
    // this run and a failure restores the table's former rows.
    o = db::in_transaction(c, [&]() -> db::Outcome {
        db::Outcome w = db::exec(c, QStringLiteral("delete from Kiv1800_StsItem_tmp"));
        if (!w) return w;
        for (const RuleRow& x : rows) {
            if (x.amount < 0) continue;  // a negative amount gives the class no row for the item
            w = db::exec(c,
                         QStringLiteral("insert into Kiv1800_StsItem_tmp (Grade, ClsID, GrpID, ItemID, ItemName, ItemAmt, StsID) "
                                        "values (?,?,?,?,?,?,?)"),
                         {x.grade, x.cls, cr.group, x.item, QString(""), x.change, x.sts});
            if (!w) return w;
        }
        // Read back ordered by class, then identity, then item; the outcome goes into `w`, so a
        // failed read undoes the inserts too.
        t.changes = db::select_rows(c,
                                    QStringLiteral("select Grade, ClsID, StsID, ItemID, ItemAmt from Kiv1800_StsItem_tmp "
                                                   "order by Grade, ClsID, StsID, ItemID"),
                                    {}, w);
        return w;
    });
    if (!o) {
        t.changes.clear();
        return failed(o);
    }
    t.ending = app::Ending::silent();
    return t;
}

// Collects what the report prints: the identities as sections, the group's items as columns, and
// the students with the identity and change that each item takes. Any empty step on the way ends
// in the "nothing found" refusal.
RegisterData load_register(db::Connection& c, const RegisterCriteria& cr) {
    RegisterData d;
    db::Outcome o;
    auto failed = [&d](const db::Outcome& out) {
        d.ending = app::Ending::plain_failure(out);
        return d;
    };
    auto nothing = [&d] {
        d.ending = app::Ending::refusal(kNothing);
        return d;
    };
    if (!c.is_open()) return failed(db::open_failure(c));
    {
        // These become the report's sections in code order: all identities, or just the chosen
        // ones.
        QVariantList p;
        QString q = QStringLiteral("select distinct StsID, StsName from KIV3_Status where 1 = 1");
        if (!cr.all_identities) q += in_list(QStringLiteral("StsID"), cr.chosen, p);
        for (const auto& r : db::select_rows(c, q + QStringLiteral(" order by StsID"), p, o))
            d.identities.append({db::number(r[0]), db::text(r[1])});
        if (!o) return failed(o);
    }
    const Condition sc = student_condition(cr);
    // Stays empty when all identities are wanted, which the queries below take as no limit.
    QList<qint64> sts_ids;
    if (!cr.all_identities) {
        QVariantList p = sc.params;
        // Collects every identity held by students who have a chosen one, not the chosen ones
        // alone. If 3 is chosen and a student has 3 and 5, both are weighed below, and an item
        // that 5 reduces more counts as 0 under 3.
        QString q =
            QStringLiteral("select distinct l.StsID from KIV14_StuStas l join KIV7_Student s on s.StdID = l.StdID where") +
            sc.sql + QStringLiteral(" and l.StdID in (select StdID from KIV14_StuStas where 1 = 1");
        q += in_list(QStringLiteral("StsID"), cr.chosen, p) + QStringLiteral(") order by 1");
        for (const auto& r : db::select_rows(c, q, p, o)) sts_ids << db::number(r[0]);
        if (!o) return failed(o);
        if (sts_ids.isEmpty()) return nothing();
    }
    const ItemTable table = select_cls_item(c, cr, sts_ids);
    // A failure or refusal from the change table is passed on unchanged, before any student is
    // read.
    if (!table.ending) {
        d.ending = table.ending;
        return d;
    }
    d.items = table.items;

    QVariantList p = sc.params;
    QString q = QStringLiteral(
                    "select s.Grade, s.ClsID, s.SeatNo, s.StdName, l.StsID, s.StdID from KIV7_Student s "
                    "join KIV14_StuStas l on l.StdID = s.StdID join KIV3_Status t on t.StsID = l.StsID where") +
                sc.sql;
    if (!sts_ids.isEmpty()) q += in_list(QStringLiteral("l.StsID"), sts_ids, p);
    const auto students = db::select_rows(c, q + QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, s.StdID, l.StsID"), p, o);
    if (!o) return failed(o);
    if (students.isEmpty()) return nothing();

    // The change rows of each class and identity: (item, change).
    QHash<QString, QList<QPair<qint64, qint64>>> changes;
    // Joins grade, class and identity with slashes, so that 1/12/3 and 11/2/3 stay different keys.
    auto key = [](qint64 g, qint64 cl, qint64 s) { return QStringLiteral("%1/%2/%3").arg(g).arg(cl).arg(s); };
    for (const auto& r : table.changes)
        changes[key(db::number(r[0]), db::number(r[1]), db::number(r[2]))].append({db::number(r[3]), db::number(r[4])});
    QHash<qint64, int> column_of;
    for (int k = 0; k < d.items.size(); ++k) column_of.insert(d.items[k].id, k);

    // Each item goes to the identity with the lowest change; rows come in ascending
    // identity, so a tie stays with the lowest code.
    for (const auto& r : students) {
        const QString id = db::text(r[5]);
        const qint64 grade = db::number(r[0]), cls = db::number(r[1]), sts = db::number(r[4]);
        // The read is ordered by student within a seat, so a student's identities come one after
        // another and a new id starts a new entry.
        if (d.students.isEmpty() || d.students.last().std_id != id) {
            RegisterStudent s;
            s.std_id = id;
            s.grade = int(grade);
            s.cls = QStringLiteral("%1").arg(cls, 2, 10, QLatin1Char('0'));
            s.seat = QStringLiteral("%1").arg(db::number(r[2]), 2, 10, QLatin1Char('0'));
            s.name = db::text(r[3]);
            // 0 stands for no identity yet, which lets the first change found take the item even
            // when it is an increase.
            s.item_identity = QList<qint64>(d.items.size(), 0);
            s.item_change = QList<qint64>(d.items.size(), 0);
            d.students.append(s);
        }
        RegisterStudent& s = d.students.last();
        s.identities << sts;
        for (const auto& [item, change] : changes.value(key(grade, cls, sts))) {
            const auto it = column_of.constFind(item);
            if (it == column_of.constEnd()) continue;
            // With identity 2 at -300 and identity 5 at -500 the item goes to 5. At -300 for both
            // it stays with 2, since an equal change does not replace the earlier one.
            if (s.item_identity[*it] == 0 || change < s.item_change[*it]) {
                s.item_identity[*it] = sts;
                s.item_change[*it] = change;
            }
        }
    }
    d.ending = app::Ending::silent();
    return d;
}

namespace {

// A negative count gives no spaces, so the alignment sums below need no check when a text is wider
// than its field.
QString spaces(int n) { return QString(std::max(0, n), QLatin1Char(' ')); }

// Where the amounts of a row, a sub-total and their further lines begin: under the item heads.
constexpr int kAmountsAt = 31;

// Right-aligns the number with thousands separators in 10 characters: -12500 becomes "-12,500"
// behind three spaces. A longer number is not cut and pushes the rest of its line to the right.
QString amount_field(qint64 v) {
    const QString t = QLocale(QLocale::English, QLocale::UnitedStates).toString(v);
    return spaces(10 - int(t.size())) + t;
}

}  // namespace

// Prints one section per identity that has students, each starting on a new page, and returns the
// number of pages begun. Widths are counted in Big5 bytes, where a wide character takes two, so
// that the columns line up in a fixed-width font.
int write_register(print::ReportWriter& w, const RegisterData& data, const QString& group_name, const QDate& today) {
    const int m = int(data.items.size());
    // The lines one student's amounts take, at 12 items a line: 12 items need 1, 13 need 2.
    const int v = std::max(1, (m + 11) / 12);
    const QString group = group_name.trimmed();
    const int gw = text::big5_len(QStringLiteral("繳費群組:") + group);
    // Half of what the group name leaves of 96 bytes, put on both sides to centre it; a name of 36
    // bytes gets 30 on each. A longer name makes it negative, which prints as no gap.
    const int g = (96 - gw) >= 0 ? (96 - gw) / 2 : -((gw - 96 + 1) / 2);

    // Item-name lines: blocks of 12 columns, four characters of a name a line.
    QStringList name_lines;
    for (int b = 0; b < m; b += 12) {
        const int end = std::min(m, b + 12);
        for (int j = 0;; ++j) {
            QString line;
            bool further = false;
            for (int k = b; k < end; ++k) {
                // Each item has 10 bytes: two spaces and four wide characters. A name of six wide
                // characters fills the first line with four; on the second, 8 * 2 - 12 gives 4
                // spaces before the last two, so the end sits at the right.
                const QString n = data.items[k].name.trimmed();
                const int len = int(n.size());
                line += QStringLiteral("  ");
                if (len > 4 * (j + 1))
                    line += n.mid(4 * j, 4);
                else if (len > 4 * j)
                    line += spaces(8 * (j + 1) - text::big5_len(n)) + n.mid(4 * j);
                else
                    line += spaces(8);
                // One longer name is enough to call for another line; the shorter names of the
                // block then fill their place with blanks.
                if (len > 4 * (j + 1)) further = true;
            }
            name_lines << line;
            if (!further) break;
        }
    }
    const QString underscore = spaces(4) + QString(159, QLatin1Char('_'));
    int pages = 0;
    // Starts a page. The page before is ended here, so the last page is left open when the
    // function returns.
    auto head = [&](const QString& identity_name) {
        ++pages;
        if (pages > 1) w.page_end();
        w.pull_back(100);
        w.font_size(15);
        w.bold(true);
        w.line(spaces(45) + QStringLiteral("特殊身分增減清冊"));
        w.font_size(12);
        w.line(spaces(4) + QStringLiteral("KIV-1800") + spaces(g) + QStringLiteral("繳費群組:") + group + spaces(g) +
               QStringLiteral("日期 : ") + text::roc_head_date(today));
        w.font_size(10);
        w.pull_back(150);
        w.bold(false);
        w.line(spaces(4) + QString(161, QLatin1Char('_')));
        w.line(spaces(70) + QStringLiteral("身分別 : ") + identity_name);
        w.line(spaces(4) + QString(79, QChar(0xFF0D)));
        w.font_size(10);
        w.pull_back(150);
        w.bold(false);
        // The student headings stand on the first name line and end at byte 31; further name lines
        // are indented by the same 31 to stay over their columns.
        for (int i = 0; i < name_lines.size(); ++i)
            w.line((i == 0 ? spaces(4) + QStringLiteral("年    班 座號  學生姓名    ") : spaces(31)) + name_lines[i]);
        w.line(underscore);
    };

    for (const Identity& section : data.identities) {
        QList<qint64> sums(m, 0);
        int count = 0;
        int row_lines = 0;
        // The head waits until a row is really due, so an identity without students prints no
        // page, and a page filled by the last student is not followed by an empty one.
        bool head_due = true;
        for (const RegisterStudent& s : data.students) {
            // A student with several identities appears in each of their sections, but an item's
            // amount stands only under the identity that took it and as 0 in the others, so no
            // change is summed twice.
            if (!s.identities.contains(section.id)) continue;
            ++count;
            if (head_due) {
                head(section.name);
                head_due = false;
            }
            // The grade stands in four bytes (a kindergarten year is two wide characters),
            // so every row's amounts begin at byte 31, under the item heads.
            QString line = spaces(4) + text::grade_text(s.grade) +
                           spaces(s.grade < 10    ? 3
                                  : s.grade <= 12 ? 2
                                                  : 0) +
                           spaces(2) + s.cls + spaces(5 - int(s.seat.size())) + s.seat + spaces(2) + s.name +
                           spaces(12 - text::big5_len(s.name));
            for (int k = 0; k < m; ++k) {
                if (s.item_identity[k] == section.id) {
                    line += amount_field(s.item_change[k]);
                    sums[k] += s.item_change[k];
                } else {
                    line += spaces(9) + QStringLiteral("0");
                }
                // Breaks after each twelfth item except the last: 12 items stay on one line, a
                // thirteenth opens a second one.
                if ((k + 1) % 12 == 0 && k + 1 != m) {
                    w.line(line);
                    ++row_lines;
                    line = spaces(kAmountsAt);
                }
            }
            w.line(line);
            ++row_lines;
            // Tested after a whole student, so her lines are not split between pages; with several
            // lines per student a page may run slightly past 31.
            if (row_lines > 30) {
                w.line(underscore);
                row_lines = 0;
                head_due = true;
            }
        }
        if (count == 0) continue;
        qint64 total = 0;
        for (qint64 x : sums) total += x;
        if (!head_due) {
            // Blank lines push the sub-total to the foot of the page. With 2 lines per student and
            // 10 students, 20 lines are used and 9 blanks bring it to 29, leaving 2 for the
            // sub-total.
            for (int i = row_lines; i < 31 - v; ++i) w.line();
            w.line(underscore);
            QString line = spaces(4) + QStringLiteral("小計:");
            // Measured in Big5 bytes because the caption has wide characters; the sums then start
            // at byte 31 like the amounts above.
            line += spaces(kAmountsAt - text::big5_len(line));
            for (int k = 0; k < m; ++k) {
                line += amount_field(sums[k]);
                if ((k + 1) % 12 == 0 && k + 1 != m) {
                    w.line(line);
                    line = spaces(kAmountsAt);
                }
            }
            w.line(line);
        }
        // The count is of students in this section, including those whose items all went to
        // another identity; the total covers the section's pages together.
        w.line(spaces(4) + QStringLiteral("減免人數共計 : ") + QString::number(count) + QStringLiteral(" 人") + spaces(20) +
               QStringLiteral("增減金額總計 : ") + QLocale(QLocale::English, QLocale::UnitedStates).toString(total));
    }
    return pages;
}

}  // namespace kiv::p1800
