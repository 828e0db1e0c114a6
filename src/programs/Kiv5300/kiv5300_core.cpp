/*
 * Reads the paid items of the selected collections with one query and lays them out as a paged
 * text listing with the items in columns. select_detail fetches the rows in listing order and
 * derives the item headings of each class from them. write_listing hands both to a Listing, whose
 * run alternates between read_block, which folds item rows into one line per student, and
 * print_block, which pages and totals them. The steps after the query lean on the row order,
 * because blocks and students are found by comparing neighbouring rows. Column widths are counted
 * in Big5 bytes, not characters.
 */
#include "kiv5300_core.h"

#include "db/text_cache.h"
#include "text/big5.h"
#include "text/grades.h"
#include "text/number.h"
#include "text/number_format.h"
#include "text/roc_date.h"

#include <algorithm>
#include <array>

namespace kiv::p5300 {

// A failed read comes back with no rows and no headings, so the outcome must be looked at before
// empty rows are taken to mean that nothing matched.
Detail select_detail(db::Connection& c, const Selection& s) {
    Detail d;
    // The inner joins drop a payment without an item row, while the left joins keep rows whose
    // item, group, class or grade record is gone. Item 12 without a name is then read as 代號12已刪除.
    // The loop below takes the columns by position, 0 to 18, so a change to this list must be made
    // there too.
    QString sql = QStringLiteral(
        "select p.TranDay, p.GrpID, g.GrpName, s.Grade, s.ClsID, s.SeatNo, s.StdID, s.StdName, s.DelMark, p.Fee, "
        "p.PayWay as preway, p.Acctid as acctid2, p.flow_number, p.PayDay, gr.Grade_name, c.ClsID_name, i.ItemID, "
        "coalesce(it.ItemName, '代號' || i.ItemID || '已刪除') as itemname, i.ItemAmt "
        "from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID "
        "join KIV9_PayItem i on i.StdID = p.StdID and i.TranDay = p.TranDay and i.GrpID = p.GrpID "
        "join KIV10_Agency a on a.TranDay = p.TranDay and a.GrpID = p.GrpID "
        "left join KIV4_Item it on it.ItemID = i.ItemID left join KIV6_Group g on g.GrpID = p.GrpID "
        "left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID left join KIV15_Grade gr on gr.Grade = s.Grade "
        "where coalesce(a.PayStas, 0) <> 0 and p.PayAmt > 0");
    // The values carry no names, so they must be appended in the order in which their conditions
    // enter the SQL: shared conditions, then groups, then items.
    QVariantList params;
    // This copies just the shared part of the selection, so that preway can be trimmed without
    // touching the caller's object. The groups and items are added below.
    collection::PaymentConditions conditions = s;
    conditions.preway = s.preway.trimmed();
    collection::add_payment_conditions(conditions, &sql, &params);
    // Neither nullopt nor an empty list adds a condition, which also keeps an "in" with no values
    // out of the SQL.
    if (s.groups && !s.groups->isEmpty()) {
        sql += QStringLiteral(" and p.GrpID in ") + collection::in_marks(s.groups->size());
        for (const QString& g : *s.groups) params << g;
    }
    if (s.items && !s.items->isEmpty()) {
        sql += QStringLiteral(" and i.ItemID in ") + collection::in_marks(s.items->size());
        for (const QString& i : *s.items) params << i;
    }
    // The first four columns keep each block's rows together, and both the heading pass below and
    // same_block rely on that. The seat and name order brings a student's item rows next to each
    // other for read_block.
    sql += QStringLiteral(" order by p.TranDay, p.GrpID, s.Grade, s.ClsID, s.SeatNo, s.StdName, s.DelMark, p.PreWay, i.ItemID");

    // A payment's columns repeat on each of its item rows, and the items' names
    // from payment to payment: each text is decoded once while it repeats.
    struct Day {
        db::TextCache texts;
        QString text;
        QDate day;
        bool read = false;
        QDate operator()(const db::RowView& r, int column) {
            if (const QString& t = texts.text(r, column); !read || t != text) {
                text = t;
                // The first ten characters hold the date, so 2024-03-05T00:00:00 is read as
                // 2024-03-05. A null or unreadable value gives an invalid QDate, which read_block
                // leaves blank for the payday.
                day = QDate::fromString(r.value(column).toString().left(10), Qt::ISODate);
                read = true;
            }
            return day;
        }
    } tranday, payday;
    // Each column has its own cache because texts repeat down a column, not across a row; a shared
    // one would meet a different text at every call.
    db::TextCache group_names, std_ids, names, payways, acctids, flows, grade_names, cls_names, item_names;
    {
        db::Rows q(c, sql, params);
        while (q.next()) {
            const db::RowView& v = q.view();
            DetailRow r;
            r.tranday = tranday(v, 0);
            r.grpid = v.number(1);
            r.grpname = group_names.text(v, 2);
            r.grade = v.number(3);
            r.clsid = v.number(4);
            r.seat = v.number(5);
            r.std_id = std_ids.text(v, 6);
            r.name = names.text(v, 7);
            r.deleted = v.number(8) != 0;
            r.fee = v.number(9);
            r.payway = payways.text(v, 10);
            r.acctid2 = acctids.text(v, 11);
            r.flow_number = flows.text(v, 12);
            r.payday = payday(v, 13);
            r.grade_name = grade_names.text(v, 14);
            r.cls_name = cls_names.text(v, 15);
            r.itemid = v.number(16);
            r.itemname = item_names.text(v, 17);
            r.itemamt = v.number(18);
            d.rows.push_back(std::move(r));
        }
        // The loop ends in the same way after the last row and after a failure, and the outcome
        // tells the two apart.
        d.outcome = q.outcome();
    }
    // Rows read before a failure are dropped, so a partial listing can't pass for a whole one.
    if (!d.outcome) d.rows.clear();
    // The items of each class of each collection, as a grouped query over the same rows gives
    // them: the rows come block by block, so each block's items are gathered as it passes,
    // and put in order when it ends.
    QList<QPair<qint64, QString>> items;
    // Pairs sort by id first, then by name. If one student has items 1 and 3 and the next has 2
    // and 3, the items are gathered as 1, 3, 2 and leave as headings 1, 2, 3. Clearing the list
    // keeps them out of the next block.
    const auto flush = [&](const DetailRow& r) {
        std::sort(items.begin(), items.end());
        for (const auto& [id, name] : items) d.headings.push_back({r.tranday, r.grpid, r.grade, r.clsid, id, name});
        items.clear();
    };
    for (qsizetype i = 0; i < d.rows.size(); ++i) {
        const DetailRow& r = d.rows[i];
        const auto seen = std::find_if(items.cbegin(), items.cend(),
                                       [&](const auto& it) { return it.first == r.itemid && it.second == r.itemname; });
        if (seen == items.cend()) items.push_back({r.itemid, r.itemname});
        // The last row has no successor, so `last` must be tested first to keep the index i + 1
        // inside the list.
        const bool last = i + 1 == d.rows.size();
        if (last || d.rows[i + 1].tranday != r.tranday || d.rows[i + 1].grpid != r.grpid || d.rows[i + 1].grade != r.grade ||
            d.rows[i + 1].clsid != r.clsid)
            flush(r);
    }
    return d;
}

// ---------------------------------------------------------------- the listing

namespace {

// A negative count gives an empty text, which is what lets a text wider than its column stay
// whole.
QString spaces(qint64 n) { return QString(qMax<qint64>(0, n), QLatin1Char(' ')); }
// Filled on the right to `n` bytes; a wider text is kept whole.
QString left_in(const QString& s, int n) { return s + spaces(n - text::big5_len(s)); }
// The four leading blanks come on top of `n`: sep(155) makes a line of 159 characters.
QString sep(int n) { return spaces(4) + QString(n, QLatin1Char('_')); }

// A line built straight into its report bytes, as ReportWriter::line would
// encode the same text: a listing has thousands of them.
class LineBytes {
public:
    void clear() { b_.resize(0); }  // the room is kept for the next line
    const QByteArray& bytes() const { return b_; }
    void spaces(qint64 n) {
        if (n > 0) b_.append(qsizetype(n), ' ');
    }
    void text(QStringView s) { text::big5_append_report(b_, s); }
    // Filled on the right or left to `n` bytes; a wider text is kept whole.
    void left(QStringView s, int n) {
        // A Chinese character takes two bytes in Big5, so a name of three such characters fills 6
        // bytes and gets 9 blanks in a column of 15. Counting characters would put the next column
        // out of line.
        text(s);
        spaces(n - text::big5_len(s));
    }
    void right(QStringView s, int n) {
        spaces(n - text::big5_len(s));
        text(s);
    }
    // "##,###" (grouped, blank for zero) filled on the left to `n` bytes, its digits made in place.
    void grouped_right(qint64 v, int n) {
        std::array<char, 32> room;
        // The digits are a view into `room`, so they must be appended before this function
        // returns. The value 12345 in a width of 10 gives four blanks and "12,345"; zero gives ten
        // blanks.
        const QByteArrayView digits = text::grouped_blank_bytes(v, room);
        spaces(n - digits.size());
        b_.append(digits);
    }

private:
    QByteArray b_;
};

// Flow number "42" prints as "00042", while a text that isn't a whole number, such as "A12",
// prints as it stands.
QString serial(const QString& flow) {
    bool number = false;
    const qint64 v = flow.toLongLong(&number);
    return number ? text::zero_padded(v, 5) : flow;
}

// The "#" marks a transfer whose acctid2 is filled in; the other labels are fixed. An unlisted
// code gives an empty text, which print_block pads to a blank column.
QString way_label(const QString& way, const QString& acctid2) {
    if (way == u"1") return acctid2.isEmpty() ? QStringLiteral(" 轉帳") : QStringLiteral("#轉帳");
    if (way == u"2") return QStringLiteral(" 臨櫃");
    if (way == u"3") return QStringLiteral(" 現金");
    if (way == u"4") return QStringLiteral(" ATM");
    if (way == u"5") return QStringLiteral("網路ATM");
    if (way == u"6") return QStringLiteral(" 超商");
    return {};
}

// One student's line of a block.
// The most item columns a listing prints; the items past them stay out.
constexpr int kItemColumns = 15;

// The texts are ready to print, while fee_value, total and amounts stay numbers for the sums. One
// object gathers all the item rows of a student in a block.
struct StudentRow {
    QString grade, cls, seat, name, way, fee, flow, payday, grade_name, cls_name;
    qint64 fee_value = 0, total = 0;
    // By item column; a column the student has no item in prints blank, as zero does.
    std::array<qint64, kItemColumns> amounts{};
};

struct Block {
    QDate tranday;
    qint64 grpid = 0, grade = 0, clsid = 0;
    QString grpname, date_text;
    QList<StudentRow> students;
};

// names_, sums_ and each student's amounts share one column index, so names_ and sums_ must grow
// together through add_column. Class by class, both start afresh with each block; in a merged
// listing they carry on, so a column keeps its place from class to class.
class Listing {
public:
    Listing(print::ReportWriter& w, bool merged, const QDate& today) : w_(w), merged_(merged), today_(today) {}
    int run(const Detail& d);

private:
    void read_block(const Detail& d, qsizetype& row, qsizetype& heading, Block& b);
    void print_block(const Block& b, bool last);
    void page_head(const Block& b, const StudentRow& r);
    void add_column(const QString& name) {
        Q_ASSERT(names_.size() < kItemColumns);  // a student's amounts hold that many
        names_ << name;
        sums_ << 0;
    }
    // Gives -1 for an unknown name. Columns are matched by name, not id, so two items of the same
    // name add up in one column.
    int column_of(const QString& name) const { return int(names_.indexOf(name)); }
    // The main line has room for eight item columns. With 12 names, columns 0 to 7 go there and 8
    // to 11 go on the second line.
    qsizetype shown() const { return qMin<qsizetype>(names_.size(), 8); }
    void columns_line(LineBytes& out, qsizetype from, qsizetype to, bool first_part) const;
    void sums_line(LineBytes& out, const QList<qint64>& sums, qsizetype from, qsizetype to) const;
    // The sums of the columns from 8 on, on a line of their own.
    void more_sums_line(const QList<qint64>& sums);
    void subtotal();
    void block_total(const QString& label, qint64 count, const QString& sum_label, qint64 total);

