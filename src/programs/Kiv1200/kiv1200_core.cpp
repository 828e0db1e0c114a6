/*
 * Keeps the student table and the rows around it: it issues identifiers, saves, marks and deletes
 * students, answers searches and prints the roster and the duplicate list. The saves run in one
 * transaction and gather rows written and names refused in a Gather, whose end() rolls the whole
 * save back once anything was refused. What the window read earlier comes back in with a save, so
 * a row changed meanwhile is refused rather than overwritten. Searches also fill columns derived
 * from the row and store them through read_with_derived. An identifier is a year digit and a
 * four-digit serial; its decade digit travels apart as yr1, and the counter in KIV2_School follows
 * the last one issued.
 */
#include "kiv1200_core.h"
#include "collection/identity_links.h"

#include "app/gone.h"

#include "app/clock.h"
#include "app/lists.h"
#include "collection/student_record.h"
#include "print/report_writer.h"
#include "text/grades.h"
#include "text/number.h"
#include "text/roc_date.h"

#include <climits>
#include <functional>
#include <span>
#include <string_view>

namespace kiv::p1200 {
namespace {

// A count of rows, or its failure.
db::Read<qint64> count(db::Connection& c, const QString& sql, const QVariantList& params) {
    // The outcome is tested before the value, since a failed count taken for 0 would make
    // select_number hand out an identifier as free.
    db::Outcome o;
    const QVariant n = db::scalar(c, sql, params, o);
    if (!o) return db::Read<qint64>::failed(o);
    return db::number(n);
}

// A number as the system writes it into a message: a blank (or the sign) before it.
QString signed_number(qint64 n) { return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n); }

// The order must match kRowColumns: exe_insert binds these values by position and student_fields
// pairs them with the column names by index. StdID is left out because it is the key; exe_insert
// puts it in front itself.
QVariantList row_params(const Student& s) {
    return {s.grade,   s.cls,     s.seat,   s.name,    s.sex,     s.std_no, int(s.giro), s.acct_name,
            s.acct_id, s.deposit, s.off_no, s.acct_no, s.giro_no, s.tel,    s.addr,      s.check_giro};
}

// No blanks may follow the commas. student_fields splits this text at each comma and uses the
// pieces as column names, so a blank would become part of a name.
const QString kRowColumns = QStringLiteral(
    "Grade,ClsID,SeatNo,StdName,StdSex,StdNo,Giro,AcctName,AcctID,Deposit,OffNo,AcctNo,GiroNo,StdTel,StdAddr,Check_Giro");

// How a refusal names a student: "3-2-15 王小明".
QString student_label(const QVariant& grade, const QVariant& cls, const QVariant& seat, const QVariant& name) {
    // The name is filled in last, so a percent sign and digit typed in a name are not taken for a
    // place still to fill.
    return QStringLiteral("%1-%2-%3 %4").arg(db::number(grade)).arg(db::number(cls)).arg(db::number(seat)).arg(db::text(name));
}

// The guarded writes of one save gathered: the rows written, the records refused
// (each named once) and the failure that ends the run.
class Gather {
public:
    // false: the engine failed and the run stops with failure().
    bool take(const db::Guarded& g) {
        // Only an engine failure stops the run. A refusal is noted and true is returned, so the
        // caller goes on and one message can name all the records refused, not just the first.
        if (g.failed()) {
            failure_ = g.outcome;
            return false;
        }
        for (const QString& name : g.changed) refuse(name);
        rows_ += g.rows;
        return true;
    }
    // A plain outcome adds nothing to the row count when it succeeds; the caller reports its rows
    // through wrote() if they are to count as written.
    bool take(const db::Outcome& o) { return o ? true : take(db::Guarded::failed(o)); }
    void refuse(const QString& name) {
        if (!changed_.contains(name)) changed_ << name;
    }
    void wrote(int rows) { rows_ += rows; }
    int rows() const { return rows_; }
    const QStringList& changed() const { return changed_; }
    const db::Outcome& failure() const { return failure_; }
    // What the run's work returns at its end: a refusal rolls all of it back.
    db::Outcome end() const { return changed_.isEmpty() ? db::Outcome{} : db::roll_back(); }
    // Refusals are tested before the outcome. After end() has rolled back, `o` is itself no
    // success, and testing it first would report a refusal as an engine failure and lose the
    // names. With neither, the row count tells written from unchanged.
    db::Guarded result(const db::Outcome& o) const {
        if (!changed_.isEmpty()) return db::Guarded::refused(changed_);
        if (!o) return db::Guarded::failed(o);
        return rows_ > 0 ? db::Guarded::written(rows_) : db::Guarded::unchanged();
    }

private:
    int rows_ = 0;
    QStringList changed_;
    db::Outcome failure_;
};

// A write that must find its row as the window read it: none touched refuses `name`.
// A counted write's outcome: no row written refuses, naming `name`.
bool tally(const db::Outcome& o, const QString& name, Gather& g) {
    if (!g.take(o)) return false;
    // An UPDATE or DELETE whose condition no longer matches succeeds with no rows touched, so the
    // count is the only sign that the record changed. True is returned even then, and the records
    // after it are still checked.
    if (o.rows_affected < 1)
        g.refuse(name);
    else
        g.wrote(o.rows_affected);
    return true;
}

// A counted add's outcome: true when it wrote its row, false when it wrote none.
bool added(const db::Outcome& o, Gather& g) {
    // Unlike tally, this refuses nothing itself: write_statuses first finds out what is gone and
    // words the refusal from that.
    if (o.rows_affected < 1) return false;
    g.wrote(o.rows_affected);
    return true;
}

bool counted(db::Connection& c, const QString& sql, const QVariantList& params, const QString& name, Gather& g) {
    return tally(db::exec(c, sql, params), name, g);
}

// Builds the record that a later write_name compares against. The query reads the name alone, and
// the table, key and column are chosen together by `of_class`, so the three must stay in step.
db::Read<LoadedName> read_name(db::Connection& c, bool of_class, int grade, int cls) {
    LoadedName n;
    n.grade = grade;
    // A grade's name carries class 0, and names_one does not compare the class for it.
    n.cls = of_class ? cls : 0;
    n.of_class = of_class;
    n.record.table = of_class ? QStringLiteral("KIV11_Class") : QStringLiteral("KIV15_Grade");
    n.record.key.insert(QStringLiteral("Grade"), grade);
    if (of_class) n.record.key.insert(QStringLiteral("ClsID"), cls);
    const QString column = of_class ? QStringLiteral("ClsID_name") : QStringLiteral("Grade_name");
    const auto rows =
        of_class
            ? db::read_rows(c, QStringLiteral("SELECT ClsID_name FROM KIV11_Class WHERE Grade = ? AND ClsID = ?"), {grade, cls})
            : db::read_rows(c, QStringLiteral("SELECT Grade_name FROM KIV15_Grade WHERE Grade = ?"), {grade});
    if (!rows) return db::Read<LoadedName>::failed(rows);
    n.exists = !rows->isEmpty();
    // The column is entered even when the row is missing, with a null value. write_name and
    // name_after_save take the column's name from the first key of `loaded`, so it must not be
    // empty.
    n.record.loaded.insert(column, n.exists ? rows->first().value(0) : QVariant());
    // Set after `loaded`, because text() reads the name from there. Grade 3, class 2 with no name
    // gives "3-2" once the trailing blank is trimmed.
    n.record.name = (of_class ? QStringLiteral("%1-%2 %3").arg(grade).arg(cls).arg(n.text())
                              : QStringLiteral("%1 %2").arg(grade).arg(n.text()))
                        .trimmed();
    return n;
}

bool names_one(const LoadedName& n, bool of_class, int grade, int cls) {
    return n.of_class == of_class && n.grade == grade && (!of_class || n.cls == cls);
}

// Writes `now` over the name read; a row missing when read is added only while it still is.
bool write_name(db::Connection& c, const LoadedName& was, const QString& now, Gather& g) {
    // `loaded` holds exactly one entry, the name column put there by read_name, so its first key
    // is the column to write.
    const QString column = was.record.loaded.firstKey();
    if (was.exists) return g.take(db::write_changed(c, was.record, {{column, now}}));
    // A blank name for a missing row adds no row. Where students need the class row all the same,
    // write_names adds it afterwards.
    if (db::text(now).isEmpty()) return true;
    const QString where = was.of_class ? QStringLiteral("Grade = ? AND ClsID = ?") : QStringLiteral("Grade = ?");
    QVariantList params{was.grade};
    if (was.of_class) params << was.cls;
    // The key is bound twice, around the name: for grade 3, class 2 and name N the values run 3,
    // 2, N for the SELECT and 3, 2 again for the NOT EXISTS condition.
    QVariantList insert = params;
    insert << now;
    insert += params;
    // If another program added the row since it was read, NOT EXISTS yields no row, and the zero
    // count refuses the save instead of writing over that program's name.
    return counted(c,
                   QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %4 WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %5)")
                       .arg(was.record.table, was.of_class ? QStringLiteral("Grade, ClsID") : QStringLiteral("Grade"), column,
                            was.of_class ? QStringLiteral("?, ?, ?") : QStringLiteral("?, ?"), where),
                   insert, was.record.name, g);
}

