/*
 * Reads the payments of a selection and lays them out as two fixed-width text listings. source()
 * builds the joins, conditions and parameters that both queries share; select_detail returns a row
 * per item and select_totals a row per payment, and both then read the identities of the students
 * they found. The writers walk the rows in one pass and cut them into classes, so they depend on
 * the sort order of the queries. Within a class they first collect students and columns, then
 * print, because a page head needs the columns before the first student line. Merged printing
 * keeps columns, line count and sums running across classes, while unmerged printing starts them
 * afresh.
 */
#include "kiv2600_core.h"

#include "collection/codes.h"
#include "db/read.h"
#include "db/text_cache.h"
#include "text/big5.h"
#include "text/grades.h"
#include "text/number.h"
#include "text/number_format.h"
#include "text/roc_date.h"

#include <QSet>
#include <algorithm>

namespace kiv::p2600 {

using text::Align;
using text::big5_len;
using text::big5_pad;

namespace {

// These two texts are compared with the user's choice in source() and printed by pay_way(), so
// they have to equal the entries of CBO_Giro.
const QString kTransfer = QStringLiteral("轉帳");
const QString kCounter = QStringLiteral("臨櫃");
// Lines for students on a page; page heads and totals are not counted in it.
constexpr int kPageLines = 30;
// Ten item columns fit on the first line, the other five go to a second one.
constexpr int kItemColumns = 15;
constexpr int kGroupColumns = 10;

// The conditions both listings share; the receive kind is each listing's own.
QString where_clause(const Selection& s, QVariantList& params) {
    // A parameter is appended right where its placeholder is, so the order of both stays equal. A
    // new condition has to add the two together.
    QString w = QStringLiteral(" where p.TranDay = ?");
    params << s.tranday;
    if (s.grpid) {
        w += QStringLiteral(" and p.GrpID = ?");
        params << *s.grpid;
    }
    if (!s.grade.isEmpty()) {
        w += QStringLiteral(" and s.Grade = ?");
        params << int(text::grade_num(s.grade));
    }
    // An empty bound adds no condition, so a range may be open at either end. Class 3 as the lower
    // bound alone gives "s.ClsID >= ?" with 3 and no upper limit.
    const auto number = [&](const QString& t, const char* cond) {
        if (t.isEmpty()) return;
        w += QLatin1String(cond);
        params << text::leading_number(t);
    };
    number(s.cls_from, " and s.ClsID >= ?");
    number(s.cls_to, " and s.ClsID <= ?");
    number(s.seat_from, " and s.SeatNo >= ?");
    number(s.seat_to, " and s.SeatNo <= ?");
    const auto textual = [&](const QString& t, const char* cond) {
        if (t.isEmpty()) return;
        w += QLatin1String(cond);
        params << t;
    };
    textual(s.name, " and s.StdName = ?");
    textual(s.std_from, " and s.StdNo >= ?");
    textual(s.std_to, " and s.StdNo <= ?");
    return w;
}

// The identities of the students `listed`, read over the payments of the
// selection without their items: a student's identities are the same on each.
db::Read<Identities> read_identities(db::Connection& c, const QString& from_where, const QVariantList& params,
                                     const QSet<QString>& listed) {
    Identities ids;
    db::TextCache names;
    // A student can have several payments in the selection; distinct brings each identity once,
    // and the order by StsID fixes the order in which the names are joined later.
    db::Rows q(c,
               QStringLiteral("select distinct s.StdID, ss.StsID, st.StsName") + from_where +
                   QStringLiteral(" order by s.StdID, ss.StsID"),
               params);
    while (q.next()) {
        const QString id = q.text(0);
        // The query does not join the items, so under an inner item join it can bring students
        // whose payments have none and who are not in the listing.
        if (listed.contains(id)) ids[id] << names.text(q.view(), 2);
    }
    // A failure part way through gives up the names read so far.
    if (!q.outcome()) return db::Read<Identities>::failed(q.outcome());
    return ids;
}

QString two_digits(qint64 v) { return text::zero_padded(v, 2); }

// The grade field of a student line: 5 bytes.
QString grade_field(qint64 grade) {
    // Grades 13 to 15 are printed by name, the others as a number: grade 3 becomes a blank, "3"
    // and three blanks.
    if (grade >= 13 && grade <= 15) return text::grade_text(int(grade)) + u' ';
    return big5_pad(u' ' + QString::number(grade), 5);
}

// Class heading of a page: "三(忠) 年 05(甲) 班 ".
QString class_heading(qint64 grade, const QString& grade_name, qint64 cls, const QString& cls_name) {
    QString h = getGrade(QString::number(grade));
    if (!grade_name.isEmpty()) h += u'(' + grade_name + u')';
    h += QStringLiteral(" 年 ") + two_digits(cls);
    if (!cls_name.isEmpty()) h += u'(' + cls_name + u')';
    return h + QStringLiteral(" 班 ");
}

// A way other than transfer is printed as counter. A transfer whose acctid2 is filled gets a "#",
// before the text if mark_before is set and after it otherwise: "#轉帳" or "轉帳#".
QString pay_way(const QString& preway, const QString& acctid2, bool mark_before) {
    if (preway.trimmed() != collection::pre_way::kTransfer) return kCounter;
    if (acctid2.trimmed().isEmpty()) return kTransfer;
    return mark_before ? u'#' + kTransfer : kTransfer + u'#';
}

// The mark takes one place whether or not the student is deleted, so the names stay aligned.
QString marked(const QString& name, bool deleted) {
    return (deleted ? QStringLiteral("*") : QStringLiteral(" ")) + name.trimmed();
}

// Marked name at the left, pay way ending at the field's last byte.
QString name_and_way(const QString& name, const QString& way, int width) {
    const int room = std::max(0, width - big5_len(way));
    return big5_pad(name, room) + way;
}

QString g(qint64 v) { return text::grouped_blank(v); }
QString right(const QString& t, int w) { return big5_pad(t, w, Align::Right); }
QString spaces(int n) { return QString(std::max(0, n), u' '); }

}  // namespace

// Gives 0 for the two kinds that include payments without items and 1 for the two that leave them
// out. source() turns this into a left or an inner join.
int report_mode(const QString& kind) {
    if (kind == kDetailAll || kind == kTotalsAll) return 0;
    if (kind == kDetail || kind == kTotals) return 1;
    return -1;
}

bool is_totals(const QString& kind) { return kind == kTotalsAll || kind == kTotals; }

// Numbers count from 1, the list from 0: "13" reads names[12], "幼小". Text that is no number, or
// lies outside 1 to 15, gives an empty string.
QString getGrade(const QString& grade) {
    static const QStringList names = {
        QStringLiteral("一"),   QStringLiteral("二"),   QStringLiteral("三"),   QStringLiteral("四"),   QStringLiteral("五"),
        QStringLiteral("六"),   QStringLiteral("七"),   QStringLiteral("八"),   QStringLiteral("九"),   QStringLiteral("十"),
        QStringLiteral("十一"), QStringLiteral("十二"), QStringLiteral("幼小"), QStringLiteral("幼中"), QStringLiteral("幼大")};
    bool ok = false;
    const int n = grade.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 15 ? names[n - 1] : QString();
}

QString identity_names(const QStringList& names, QChar separator) {
    QString joined;
    for (const QString& n : names) joined += n + separator;
    // One empty name joins to its separator alone, a single character, and counts as no identity.
    // A name of one character already gives two and passes.
    if (joined.size() < 2) return QString();
    joined.chop(1);
    return joined;
}

// ---------------------------------------------------------------- queries

namespace {

// The tables and conditions both reports read. Transfer and counter are told
// apart by `transfer` and `counter`: the detail by each payment's planned way,
// the totals by the student's own way of paying.
struct Source {
    QString payments;  // the students' payments, without their items
    QString from, where;
    QVariantList params;
};

// A choice that is neither of the two ways adds no condition, so both are listed. The added
// conditions must not hold placeholders, since the parameters are already complete.
Source source(const Selection& s, const QString& transfer, const QString& counter) {
    Source r;
    r.where = where_clause(s, r.params);
    if (s.giro == kTransfer)
        r.where += transfer;
    else if (s.giro == kCounter)
        r.where += counter;
    // The left join keeps a payment that has no items, with nulls in the item columns; the inner
    // join drops it.
    const QString items_join = s.report_mode == 0 ? QStringLiteral(" left join") : QStringLiteral(" join");
    r.payments = QStringLiteral(" from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID");
    r.from = r.payments + items_join +
             QStringLiteral(" KIV9_PayItem i on i.StdID = p.StdID and i.TranDay = p.TranDay and i.GrpID = p.GrpID");
    return r;
}

// The identities of the listed students, read once rows were found.
template <typename Data>
void read_listed_identities(db::Connection& c, const Source& src, Data* d) {
    if (d->rows.isEmpty()) return;
    QSet<QString> listed;
    for (const auto& r : d->rows) listed.insert(r.std_id);
    // The two added joins stand before the where clause and carry no placeholders, so the
    // parameters of the main query fit here unchanged. Being left joins, they keep students
    // without an identity.
    const db::Read<Identities> ids = read_identities(
        c,
        src.payments +
            QStringLiteral(" left join KIV14_StuStas ss on ss.StdID = s.StdID left join KIV3_Status st on st.StsID = ss.StsID") +
            src.where,
        src.params, listed);
    d->outcome = ids.outcome();
    d->identities = ids.shown_or({});
}

}  // namespace

// Returns a row for each item of each payment, sorted as DetailWriter needs it: by date, group,
// grade and class, then by student and item.
DetailData select_detail(db::Connection& c, const Selection& s) {
    DetailData d;
    const Source src = source(s, QStringLiteral(" and p.PreWay = '1'"), QStringLiteral(" and p.PreWay = '2'"));
    const QString& from = src.from;
    const QString& where = src.where;
    // "i.StdID is not null" tells a payment without items from one whose item values are 0, which
    // coalesce would make look alike. An item with no entry in the item table is named by its
    // number: 7 becomes "代號7已刪除". The reads below go by column position, so a change to the select
    // list has to be made in both places.
    const QString sql =
        QStringLiteral(
            "select s.StdID, s.Grade, s.ClsID, s.SeatNo, s.StdName, s.DelMark, p.TranDay, p.GrpID, p.PayAmt, p.Fee,"
            " p.PreWay, i.StdID is not null, coalesce(i.ItemID, 0), coalesce(i.ItemAmt, 0),"
            " coalesce(it.ItemName, '代號' || coalesce(i.ItemID, '') || '已刪除'), g.GrpName, c.ClsID_name,"
            " gr.Grade_name, p.Acctid") +
        from +
        QStringLiteral(
            " left join KIV4_Item it on it.ItemID = i.ItemID left join KIV6_Group g on g.GrpID = p.GrpID"
            " left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID"
            " left join KIV15_Grade gr on gr.Grade = s.Grade") +
        where +
        QStringLiteral(" order by p.TranDay, p.GrpID, s.Grade, s.ClsID, s.SeatNo, s.StdName, s.DelMark, p.PreWay, i.ItemID");
    // A payment's columns repeat on each of its item rows, and the items' names
    // from payment to payment: each text is decoded once while it repeats.
    db::TextCache std_ids, names, preways, item_names, group_names, cls_names, grade_names, acctids;
    db::DateCache days;
    {
        // The block ends the life of the query before the identities are read over the same
        // connection.
        db::Rows q(c, sql, src.params);
        while (q.next()) {
            const db::RowView& r = q.view();
            DetailRow x;
            x.std_id = std_ids.text(r, 0);
            x.grade = r.number(1);
            x.cls = r.number(2);
            x.seat = r.number(3);
            x.name = names.text(r, 4);
            x.deleted = r.number(5) != 0;
            x.tranday = days.date(r, 6);
            x.grpid = r.number(7);
            x.payamt = r.number(8);
            x.fee = r.number(9);
            x.preway = preways.text(r, 10);
            x.has_item = r.number(11) != 0;
            x.itemid = r.number(12);
            x.itemamt = r.number(13);
            x.itemname = item_names.text(r, 14);
            x.grpname = group_names.text(r, 15);
            x.cls_name = cls_names.text(r, 16);
            x.grade_name = grade_names.text(r, 17);
            x.acctid2 = acctids.text(r, 18);
            d.rows.push_back(std::move(x));
        }
        d.outcome = q.outcome();
    }
    // Rows read before a failure are dropped, so that no partial listing can be printed.
    if (!d.outcome) {
        d.rows.clear();
        return d;
    }
    read_listed_identities(c, src, &d);
    return d;
}

// Returns a row for each payment with its items already summed. Rows are sorted by student before
// group, so the payments of one student in several groups follow each other.
TotalsData select_totals(db::Connection& c, const Selection& s) {
    TotalsData d;
    // A null Giro counts as 0, that is, as transfer.
    const Source src = source(s, QStringLiteral(" and coalesce(s.Giro, 0) = 0"), QStringLiteral(" and coalesce(s.Giro, 0) <> 0"));
    const QString& from = src.from;
    const QString& where = src.where;
    // The fee is a grouping column and not a sum: a payment with three items would otherwise count
    // its fee three times. Items are summed with null as 0, so a payment without items has the
    // amount 0.
    const QString sql =
        QStringLiteral(
            "select p.TranDay, s.Grade, s.ClsID, s.SeatNo, s.StdID, s.StdName, p.GrpID, p.PayAmt, p.PreWay, p.Fee,"
            " sum(coalesce(i.ItemAmt, 0)), g.GrpName, c.ClsID_name, gr.Grade_name, s.DelMark, p.Acctid") +
        from +
        QStringLiteral(
            " left join KIV6_Group g on g.GrpID = p.GrpID"
            " left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID"
            " left join KIV15_Grade gr on gr.Grade = s.Grade") +
        where +
        QStringLiteral(
            " group by p.TranDay, s.Grade, gr.Grade_name, s.ClsID, c.ClsID_name, s.SeatNo, s.StdID, s.DelMark, p.GrpID,"
            " g.GrpName, s.StdName, p.PayAmt, p.PreWay, p.Fee, p.Acctid"
            " order by p.TranDay, s.Grade, gr.Grade_name, s.ClsID, c.ClsID_name, s.SeatNo, s.StdID, s.DelMark, p.GrpID");
    const auto rows = db::select_rows(c, sql, src.params, d.outcome);
    if (!d.outcome) return d;
    d.rows.reserve(rows.size());
    for (const auto& r : rows) {
        TotalsRow x;
        x.tranday = r[0].toDate();
        x.grade = db::number(r[1]);
        x.cls = db::number(r[2]);
        x.seat = db::number(r[3]);
        x.std_id = db::text(r[4]);
        x.name = db::text(r[5]);
        x.grpid = db::number(r[6]);
        x.payamt = db::number(r[7]);
        x.preway = db::text(r[8]);
        x.fee = db::number(r[9]);
        x.amt = db::number(r[10]);
        x.grpname = db::text(r[11]);
        x.cls_name = db::text(r[12]);
        x.grade_name = db::text(r[13]);
        x.deleted = db::number(r[14]) != 0;
        x.acctid2 = db::text(r[15]);
        d.rows << x;
    }
    read_listed_identities(c, src, &d);
    return d;
}

// The failure is tested first, because a failed read also leaves no rows and would otherwise be
// reported as nothing found.
app::Ending found_ending(const db::Outcome& outcome, bool empty) {
    if (!outcome) return app::Ending::plain_failure(outcome);
    if (empty) return app::Ending::refusal(QStringLiteral("查 無 資 料"));
    return app::Ending::silent();
}

// ---------------------------------------------------------------- detail listing

namespace {

// page_sum starts again at each page head. class_sum covers one class in unmerged printing and the
// whole run in merged printing, where the columns are kept.
struct ItemColumn {
    QString heading;
    int width = 0;  // bytes of the heading
    qint64 class_sum = 0;
    qint64 page_sum = 0;
};

// One printed line, gathered from the item rows of a payment. An empty amount means that the
// student has no item in that column.
struct DetailStudent {
    qint64 grade = 0, cls = 0, seat = 0;
    QString name, way, identities, grade_name, cls_name;
    qint64 fee = 0, total = 0;
    QList<std::optional<qint64>> amounts;  // per item column
};

// Prints the detail listing class by class: write() finds the rows of a class, collect() turns
// them into students and columns, print_group() prints them and adds up. In unmerged printing each
// class starts on its own page and ends with page and class totals; in merged printing the classes
// run on and one total closes the listing.
class DetailWriter {
public:
    DetailWriter(print::ReportWriter& w, bool merged, const QDate& today) : w_(w), merged_(merged), today_(today) {
        // A merged run counts its first page here; an unmerged one counts the first page of each
        // class in collect().
        pages_ = merged ? 1 : 0;
    }

