/*
 * Moves students into new classes through the shared work table KIV6700_tmp. left_rows and
 * right_rows read the two lists, save_class replaces the staged rows of one new class, and
 * complete writes the whole staging into KIV7_Student and empties it. Both writers make their
 * checks inside the transaction that writes, and a failed check rolls it back, so a save or a
 * completion happens whole or not at all. The `listed` rows given to save_class must come from
 * right_rows for the same class, because they are compared with a fresh read. Where seats are
 * checked, a staged student no longer counts on her old seat.
 */
#include "kiv6700_core.h"

#include "app/gone.h"
#include "app/sql_messages.h"
#include "db/guarded.h"

#include "text/grades.h"
#include "text/number.h"

#include <QHash>
#include <QSet>
#include <map>
#include <tuple>

namespace kiv::p6700 {

namespace {

// The program's box of a failed statement: the database's text alone, plain.
app::Ending said(const QString& text, const db::Outcome& o) {
    app::Ending e = app::Ending::refusal(text);
    e.number = o.number;
    return e;
}

// Text that yields no number becomes 0. An empty seat is therefore staged as seat 0, which
// complete refuses until it is numbered.
int number_of(const QString& text) { return int(text::leading_whole(text, 2147483647).value_or(0)); }

// The comparison goes by position, so the same rows in another order count as different. NULL is
// tested apart from the text because toString gives an empty string for both NULL and an empty
// text.
bool same_rows(const QList<QVariantList>& a, const QList<QVariantList>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype r = 0; r < a.size(); ++r) {
        if (a[r].size() != b[r].size()) return false;
        for (qsizetype k = 0; k < a[r].size(); ++k)
            if (a[r][k].isNull() != b[r][k].isNull() || a[r][k].toString() != b[r][k].toString()) return false;
    }
    return true;
}

// A student as the window listed her: "1-1-2 乙".
QString listed_name(const StagedRow& r) {
    // The four texts go into one arg call, which fills all places in a single pass; with chained
    // calls a "%1" inside a name would itself be replaced.
    return QStringLiteral("%1-%2-%3 %4")
        .arg(r.old_grade.trimmed(), r.old_class.trimmed(), r.old_seat.trimmed(), r.name.trimmed());
}

}  // namespace

// The class narrows the list only beneath a grade: with an empty old_grade, old_class is ignored
// and every unstaged student is listed.
db::Read<QList<QVariantList>> left_rows(db::Connection& c, const QString& old_grade, const QString& old_class, bool grade_texts) {
    // The inner `is not null` matters: a single NULL among the staged ids would make `not in` true
    // for no row, and the list would come back empty.
    QString sql = QStringLiteral(
                      "select %1 from KIV7_Student "
                      "where StdID not in (select Stdid from KIV6700_tmp where Stdid is not null)")
                      .arg(db::select_list(kLeftTable));
    // The values are appended in step with the `?` marks added to the text, so a new condition
    // must extend both at the same point.
    QVariantList params;
    if (!old_grade.isEmpty()) {
        sql += QStringLiteral(" and Grade = ?");
        params << int(text::grade_num(old_grade));
        if (!old_class.isEmpty()) {
            sql += QStringLiteral(" and ClsID = ?");
            params << number_of(old_class);
        }
    }
    sql += QStringLiteral(" order by Grade, ClsID, SeatNo");
    if (!c.is_open()) return db::Read<QList<QVariantList>>::failed(db::open_failure(c));
    db::Outcome out;
    QList<QVariantList> rows = db::select_rows(c, sql, params, out);
    if (!out) return db::Read<QList<QVariantList>>::failed(out);
    // The grade text is made here from the held grade code, replacing the stored text, which may
    // date from an earlier grade.
    if (grade_texts)
        for (QVariantList& r : rows) r[kLeftGrade] = text::grade_text(int(db::number(r.at(kLeftGradeCode))));
    return rows;
}

// Within a class the rows come in rowid order. save_class depends on a fixed order, since it
// compares two of these reads row by row.
db::Read<QList<QVariantList>> right_rows(db::Connection& c, int grade, int cls) {
    if (!c.is_open()) return db::Read<QList<QVariantList>>::failed(db::open_failure(c));
    db::Outcome out;
    QList<QVariantList> rows =
        db::select_rows(c,
                        QStringLiteral("select %1 from KIV6700_tmp where Grade = ? and Clsid = ? order by Grade, rowid")
                            .arg(db::select_list(kRightTable)),
                        {grade, cls}, out);
    if (!out) return db::Read<QList<QVariantList>>::failed(out);
    return rows;
}