// The name read for this grade or class, or, when the window read none, read now in the save's transaction.
db::Read<LoadedName> name_to_write_over(db::Connection& c, const std::optional<LoadedName>& read, bool of_class, int grade,
                                        int cls) {
    // The window's own reading is preferred because it is the base for detecting a change. A fresh
    // reading would take another program's new name as the starting point and overwrite it without
    // a refusal. It is used only when it names the same grade or class as the save.
    if (read && names_one(*read, of_class, grade, cls)) return *read;
    return read_name(c, of_class, grade, cls);
}

// A save names its grade and class, each over the name read; `class_row`: its
// students need the class row, added while missing (no other field of it is written).
bool write_names(db::Connection& c, int grade, int cls, const QString& grade_now, const std::optional<LoadedName>& grade_read,
                 const QString& class_now, const std::optional<LoadedName>& class_read, bool class_row, Gather& g) {
    // A refused name does not end this function, only a failure does; the refusal stays in the
    // Gather until the caller's end().
    const auto gname = name_to_write_over(c, grade_read, false, grade, 0);
    if (!g.take(gname.outcome()) || !write_name(c, *gname, grade_now, g)) return false;
    const auto cname = name_to_write_over(c, class_read, true, grade, cls);
    if (!g.take(cname.outcome()) || !write_name(c, *cname, class_now, g)) return false;
    if (!class_row) return true;
    // This must come after the class name is written. Were the bare row added first, write_name
    // would find a row where its reading had none and refuse the save. By now the row may well
    // exist, so adding none is no refusal, and the result is neither checked for rows nor counted.
    return g.take(db::exec(c,
                           QStringLiteral("INSERT INTO KIV11_Class (Grade, ClsID, ClsID_name) SELECT ?, ?, ? "
                                          "WHERE NOT EXISTS (SELECT 1 FROM KIV11_Class WHERE Grade = ? AND ClsID = ?)"),
                           {grade, cls, class_now, grade, cls}));
}

// The student's new links to identity codes, each while the student stands and
// the code still exists: one not added refuses, named by `name` with what is gone
// beside it (a student deleted since whose save already named her is named once).
bool write_statuses(db::Connection& c, const QVariant& stdid, const QList<qint64>& statuses,
                    const QHash<qint64, QString>& status_names, const QString& name, Gather& g) {
    // The student's own row must already be written in the same transaction, as a link is added
    // only while the student stands. That is why exe_insert calls this after its INSERT.
    collection::IdentityLinks links(c);
    bool refused = false;
    QStringList gone;
    for (qint64 id : statuses) {
        const db::Outcome o = links.add(stdid, id);
        if (!g.take(o)) return false;
        if (added(o, g)) continue;
        refused = true;
        // Asked only after an add that wrote nothing. The loop then goes on to the next code, so
        // the one refusal below can list everything found gone.
        const auto why = collection::link_gone(c, stdid, id, status_names.value(id));
        if (!g.take(why.outcome())) return false;
        collection::add_gone(gone, *why);
    }
    // When the student is gone and already named, the bare name is passed, which Gather drops as a
    // duplicate. Otherwise the name goes in with the missing things beside it.
    if (refused) g.refuse(gone.contains(app::kGoneStudent) && g.changed().contains(name) ? name : app::gone_beside(name, gone));
    return true;
}

// Where an identifier stands in the order the counter issues them: its year's two
// digits, then its serial.
qint64 issue_place(const QString& yr1, const QString& yr, const QString& serial) {
    // Decade 1, year digit 3 and serial 0042 give 13 * 10000 + 42 = 130042. A serial has at most
    // four digits, so a later year outranks any serial of an earlier one.
    return qint64(leading(yr1 + yr)) * 10000 + leading(serial);
}

// The school row's counter follows the last identifier issued. It is read in the
// write's transaction and only moves forward: an identifier issued before another
// program advanced the counter leaves that program's counter as it stands.
db::Outcome write_counter(db::Connection& c, const IssuedId& id) {
    // exe_insert and exe_insert_grid call this inside their own transaction, so the counter moves
    // only if the students are stored; select_number calls it with none open.
    return db::in_transaction(c, [&] {
        const auto school = db::read_rows(c, QStringLiteral("SELECT StdYr, StdMaxNum, StdYr1 FROM KIV2_School"));
        if (!school) return school.outcome();
        // With no school row there is no counter to move, which counts as success and does not
        // hold up the save.
        if (school->isEmpty()) return db::Outcome{};
        const QVariantList& now = school->first();
        const QString yr = db::text(now.value(0)), serial = db::text(now.value(1));
        // A counter with no identifier issued yet (as select_number reads it) stands before any.
        if (!yr.isEmpty() && !serial.isEmpty() &&
            issue_place(db::text(now.value(2)), yr, serial) >= issue_place(id.yr1, id.stdid.left(1), id.stdid.mid(1, 4)))
            return db::Outcome{};
        // The values read are compared with IS, not =, because a counter never used may hold
        // nulls, and = matches no null. The serial is stored as its four characters, such as
        // "0042".
        return db::exec(c,
                        QStringLiteral("UPDATE KIV2_School SET StdYr = ?, StdMaxNum = ?, StdYr1 = ? "
                                       "WHERE StdYr IS ? AND StdMaxNum IS ? AND StdYr1 IS ?"),
                        {id.stdid.left(1), id.stdid.mid(1, 4), id.yr1, now.value(0), now.value(1), now.value(2)});
    });
}

}  // namespace