    void write(const DetailData& data) {
        const auto& rows = data.rows;
        qsizetype i = 0;
        while (i < rows.size()) {
            const DetailRow& first = rows[i];
            qsizetype end = i;
            // A class is a run of neighbouring rows with equal date, group, grade and class. Rows
            // out of order would split it into several printed groups.
            while (end < rows.size() && rows[end].tranday == first.tranday && rows[end].grpid == first.grpid &&
                   rows[end].grade == first.grade && rows[end].cls == first.cls)
                ++end;
            collect(rows, i, end, data.identities);
            print_group(end < rows.size());
            i = end;
        }
    }
    int pages() const { return pages_; }

private:
    void collect(const QList<DetailRow>& rows, qsizetype from, qsizetype to, const Identities& ids) {
        const DetailRow& first = rows[from];
        date_ = text::roc_list_date(first.tranday);
        group_name_ = first.grpname;
        students_.clear();
        // Merged printing keeps the columns from class to class, because their sums run on to the
        // end of the listing.
        if (!merged_) columns_.clear();
        // The group's items in id order make the columns first.
        QList<QPair<qint64, QString>> items;
        // The rows come student by student, so an item of a later student could otherwise take its
        // column too late. Sorting all items of the class first puts item 2 before item 5 even if
        // the first student has just item 5.
        for (qsizetype i = from; i < to; ++i)
            if (rows[i].has_item) items << qMakePair(rows[i].itemid, rows[i].itemname);
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& it : items) add_column(it.second);
        QString previous;
        for (qsizetype i = from; i < to; ++i) {
            const DetailRow& r = rows[i];
            // The first row opens a student whatever its id is, so students_.last() below is
            // valid.
            if (i == from || r.std_id != previous) {
                DetailStudent s;
                s.grade = r.grade;
                s.cls = r.cls;
                s.seat = r.seat;
                s.name = marked(r.name, r.deleted);
                s.way = pay_way(r.preway, r.acctid2, true);
                // The fee repeats on every item row of the payment and is taken from the first one
                // alone. A fee of 10 with items of 300 and 200 gives a total of 510.
                s.fee = r.fee;
                s.total = r.fee;
                s.grade_name = r.grade_name;
                s.cls_name = r.cls_name;
                s.identities = identity_names(ids.value(r.std_id));
                students_ << s;
                previous = r.std_id;
            }
            DetailStudent& s = students_.last();
            const QString heading = r.itemname.trimmed();
            int col = column_of(heading);
            // A payment without items has id 0 and must not open a column of its own.
            if (col < 0 && columns_.size() < kItemColumns && r.itemid != 0) col = add_column(heading);
            if (col < 0) continue;
            while (s.amounts.size() <= col) s.amounts << std::nullopt;
            // The list has just been filled with empty entries up to this column: a first item in
            // column 2 leaves columns 0 and 1 empty.
            s.amounts[col] = r.itemamt;
            s.total += r.itemamt;
        }
        if (!merged_) ++pages_;
    }

