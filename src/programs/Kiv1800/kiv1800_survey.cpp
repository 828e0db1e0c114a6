/*
 * Reads students joined with their identities and prints them as a survey sheet, one line per
 * student, or as statistics, one line per class; it also loads, saves and prints the school's
 * note. A selection builds one join, uses it to settle the identity columns and then to fetch the
 * rows, and returns early if the columns cannot be read. Both writers find students and classes by
 * comparing neighbouring rows, so the sort order of the rows must be kept. When the identities
 * need several sets of columns, a page's rows are walked again for the next set before the walk
 * moves on.
 */
#include "kiv1800_survey.h"

#include "db/guarded.h"

#include "text/big5.h"
#include "text/grades.h"
#include "text/roc_date.h"

#include <vector>

namespace kiv::p1800 {

namespace {

using text::Align;
using text::big5_pad;

const QString kMargin = QStringLiteral("   ");

// Placeholders for an SQL "in" list: marks(3) gives "?,?,?". The caller must bind exactly n values
// in their place.
QString marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// The student-identity join with its conditions; values go into `params`.
struct Join {
    // Runs from the "from" keyword to the last condition, so a caller puts its column list in
    // front and further conditions or an "order by" behind.
    QString from;
    // Kept in the order of the question marks in `from`; a condition and its value have to be
    // appended together.
    QVariantList params;
};

// With the inner join a student without an identity drops out; with the left join that student
// stays as one row whose identity is Null. The text ends inside a "where", which is why later
// conditions can simply be appended with " and ".
QString join_from(bool inner) {
    const QString kind = inner ? QStringLiteral("inner join") : QStringLiteral("left join");
    return QStringLiteral(
               " from KIV7_Student A %1 KIV14_StuStas B on B.StdID = A.StdID"
               " %1 KIV3_Status C on C.StsID = B.StsID"
               " left join KIV11_Class D on D.Grade = A.Grade and D.ClsID = A.ClsID"
               " left join KIV15_Grade E on E.Grade = D.Grade"
               " where A.DelMark = 0")
        .arg(kind);
}

// `condition` must hold exactly one question mark, since exactly one value is appended.
void add(Join& j, const QString& condition, const QVariant& value) {
    j.from += QStringLiteral(" and ") + condition;
    j.params << value;
}

Join survey_join(const SurveyCriteria& c) {
    Join j{join_from(c.only_holders), {}};
    j.from += collection::student_text_conditions(c, j.params);
    // The rows are limited to the chosen identities only with the inner join. Under the left join
    // this condition would drop the students without an identity, whom that mode is meant to list;
    // there the choice affects the columns alone.
    if (c.only_holders && !c.all && !c.chosen.isEmpty()) {
        j.from += QStringLiteral(" and B.StsID in (%1)").arg(marks(c.chosen.size()));
        for (qint64 id : c.chosen) j.params << id;
    }
    return j;
}

// The left join keeps students without any identity, so the head count of a class covers all its
// live students. The chosen identities are not a condition here: they only decide which columns
// are counted.
Join statistics_join(const StatsCriteria& c) {
    Join j{join_from(false), {}};
    if (!c.grade.isEmpty()) add(j, QStringLiteral("A.Grade = ?"), int(text::grade_num(c.grade)));
    if (!c.cls.isEmpty()) add(j, QStringLiteral("A.ClsID = ?"), collection::typed_number(c.cls));
    return j;
}

bool read_columns(db::Connection& c, const QString& sql, const QVariantList& params, Selection& s) {
    // Cleared first because fill_columns may call this twice for one selection. The queries return
    // code and name, and only the name, r[1], is kept.
    s.columns.clear();
    for (const QVariantList& r : db::select_rows(c, sql, params, s.outcome)) s.columns << db::text(r[1]);
    return s.outcome.ok;
}

// The columns of a run: the chosen identities, or with "all" those the
// students hold (the first twelve when they hold none).
bool fill_columns(db::Connection& c, bool all, const QList<qint64>& chosen, const Join& j, Selection& s) {
    if (!all) {
        QVariantList ids;
        for (qint64 id : chosen) ids << id;
        return read_columns(
            c, QStringLiteral("select StsID, StsName from KIV3_Status where StsID in (%1) order by StsID").arg(marks(ids.size())),
            ids, s);
    }
    // The join's own conditions apply here too, so only identities held by the selected students
    // become columns. The "not null" test removes the empty identity that the left join yields for
    // students without one.
    if (!read_columns(c,
                      QStringLiteral("select distinct C.StsID, C.StsName") + j.from +
                          QStringLiteral(" and C.StsID is not null order by C.StsID"),
                      j.params, s))
        return false;
    if (!s.columns.isEmpty()) return true;
    return read_columns(c, QStringLiteral("select StsID, StsName from KIV3_Status order by StsID limit 12"), {}, s);
}

void read_rows(db::Connection& c, const Join& j, Selection& s) {
    // The student id closes the order so that one student's rows stay together.
    const QString sql = QStringLiteral(
                            "select A.Grade, A.ClsID, A.SeatNo, A.StdName, C.StsName, A.StdID, E.Grade_name,"
                            " D.ClsID_name") +
                        j.from + QStringLiteral(" order by A.Grade, A.ClsID, A.SeatNo, A.StdName, A.StdID");
    // One row comes back per student and identity: a student with three identities fills three
    // neighbouring rows. The values are placed by position, so the select list and the fields of
    // the row type must change together.
    for (const QVariantList& r : db::select_rows(c, sql, j.params, s.outcome))
        s.rows.append({int(db::number(r[0])), db::number(r[1]), db::number(r[2]), db::text(r[3]), db::text(r[4]), db::text(r[5]),
                       db::text(r[6]), db::text(r[7])});
}

// The results for grades 1 to 12 are four columns wide, " 5  " or "11  ", so that the frame lines
// stay aligned.
QString grade_cell(int grade) {
    if (grade >= 1 && grade <= 9) return QStringLiteral(" %1  ").arg(grade);
    if (grade >= 10 && grade <= 12) return QStringLiteral("%1  ").arg(grade);
    return big5_pad(text::grade_text(grade), 4);
}

// With `blank_zero` a count of 0 becomes an empty cell: right(0, 4, true) is four blanks, while
// right(0, 4, false) ends in "0".
QString right(qint64 value, int width, bool blank_zero) {
    return big5_pad(blank_zero && value == 0 ? QString() : QString::number(value), width, Align::Right);
}

// Heading row `row` (0 to 4) of a name column: its characters 2row+1 and 2row+2.
QString name_piece(const QString& name, int row) { return big5_pad(name.mid(2 * row, 2), 4); }

QString column_name(const QStringList& columns, int set, int c) {
    // The last set is filled up with empty names. If a set held 12 columns and there were 15
    // identities, set 1 would find columns[14] at c = 2 and an empty name from c = 3 on.
    const qsizetype k = qsizetype(set) * kSetColumns + c;
    return k < columns.size() ? columns[k] : QString();
}

// The five heading rows of a column set's identity names, after `first` on the
// first row and `blank` on the others.
void name_rows(print::ReportWriter& w, const QStringList& columns, int set, const QString& first, const QString& blank) {
    // Five rows of two characters show at most the first ten characters of a name. For a shorter
    // name mid() returns an empty string, which is padded to a blank cell.
    for (int row = 0; row < 5; ++row) {
        QString line = kMargin + (row == 0 ? first : blank);
        for (int c = 0; c < kSetColumns; ++c) line += name_piece(column_name(columns, set, c), row) + QStringLiteral("│");
        w.line(line);
    }
}

// An exact multiple opens no empty set: with 24 identities and 12 to a set, set 0 gives 12 < 24,
// true, and set 1 gives 24 < 24, false.
bool more_sets(int set, qsizetype count) { return qsizetype(set + 1) * kSetColumns < count; }

// Which of the set's columns a row's identity falls in; -1 for none.
int column_of(const QStringList& columns, int set, const QString& identity) {
    const QString name = identity.trimmed();
    for (int c = 0; c < kSetColumns; ++c) {
        const QString col = column_name(columns, set, c);
        // The test for an empty column matters: a student without an identity has an empty name,
        // which would otherwise match the first unused column of the last set.
        if (!col.isEmpty() && col == name) return c;
    }
    return -1;
}

// Both selections: the identity columns, then the rows of the join.
Selection select(db::Connection& c, const Join& j, bool all, const QList<qint64>& chosen) {
    Selection s;
    if (!c.is_open()) {
        s.outcome = db::open_failure(c);
        return s;
    }
    // The rows are read only after the columns succeeded; on a failure the selection goes back
    // without rows and with the outcome of the failed query.
    if (!fill_columns(c, all, chosen, j, s)) return s;
    read_rows(c, j, s);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- selections

Selection select_survey(db::Connection& c, const SurveyCriteria& criteria) {
    return select(c, survey_join(criteria), criteria.all, criteria.chosen);
}

Selection select_statistics(db::Connection& c, const StatsCriteria& criteria) {
    return select(c, statistics_join(criteria), criteria.all, criteria.chosen);
}

// ---------------------------------------------------------------- note

NoteLoad load_note(db::Connection& c) {
    NoteLoad l;
    if (!c.is_open()) {
        l.outcome = db::open_failure(c);
        return l;
    }
    const auto rows = db::select_rows(c, QStringLiteral("select SIDChgNote from KIV2_School limit 1"), {}, l.outcome);
    // A failed read and a missing school row both leave has_school false; the outcome tells them
    // apart.
    if (!l.outcome || rows.isEmpty()) return l;
    l.has_school = true;
    // Null is kept apart from an empty text because write_note prints nothing for Null but prints
    // the heading for an empty note, and save_note hands the loaded value on as Null or text.
    l.note.null = rows[0][0].isNull();
    l.note.text = rows[0][0].toString();
    return l;
}

db::Check school_row_exists(db::Connection& c) {
    if (!c.is_open()) return db::Check::failed(db::open_failure(c));
    db::Outcome out;
    const qint64 n = db::number(db::scalar(c, QStringLiteral("select count(*) from KIV2_School"), {}, out));
    // A failed count is returned as a failed check, so it is not mistaken for "no row".
    if (!out) return db::Check::failed(out);
    return n > 0;
}

NoteSave save_note(db::Connection& c, const Note& loaded, const QString& text) {
    NoteSave s;
    // The text is cut before the write, so `stored` is the value handed to the database and may be
    // shorter than what was typed.
    s.stored = text.left(kNoteLimit);
    if (s.stored.isNull()) s.stored = QStringLiteral("");  // an empty note, not a missing one
    if (!c.is_open()) {
        s.outcome = db::open_failure(c);
        return s;
    }
    const qint64 rows = db::number(db::scalar(c, QStringLiteral("select count(*) from KIV2_School"), {}, s.outcome));
    if (!s.outcome) return s;
    s.has_school = rows > 0;
    // Without a school row there is nothing to update: the function returns with a good outcome
    // and has_school false, and the caller must look at both.
    if (!s.has_school) return s;
    const QString column = QStringLiteral("SIDChgNote");
    // The loaded value goes in untrimmed and with its Null, as the database gave it; the trimmed
    // form is passed separately as what the box showed.
    const QVariant was = loaded.null ? QVariant() : QVariant(loaded.text);
    // The box shows the note trimmed: a note left so is stored so.
    const db::Guarded g = db::write_changed(c,
                                            db::LoadedRecord{QStringLiteral("KIV2_School"),
                                                             {},
                                                             {{column, was}},
                                                             QStringLiteral("備註"),
                                                             {{column, loaded.text.trimmed()}},
                                                             {{column, QStringLiteral("備註")}}},
                                            QVariantMap{{column, s.stored}});
    s.outcome = g.outcome;
    s.refused = g.refused();
    const auto kept = g.stored.value(0).constFind(column);
    if (kept != g.stored.value(0).cend()) s.now = Note{kept.value().isNull(), kept.value().toString()};
    return s;
}

void write_note(print::ReportWriter& w, const Note& note) {
    if (note.null) return;
    const QString indent(9, QLatin1Char(' '));
    w.line();
    w.line();
    w.line(kMargin + QStringLiteral("    備註："));
    w.line();
    const QString& t = note.text;
    // A note of one character gets its line without the blank line that follows the pieces below.
    if (t.size() == 1) {
        w.line(indent + t);
    } else {
        // Pieces of 80 characters: a note of 170 gives lines of 80, 80 and 10. An empty note skips
        // the loop, leaving only the heading and blank lines.
        for (qsizetype from = 0; from < t.size(); from += 80) {
            w.line(indent + t.mid(from, 80));
            w.line();
        }
    }
    w.line();
    w.line();
}

QString print_date(const QDate& day) { return text::roc_head_date(day); }

// ---------------------------------------------------------------- survey sheet

namespace {

// The survey names the upper grades by their own names and sets 班 without a blank.
QString class_heading(const SurveyRow& r) {
    QString h = text::grade_chinese(QString::number(r.grade));
    // Grades 13 to 15 replace the numeral form taken above with their own text.
    if (r.grade >= 13 && r.grade <= 15) h = text::grade_text(r.grade);
    // The names come from left-joined tables and may be empty; the brackets are then left out as
    // well.
    if (!r.grade_name.isEmpty()) h += QLatin1Char('(') + r.grade_name + QLatin1Char(')');
    h += QStringLiteral(" 年 ") + QString::number(r.cls);
    if (!r.cls_name.isEmpty()) h += QLatin1Char('(') + r.cls_name + QLatin1Char(')');
    return h + QStringLiteral("班");
}

// Holds the position of one print run: page, column set and the counters per set. It keeps
// references to the writer, the selection and the note, so these must outlive it.
class SurveyWriter {
public:
    // The counters are sized for a last set that is only partly used. With 15 identities and 12 to
    // a set, set 1 reaches index 23, within the 15 + 12 entries; without any identity, set 0 still
    // has its entries.
    SurveyWriter(print::ReportWriter& w, const Selection& s, bool merged, const Note& note, const QDate& today)
        : w_(w),
          s_(s),
          merged_(merged),
          note_(note),
          date_(print_date(today)),
          counts_(std::vector<qint64>(size_t(qMax<qsizetype>(s.columns.size(), 0)) + kSetColumns, 0)),
          students_(std::vector<qint64>(size_t(s.columns.size() / kSetColumns + 1), 0)) {}

    // One turn of the outer loop prints one student. Before that it decides whether a page must
    // end, and ending a page may move `i` back to the page's first row to print the same students
    // under the next column set. Returns the number of pages begun, these repeats included.
    int run() {
        const QList<SurveyRow>& rows = s_.rows;
        const qsizetype n = rows.size();
        const qsizetype count = s_.columns.size();
        qsizetype i = 0;
        while (i < n) {
            // cls_ and grade_ are set only when a page begins. In a merged run they therefore stay
            // those of the page's first student while other classes follow on the same page.
            const bool differs = rows[i].cls != cls_ || rows[i].grade != grade_;
            if (replay_ || on_page_ == kSurveyPageRows || differs) {
                // In a merged run a change of class alone does not end the page; a full page, the
                // first page or a pending replay does.
                if (on_page_ == kSurveyPageRows || page_ == 0 || !merged_ || replay_) {
                    ++page_;
                    if (page_ > 1) {
                        // Totals close a finished group of students. A page that is merely full
                        // gets only the bottom frame, and its counters run on to the set's next
                        // page.
                        if (replay_ || differs)
                            totals();
                        else
                            w_.line(kMargin + QStringLiteral("└──┴─┴──┴──────┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┘"));
                        write_note(w_, note_);
                        w_.page_end();
                        // With 30 identities and 12 to a set, one page of students is printed
                        // three times, for columns 1-12, 13-24 and 25-30. After the last set, `i`
                        // already stands on the first student of the next page, and the sets start
                        // over at 0.
                        if (more_sets(set_, count)) {
                            ++set_;
                            i = page_first_;
                        } else {
                            set_ = 0;
                        }
                        replay_ = false;
                    }
                    // Has to come after page_, set_ and `i` are settled, since the head prints the
                    // page number, the set's identity names and the class of this row.
                    head(rows[i]);
                    page_first_ = i;
                    on_page_ = 0;
                    grade_ = rows[i].grade;
                    cls_ = rows[i].cls;
                }
            }
            // Counted per set because the pages of the sets alternate: a single counter would
            // count a student again on each repeat of the page.
            ++students_[size_t(set_)];
            const SurveyRow& first = rows[i];
            QString line = kMargin + QStringLiteral("│") + grade_cell(first.grade) + QStringLiteral("│") +
                           right(first.cls, 2, false) + QStringLiteral("│") + right(first.seat, 4, false) + QStringLiteral("│") +
                           big5_pad(first.name, 12) + QStringLiteral("│");
            QList<bool> marked(kSetColumns, false);
            const QString id = first.std_id;
            // Gathers all rows of one student into one line. A row whose identity belongs to
            // another set only moves `i` on.
            while (i < n && rows[i].std_id == id) {
                const int c = column_of(s_.columns, set_, rows[i].identity);
                if (c >= 0) {
                    marked[c] = true;
                    ++counts_[size_t(set_ * kSetColumns + c)];
                }
                // At the very last row with sets still to print, `i` is held back so that the
                // outer loop gets another turn, which closes the page and replays it. Advancing
                // here would end the loop and lose the remaining sets. The row's mark is already
                // taken at this point.
                if (more_sets(set_, count) && i == n - 1) {
                    replay_ = true;
                    break;
                }
                ++i;
            }
            for (int c = 0; c < kSetColumns; ++c)
                line += (marked[c] ? QStringLiteral(" V  ") : QStringLiteral("    ")) + QStringLiteral("│");
            w_.line(kMargin + QStringLiteral("├──┼─┼──┼──────┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤"));
            w_.line(line);
            ++on_page_;
        }
        // The loop ends pages only when another turn follows, so the last page, showing the last
        // set, is closed here.
        totals();
        write_note(w_, note_);
        w_.page_end();
        return page_;
    }

private:
    void head(const SurveyRow& r) {
        w_.pull_back(100);
        w_.font_size(15);
        w_.bold(true);
        w_.line(QString(27, QLatin1Char(' ')) + QStringLiteral("學生身分異動調查表"));
        w_.bold(false);
        w_.font_size(14);
        // A merged page may hold several classes, so its heading line carries no class.
        w_.line(QStringLiteral("    ") + (merged_ ? QString() : class_heading(r)));
        w_.font_size(9);
        w_.line(QStringLiteral("    Kiv-1800") + QString(54, QLatin1Char(' ')) + QStringLiteral("列印日期: ") + date_ +
                QStringLiteral("  頁次 : ") + QString::number(page_));
        w_.pull_back(200);
        w_.line(kMargin + QStringLiteral("┌──────────────┬───────────────────────────────────┐"));
        w_.line(kMargin +
                QStringLiteral(
                    "│         學生               │                            身分別                                    │"));
        w_.line(kMargin + QStringLiteral("├──┬─┬──┬──────┼──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┤"));
        name_rows(w_, s_.columns, set_, QStringLiteral("│年  │班│座號│ 姓  名     │"),
                  QStringLiteral("│    │  │    │            │"));
    }

    // Prints the counters of the current set and resets them, so it must run before set_ moves on.
    // The counters of other sets are left alone.
    void totals() {
        w_.line(kMargin + QStringLiteral("├──┼─┼──┼──────┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤"));
        QString line = kMargin + QStringLiteral("│    │  │    │共計        │");
        for (int c = 0; c < kSetColumns; ++c) {
            // A reference, so that the reset below reaches the stored counter.
            qint64& k = counts_[size_t(set_ * kSetColumns + c)];
            line += right(k, 4, true) + QStringLiteral("│");
            k = 0;
        }
        w_.line(line);
        w_.line(kMargin + QStringLiteral("└──┴─┴──┴──────┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┘"));
        w_.line();
        w_.line(QStringLiteral("       共計 ") + QString::number(students_[size_t(set_)]) + QStringLiteral(" 人"));
        students_[size_t(set_)] = 0;
    }

    print::ReportWriter& w_;
    const Selection& s_;
    bool merged_;
    const Note& note_;
    QString date_;
    std::vector<qint64> counts_;    // per identity column: students marked since the set's last totals
    std::vector<qint64> students_;  // per column set: students since its last totals
    int page_ = 0;
    int set_ = 0;
    int on_page_ = 0;
    // No class matches this start value, so the first row opens a page.
    int grade_ = -1;
    qint64 cls_ = 0;
    // Index in the rows of the page's first student, where a repeat of the page starts.
    qsizetype page_first_ = 0;
    // Set when the last row was reached while column sets remain; cleared once the page has been
    // closed.
    bool replay_ = false;
};

}  // namespace

// The returned count includes the pages repeated for further column sets.
int write_survey(print::ReportWriter& w, const Selection& s, bool merged, const Note& note, const QDate& today) {
    return SurveyWriter(w, s, merged, note, today).run();
}

// ---------------------------------------------------------------- statistics

namespace {

// Works like the survey writer but prints a line per class, and only once the class is complete:
// the line is written when the next class starts or the rows end.
class StatsWriter {
public:
    StatsWriter(print::ReportWriter& w, const Selection& s, const Note& note, const QDate& today)
        : w_(w),
          s_(s),
          note_(note),
          date_(print_date(today)),
          class_counts_(std::vector<qint64>(size_t(s.columns.size()) + kSetColumns, 0)),
          totals_(std::vector<qint64>(size_t(s.columns.size()) + kSetColumns, 0)) {}

    int run() {
        const QList<SurveyRow>& rows = s_.rows;
        const qsizetype n = rows.size();
        const qsizetype count = s_.columns.size();
        qsizetype i = 0;
        while (i < n) {
            // The class just finished is printed with grade_ and cls_ still holding its values;
            // they are replaced further down, after `i` may have moved back.
            if (rows[i].grade != grade_ || rows[i].cls != cls_ || end_) {
                if (on_page_ > 0) {
                    // Only the first pass adds to the report's head count. With three column sets
                    // each class is walked three times and would otherwise be counted three times.
                    if (first_pass_) students_ += class_students_;
                    class_block();
                }
                // on_page_ counts the classes begun, so this ends the page only when another class
                // is waiting or the rows are used up. The totals line is printed in the second
                // case alone.
                if (on_page_ == kStatsPageRows || end_) {
                    page_end(end_);
                    on_page_ = 0;
                    // The same classes are walked again from the page's first row for the next
                    // set; after the last set the walk goes on from the current row with set 0.
                    if (more_sets(pass_, count)) {
                        first_pass_ = false;
                        i = page_first_;
                        ++pass_;
                    } else {
                        first_pass_ = true;
                        pass_ = 0;
                    }
                    end_ = false;
                }
                class_students_ = 0;
                grade_ = rows[i].grade;
                cls_ = rows[i].cls;
                if (on_page_ == 0) {
                    ++page_;
                    head();
                    page_first_ = i;
                }
                ++on_page_;
            }
            ++class_students_;
            const QString id = rows[i].std_id;
            while (i < n && rows[i].std_id == id) {
                const int c = column_of(s_.columns, pass_, rows[i].identity);
                if (c >= 0) {
                    ++class_counts_[size_t(pass_ * kSetColumns + c)];
                    // Grows with class_counts_ but is not reset by the class line, so it holds the
                    // identity's total over the whole report.
                    ++totals_[size_t(pass_ * kSetColumns + c)];
                }
                // Holds `i` on the last row so that the loop runs once more to print this class,
                // close the page with totals and start the next set.
                if (more_sets(pass_, count) && i == n - 1) {
                    end_ = true;
                    break;
                }
                ++i;
            }
        }
        // The last class has no following row to trigger its line, so the steps of a class change
        // are repeated here. The head count must be added before page_end prints it.
        if (first_pass_) students_ += class_students_;
        class_block();
        page_end(true);
        return page_;
    }

private:
    void head() {
        w_.pull_back(100);
        w_.font_size(15);
        w_.bold(true);
        w_.line();
        w_.line(QString(27, QLatin1Char(' ')) + QStringLiteral("學生身分別統計"));
        w_.bold(false);
        w_.font_size(14);
        w_.font_size(11);
        w_.line(QStringLiteral("    Kiv-1800") + QString(45, QLatin1Char(' ')) + QStringLiteral("列印日期: ") + date_ +
                QStringLiteral("  頁次 : ") + QString::number(page_));
        w_.pull_back(220);
        w_.line(kMargin + QStringLiteral("┌───────┬───────────────────────────────────┐"));
        w_.line(kMargin +
                QStringLiteral("│  學  生      │                            身分別                                    │"));
        w_.line(kMargin + QStringLiteral("├──┬─┬──┼──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┤"));
        name_rows(w_, s_.columns, pass_, QStringLiteral("│年  │班│人數│"), QStringLiteral("│    │  │    │"));
    }

    // Resets the class counters of the current set after printing them, so the next class starts
    // from zero. class_students_ is reset by the caller.
    void class_block() {
        w_.line(kMargin + QStringLiteral("├──┼─┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤"));
        QString line = kMargin + QStringLiteral("│") + grade_cell(grade_) + QStringLiteral("│") + right(cls_, 2, false) +
                       QStringLiteral("│") + right(class_students_, 4, false);
        for (int c = 0; c < kSetColumns; ++c) {
            qint64& k = class_counts_[size_t(pass_ * kSetColumns + c)];
            line += QStringLiteral("│") + right(k, 4, true);
            k = 0;
        }
        w_.line(line + QStringLiteral("│"));
    }

    void page_end(bool with_totals) {
        if (with_totals) {
            w_.line(kMargin + QStringLiteral("├──┴─┴──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤"));
            // The label and number fill the three left cells and the two bars between them: 4 + 2
            // + 2 + 2 + 4 = 14 Big5 columns, as 4 for 共計 and 10 for the number.
            QString line = kMargin + QStringLiteral("│共計") + right(students_, 10, false);
            for (int c = 0; c < kSetColumns; ++c)
                line += QStringLiteral("│") + right(totals_[size_t(pass_ * kSetColumns + c)], 4, true);
            w_.line(line + QStringLiteral("│"));
            w_.line(kMargin + QStringLiteral("└───────┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┘"));
        } else {
            w_.line(kMargin + QStringLiteral("└──┴─┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┘"));
        }
        write_note(w_, note_);
        w_.page_end();
    }

    print::ReportWriter& w_;
    const Selection& s_;
    const Note& note_;
    QString date_;
    std::vector<qint64> class_counts_;
    std::vector<qint64> totals_;
    qint64 students_ = 0;  // students of the report, counted in the first pass of each group
    qint64 class_students_ = 0;
    int page_ = 0;
    int on_page_ = 0;  // classes begun on the page
    int pass_ = 0;
    int grade_ = -1;
    qint64 cls_ = 0;
    // Index of the first row of the page's first class.
    qsizetype page_first_ = 0;
    // The last row was reached with column sets left; it forces the class line and the page end
    // even though the class has not changed.
    bool end_ = false;
    // True while pass_ is 0.
    bool first_pass_ = true;
};

}  // namespace

int write_statistics(print::ReportWriter& w, const Selection& s, const Note& note, const QDate& today) {
    return StatsWriter(w, s, note, today).run();
}

}  // namespace kiv::p1800