// A name that was never read has an empty map, and first() may not be called on one.
QString LoadedName::text() const { return record.loaded.isEmpty() ? QString() : db::text(record.loaded.first()); }

db::Read<LoadedName> read_grade_name(db::Connection& c, int grade) { return read_name(c, false, grade, 0); }
db::Read<LoadedName> read_class_name(db::Connection& c, int grade, int cls) { return read_name(c, true, grade, cls); }

// Gives the window the name as it stands after a successful save, without reading again, so the
// next save compares with what is stored now. A reading for another grade or class cannot be
// carried over and gives nothing, which makes the next save read for itself.
std::optional<LoadedName> name_after_save(const std::optional<LoadedName>& read, int grade, int cls, const QString& now,
                                          bool row_added) {
    if (!read || !names_one(*read, read->of_class, grade, cls)) return std::nullopt;
    LoadedName n = *read;
    const QString column = n.record.loaded.firstKey();
    // For a row that existed, only a different name changes the reading. For one that was missing,
    // either a class row added for its students or a name that is not blank means that it exists
    // now. A blank grade name leaves the grade row missing, just as write_name does.
    if (n.exists ? db::text(now) != n.text() : (n.of_class && row_added) || !db::text(now).isEmpty()) {
        n.exists = true;
        n.record.loaded.insert(column, now);
    }
    return n;
}

// Where leading_whole finds no number the result is 0, so blank counter parts count as 0.
int leading(const QString& t) { return int(text::leading_whole(t, INT_MAX).value_or(0)); }

// Offers the next identifier without reserving it: the counter moves only when a student is saved
// with it, or here when the identifier turns out to be in use. A missing school row is a success
// with no identifier, apart from a failed read.
db::Read<std::optional<IssuedId>> select_number(db::Connection& c) {
    using Issued = db::Read<std::optional<IssuedId>>;
    // Only the last two digits of the year are used. A year ending in 24 gives units "4", tens "2"
    // and y 24.
    const int year = app::today().year();
    const QString units = QString::number(year % 10);
    const QString tens = QString::number(year / 10 % 10);
    const int y = year % 100;
    // Every skip advances the counter, so the loop ends; the bound only guards a database gone wrong.
    for (int pass = 0; pass < 200000; ++pass) {
        const auto school = db::read_rows(c, QStringLiteral("SELECT StdYr, StdMaxNum, StdYr1 FROM KIV2_School"));
        if (!school) return Issued::failed(school);
        if (school->isEmpty()) return std::optional<IssuedId>();
        const QString a = db::text(school->first().value(0));
        const QString b = db::text(school->first().value(1));
        const QString cc = db::text(school->first().value(2));
        IssuedId id;
        // The serial starts again when the counter is blank or its year lies behind today's: a
        // stored 23 in a year ending in 24 gives "40001" with decade "2". A counter already ahead
        // of the calendar, as after a full year below, simply runs on.
        if (a.isEmpty() || b.isEmpty() || y > leading(cc + a)) {
            id.stdid = units + QStringLiteral("0001");
            id.yr1 = tens;
        } else {
            const qint64 n = leading(b) + 1;
            if (n > 9999) {
                // Past serial 9999 the identifier moves into the next year's digits. Year 24
                // becomes 25, giving "50001" with decade "2"; year 29 becomes 30, giving "00001"
                // with decade "3". The padding to two digits keeps both characters present for a
                // year below 10.
                const QString z = QStringLiteral("%1").arg(leading(cc + a) + 1, 2, 10, QLatin1Char('0'));
                id.stdid = z.mid(1, 1) + QStringLiteral("0001");
                id.yr1 = z.left(1);
            } else {
                // A stored year digit "4" and serial "0042" give "40043". The padding keeps the
                // serial at four characters, which the reading by position elsewhere relies on.
                id.stdid = a + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
                id.yr1 = cc.isEmpty() ? tens : cc;
            }
        }
        // The count has no DelMark condition, so the identifier of a student marked as deleted
        // stays in use and is not given to another.
        const auto taken = count(c, QStringLiteral("SELECT count(*) FROM KIV7_Student WHERE StdID = ?"), {id.stdid});
        if (!taken) return Issued::failed(taken);
        if (*taken == 0) return std::optional<IssuedId>(id);
        // Moving the counter onto the identifier in use is what makes the next pass differ;
        // without it the loop would compute the same one again.
        if (const db::Outcome o = write_counter(c, id); !o) return Issued::failed(o);
    }
    return Issued::failed(db::failed(QStringLiteral("學 生 代 號 查 詢 失 敗")));
}