    int column_of(const QString& heading) const {
        for (int c = 0; c < columns_.size(); ++c)
            if (columns_[c].heading == heading) return c;
        return -1;
    }
    // Returns the column that already has this heading, a new one, or -1 when all 15 are taken.
    int add_column(const QString& heading) {
        const int existing = column_of(heading);
        if (existing >= 0) return existing;
        if (columns_.size() >= kItemColumns) return -1;
        columns_.push_back({heading, big5_len(heading), 0, 0});
        return int(columns_.size()) - 1;
    }

    // With 11 to 15 columns, the heads, student lines and totals all take a second line for the
    // columns from the eleventh on.
    bool two_lines() const { return columns_.size() > 10; }

    // Prints the collected students, breaking pages as needed, then closes the class or the
    // listing. Only unmerged printing resets the line count and the fee sum here; merged printing
    // carries both on into the next class.
    void print_group(bool more_follow) {
        qint64 group_total = 0;
        group_count_ = 0;
        if (!merged_) {
            lines_ = 0;
            group_fee_ = 0;
        }
        for (const DetailStudent& s : students_) {
            ++lines_;
            // Tested before the student is printed. With one line each, the 31st student opens a
            // new page; with two lines each, 15 students bring the count to 30 and the 16th goes
            // over.
            if (lines_ > kPageLines) {
                // An unmerged page shows its own totals before the break, so they have to be
                // printed before the page sums are set to 0 below. A merged page closes with a
                // rule alone.
                if (!merged_) {
                    rule();
                    page_total_lines();
                } else {
                    w_.line();
                    rule();
                }
                ++pages_;
                w_.page_end();
                lines_ = 1;
            }
            // True for the first student of a page, since the count then stands at 1. In merged
            // printing a new class further down the page therefore gets no head.
            if (lines_ == 1) {
                page_head(s);
                page_count_ = page_fee_ = page_total_ = 0;
                for (auto& c : columns_) c.page_sum = 0;
            }
            student_line(s);
            if (two_lines()) ++lines_;
            ++page_count_;
            ++group_count_;
            ++run_count_;
            page_fee_ += s.fee;
            group_fee_ += s.fee;
            for (int c = 0; c < columns_.size(); ++c) {
                // The list of a student ends at the last column that has an amount and may be
                // shorter than the columns.
                const qint64 a = c < s.amounts.size() ? s.amounts[c].value_or(0) : 0;
                columns_[c].class_sum += a;
                columns_[c].page_sum += a;
            }
            page_total_ += s.total;
            group_total += s.total;
            run_total_ += s.total;
        }
        if (!merged_) {
            // Blank lines bring a short page to its full length, so the totals stand at the same
            // height on each closing page.
            fill_page();
            rule();
            page_total_lines();
            QList<qint64> sums;
            for (const auto& c : columns_) sums << c.class_sum;
            totals_lines(QStringLiteral("班總筆數:") + big5_pad(QString::number(group_count_), 13) + QStringLiteral("  班加總:") +
                             right(g(group_fee_), 9),
                         sums, group_total);
            w_.page_end();
        } else if (more_follow) {
            // The blank line between two classes takes room on the page and is counted like a
            // student line.
            w_.line();
            ++lines_;
        } else {
            fill_page();
            w_.line();
            rule();
            QList<qint64> sums;
            for (const auto& c : columns_) sums << c.class_sum;
            // group_fee_ is not reset in merged printing, so it holds the fees of the whole run
            // here, as class_sum holds the amounts of the whole run.
            totals_lines(QStringLiteral("全部筆數:") + big5_pad(QString::number(run_count_), 13) + QStringLiteral("  全加總:") +
                             right(g(group_fee_), 9),
                         sums, run_total_);
            w_.page_end();
        }
    }