    print::ReportWriter& w_;
    bool merged_;
    QDate today_;
    LineBytes line_;
    QStringList names_;   // the item columns
    QList<qint64> sums_;  // their sums over the block (the listing when merged)
    QList<qint64> page_sums_;
    // lines_ counts the body lines of the current page, without the head. At 0 no head has been
    // printed yet, and the next student brings one.
    qint64 pages_ = 0, lines_ = 0;
    qint64 page_count_ = 0, page_fee_ = 0, page_total_ = 0;
    // class_total_ restarts with every block, and the grand figures run through the whole listing.
    // block_fee_ restarts just when the listing goes class by class, so in a merged one it ends as
    // the fee sum of all classes.
    qint64 block_fee_ = 0, class_total_ = 0, grand_count_ = 0, grand_total_ = 0;
};

bool same_block(const DetailRow& r, const Block& b) {
    return r.tranday == b.tranday && r.grpid == b.grpid && r.grade == b.grade && r.clsid == b.clsid;
}

// `row` must point at an existing row on entry, which run's loop ensures. Both cursors move
// forward through the lists, and on return `row` stands at the first row of the next block or at
// the end.
void Listing::read_block(const Detail& d, qsizetype& row, qsizetype& heading, Block& b) {
    const DetailRow& first = d.rows[row];
    b.tranday = first.tranday;
    b.grpid = first.grpid;
    b.grade = first.grade;
    b.clsid = first.clsid;
    b.grpname = first.grpname;
    // The year is counted in the ROC calendar: 2024-03-05 becomes 113/03/05.
    b.date_text = QString::number(text::roc_year(first.tranday)) + first.tranday.toString(QStringLiteral("/MM/dd"));
    if (!merged_) {
        names_.clear();
        sums_.clear();
    }
    const auto heading_matches = [&](const HeadingRow& h) {
        return h.tranday == b.tranday && h.grpid == b.grpid && h.grade == b.grade && h.clsid == b.clsid;
    };
    while (heading < d.headings.size() && !heading_matches(d.headings[heading])) ++heading;
    for (; heading < d.headings.size() && heading_matches(d.headings[heading]); ++heading) {
        const QString& name = d.headings[heading].itemname;
        // In a merged listing most names may be known from earlier classes, and those keep their
        // column. Names past the fifteenth get none.
        if (column_of(name) < 0 && names_.size() < kItemColumns) add_column(name);
    }
    QString previous;
    for (; row < d.rows.size() && same_block(d.rows[row], b); ++row) {
        const DetailRow& r = d.rows[row];
        // A change of student id starts a new line, and later rows of the same id add their item
        // alone. The isEmpty test opens the first line even if that id is an empty text.
        if (b.students.isEmpty() || r.std_id != previous) {
            previous = r.std_id;
            StudentRow s;
            s.grade = QString::number(r.grade);
            s.cls = text::format_number(r.clsid, u"0#");
            s.seat = text::format_number(r.seat, u"0#");
            s.name = (r.deleted ? QStringLiteral("*") : QStringLiteral(" ")) + r.name;
            s.way = way_label(r.payway, r.acctid2);
            s.fee = QString::number(r.fee);
            s.fee_value = r.fee;
            // An ATM payment prints no fee; its total still carries it.
            if (r.payway == u"4") s.fee = QStringLiteral("0"), s.fee_value = 0;
            s.flow = r.flow_number;
            // The year is padded to three digits here, so 2010-03-05 prints as 099/03/05. An
            // invalid date leaves the text empty.
            if (r.payday.isValid())
                s.payday = text::zero_padded(text::roc_year(r.payday), 3) + r.payday.toString(QStringLiteral("/MM/dd"));
            s.grade_name = r.grade_name;
            s.cls_name = r.cls_name;
            // The total starts from the fee and each item is added below: a fee of 10 with items
            // of 500 and 200 gives 710.
            s.total = r.fee;
            b.students.push_back(s);
        }
        StudentRow& s = b.students.last();
        int j = column_of(r.itemname);
        if (j < 0 && names_.size() < 10) {
            add_column(r.itemname);
            j = int(names_.size()) - 1;
        }
        if (j < 0) continue;  // no column left: the item stays out of the line and its total
        s.amounts[j] += r.itemamt;
        s.total += r.itemamt;
    }
}

// Prints one of the two heading lines, ten bytes for each column. The first holds a name's first
// four characters, the second the next three of a name of nine bytes or more.
void Listing::columns_line(LineBytes& out, qsizetype from, qsizetype to, bool first_part) const {
    for (qsizetype j = from; j < to; ++j) {
        const QString& name = names_[j];
        const int w = text::big5_len(name);
        const QStringView part1 = QStringView(name).left(4), part2 = QStringView(name).mid(4, 3);
        if (first_part && w < 9) {
            // 學費 is 4 bytes wide, so it gets 4 blanks, its own 4 bytes and 2 more blanks. The
            // longer 電腦使用費 puts 電腦使用 and 2 blanks here, and 費 at the right edge of the second
            // line.
            out.spaces(8 - w);
            out.text(part1);
            out.spaces(w + 2 - text::big5_len(part1));
        } else if (first_part) {
            out.left(part1, 10);
        } else if (w < 9) {
            out.spaces(10);
        } else {
            out.right(part2, 10);
        }
    }
}

void Listing::sums_line(LineBytes& out, const QList<qint64>& sums, qsizetype from, qsizetype to) const {
    // value(j) gives zero for an index past the end of the list, and zero prints as blanks.
    for (qsizetype j = from; j < to; ++j) out.grouped_right(sums.value(j), 10);
}

void Listing::page_head(const Block& b, const StudentRow& r) {
    // All fifteen places are made at once, because a merged listing can gain columns in a later
    // class while this page is still open, and print_block indexes this list by column.
    page_sums_ = QList<qint64>(kItemColumns, 0);
    page_count_ = page_fee_ = page_total_ = 0;
    w_.pull_back(100);
    w_.font_size(15);
    w_.bold(true);
    w_.line(spaces(38) + QStringLiteral("郵政轉帳\\臨櫃明細表"));
    w_.font_size(12);
    // A merged page can hold several classes, so the 38 bytes for grade and class stay blank and
    // the date still starts at the same place.
    QString heading = spaces(38);
    if (!merged_) {
        QString g = text::grade_chinese(r.grade);
        if (g == u"_") g = spaces(2);
        if (!r.grade_name.isEmpty()) g += QStringLiteral("(") + r.grade_name + QStringLiteral(")");
        g += QStringLiteral(" 年 ") + r.cls;
        if (!r.cls_name.isEmpty()) g += QStringLiteral("(") + r.cls_name + QStringLiteral(")");
        heading = left_in(g + QStringLiteral(" 班 "), 38);
    }
    w_.line(spaces(4) + heading + QStringLiteral("收款日期: ") + b.date_text + spaces(4) + QStringLiteral(" 繳費群組： ") +
            b.grpname);
    w_.font_size(10);
    w_.pull_back(150);
    w_.bold(false);
    w_.line(spaces(4) + QStringLiteral("Kiv5300  ") + spaces(120) + QStringLiteral("日期: ") + text::roc_head_date(today_));
    LineBytes& line = line_;
    line.clear();
    line.spaces(4);
    line.text(u"年   班 座號  學生姓名  電腦流水號  繳款方式  手續費  ");
    columns_line(line, 0, shown(), true);
    line.text(u"收款總金額  實扣日期");
    w_.encoded_line(line.bytes());
    line.clear();
    line.spaces(56);
    columns_line(line, 0, shown(), false);
    w_.encoded_line(line.bytes());
    if (names_.size() > 8) {
        line.clear();
        line.spaces(56);
        columns_line(line, 8, names_.size(), true);
        w_.encoded_line(line.bytes());
        line.clear();
        line.spaces(54);
        columns_line(line, 8, names_.size(), false);
        w_.encoded_line(line.bytes());
    }
    w_.line(sep(155));
    // The head is printed just before the page's first student, and that student's line is the one
    // counted here.
    lines_ = 1;
}

void Listing::more_sums_line(const QList<qint64>& sums) {
    if (names_.size() <= 8) return;
    line_.clear();
    line_.spaces(54);
    sums_line(line_, sums, 8, names_.size());
    w_.encoded_line(line_.bytes());
}

void Listing::subtotal() {
    LineBytes& line = line_;
    line.clear();
    line.spaces(4);
    line.text(u"筆數:");
    const QString count = QString::number(page_count_);
    line.text(count);
    // Label, count and padding are matched with block_total: 5 + 31 + 5 bytes here and 9 + 25 + 7
    // there both make 41, so the sums of the two lines stand under each other.
    line.spaces(31 - count.size());
    line.text(u"加總:");
    line.grouped_right(page_fee_, 9);
    sums_line(line, page_sums_, 0, shown());
    line.grouped_right(page_total_, 12);
    w_.encoded_line(line.bytes());
    more_sums_line(page_sums_);
}

void Listing::block_total(const QString& label, qint64 count, const QString& sum_label, qint64 total) {
    LineBytes& line = line_;
    line.clear();
    line.spaces(4);
    line.text(label);
    const QString n = QString::number(count);
    line.text(n);
    line.spaces(25 - n.size());
    line.text(sum_label);
    line.grouped_right(block_fee_, 9);
    sums_line(line, sums_, 0, shown());
    line.grouped_right(total, 12);
    w_.encoded_line(line.bytes());
    more_sums_line(sums_);
}

void Listing::print_block(const Block& b, bool last) {
    // Class by class, each block opens its own page, and lines_ at 0 makes the first student print
    // the head. A merged listing goes on down the page it is on.
    if (!merged_) {
        ++pages_;
        block_fee_ = 0;
        lines_ = 0;
    }
    class_total_ = 0;
    for (const StudentRow& r : b.students) {
        ++lines_;
        if (lines_ > 30) {
            w_.line();
            w_.line(sep(159));
            if (!merged_) subtotal();
            ++pages_;
            w_.page_end();
            lines_ = 1;
        }
        if (lines_ == 1) page_head(b, r);
        LineBytes& line = line_;
        line.clear();
        line.spaces(4);
        const int g = r.grade.toInt();
        // Grades 1 to 12 fill five bytes: grade 7 is a blank, the digit and three blanks, and
        // grade 11 is a blank, two digits and two blanks.
        if (g >= 1 && g <= 9) {
            line.spaces(1);
            line.text(r.grade);
            line.spaces(3);
        } else if (g >= 10 && g <= 12) {
            line.spaces(1);
            line.text(r.grade);
            line.spaces(2);
        } else if (g >= 13 && g <= 15) {
            line.text(text::grade_text(g));
            line.spaces(1);
        }
        // leftJustified and rightJustified count characters: these are ASCII.
        line.text(r.cls);
        line.spaces(5 - r.cls.size());
        line.text(r.seat);
        line.spaces(1);
        if (r.flow.isEmpty()) {
            line.left(r.name, 21);
        } else {
            line.left(r.name, 15);
            line.text(serial(r.flow));
        }
        line.right(r.way, 10);
        line.spaces(8 - r.fee.size());
        line.text(r.fee);
        for (qsizetype j = 0; j < shown(); ++j) line.grouped_right(r.amounts[j], 10);
        line.grouped_right(r.total, 12);
        line.spaces(2);
        line.text(r.payday);
        w_.encoded_line(line.bytes());
        ++page_count_;
        page_fee_ += r.fee_value;
        block_fee_ += r.fee_value;
        // This runs over all the columns, including those on the second line, since more_sums_line
        // prints their sums as well.
        for (qsizetype j = 0; j < names_.size(); ++j) {
            sums_[j] += r.amounts[j];
            page_sums_[j] += r.amounts[j];
        }
        if (names_.size() > 8) {
            line.clear();
            line.spaces(54);
            for (qsizetype j = 8; j < names_.size(); ++j) line.grouped_right(r.amounts[j], 10);
            w_.encoded_line(line.bytes());
            ++lines_;
        }
        class_total_ += r.total;
        page_total_ += r.total;
        grand_total_ += r.total;
        ++grand_count_;
    }
    const auto fill_page = [&] {
        for (qint64 n = lines_ + 1; n <= 30; ++n) w_.line();
    };
    if (!merged_) fill_page();
    w_.line();
    if (!merged_) {
        w_.line();
        w_.line(sep(159));
        subtotal();
    }
    // More classes follow, so the page stays open and the blank line between classes counts
    // towards its 30.
    if (merged_ && !last) {
        w_.line();
        ++lines_;
        return;
    }
    if (merged_) {
        fill_page();
        w_.line();
        w_.line(sep(159));
        lines_ = 0;
        block_total(QStringLiteral("全部筆數:"), grand_count_, QStringLiteral("全加總:"), grand_total_);
    } else {
        block_total(QStringLiteral("班總筆數:"), b.students.size(), QStringLiteral("班加總:"), class_total_);
    }
    w_.page_end();
}

int Listing::run(const Detail& d) {
    // The first merged page is counted here, as print_block adds one for each block just when the
    // listing goes class by class.
    if (merged_) pages_ = 1;
    qsizetype row = 0, heading = 0;
    while (row < d.rows.size()) {
        Block b;
        read_block(d, row, heading, b);
        // read_block has already moved `row` past this block, so reaching the end means that this
        // block is the last.
        print_block(b, row >= d.rows.size());
    }
    return int(pages_);
}

}  // namespace

// The Listing lives for this call alone, so its sums, columns and page count start from nothing
// each time.
int write_listing(print::ReportWriter& w, const Detail& d, bool merged, const QDate& today) {
    Listing listing(w, merged, today);
    return listing.run(d);
}

}  // namespace kiv::p5300