db::Guarded exe_insert(db::Connection& c, const Student& s, const QString& yr1, const Companions& with) {
    Gather g;
    const db::Outcome o = db::in_transaction(c, [&] {
        QVariantList params{s.stdid};
        params += row_params(s);
        if (!g.take(db::exec(
                c,
                QStringLiteral("INSERT INTO KIV7_Student (StdID,%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(kRowColumns),
                params)))
            return g.failure();
        // A plain outcome adds no rows to the Gather, so the student's row is counted by hand.
        // That makes the result "written" when no name or identity was written with it.
        g.wrote(1);
        if (!g.take(write_counter(c, {s.stdid, yr1}))) return g.failure();
        // A new student needs the class row, so it is asked for here even when the class name is
        // blank; exe_update passes false and adds none.
        if (!write_names(c, s.grade, s.cls, with.grade_name, with.grade_read, with.class_name, with.class_read, true, g))
            return g.failure();
        if (!write_statuses(c, s.stdid, with.statuses, with.status_names, student_label(s.grade, s.cls, s.seat, s.name), g))
            return g.failure();
        return g.end();
    });
    return g.result(o);
}

// Turns a row of the query grid into the record a guarded write checks against. The row must have
// the column order of kQueryTable, as the cells are taken by column id.
db::LoadedRecord query_record(const QVariantList& row) {
    db::LoadedRecord r;
    r.table = QStringLiteral("KIV7_Student");
    // DelMark 0 is part of the key, so a write finds the student only while not marked as deleted.
    // StdID is kept out of the loaded fields below because it identifies the row and is not to be
    // written.
    r.key = {{QStringLiteral("StdID"), row.value(kStdID)}, {QStringLiteral("DelMark"), 0}};
    for (const db::ListedColumn& col : kQueryTable)
        if (col.id != kStdID) r.loaded.insert(QLatin1String(col.name), row.value(col.id));
    r.name = student_label(row.value(kGrade), row.value(kClsID), row.value(kSeatNo), row.value(kStdName));
    return r;
}

// Pairs names and values by index, which holds only while kRowColumns and row_params list the same
// fields in the same order.
QVariantMap student_fields(const Student& s) {
    QVariantMap fields;
    const QStringList columns = kRowColumns.split(QLatin1Char(','));
    const QVariantList values = row_params(s);
    for (qsizetype i = 0; i < columns.size(); ++i) fields.insert(columns.at(i), values.at(i));
    return fields;
}

db::Guarded exe_update(db::Connection& c, const LoadedStudent& was, const Student& now, const Companions& with) {
    const QVariant id = was.row.key.value(QStringLiteral("StdID"));
    Gather g;
    QList<QVariantMap> stored;  // her row as the save left it
    const db::Outcome o = db::in_transaction(c, [&] {
        const db::Guarded row = db::write_changed(c, was.row, student_fields(now));
        if (!g.take(row)) return g.failure();
        // Copied out of the result because `row` ends with the transaction's function, while the
        // caller gets the stored row only after the whole save has succeeded.
        stored = row.stored;
        // The identities as a change from the loaded set.
        for (qint64 sts : was.statuses)
            if (!with.statuses.contains(sts) &&
                !counted(c, QStringLiteral("DELETE FROM KIV14_StuStas WHERE StdID = ? AND StsID = ?"), {id, sts}, was.row.name,
                         g))
                return g.failure();
        QList<qint64> added;
        for (qint64 sts : with.statuses)
            if (!was.statuses.contains(sts)) added << sts;
        if (!write_statuses(c, id, added, with.status_names, was.row.name, g)) return g.failure();
        if (!write_names(c, now.grade, now.cls, with.grade_name, with.grade_read, with.class_name, with.class_read, false, g))
            return g.failure();
        return g.end();
    });
    db::Guarded out = g.result(o);
    // Set only on success: after a refusal or failure the row gathered above was rolled back and
    // is not what the table holds.
    if (out) out.stored = stored;
    return out;
}

// Brings the loaded record up to date after a successful exe_update, so that the next save starts
// from the new values. Only the fields that differed are overlaid; the others keep what was
// loaded.
LoadedStudent student_after_save(const LoadedStudent& was, const Student& now, const Companions& with) {
    LoadedStudent after = was;
    const QVariantMap written = db::changed_fields(was.row, student_fields(now));
    for (auto it = written.cbegin(); it != written.cend(); ++it) after.row.loaded.insert(it.key(), it.value());
    const QVariantMap& l = after.row.loaded;
    // The label is rebuilt from the merged fields, so a later refusal names the student by the new
    // seat or name.
    after.row.name = student_label(l.value(QStringLiteral("Grade")), l.value(QStringLiteral("ClsID")),
                                   l.value(QStringLiteral("SeatNo")), l.value(QStringLiteral("StdName")));
    after.statuses = with.statuses;
    return after;
}

db::Guarded exe_delete(db::Connection& c, const QString& stdid, const QString& name) {
    // Always marks, whatever KIV10_Agency holds, so the student's row stays in the table with
    // DelMark 1.
    return delete_students(c, {stdid}, {name}, true);
}

db::Check select_repeat(db::Connection& c, int grade, int cls, int seat) {
    return collection::student::seat_taken(c, grade, cls, seat);
}

db::Read<std::optional<QString>> select_cbo(db::Connection& c, const QString& sql, const QVariantList& params) {
    return app::select_CBO(c, sql, params);
}

// A missing class is a normal answer of false; only a failed read comes back as a failure.
db::Check class_exists(db::Connection& c, int grade, int cls) {
    const auto v = select_cbo(c, QStringLiteral("SELECT ClsID FROM KIV11_Class WHERE Grade = ? AND ClsID = ?"), {grade, cls});
    if (!v) return db::Check::failed(v);
    return v->has_value();
}

db::Read<QList<Status>> statuses(db::Connection& c) {
    const auto rows = db::read_rows(c, QStringLiteral("SELECT StsID, StsName FROM KIV3_Status"));
    if (!rows) return db::Read<QList<Status>>::failed(rows);
    QList<Status> list;
    for (const QVariantList& r : *rows) {
        // The list stops at kMaxStatuses, and student_statuses keeps the same limit for one
        // student's codes. Rows beyond it are passed over without a failure.
        if (list.size() >= kMaxStatuses) break;
        list.append({db::text(r.value(0)), db::text(r.value(1))});
    }
    return list;
}

db::Read<QStringList> student_statuses(db::Connection& c, const QString& stdid) {
    const auto rows = db::read_rows(c, QStringLiteral("SELECT StsID FROM KIV14_StuStas WHERE StdID = ?"), {stdid});
    if (!rows) return db::Read<QStringList>::failed(rows);
    QStringList codes;
    for (const QVariantList& r : *rows) {
        if (codes.size() >= kMaxStatuses) break;
        codes.append(db::text(r.value(0)));
    }
    return codes;
}

// Mode "1" looks at all students not marked as deleted; any other mode leaves out `stdid`, so a
// stored student is not reported as sharing a number with herself. An empty text means that nobody
// shares it.
db::Read<QString> select_id_message(db::Connection& c, const QString& mode, const QString& acct_id, const QString& stdid) {
    const bool single = mode == QLatin1String("1");
    QString sql = QStringLiteral("SELECT Grade, ClsID, SeatNo FROM KIV7_Student WHERE DelMark = 0 AND AcctID = ?");
    QVariantList params{acct_id};
    if (!single) {
        sql += QStringLiteral(" AND StdID <> ?");
        params << stdid;
    }
    const auto rows = db::read_rows(c, sql, params);
    if (!rows) return db::Read<QString>::failed(rows);
    if (rows->isEmpty()) return QString();
    QString m = single ? QStringLiteral("與 ") : QString();
    // Each number brings its own leading blank from signed_number, so 3, 2 and 15 come out as " 3-
    // 2- 15 ,".
    for (const QVariantList& r : *rows)
        m += signed_number(db::number(r.value(0))) + QLatin1Char('-') + signed_number(db::number(r.value(1))) + QLatin1Char('-') +
             signed_number(db::number(r.value(2))) + QStringLiteral(" ,");
    return m + QStringLiteral("\r\r身分證編號重覆");
}

db::Check school_exists(db::Connection& c) {
    const auto n = count(c, QStringLiteral("SELECT count(*) FROM KIV2_School"), {});
    if (!n) return db::Check::failed(n);
    return *n > 0;
}

// ---- the query tab

bool Criteria::empty() const {
    // A field counts as given only when it holds some text, the same test by which query() leaves
    // a condition out. Criteria that are empty here would therefore list all students not marked
    // as deleted.
    for (const auto* v : {&grade, &cls, &seat_from, &seat_to, &name, &std_no_from, &std_no_to, &acct_id, &stdid_from, &stdid_to})
        if (v->has_value() && !(*v)->isEmpty()) return false;
    return true;
}

namespace {

// Every column of both grids is the student row's own, read under its name: a
// correction writes a changed cell back by the grid's name of its column.
constexpr bool reads_own_columns(std::span<const db::ListedColumn> table) {
    // Compared as string_view, because == on the two char pointers would compare addresses and not
    // the text.
    for (const db::ListedColumn& c : table)
        if (std::string_view(c.name) != std::string_view(c.select)) return false;
    return true;
}
static_assert(reads_own_columns(kQueryTable) && reads_own_columns(kBatchTable), "a grid column that is no student column");

// The select lists of the two grids: their tables' columns, comma-joined.
QString query_select() { return db::select_list(kQueryTable, QStringLiteral(",")); }
QString batch_select() { return db::select_list(kBatchTable, QStringLiteral(",")); }

}  // namespace

// The condition texts are fixed and the typed values are bound, so nothing typed becomes part of
// the statement. Each condition is added together with its value, which keeps the question marks
// and parameters in the same order.
db::Read<QList<QVariantList>> query(db::Connection& c, const Criteria& k) {
    QString sql = QStringLiteral("SELECT %1 FROM KIV7_Student WHERE DelMark = 0").arg(query_select());
    QVariantList params;
    const auto add = [&](const std::optional<QString>& v, const char* condition, const QVariant& value) {
        if (!v || v->isEmpty()) return;
        sql += QStringLiteral(" AND ") + QLatin1String(condition);
        params << value;
    };
    // The test before the call is needed because the value is worked out from the optional before
    // add() gets to look at it. The text fields below use value_or and can do without.
    if (k.grade) add(k.grade, "Grade = ?", int(text::grade_num(*k.grade)));
    if (k.cls) add(k.cls, "ClsID = ?", leading(*k.cls));
    if (k.seat_from) add(k.seat_from, "SeatNo >= ?", leading(*k.seat_from));
    if (k.seat_to) add(k.seat_to, "SeatNo <= ?", leading(*k.seat_to));
    if (k.name) add(k.name, "StdName = ?", k.name->trimmed());
    // Student numbers and identifiers compare as text, as typed.
    add(k.std_no_from, "StdNo >= ?", k.std_no_from.value_or(QString()));
    // As text, "10" comes before "9", so an upper end of "9" also lets "10" through.
    add(k.std_no_to, "StdNo <= ?", k.std_no_to.value_or(QString()));
    add(k.acct_id, "AcctID = ?", k.acct_id.value_or(QString()));
    add(k.stdid_from, "StdID >= ?", k.stdid_from.value_or(QString()));
    add(k.stdid_to, "StdID <= ?", k.stdid_to.value_or(QString()));
    sql += QStringLiteral(" ORDER BY Grade, ClsID, SeatNo");
    return db::read_rows(c, sql, params);
}

namespace {

// Stores a column derived from each row read, only while the row still holds what it
// was derived from (the statement's condition, bound by `bind`), counted: a row changed
// or deleted since is named by `name` and nothing is stored. All rows or none.
db::Guarded store_derived(db::Connection& c, const QList<QVariantList>& rows, const QString& sql,
                          const std::function<void(db::Statement&, const QVariantList&)>& bind,
                          const std::function<QString(const QVariantList&)>& name) {
    // Returns before a transaction is opened, so rows that need no change do not touch the file
    // for writing.
    if (rows.isEmpty()) return db::Guarded::unchanged();
    Gather g;
    const db::Outcome o = db::in_transaction(c, [&] {
        // One prepared statement serves all rows, so `bind` has to set each of its parameters anew
        // for every row.
        db::Statement update(c, sql);
        for (const QVariantList& r : rows) {
            bind(update, r);
            const db::Outcome w = update.run();
            if (!g.take(w)) return g.failure();
            // The loop goes on after a refusal to collect the names of all the changed rows; end()
            // then undoes the ones already written.
            if (w.rows_affected < 1)
                g.refuse(name(r));
            else
                g.wrote(w.rows_affected);
        }
        return g.end();
    });
    return g.result(o);
}

// What a read found, its derived columns stored. When a row was changed between the read
// and the store, it is read again inside a transaction, where no other program writes: the
// rows shown are the ones the columns were derived from. Rows that already hold their
// derived values write nothing, so a file that cannot be written still lists them. A store
// the file refused (read-only, full, held) still lists the rows as read, their derived
// values shown, with the fault in `unstored`.
SearchResult read_with_derived(db::Connection& c, const std::function<db::Read<QList<QVariantList>>()>& read,
                               const std::function<db::Guarded(QList<QVariantList>&)>& store) {
    using Rows = db::Read<QList<QVariantList>>;
    SearchResult r{read(), {}};
    // A failed read is passed on as it is, and with no rows there is nothing to derive or store.
    if (!r.rows || r.rows->isEmpty()) return r;
    QList<QVariantList> rows = std::move(r.rows).value();
    // `store` takes the list by reference and puts the derived values into it before it writes.
    // The rows thus show the right values even when storing them fails.
    db::Guarded stored = store(rows);
    if (stored.failed()) return {std::move(rows), stored.outcome};
    if (!stored.refused()) return {std::move(rows), {}};
    QList<QVariantList> fresh;
    const db::Outcome o = db::in_transaction(c, [&] {
        // The same read is run a second time, so `read` must keep no state from the first call and
        // what it captures must still be alive.
        Rows again = read();
        if (!again) return again.outcome();
        fresh = std::move(again).value();
        stored = store(fresh);
        if (stored.failed()) return stored.outcome;
        // Changed again under the transaction's own read: nothing is stored and the search says so.
        return stored.refused() ? db::roll_back() : db::Outcome{};
    });
    if (o) return {std::move(fresh), {}};
    // The order of these tests matters. A fault in the second store falls back on the rows first
    // read, with the fault reported beside them. Only then is a rollback told from other failures:
    // a second refusal gets its own message, and anything else, such as a failed second read, goes
    // out unchanged.
    if (stored.failed()) return {std::move(rows), o};
    if (db::rolled_back(o)) return {Rows::failed(db::failed(QStringLiteral("資料在查詢後已被其他程式異動"))), {}};
    return {Rows::failed(o), {}};
}

// Found rows with their derived columns stored; a failed store is the read's failure.
db::Read<QList<QVariantList>> stored_or_failed(SearchResult r) {
    // load_class and search_duplicates use this stricter form: rows whose derived values could not
    // be stored are not listed. search() instead hands over the rows together with the fault.
    if (!r.unstored) return db::Read<QList<QVariantList>>::failed(r.unstored);
    return std::move(r.rows);
}

SearchResult with_derived(db::Connection& c, const std::function<db::Read<QList<QVariantList>>()>& read) {
    return read_with_derived(c, read, [&c](QList<QVariantList>& rows) { return write_back_derived(c, rows); });
}

}  // namespace

db::Guarded write_back_derived(db::Connection& c, QList<QVariantList>& rows) {
    // Every row gets its derived values for display, but only those whose stored values differ are
    // written.
    QList<QVariantList> differing;
    for (QVariantList& r : rows) {
        const QString giro = db::number(r.at(kGiro)) != 0 ? QStringLiteral("V") : QString();
        const QString grade = text::grade_text(int(db::number(r.at(kGrade))));
        // Worked out before the two cells are overwritten below, or the comparison would always
        // hold. Null is tested apart from the text because a null and an empty text both read as
        // "", yet a null should still be replaced by the stored empty text.
        const bool holds = !r.at(kCheckGiro).isNull() && !r.at(kStrGrade).isNull() && db::text(r.at(kCheckGiro)) == giro &&
                           db::text(r.at(kStrGrade)) == grade;
        r[kCheckGiro] = giro;
        r[kStrGrade] = grade;
        if (!holds) differing << r;
    }
    return store_derived(
        c, differing,
        QStringLiteral("UPDATE KIV7_Student SET Check_Giro = ?, Str_Grade = ? "
                       "WHERE StdID = ? AND DelMark = 0 AND Giro IS ? AND Grade IS ?"),
        [](db::Statement& u, const QVariantList& r) {
            // Giro and Grade are bound as they were read, as the values the two columns were
            // derived from. If either changed since, the row is not found and is refused. The
            // statement uses IS, so a null Giro or Grade also matches itself.
            u.bind(1, r.at(kCheckGiro)).bind(2, r.at(kStrGrade)).bind(3, r.at(kStdID)).bind(4, r.at(kGiro)).bind(5, r.at(kGrade));
        },
        [](const QVariantList& r) {
            return student_label(r.value(kGrade), r.value(kClsID), r.value(kSeatNo), r.value(kStdName));
        });
}

SearchResult search(db::Connection& c, const Criteria& k) {
    return with_derived(c, [&] { return query(c, k); });
}

db::Guarded save_corrections(db::Connection& c, const QList<Correction>& rows) {
    static const QStringList writable = db::listed_names(kQueryTable);
    // The two lists run in parallel: each correction adds one record and one map of cells, and
    // write_changed gets them as a pair of lists in one call.
    QList<db::LoadedRecord> records;
    QList<QVariantMap> now;
    for (const Correction& r : rows) {
        QVariantMap cells;
        for (qsizetype i = 0; i < r.columns.size(); ++i) {
            const QString& col = r.columns.at(i);
            // Column names come from the grid's own setup, never from typed text; the identifier is the key.
            if (!writable.contains(col) || col == QLatin1String(kQueryTable[kStdID].name))
                return db::Guarded::failed(db::failed(QStringLiteral("沒有此欄位 ") + col));
            cells.insert(col, r.values.value(i));
        }
        records << query_record(r.loaded);
        // Set on the entry just appended, since query_record fills in only what was loaded.
        records.last().shown = r.shown;
        now << cells;
    }
    return db::write_changed(c, records, now);
}

// Reports one repeated seat only, the first group returned: grade 3, class 2, seat 15 gives " 3年
// 2班 15號重複". An empty text means that none was found.
db::Read<QString> select_repeat2(db::Connection& c) {
    const auto rows = db::read_rows(c, QStringLiteral("SELECT Grade, ClsID, SeatNo, count(*) FROM KIV7_Student WHERE DelMark = 0 "
                                                      "GROUP BY Grade, ClsID, SeatNo HAVING count(*) > 1"));
    if (!rows) return db::Read<QString>::failed(rows);
    if (rows->isEmpty() || rows->first().value(0).isNull()) return QString();
    const QVariantList& r = rows->first();
    return signed_number(db::number(r.value(0))) + QStringLiteral("年") + signed_number(db::number(r.value(1))) +
           QStringLiteral("班") + signed_number(db::number(r.value(2))) + QStringLiteral("號重複");
}

// Deletes or marks all the students given, or none: one who is no longer live refuses the whole
// run under the name in `names` at the same index. The choice between marking and deleting is made
// once, inside the transaction, and holds for the whole list.
db::Guarded delete_students(db::Connection& c, const QStringList& ids, const QStringList& names, bool always_mark) {
    Gather g;
    const db::Outcome o = db::in_transaction(c, [&] {
        db::Outcome read;
        const QVariant n = db::scalar(c, QStringLiteral("SELECT count(*) FROM KIV10_Agency"), {}, read);
        if (!g.take(read)) return g.failure();
        // One collection of any date makes every deletion a mark: its payments still name the students.
        const bool mark = always_mark || db::number(n) > 0;
        // Only a student still live is deleted: one deleted since was listed is told, not counted as done.
        const QString student = mark ? QStringLiteral("UPDATE KIV7_Student SET DelMark = 1 WHERE StdID = ? AND DelMark = 0")
                                     : QStringLiteral("DELETE FROM KIV7_Student WHERE StdID = ? AND DelMark = 0");
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const QString id = ids.at(i).trimmed();
            // Falls back on the identifier when `names` is shorter than `ids`, so a refusal still
            // says who is meant.
            if (!counted(c, student, {id}, names.value(i, id), g)) return g.failure();
            // The identity links go in both cases, also when the student is only marked. The count
            // is not looked at, because a student may have no links; after a refusal the rollback
            // brings the links back.
            if (!g.take(db::exec(c, QStringLiteral("DELETE FROM KIV14_StuStas WHERE StdID = ?"), {id}))) return g.failure();
        }
        return g.end();
    });
    return g.result(o);
}