    void fill_page() {
        while (lines_ < kPageLines) {
            w_.line();
            ++lines_;
        }
    }

    void rule() { w_.line(spaces(4) + QString(159, u'_')); }

    void page_total_lines() {
        QList<qint64> sums;
        for (const auto& c : columns_) sums << c.page_sum;
        totals_lines(QStringLiteral("筆數:") + big5_pad(QString::number(page_count_), 19) + QStringLiteral("  加總:") +
                         right(g(page_fee_), 9),
                     sums, page_total_);
    }

    // Expects a label of 40 bytes, which puts the first sum at column 44, where student_line puts
    // the first amount. Both labels reach it: 5 + 19 + 7 + 9 for a page and 9 + 13 + 9 + 9 for a
    // class. Columns from the eleventh on go to the second line.
    void totals_lines(const QString& label, const QList<qint64>& sums, qint64 total) {
        QString line = spaces(4) + label;
        for (int c = 0; c < std::min<qsizetype>(10, sums.size()); ++c) line += right(g(sums[c]), 10);
        w_.line(line + right(g(total), 12));
        if (!two_lines()) return;
        QString second = spaces(42);
        for (int c = 10; c < sums.size(); ++c) second += right(g(sums[c]), 10);
        w_.line(second);
    }

    void page_head(const DetailStudent& first) {
        w_.pull_back(100);
        w_.font_size(15);
        w_.bold(true);
        w_.line(spaces(38) + QStringLiteral("郵政轉帳\\臨櫃明細表"));
        w_.font_size(12);
        // A merged page can hold several classes and shows no class heading; 38 blanks keep the
        // date in its place.
        const QString heading =
            merged_ ? spaces(38) : big5_pad(class_heading(first.grade, first.grade_name, first.cls, first.cls_name), 38);
        w_.line(spaces(4) + heading + QStringLiteral("收款日期: ") + date_ + spaces(4) + QStringLiteral(" 繳費群組： ") +
                group_name_);
        w_.font_size(10);
        w_.pull_back(150);
        w_.bold(false);
        w_.line(spaces(4) + QStringLiteral("Kiv2600-1") + spaces(120) + QStringLiteral("日期: ") + text::roc_head_date(today_));
        QString h1 = spaces(4) + QStringLiteral(" 年  班 座號  學生姓名  繳款方式  手續費  ");
        QString h2 = spaces(44);
        for (int c = 0; c < std::min<qsizetype>(10, columns_.size()); ++c) {
            h1 += head_first(columns_[c]);
            h2 += head_second(columns_[c], false);
        }
        w_.line(h1 + QStringLiteral("收款總金額  身分別"));
        w_.line(h2);
        // The heading cells of the columns from the eleventh on, again split over two lines.
        if (two_lines()) {
            QString h3 = spaces(44);
            QString h4 = spaces(42);
            for (int c = 10; c < columns_.size(); ++c) {
                h3 += head_first(columns_[c]);
                h4 += head_second(columns_[c], true);
            }
            w_.line(h3);
            w_.line(h4);
        }
        rule();
    }