app::Ending save_class(db::Connection& c, int grade, int cls, const QList<QVariantList>& listed, const QList<StagedRow>& rows) {
    if (!c.is_open()) {
        const db::Outcome o = db::open_failure(c);
        return said(app::outcome_text(o), o);
    }
    // Filled inside the transaction and read after it: the lambda can return only an outcome, so
    // the names for the box travel through this list.
    QStringList changed;
    const db::Outcome out = db::in_transaction(c, [&] {
        // The staging is shared: another window may have saved this class, or staged
        // a student this window moves in, since the query.
        const auto now = right_rows(c, grade, cls);
        if (!now) return now.outcome();
        if (!same_rows(*now, listed)) {
            changed << QStringLiteral("%1 年 %2 班").arg(text::grade_text(grade)).arg(cls);
            return db::roll_back();
        }
        // Students already listed for this class are staged by right, and their rows are deleted
        // and written anew below. Only the others, newly moved in, are looked up in the whole
        // staging.
        QSet<QString> kept;
        for (const QVariantList& r : listed) kept.insert(db::text(r.value(kStdid)).toUpper());
        for (const StagedRow& r : rows) {
            if (kept.contains(r.stdid.trimmed().toUpper())) continue;
            db::Outcome w;
            const QVariant elsewhere =
                db::scalar(c, QStringLiteral("select count(*) from KIV6700_tmp where upper(trim(Stdid)) = ?"),
                           {r.stdid.trimmed().toUpper()}, w);
            if (!w) return w;
            // A count above 0 means the student was staged after the query, in whatever class. The
            // loop goes on, so that one box names all such students.
            if (db::number(elsewhere) > 0) changed << listed_name(r);
        }
        if (!changed.isEmpty()) return db::roll_back();
        // The class is deleted and written anew instead of being updated row by row. Students
        // taken off the list thus drop out of the staging, and with empty `rows` the class is
        // simply no longer staged.
        db::Outcome o = db::exec(c, QStringLiteral("delete from KIV6700_tmp where Grade = ? and Clsid = ?"), {grade, cls});
        // A student is staged only while she is there and not deleted; one gone since is
        // named, and the whole save goes back.
        for (const StagedRow& r : rows) {
            if (!o) break;
            // Numbered marks let ?1 serve twice, as the id stored and as the id looked up, with
            // nine values bound. When no live student has that id the select yields no row, and
            // the statement succeeds without inserting.
            o = db::exec(
                c,
                QStringLiteral("insert into KIV6700_tmp (Stdid, Grade, Clsid, Seatno, Stdname, Str_Old_grade, Old_clsid, "
                               "Old_seatno, Old_grade) select ?1,?2,?3,?4,?5,?6,?7,?8,?9 "
                               "where exists (select 1 from KIV7_Student where StdID = ?1 and DelMark = 0)"),
                {r.stdid.trimmed(), grade, cls, number_of(r.seat), r.name.trimmed(), r.old_grade.trimmed(),
                 number_of(r.old_class), number_of(r.old_seat), int(text::grade_num(r.old_grade.trimmed()))});
            if (o && o.rows_affected != 1) changed << app::gone_beside(listed_name(r), {app::kGoneStudent});
        }
        // A database failure goes first: only when all statements ran do the names gathered here
        // decide the outcome.
        if (o && !changed.isEmpty()) return db::roll_back();
        return o;
    });
    // Both tests are needed. A student may be noted as gone and a later insert then fail; that is
    // no deliberate rollback, and the database's text is shown instead of the names.
    if (!changed.isEmpty() && db::rolled_back(out)) return app::Ending::changed_since_listed(changed);
    if (out.ok) return app::Ending::done(kSaved);
    return said(app::outcome_text(out), out);
}

QString seat_text(int grade, int cls, int seat) {
    return QStringLiteral("%1 年 %2 班 %3 號").arg(text::grade_text(grade)).arg(cls).arg(seat);
}

// A staged student is left out even when her new place is in this same class, so the seat she
// leaves counts as free. Students staged into the class from elsewhere are not reported either.
db::Read<QList<SeatHolder>> seat_holders(db::Connection& c, int grade, int cls) {
    if (!c.is_open()) return db::Read<QList<SeatHolder>>::failed(db::open_failure(c));
    db::Outcome out;
    QList<SeatHolder> holders;
    for (const QVariantList& r :
         db::select_rows(c,
                         QStringLiteral("select StdID, StdName, SeatNo from KIV7_Student where Grade = ? and ClsID = ? and "
                                        "DelMark = 0 and StdID not in (select trim(Stdid) from KIV6700_tmp where Stdid is not "
                                        "null) order by SeatNo, StdID"),
                         {grade, cls}, out))
        holders.append({db::text(r.at(0)), db::text(r.at(1)), int(db::number(r.at(2)))});
    // The outcome can be tested only after the loop, as select_rows sets it while producing the
    // rows; on failure the holders gathered are dropped.
    if (!out) return db::Read<QList<SeatHolder>>::failed(out);
    return holders;
}