// ---- the class batch tab

db::Guarded write_back_counter_mark(db::Connection& c, QList<QVariantList>& rows) {
    // Here all the rows go to the store, also those that already hold their mark, unlike
    // write_back_derived. A Giro changed since the read therefore refuses whichever row it belongs
    // to, and IS lets a null Giro match.
    for (QVariantList& r : rows) r[bCheckGiro] = db::number(r.at(bGiro)) != 0 ? QStringLiteral("V") : QString();
    return store_derived(
        c, rows, QStringLiteral("UPDATE KIV7_Student SET Check_Giro = ? WHERE StdID = ? AND DelMark = 0 AND Giro IS ?"),
        [](db::Statement& u, const QVariantList& r) { u.bind(1, r.at(bCheckGiro)).bind(2, r.at(bStdID)).bind(3, r.at(bGiro)); },
        [](const QVariantList& r) {
            return student_label(r.value(bGrade), r.value(bClsID), r.value(bSeatNo), r.value(bStdName));
        });
}

// With `write_back` the marks are stored and a failure to store them fails the load. Without it
// the same marks are only computed for display and nothing is written.
db::Read<QList<QVariantList>> load_class(db::Connection& c, int grade, int cls, bool write_back) {
    const auto read = [&] {
        return db::read_rows(c,
                             QStringLiteral("SELECT %1 FROM KIV7_Student WHERE Grade = ? AND ClsID = ? AND DelMark = 0 "
                                            "ORDER BY Grade, ClsID, SeatNo")
                                 .arg(batch_select()),
                             {grade, cls});
    };
    if (write_back)
        return stored_or_failed(
            read_with_derived(c, read, [&c](QList<QVariantList>& rows) { return write_back_counter_mark(c, rows); }));
    auto found = read();
    if (!found) return found;
    QList<QVariantList> rows = std::move(found).value();
    for (QVariantList& r : rows) r[bCheckGiro] = db::number(r.at(bGiro)) != 0 ? QStringLiteral("V") : QString();
    return rows;
}