    // The upper half of a heading, in a cell of 10 bytes. Six Chinese characters are 12 bytes: the
    // first four are set here and the other two by head_second. A heading of three, 6 bytes wide,
    // gets two blanks on either side.
    static QString head_first(const ItemColumn& c) {
        const QString first4 = c.heading.left(4);
        if (c.width > 8) return big5_pad(first4, 10);
        return spaces(8 - c.width) + first4 + spaces(c.width - big5_len(first4) + 2);
    }
    // The fifth to seventh character of a heading, ending at byte 10 of the cell: two Chinese
    // characters follow six blanks. A heading of up to 8 bytes leaves the cell blank unless
    // `always` is set.
    static QString head_second(const ItemColumn& c, bool always) {
        if (!always && c.width <= 8) return spaces(10);
        const QString rest = c.heading.mid(4, 3);
        return spaces(2 + (8 - big5_len(rest))) + rest;
    }

    // The fields before the amounts take 4 + 5 + 5 + 3 + 17 + 10 = 44 bytes, the start of the item
    // columns in the heads and totals. Changing one width moves the amounts away from their
    // headings.
    void student_line(const DetailStudent& s) {
        QString seat = two_digits(s.seat) + u' ';
        QString line = spaces(4) + grade_field(s.grade) + big5_pad(two_digits(s.cls), 5) + seat +
                       name_and_way(s.name, s.way, 17) + right(QString::number(s.fee), 10);
        const auto amount = [&](int c) { return c < s.amounts.size() ? s.amounts[c].value_or(0) : 0; };
        for (int c = 0; c < std::min<qsizetype>(10, columns_.size()); ++c) line += right(g(amount(c)), 10);
        w_.line(line + right(g(s.total), 12) + spaces(2) + s.identities);
        if (!two_lines()) return;
        QString second = spaces(42);
        for (int c = 10; c < columns_.size(); ++c) second += right(g(amount(c)), 10);
        w_.line(second);
    }