// With seats 1 and 2 proposed and two holders on seat 1, the result is one line for seat 1 with
// both names joined by "、"; seat 2 has no holder and adds nothing. Lines follow the order of
// `proposed`.
QString taken_seats_note(int grade, int cls, const QList<int>& proposed, const QList<SeatHolder>& holders) {
    QStringList lines;
    for (const int seat : proposed) {
        QStringList names;
        for (const SeatHolder& h : holders)
            if (h.seat == seat) names << h.name;
        if (!names.isEmpty())
            lines << seat_text(grade, cls, seat) + QStringLiteral("已有學生:") + names.join(QStringLiteral("、"));
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Works out the layout as it will be after the write: each live student sits at her staged place
// if she has one, else at her present one. If A is staged onto B's seat, the seat is reported
// while B stays, but not once B is staged to a free seat.
db::Read<QStringList> shared_seats(db::Connection& c) {
    struct Place {
        int grade = 0;
        int cls = 0;
        int seat = 0;
        // Makes Place usable as the key of the map below, and so sorts the reported lines by
        // grade, class and seat.
        bool operator<(const Place& o) const { return std::tie(grade, cls, seat) < std::tie(o.grade, o.cls, o.seat); }
    };
    db::Outcome o;
    // Where the staged rows put their students: a student staged twice takes the place written last.
    QHash<QString, Place> staged;
    for (const QVariantList& r :
         db::select_rows(c, QStringLiteral("select Stdid, Grade, Clsid, Seatno from KIV6700_tmp order by rowid"), {}, o))
        staged.insert(db::text(r.at(0)).toUpper(),
                      {int(db::number(r.at(1))), int(db::number(r.at(2))), int(db::number(r.at(3)))});
    if (!o) return db::Read<QStringList>::failed(o);
    struct Seated {
        QStringList names;  // by student id
        bool moved = false;
    };
    std::map<Place, Seated> seats;
    for (const QVariantList& r :
         db::select_rows(c,
                         QStringLiteral("select StdID, StdName, Grade, ClsID, SeatNo from KIV7_Student where DelMark = 0 "
                                        "order by StdID"),
                         {}, o)) {
        // Looked up in upper case, as the ids were stored above. The loop runs over live students,
        // so a staged row whose student is deleted or gone puts nobody on a seat.
        const auto it = staged.constFind(db::text(r.at(0)).toUpper());
        const bool moved = it != staged.constEnd();
        Seated& s = seats[moved ? *it : Place{int(db::number(r.at(2))), int(db::number(r.at(3))), int(db::number(r.at(4)))}];
        s.names << db::text(r.at(1));
        s.moved = s.moved || moved;
    }
    if (!o) return db::Read<QStringList>::failed(o);
    QStringList lines;
    // A seat that students share without a staged one among them is passed over, so it does not
    // hold up the completion.
    for (const auto& [place, s] : seats)
        if (s.moved && s.names.size() > 1)
            lines << seat_text(place.grade, place.cls, place.seat) + QLatin1Char(':') + s.names.join(QStringLiteral("、"));
    return lines;
}

// The checks run from the whole to the single: unnumbered seats, then shared seats, then each
// student's old place while she is being moved. The first two refuse before anything is written;
// the last relies on the rollback to undo moves already made.
Completion complete(db::Connection& c) {
    Completion result;
    if (!c.is_open()) {
        const db::Outcome o = db::open_failure(c);
        result.ending = said(app::outcome_words(o), o);
        return result;
    }
    // The checks read inside the write, so what they passed is what is written.
    QStringList changed;
    const db::Outcome o = db::in_transaction(c, [&]() -> db::Outcome {
        db::Outcome w;
        const qint64 unnumbered =
            db::number(db::scalar(c, QStringLiteral("select count(*) from KIV6700_tmp where Seatno = 0"), {}, w));
        if (!w) return w;
        if (unnumbered > 0) {
            result.ending = app::Ending::refusal(kUnnumbered);
            return db::roll_back();
        }
        // A class rebuilt only in part would leave two students on one seat.
        const auto shared = shared_seats(c);
        if (!shared) return shared.outcome();
        if (!shared->isEmpty()) {
            result.ending = app::Ending::refusal(kSharedSeats + QStringLiteral("\r\n") + shared->join(QStringLiteral("\r\n")));
            return db::roll_back();
        }
        const QList<QVariantList> staged = db::select_rows(
            c,
            QStringLiteral("select Stdid, Grade, Clsid, Seatno, Old_clsid, Old_seatno, Str_Old_grade, Stdname, Old_grade "
                           "from KIV6700_tmp order by rowid"),
            {}, w);
        if (!w) return w;
        // A student staged twice takes the place written last.
        QHash<QString, qsizetype> last_of;
        // Inserting an id again overwrites its index: for an id staged in rows 2 and 7 the hash
        // ends with 7.
        for (qsizetype i = 0; i < staged.size(); ++i) last_of.insert(db::text(staged[i].at(0)).toUpper(), i);
        // Starting at -1 makes a first row of, say, grade 3 class 2 differ, so its class is looked
        // up too.
        int last_grade = -1;
        int last_class = -1;
        for (qsizetype i = 0; i < staged.size(); ++i) {
            const QVariantList& r = staged[i];
            const int grade = int(db::number(r.at(1)));
            const int cls = int(db::number(r.at(2)));
            // Only the previous row is compared, which spares a statement for neighbours of the
            // same class. A class that turns up again later is harmless, as `not exists` keeps it
            // from being added twice.
            if (grade != last_grade || cls != last_class) {
                w = db::exec(c,
                             QStringLiteral("insert into KIV11_Class (Grade, ClsID) select ?, ? "
                                            "where not exists (select 1 from KIV11_Class where Grade = ? and ClsID = ?)"),
                             {grade, cls, grade, cls});
                if (!w) return w;
                last_grade = grade;
                last_class = cls;
            }
            // Skips the earlier rows of a student staged more than once. The class step stands
            // above this test, so it also runs for skipped rows.
            if (last_of.value(db::text(r.at(0)).toUpper()) != i) continue;
            // The student moves only while she is live and in the grade, class and seat the list
            // showed when it was staged (a row staged without them, not by this program, moves as it
            // stands).
            const QVariant old_class = r.at(4), old_seat = r.at(5), old_grade = r.at(8);
            // Each old value is bound twice, once for the null test and once for the comparison.
            // The coalesce matches save_class, which stages a missing number as 0: a student with
            // no seat was staged with old seat 0 and still matches.
            w = db::exec(c,
                         QStringLiteral("update KIV7_Student set Grade = ?, ClsID = ?, SeatNo = ? where StdID = ? and "
                                        "DelMark = 0 and (? is null or coalesce(Grade, 0) = ?) and "
                                        "(? is null or coalesce(ClsID, 0) = ?) and (? is null or coalesce(SeatNo, 0) = ?)"),
                         {grade, cls, db::number(r.at(3)), db::text(r.at(0)), old_grade, old_grade, old_class, old_class,
                          old_seat, old_seat});
            if (!w) return w;
            // No row matched, so the student is gone or no longer in her old place. The loop goes
            // on to name the others as well.
            if (w.rows_affected != 1) {
                const QString name = QStringLiteral("%1-%2-%3 %4")
                                         .arg(db::text(r.at(6)))
                                         .arg(db::number(r.at(4)))
                                         .arg(db::number(r.at(5)))
                                         .arg(db::text(r.at(7)));
                // Gone is told apart from moved: the box says which.
                const db::Read<QVariant> live = db::read_scalar(
                    c, QStringLiteral("select count(*) from KIV7_Student where StdID = ? and DelMark = 0"), {db::text(r.at(0))});
                if (!live) return live.outcome();
                // The count ignores grade, class and seat: above 0 she is live but has been moved,
                // and her name alone is listed; at 0 the text says she is gone.
                changed << (db::number(*live) > 0 ? name : app::gone_beside(name, {app::kGoneStudent}));
            }
            result.students += w.rows_affected;
        }
        if (!changed.isEmpty()) return db::roll_back();
        // An empty staging passes the checks and ends as kCompleted with 0 students.
        if (!staged.isEmpty()) w = db::exec(c, QStringLiteral("delete from KIV6700_tmp"));
        return w;
    });
    if (o) {
        result.ending = app::Ending::done(kCompleted);
        return result;
    }
    // The count was raised during updates that have now been undone.
    result.students = 0;
    // Names gathered come first, then a refusal set inside the transaction, which is left as it
    // is. The database's words are used when neither exists, or whenever the outcome stops the
    // run.
    if (!changed.isEmpty() && !o.stops_run())
        result.ending = app::Ending::changed_since_listed(changed);
    else if (!result.ending.failed || o.stops_run())
        result.ending = said(app::outcome_words(o), o);
    return result;
}

}  // namespace kiv::p6700