// Works out the identifier after `id` without touching the counter; exe_insert_grid moves that
// once for the whole batch. With no `taken` given, the first successor is returned unchecked.
IssuedId advance_stdid(const IssuedId& id, const std::function<bool(const QString&)>& taken) {
    IssuedId next = id;
    // At most one full round of serials and year digits; the bound only guards a table that is full.
    for (int pass = 0; pass < 200000; ++pass) {
        const qint64 n = leading(next.stdid.mid(1, 4)) + 1;
        if (n > 9999) {
            // "49999" with decade "2" is serial 10000 of year 24, so it becomes "50001" with
            // decade "2". "99999" with decade "2" becomes "00001" with decade "3".
            const QString y = QStringLiteral("%1").arg(leading(next.yr1 + next.stdid.left(1)) + 1, 2, 10, QLatin1Char('0'));
            next.stdid = y.mid(1, 1) + QStringLiteral("0001");
            next.yr1 = y.left(1);
        } else {
            next.stdid = next.stdid.left(1) + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        }
        if (!taken || !taken(next.stdid)) return next;
    }
    return next;
}

BatchOutcome exe_insert_grid(db::Connection& c, const BatchSave& s) {
    BatchOutcome result;
    const QString insert = QStringLiteral(
        "INSERT INTO KIV7_Student (StdID,Grade,ClsID,SeatNo,StdName,StdSex,StdNo,Giro,AcctName,AcctID,OffNo,AcctNo,Check_Giro,"
        "Deposit) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,'P')");
    // Inserts the students one by one, each with the next free identifier, then moves the counter
    // and writes the names, all in one transaction. `result` lives outside it, so what is noted
    // there about a refusal survives the rollback.
    result.out = db::in_transaction(c, [&] {
        // Only new rows are written: a listed student changed since refuses nothing, and keeps
        // what is stored; a seat a live student holds now refuses below.
        db::Outcome o;
        IssuedId next = s.first;
        IssuedId last;
        const auto taken = [&](const QString& id) {
            // Writes its outcome into the shared `o`. A failed lookup answers false, which ends
            // advance_stdid's loop, and the test of `o` right after that call then ends the save.
            const QVariant n = db::scalar(c, QStringLiteral("SELECT count(*) FROM KIV7_Student WHERE StdID = ?"), {id}, o);
            return o && db::number(n) > 0;  // a failed lookup stops the save below
        };
        for (int i = 0; i < s.rows.size(); ++i) {
            const Student& r = s.rows.at(i);
            const db::Check held = collection::student::seat_taken(c, r.grade, r.cls, r.seat);
            if (!held) return held.outcome();
            if (*held) {
                // The index tells the window which of its rows to point at; the rows inserted
                // before it are undone.
                result.seat_taken = i;
                return db::roll_back();
            }
            // Set before the insert and cleared after it, so the text remains only when this very
            // statement failed and not after a fault in a lookup or the counter.
            result.failed_sql = insert;
            if (!(o = db::exec(c, insert,
                               {next.stdid, r.grade, r.cls, r.seat, r.name, r.sex, r.std_no.trimmed(), r.giro, r.acct_name,
                                r.acct_id, r.off_no, r.acct_no, r.check_giro})))
                return o;
            result.failed_sql.clear();
            // `next` is always one ahead of what was stored, so the counter needs `last`. With no
            // rows `last` stays empty, and neither the counter nor a class row is written.
            last = next;
            next = advance_stdid(next, taken);
            if (!o) return o;
        }
        if (!last.stdid.isEmpty() && !(o = write_counter(c, last))) return o;
        Gather names;
        if (!write_names(c, s.grade, s.cls, s.grade_name, s.grade_read, s.class_name, s.class_read, !last.stdid.isEmpty(), names))
            return names.failure();
        result.changed = names.changed();
        result.names_written = names.rows() > 0;
        result.last = last;
        return names.end();
    });
    // These two were filled in before the transaction ended, so a rollback or a failed commit
    // makes them untrue. The changed names, the seat index and the failed statement stay, as they
    // tell why nothing was stored.
    if (!result.out) {
        result.last = {};
        result.names_written = false;
    }
    return result;
}