    // Held by reference: the report writer has to outlive this object.
    print::ReportWriter& w_;
    bool merged_;
    QDate today_;
    int pages_ = 0;
    // Lines used on the current page, second lines and blank lines between classes included.
    int lines_ = 0;
    QString date_, group_name_;
    QList<ItemColumn> columns_;
    QList<DetailStudent> students_;
    qint64 page_count_ = 0, page_fee_ = 0, page_total_ = 0;
    qint64 group_count_ = 0, group_fee_ = 0;
    // Never set back, since they are printed once, at the end of a merged listing.
    qint64 run_count_ = 0, run_total_ = 0;
};

}  // namespace

// Returns the number of pages for the print call. The rows have to be in the order of
// select_detail and must not be empty, as a merged run reports one page even without rows.
int write_detail(print::ReportWriter& w, const DetailData& data, bool merged, const QDate& today) {
    DetailWriter d(w, merged, today);
    d.write(data);
    return d.pages();
}

// ---------------------------------------------------------------- totals listing

namespace {

// A payment group as a column. Its width follows the heading and sets the width of the amounts and
// sums below it.
struct GroupColumn {
    QString heading;
    int width = 0;
    qint64 sum = 0;
};

struct TotalsStudent {
    qint64 grade = 0, cls = 0, seat = 0;
    QString name, way, identities, grade_name, cls_name;
    // without_fee adds up the amounts placed in columns, and with_fee adds the fees to that.
    qint64 fee = 0, with_fee = 0, without_fee = 0;
    QHash<int, qint64> amounts;  // per group column
};

// Prints the totals listing, one line for each student with the payment groups as columns. The
// group is therefore no part of what makes up a class here, unlike in the detail listing. Merged
// printing again carries lines, columns and sums from class to class.
class TotalsWriter {
public:
    TotalsWriter(print::ReportWriter& w, bool merged, const QDate& today) : w_(w), merged_(merged), today_(today) {
        pages_ = merged ? 1 : 0;
    }