// Saves the grade and class names alone, with no students, so no class row is asked for when the
// class name is blank.
db::Guarded save_names(db::Connection& c, const BatchSave& s) {
    Gather g;
    const db::Outcome o = db::in_transaction(c, [&] {
        if (!write_names(c, s.grade, s.cls, s.grade_name, s.grade_read, s.class_name, s.class_read, false, g)) return g.failure();
        return g.end();
    });
    return g.result(o);
}

QString count_label(int rows) { return QStringLiteral("總共 ") + signed_number(rows) + QStringLiteral(" 筆"); }

// ---------------------------------------------------------------- roster and duplicate list

namespace {

QString blanks(int n) { return QString(std::max(0, n), QLatin1Char(' ')); }

// "123456-7" from the first seven characters; empty when there are fewer.
QString split_seven(const QString& digits) {
    // Six characters, a dash and the seventh make eight, so any other length means that digits
    // were missing: "12345" gives "12345-" and comes back empty. Characters after the seventh are
    // dropped.
    const QString t = digits.left(6) + QLatin1Char('-') + digits.mid(6, 1);
    return t.size() == 8 ? t : QString();
}

QString cell(const QVariantList& r, int column) { return db::text(r.value(column)).trimmed(); }
int number_of(const QVariantList& r, int column) { return int(db::number(r.value(column))); }

QString payment(const QVariantList& r) {
    return (number_of(r, kGiro) != 0 ? QStringLiteral("臨櫃") : QStringLiteral("轉帳")) + blanks(4);
}

QString row_account(const QVariantList& r) {
    return account_text(cell(r, kDeposit), cell(r, kGiroNo), cell(r, kOffNo), cell(r, kAcctNo));
}

// " Kiv-1200 ... 列印日期113年05月07日  頁次 : 2"
QString label_line(const QDate& today, int page) {
    return QStringLiteral(" Kiv-1200") + blanks(65) + QStringLiteral("列印日期") + text::roc_head_date(today) + blanks(2) +
           QStringLiteral("頁次 : ") + QString::number(page);
}

using print::Align;

// A list's end: after `closing` (its last rule or a blank line) the count of
// its students, when it has any; then the file is finished.
ListFile end_list(print::ReportWriter& w, int pages, int count, const QString& closing) {
    // An empty list opened no page, so it gets neither a closing line nor a count, but its file is
    // still written, with 0 pages. write() comes last because it takes in the lines added before
    // it.
    if (count > 0) {
        w.line(closing);
        w.line();
        w.line(QStringLiteral("   ") + count_label(count));
    }
    ListFile f;
    f.pages = pages;
    const db::Outcome written = w.write();
    f.written = written.ok;
    f.error = written.description;
    return f;
}

}  // namespace

// Deposit "G" uses the giro number alone: "12345678" becomes "1234567-8", and a shorter one gives
// an empty text. Otherwise office and account are each formatted as seven digits, and the parts
// that are complete are shown: "0001234" and "5678901" give "000123-4/567890-1".
QString account_text(const QString& deposit, const QString& giro_no, const QString& off_no, const QString& acct_no) {
    if (deposit.trimmed() == QLatin1String("G")) {
        const QString g = giro_no.trimmed();
        const QString t = g.left(7) + QLatin1Char('-') + g.mid(7, 1);
        return t.size() == 9 ? t : QString();
    }
    const QString office = split_seven(off_no.trimmed());
    const QString account = split_seven(acct_no.trimmed());
    if (!office.isEmpty() && !account.isEmpty()) return office + QLatin1Char('/') + account;
    if (!office.isEmpty()) return office;
    // Eight blanks stand for the missing office part, and the dash takes the place of the slash,
    // so the account lines up with those in the other rows.
    if (!account.isEmpty()) return blanks(8) + QLatin1Char('-') + account;
    return {};
}

ListFile write_roster(const QList<QVariantList>& rows, const QDate& today) {
    // A value wider than its column is cut by byte width, so the bars stay in line.
    const print::Columns cols({{4}, {2, Align::Right}, {4, Align::Right}, {12}, {8}, {16}, {18}, {12}, {12}}, QStringLiteral("│"),
                              QStringLiteral("│"), QStringLiteral("│"));
    const QString top = cols.rule(u"┌", u"─", u"┬", u"┐");
    const QString separator = cols.rule(u"├", u"─", u"┼", u"┤");
    const QString bottom = cols.rule(u"└", u"─", u"┴", u"┘");
    print::ReportWriter w(QStringLiteral("1200"));
    int page = 0;
    int on_page = 0;
    for (const QVariantList& r : rows) {
        // A page holds forty students: the 41st row opens page 2 and the 81st page 3. The test for
        // 0 catches the first row, for which no earlier page has to be closed.
        if (on_page == 0 || on_page >= 40) {
            if (page > 0) {
                w.line(bottom);
                w.page_end();
            }
            ++page;
            on_page = 0;
            w.pull_back(100);
            w.font_size(15);
            w.bold(true);
            w.line();
            w.line(blanks(33) + QStringLiteral("學生名冊"));
            w.bold(false);
            w.font_size(9);
            w.line(label_line(today, page));
            w.pull_back(200);
            w.line(top);
            w.line(QStringLiteral(
                "│年  │班│座號│ 姓    名   │繳費方式│轉帳戶身分證編號│轉帳帳號          │轉帳戶名    │學生識別碼  │"));
        }
        // The rule goes above each row, so it also parts the first row from the headings. The last
        // row of a page then needs only the bottom rule, drawn at the page change or by end_list.
        w.line(separator);
        w.line(cols.row({text::grade_text(number_of(r, kGrade)), QString::number(number_of(r, kClsID)),
                         QString::number(number_of(r, kSeatNo)), cell(r, kStdName), payment(r), cell(r, kAcctID), row_account(r),
                         cell(r, kAcctName), cell(r, kStdID)}));
        ++on_page;
    }
    return end_list(w, page, int(rows.size()), bottom);
}

QString duplicate_title(DuplicateKind kind) {
    switch (kind) {
        case DuplicateKind::AcctID: return QStringLiteral("(身分證相同)");
        case DuplicateKind::Account: return QStringLiteral("(局帳號相同)");
        case DuplicateKind::Seat: return QStringLiteral("(年班級座號相同)");
        case DuplicateKind::Name: return QStringLiteral("(姓名相同)");
    }
    return {};
}

db::Read<QList<QVariantList>> search_duplicates(db::Connection& c, DuplicateKind kind) {
    // The group value, the rows that take part, and the order, in the order of the kinds: fixed texts only.
    struct Query {
        const char *value, *takes_part, *order;
    };
    // Indexed by the number of the kind, so the entries must stay in the order of DuplicateKind.
    // The seat value puts grade, class and seat into one number: 3, 2 and 15 give 300000 + 2000 +
    // 15 = 302015.
    static const Query queries[] = {
        {"AcctID", "AcctID IS NOT NULL AND AcctID <> ''", "AcctID, Grade, ClsID, SeatNo"},
        {"(OffNo || AcctNo)", "OffNo IS NOT NULL AND OffNo <> '' AND AcctNo IS NOT NULL AND AcctNo <> ''",
         "OffNo, AcctNo, Grade, ClsID, SeatNo"},
        {"(Grade * 100000 + ClsID * 1000 + SeatNo)", "1 = 1", "Grade, ClsID, SeatNo"},
        {"StdName", "StdName IS NOT NULL AND StdName <> ''", "StdName, Grade, ClsID, SeatNo"},
    };
    const Query& q = queries[int(kind)];
    // The same conditions stand in the outer and the inner query. Students marked as deleted or
    // with a blank value thus neither make a group nor appear in one. The order starts with the
    // grouped columns, which keeps each group together for write_duplicates.
    const QString sql = QStringLiteral(
                            "SELECT %1 FROM KIV7_Student WHERE DelMark = 0 AND %3 AND %2 IN "
                            "(SELECT %2 FROM KIV7_Student WHERE DelMark = 0 AND %3 GROUP BY %2 HAVING COUNT(*) > 1) "
                            "ORDER BY %4")
                            .arg(query_select(), QLatin1String(q.value), QLatin1String(q.takes_part), QLatin1String(q.order));
    return stored_or_failed(with_derived(c, [&] { return db::read_rows(c, sql); }));
}

ListFile write_duplicates(DuplicateKind kind, const QList<QVariantList>& rows, const QDate& today) {
    const print::Columns cols({{9}, {2, Align::Right}, {4, Align::Right}, {12}, {8}, {16}, {18}, {12}, {12}}, QString(),
                              QStringLiteral("  "), QStringLiteral("  "));
    // Must tell groups apart as search_duplicates formed them, because the rows carry no group
    // value. For the seat kind the padding makes "302015" of 3, 2 and 15; without it, class 1 seat
    // 11 and class 11 seat 1 would give the same key.
    const auto group_key = [kind](const QVariantList& r) {
        switch (kind) {
            case DuplicateKind::AcctID: return cell(r, kAcctID);
            case DuplicateKind::Account: return cell(r, kOffNo) + cell(r, kAcctNo);
            case DuplicateKind::Seat:
                return QString::number(number_of(r, kGrade)) +
                       QStringLiteral("%1").arg(number_of(r, kClsID), 2, 10, QLatin1Char('0')) +
                       QStringLiteral("%1").arg(number_of(r, kSeatNo), 3, 10, QLatin1Char('0'));
            case DuplicateKind::Name: return cell(r, kStdName);
        }
        return QString();
    };
    print::ReportWriter w(QStringLiteral("1201"));
    int page = 0;
    int counted = 0;
    QString previous;
    for (const QVariantList& r : rows) {
        // `counted` is the number of lines used on the page, students and the blank lines between
        // groups alike, so a page with several groups holds fewer than forty students.
        if (counted == 0 || counted >= 40) {
            if (page > 0) {
                w.line();
                w.page_end();
            }
            ++page;
            counted = 0;
            w.pull_back(100);
            w.font_size(15);
            w.bold(true);
            w.line();
            w.line(blanks(25) + QStringLiteral("學生名冊") + duplicate_title(kind));
            w.bold(false);
            w.font_size(9);
            w.line(label_line(today, page));
            w.pull_back(200);
            w.line();
            w.line(
                QStringLiteral("     年    班  座號   姓    名     繳費方式  轉帳戶身分證編號  轉帳帳號            轉帳戶名      "
                               "學生識別碼  "));
        }
        const QString key = group_key(r);
        if (counted > 1 && key != previous) {
            w.line();
            ++counted;
        }
        // Kept for each row and not reset at a page change, so a group that runs over onto the
        // next page is still known as the same one.
        previous = key;
        // The grade stands right in six characters; a kindergarten year is two wide ones.
        const int grade = number_of(r, kGrade);
        const QString g = text::grade_text(grade);
        // The cell fills the nine columns of the first field. size() counts characters, not
        // printed width: a two-character kindergarten year gets four blanks before it, is four
        // wide itself and so leaves room for only one blank after it.
        const QString grade_cell = blanks(6 - int(g.size())) + g + blanks(grade >= 13 ? 1 : 3);
        w.line();
        w.line(cols.row({grade_cell, QString::number(number_of(r, kClsID)), QString::number(number_of(r, kSeatNo)),
                         cell(r, kStdName), payment(r), cell(r, kAcctID), row_account(r), cell(r, kAcctName), cell(r, kStdID)}));
        ++counted;
    }
    // This list has no frame, so its closing line is a blank one. The total is the number of
    // students, without the blank lines between groups.
    return end_list(w, page, int(rows.size()), QString());
}

}  // namespace kiv::p1200