    void write(const TotalsData& data) {
        const auto& rows = data.rows;
        qsizetype i = 0;
        while (i < rows.size()) {
            const TotalsRow& first = rows[i];
            qsizetype end = i;
            // Relies on the sort by date, grade and class. The date is part of the comparison
            // because the page head shows a single date.
            while (end < rows.size() && rows[end].tranday == first.tranday && rows[end].grade == first.grade &&
                   rows[end].cls == first.cls)
                ++end;
            date_ = text::roc_list_date(first.tranday);
            collect(rows, i, end, data.identities);
            print_class(end < rows.size());
            i = end;
        }
    }
    int pages() const { return pages_; }

private:
    void collect(const QList<TotalsRow>& rows, qsizetype from, qsizetype to, const Identities& ids) {
        students_.clear();
        if (!merged_) columns_.clear();
        QString previous;
        for (qsizetype i = from; i < to; ++i) {
            const TotalsRow& r = rows[i];
            if (i == from || r.std_id != previous) {
                TotalsStudent s;
                s.grade = r.grade;
                s.cls = r.cls;
                s.seat = r.seat;
                s.name = marked(r.name, r.deleted);
                s.way = pay_way(r.preway, r.acctid2, true);
                s.grade_name = r.grade_name;
                s.cls_name = r.cls_name;
                s.identities = identity_names(ids.value(r.std_id));
                s.fee = r.fee;
                s.with_fee = r.fee;
                students_ << s;
                previous = r.std_id;
            } else {
                // A further row of the same student is another payment with its own fee, so the
                // fee is added here. Fees of 10 and 12 with amounts of 500 and 300 give a fee of
                // 22, 800 without it and 822 with it.
                students_.last().fee += r.fee;
                students_.last().with_fee += r.fee;
            }
            TotalsStudent& s = students_.last();
            const QString heading = r.grpname.trimmed();
            int col = -1;
            for (int c = 0; c < columns_.size(); ++c)
                if (columns_[c].heading == heading) col = c;
            // Columns follow the order in which the groups first appear in the rows, up to ten.
            if (col < 0 && columns_.size() < kGroupColumns) {
                columns_.push_back({heading, big5_len(heading), 0});
                col = int(columns_.size()) - 1;
            }
            if (col < 0) continue;
            // A column missing from the hash means no payment in that group and is printed blank.
            s.amounts[col] = r.amt;
            s.with_fee += r.amt;
            s.without_fee += r.amt;
        }
        if (!merged_) ++pages_;
    }

    // Prints the students of a class and adds them up. Unmerged pages are counted by the student's
    // index within the class, merged ones by lines_, which runs on over the classes and their
    // blank lines.
    void print_class(bool more_follow) {
        if (!merged_) reset_sums();
        int index = 0;
        for (const TotalsStudent& s : students_) {
            if (!merged_) {
                // Breaks before the 31st, 61st and later page-opening students. Index 0 is left
                // out because collect() has already counted the first page of the class.
                if (index > 0 && index % kPageLines == 0) {
                    w_.page_end();
                    ++pages_;
                }
                // Comes after the break, so that the head lands on the new page.
                if (index % kPageLines == 0) page_head(&s);
            } else {
                ++lines_;
                if (lines_ > kPageLines) {
                    w_.page_end();
                    ++pages_;
                    lines_ = 1;
                }
                // A merged page passes no student, as it may hold several classes, and so gets no
                // class heading.
                if (lines_ == 1) page_head(nullptr);
            }
            student_line(s);
            ++count_;
            fee_ += s.fee;
            with_fee_ += s.with_fee;
            without_fee_ += s.without_fee;
            for (auto it = s.amounts.cbegin(); it != s.amounts.cend(); ++it) columns_[it.key()].sum += it.value();
            ++index;
        }
        if (!merged_) {
            w_.line();
            rule();
            totals_line();
            w_.page_end();
        } else if (more_follow) {
            // The separating blank line counts towards the page, so the next class may start with
            // a break.
            w_.line();
            ++lines_;
        } else {
            w_.line();
            rule();
            totals_line();
            w_.line();
        }
    }

    // Starts the sums of a class. Merged printing does not call it, so its closing line covers all
    // classes.
    void reset_sums() {
        count_ = fee_ = with_fee_ = without_fee_ = 0;
        for (auto& c : columns_) c.sum = 0;
    }

    void rule() { w_.line(spaces(4) + QString(149, u'_')); }

    void page_head(const TotalsStudent* first) {
        w_.pull_back(150);
        w_.font_size(15);
        w_.bold(true);
        w_.line(spaces(38) + QStringLiteral("郵政轉帳\\臨櫃總數表"));
        w_.font_size(12);
        w_.line(spaces(48) + QStringLiteral("收款日期: ") + date_);
        w_.line();
        if (first) w_.line(spaces(44) + class_heading(first->grade, first->grade_name, first->cls, first->cls_name));
        w_.font_size(10);
        w_.bold(false);
        w_.line(spaces(4) + QStringLiteral("Kiv2600-2") + spaces(120) + QStringLiteral("日期: ") + text::roc_head_date(today_));
        QString h1 = spaces(4) + QStringLiteral(" 年   班 座號  學生姓名   繳款方式   ");
        QString h2 = spaces(4) + spaces(33);
        // Headings are followed by 4 blanks, the last one by 2, and the second head line follows
        // with blanks of its own so that its remarks stand under the amount columns.
        for (int c = 0; c < columns_.size(); ++c) {
            const bool last = c == columns_.size() - 1;
            h1 += big5_pad(columns_[c].heading, columns_[c].width + (last ? 2 : 4));
            h2 += spaces(columns_[c].width + (last ? 0 : 4));
        }
        w_.line(h1 + QStringLiteral("收款金額  手續費  收款總金額  身分別"));
        w_.line(h2 + QStringLiteral("    (不含手續費)        (含手續費)"));
        rule();
    }

    // The fields before the amounts take 4 + 5 + 5 + 3 + 18 + 1 = 36 bytes. Each amount ends at
    // the right of a cell 4 bytes wider than its heading, so a heading of 8 bytes gives a cell of
    // 12.
    void student_line(const TotalsStudent& s) {
        QString line = spaces(4) + grade_field(s.grade) + big5_pad(two_digits(s.cls), 5) + two_digits(s.seat) + u' ' +
                       name_and_way(s.name, s.way, 18) + u' ';
        for (int c = 0; c < columns_.size(); ++c)
            line += right(s.amounts.contains(c) ? g(s.amounts.value(c)) : QString(), columns_[c].width + 4);
        w_.line(line + right(g(s.without_fee), 10) + right(QString::number(s.fee), 8) + right(g(s.with_fee), 12) + spaces(2) +
                s.identities);
    }

    // The label takes 4 + 5 + 20 + 7 = 36 bytes, as much as the fields before the amounts in
    // student_line. The column widths repeat those of that line, so both have to be changed
    // together.
    void totals_line() {
        QString line = spaces(4) + QStringLiteral("筆數:") + big5_pad(QString::number(count_), 20) + QStringLiteral("  加總:");
        for (const auto& c : columns_) line += right(g(c.sum), c.width + 4);
        w_.line(line + right(g(without_fee_), 10) + right(g(fee_), 8) + right(g(with_fee_), 12));
    }

    print::ReportWriter& w_;
    bool merged_;
    QDate today_;
    int pages_ = 0;
    int lines_ = 0;
    QString date_;
    QList<GroupColumn> columns_;
    QList<TotalsStudent> students_;
    qint64 count_ = 0, fee_ = 0, with_fee_ = 0, without_fee_ = 0;
};

}  // namespace

// Returns the page count for the print call and needs the rows in the order of select_totals.
int write_totals(print::ReportWriter& w, const TotalsData& data, bool merged, const QDate& today) {
    TotalsWriter t(w, merged, today);
    t.write(data);
    return t.pages();
}

}  // namespace kiv::p2600
