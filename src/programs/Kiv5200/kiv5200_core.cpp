/*
 * Turns the chosen conditions into one grouped SQL statement, reads its rows and writes them as a
 * statistics list with subtotals, totals and page breaks; it also reads the lists the window
 * offers. The query orders its rows by the columns it groups by, and the writer depends on that:
 * it walks the rows once, adds neighbours of one item together and closes an item, class or grade
 * when the next row differs. Widths and column heads are picked once per report, from the unit and
 * the kind of list.
 */
#include "kiv5200_core.h"

#include "collection/lists_sql.h"
#include "collection/pay_ways.h"
#include "collection/range_lists.h"
#include "text/big5.h"
#include "text/grades.h"
#include "text/number.h"
#include "text/number_format.h"
#include "text/roc_date.h"

namespace kiv::p5200 {

using collection::WayColumn;

// The unit box can be typed in, so a text other than these three exact words gives nothing and the
// caller decides what to do.
std::optional<Level> level_of(const QString& unit) {
    if (unit == u"班級") return Level::Class;
    if (unit == u"年級") return Level::Grade;
    if (unit == u"全校") return Level::School;
    return std::nullopt;
}

// Adds 1911 to the year before the first slash and keeps the rest as typed: 100/09/01 becomes
// 2011/09/01. A text without a slash gives an empty result, and a year with no leading number
// counts as 0.
QString roc_to_ad(const QString& roc) {
    const QString t = roc.trimmed();
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    const qint64 year = text::leading_whole(t.left(slash)).value_or(0);
    return QString::number(year + 1911) + t.mid(slash);
}

namespace {

// What a blank debit date box holds; statistics_query takes exactly this text as no bound.
const QString kBlankMask = QStringLiteral("___/__/__");

// "?, ?, ?" for n values.
QString marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// Adds a condition and its values together, so that question marks and params stay in step.
// Callers leave out empty lists.
void add_in(QString& sql, QVariantList& params, const QString& column, const QStringList& values) {
    sql += QStringLiteral(" and ") + column + QStringLiteral(" in (") + marks(values.size()) + QStringLiteral(")");
    for (const QString& v : values) params << v;
}

// Pushes the values while making the text. Params are bound by position, so calls must come in the
// order in which the pieces stand in the SQL.
QString in_list(QVariantList& params, const QStringList& values) {
    for (const QString& v : values) params << v;
    return QStringLiteral("(") + marks(values.size()) + QStringLiteral(")");
}

// coalesce makes a null column count as empty; comparing null directly is neither true nor false
// and would drop the row.
const QString kEmptyWay = QStringLiteral("coalesce(p.PayWay, '') = ''");
const QString kNoFail = QStringLiteral("coalesce(p.FailFac, '') = ''");
const QString kNoUnusual = QStringLiteral("coalesce(p.Unusual, '') = ''");
const QString kFail = QStringLiteral("coalesce(p.FailFac, '') <> ''");
const QString kUnusual = QStringLiteral("coalesce(p.Unusual, '') <> ''");

// The ways-of-paying clause of the family.
QString ways_clause(const Selection& s, QVariantList& params) {
    // The cases are tried in this order: open payments, the box for all ways, then the single
    // boxes. Open payments have an empty PayWay, so they are sorted by PreWay instead.
    QStringList codes;  // the ticked boxes' way codes
    if (s.transfer) codes += collection::kTransferWays;
    if (s.counter) codes += collection::kCounterWays;
    const QStringList written = collection::kTransferWays + collection::kCounterWays;  // '1', '2', '4' to '7'
    if (s.not_written_off) {
        QString c = kEmptyWay + QStringLiteral(" and ") + kNoFail + QStringLiteral(" and ") + kNoUnusual;
        // With all ways ticked two PreWay codes are asked for; with neither transfer nor counter
        // ticked, the rows without a PreWay are left. The cash box has no say in the open list.
        if (s.every)
            c += QStringLiteral(" and p.PreWay in ") + in_list(params, {QStringLiteral("1"), QStringLiteral("2")});
        else if (!codes.isEmpty())
            c += QStringLiteral(" and p.PreWay in ") + in_list(params, codes);
        else
            c += QStringLiteral(" and coalesce(p.PreWay, '') = ''");
        return c;
    }
    if (s.every) {
        if (s.paystaus == u"未繳")
            return QStringLiteral("(p.PayWay in ") + in_list(params, written) + QStringLiteral(" or ") + kEmptyWay +
                   QStringLiteral(") and (") + kFail + QStringLiteral(" or ") + kUnusual + QStringLiteral(")");
        if (s.paystaus == u"已繳") {
            const QString c = QStringLiteral("(p.PayWay in ") + in_list(params, written) + QStringLiteral(" and ") + kNoFail +
                              QStringLiteral(" and ") + kNoUnusual + QStringLiteral(") or p.PayWay = ?");
            // Pushed after in_list has added the written ways, because this question mark stands
            // last in the clause.
            params << collection::kCashWay;
            return c;
        }
        // With no payment state chosen, the known ways and the rows without a way are all taken.
        // The or stands bare, so the clause counts on the brackets its caller puts around it.
        QStringList all = written;
        all << collection::kCashWay;
        return QStringLiteral("p.PayWay in ") + in_list(params, all) + QStringLiteral(" or ") + kEmptyWay;
    }
    // With neither transfer nor counter ticked cash is the one way left, and the payment state is
    // not asked about.
    if (codes.isEmpty()) {
        params << collection::kCashWay;
        return QStringLiteral("p.PayWay = ?");
    }
    QString c = QStringLiteral("(p.PayWay in ") + in_list(params, codes);
    if (s.paystaus == u"未繳")
        c += QStringLiteral(" and ") + kFail + QStringLiteral(" and ") + kUnusual;
    else if (s.paystaus == u"已繳")
        c += QStringLiteral(" and ") + kNoFail + QStringLiteral(" and ") + kNoUnusual;
    c += QStringLiteral(")");
    // Cash stands outside the bracket closed above, so the failure tests do not touch it: transfer
    // and cash with 已繳 means transfers without failure, or any cash payment.
    if (s.cash) {
        c += QStringLiteral(" or p.PayWay = ?");
        params << collection::kCashWay;
    }
    return c;
}

// A whole number typed into a grade or class box.
qint64 class_number(const QString& t) { return text::leading_whole(t).value_or(0); }

}  // namespace

// Builds text and params side by side: each condition pushes its values as it is added, so moving
// a condition means moving its params too. A date that names no day sets error and returns an
// empty query.
Query statistics_query(const Selection& s, QueryError* error) {
    *error = QueryError::None;
    Query q;
    const bool by_class = s.level == Level::Class;
    const bool by_grade = s.level == Level::Grade;
    QString columns, group;
    // The unit decides the grouping. By class a row stands for one grade, class, item and way; by
    // grade the class falls away; for the school just item and way remain.
    if (by_class) {
        columns = QStringLiteral("s.Grade as grade, s.ClsID as clsid, g.Grade_name as Grade_name, ");
        group = QStringLiteral("s.Grade, s.ClsID, g.Grade_name, i.ItemID, ");
    } else if (by_grade) {
        columns = QStringLiteral("s.Grade as grade, ");
        group = QStringLiteral("s.Grade, i.ItemID, ");
    } else {
        group = QStringLiteral("i.ItemID, ");
    }
    // select_statistics looks these aliases up by name, so a renamed one must change there too.
    // The open list selects no payway, as its payments have none.
    columns += s.not_written_off
                   ? QStringLiteral("p.PreWay as preway, i.ItemID as itemid, sum(i.ItemAmt) as amt, count(*) as cnt")
                   : QStringLiteral(
                         "p.PayWay as payway, i.ItemID as itemid, sum(i.ItemAmt) as amt, "
                         "count(*) as cnt, p.PreWay as preway");
    group += s.not_written_off ? QStringLiteral("p.PreWay") : QStringLiteral("p.PayWay, p.PreWay");

    QString sql = QStringLiteral("select ") + columns +
                  QStringLiteral(
                      " from KIV9_PayItem i join KIV8_Payment p on p.StdID = i.StdID and p.TranDay = i.TranDay and "
                      "p.GrpID = i.GrpID join KIV7_Student s on s.StdID = p.StdID");
    // A left join, so classes whose grade has no row in the name table are still counted, without
    // a name.
    if (by_class) sql += QStringLiteral(" left join KIV15_Grade g on g.Grade = s.Grade");
    // Zero amounts would not change a sum but would still raise count(*), so they go before the
    // grouping.
    sql += QStringLiteral(" where i.ItemAmt <> 0");
    QVariantList& params = q.params;

    // Notes the caller's own error for a text that names no day; each use below then returns at
    // once.
    const auto day = [&](const QString& text, QueryError bad) -> std::optional<QDate> {
        const auto d = text::read_roc_slashed(text);
        if (!d) *error = bad;
        return d;
    };
    const QString from = s.tranday_from.trimmed(), to = s.tranday_to.trimmed();
    // An empty side sets no bound. A filled one is bound as an ISO date: 094/09/01 goes in as
    // 2005-09-01.
    if (!from.isEmpty()) {
        const auto d = day(from, QueryError::BadCollectionDate);
        if (!d) return {};
        sql += QStringLiteral(" and p.TranDay >= ?");
        params << d->toString(Qt::ISODate);
    }
    if (!to.isEmpty()) {
        const auto d = day(to, QueryError::BadCollectionDate);
        if (!d) return {};
        sql += QStringLiteral(" and p.TranDay <= ?");
        params << d->toString(Qt::ISODate);
    }
    // Unpaid rows carry no debit date and drop out of any debit bound.
    if (s.payday_from != kBlankMask) {
        const auto d = day(s.payday_from, QueryError::BadDebitDate);
        if (!d) return {};
        // Ten characters are the date alone. A stored value with a time behind it would sort after
        // the bare date and fall outside an upper bound of the same day.
        sql += QStringLiteral(" and substr(p.PayDay, 1, 10) >= ?");
        params << d->toString(Qt::ISODate);
    }
    if (s.payday_to != kBlankMask) {
        const auto d = day(s.payday_to, QueryError::BadDebitDate);
        if (!d) return {};
        sql += QStringLiteral(" and substr(p.PayDay, 1, 10) <= ?");
        params << d->toString(Qt::ISODate);
    }
    const QString grade = s.grade.trimmed();
    // Limits follow the unit and not whether the boxes hold text, since a disabled box keeps what
    // was typed in it.
    if ((by_class || by_grade) && !grade.isEmpty()) {
        sql += QStringLiteral(" and s.Grade = ?");
        params << int(text::grade_num(grade));
    }
    if (by_class) {
        const QString c1 = s.cls_from.trimmed(), c2 = s.cls_to.trimmed();
        // Two classes make a range, so 3 and 5 take in 3, 4 and 5; one alone, in either box, means
        // just that class. A first number above the second matches nothing.
        if (!c1.isEmpty() && !c2.isEmpty()) {
            sql += QStringLiteral(" and s.ClsID between ? and ?");
            params << class_number(c1) << class_number(c2);
        } else if (!c1.isEmpty() || !c2.isEmpty()) {
            sql += QStringLiteral(" and s.ClsID = ?");
            params << class_number(c1.isEmpty() ? c2 : c1);
        }
    }
    // Narrows by PreWay on top of the ways clause below, so a row must pass both. Another text
    // adds nothing.
    const QString preway = s.preway.trimmed();
    if (preway == u"轉帳") {
        sql += QStringLiteral(" and p.PreWay = '1'");
    } else if (preway == u"臨櫃") {
        sql += QStringLiteral(" and p.PreWay = '2'");
    }
    // A null PayStas counts as 0 and so as 未繳.
    const QString paystaus = s.paystaus.trimmed();
    if (paystaus == u"已繳")
        sql += QStringLiteral(" and coalesce(p.PayStas, 0) <> 0");
    else if (paystaus == u"未繳")
        sql += QStringLiteral(" and coalesce(p.PayStas, 0) = 0");
    // ways_clause compares the state word exactly, so it gets a copy without outer blanks. The
    // brackets around its result keep an or inside it from undoing the conditions before.
    Selection trimmed = s;
    trimmed.paystaus = paystaus;
    sql += QStringLiteral(" and (") + ways_clause(trimmed, params) + QStringLiteral(")");
    // An absent list and an empty one are treated alike: neither adds a condition.
    if (s.groups && !s.groups->isEmpty()) add_in(sql, params, QStringLiteral("p.GrpID"), *s.groups);
    if (s.items && !s.items->isEmpty()) add_in(sql, params, QStringLiteral("i.ItemID"), *s.items);
    if (s.statuses && !s.statuses->isEmpty()) {
        // Membership, not a join: two chosen identities still count an item row once.
        sql += QStringLiteral(" and s.StdID in (select StdID from KIV14_StuStas where StsID in ") + in_list(params, *s.statuses) +
               QStringLiteral(")");
    }
    // Ordering by the grouping columns puts equal grades, classes and items next to each other.
    // StatsWriter closes a group whenever the value changes, so another order would split one item
    // over several lines.
    sql += QStringLiteral(" group by ") + group + QStringLiteral(" order by ") + group;
    q.sql = sql;
    return q;
}

// A date that names no day comes back in error, with no rows and the database not asked; a
// database fault comes back in outcome.
StatResult select_statistics(db::Connection& c, const Selection& s) {
    StatResult r;
    const Query q = statistics_query(s, &r.error);
    if (r.error != QueryError::None) return r;
    QStringList names;
    const QList<QVariantList> rows = db::select_rows(c, q.sql, q.params, r.outcome, &names);
    // indexOf gives -1 for a column this unit or kind of list did not select. Grade, class, grade
    // name and payway are tested for that below; the other four are in each form of the query.
    const auto at = [&](const char* name) { return int(names.indexOf(QLatin1String(name))); };
    const int grade = at("grade"), clsid = at("clsid"), gname = at("Grade_name"), payway = at("payway"), preway = at("preway"),
              itemid = at("itemid"), amt = at("amt"), cnt = at("cnt");
    for (const QVariantList& v : rows) {
        StatRow row;
        if (grade >= 0) row.grade = db::number(v[grade]);
        if (clsid >= 0) row.clsid = db::number(v[clsid]);
        if (gname >= 0) row.grade_name = db::text(v[gname]);
        if (payway >= 0) row.payway = db::text(v[payway]);
        row.preway = db::text(v[preway]);
        row.itemid = db::number(v[itemid]);
        row.amt = db::number(v[amt]);
        row.cnt = db::number(v[cnt]);
        r.rows.push_back(row);
    }
    return r;
}

// Reads the whole item table into one map, so that writing needs no query per row.
db::Read<ItemNames> item_names(db::Connection& c) {
    db::Outcome o;
    const QList<QVariantList> rows = db::select_rows(c, QStringLiteral("select ItemID, ItemName from KIV4_Item"), {}, o);
    if (!o) return db::Read<ItemNames>::failed(o);
    ItemNames names;
    for (const QVariantList& row : rows) names.insert(db::number(row[0]), db::text(row[1]));
    return names;
}

// An item that is not in the table still gets its line, named by its number: 12 gives 代號12已刪除.
QString item_name(const ItemNames& names, qint64 itemid) {
    const auto it = names.constFind(itemid);
    if (it == names.constEnd()) return QStringLiteral("代號") + QString::number(itemid) + QStringLiteral("已刪除");
    return *it;
}

// Cuts by position, which fits a nine-character date: 094/09/01 gives 094, 09 and 01. An empty
// text empties all three, and date_text then leaves that side out.
void date_pieces(const QString& text, QString* y, QString* m, QString* d) {
    if (text.isEmpty()) {
        y->clear(), m->clear(), d->clear();
        return;
    }
    *y = text.left(3);
    *m = text.mid(4, 2);
    *d = text.right(2);
}

// ---------------------------------------------------------------- writers

namespace {

// A negative count gives no spaces, which is what lets fill keep a text wider than its field.
QString spaces(int n) { return QString(qMax(0, n), QLatin1Char(' ')); }

// A text followed by spaces up to `bytes`; a wider text is kept whole.
QString fill(const QString& s, int bytes) { return s + spaces(bytes - text::big5_len(s)); }

// Counts and amounts by way: 0 transfer, 1 counter, 2 cash. A row whose way has no column is not
// added, so it stays out of the totals too.
struct Sums {
    qint64 cnt[3] = {0, 0, 0};
    qint64 amt[3] = {0, 0, 0};
    void add(WayColumn col, qint64 c, qint64 a) {
        if (col == WayColumn::None) return;
        const int i = col == WayColumn::Transfer ? 0 : col == WayColumn::Counter ? 1 : 2;
        cnt[i] += c;
        amt[i] += a;
    }
};

// What differs between the six layouts.
struct Layout {
    QString label;          // "Kiv-5200-1"
    QString title;          // line 4 of the head
    QString head1, head2;   // the column heads, each written after a space
    int rule = 0;           // "=" characters after the column heads
    int sub_rule = 0;       // "─" characters of a subtotal
    int amount_width = 10;  // and its pattern
    int lead = 0;           // bytes before the label field of a sum line
    int label_width = 14;
    QString range_end, from_end, to_end;
    int none_spaces = 14;
};

const QString kTitle = QStringLiteral("學生繳費資料統計");
const QString kTitleOpen = QStringLiteral("學生繳費資料統計(未銷帳)");

// The widths must agree with columns(). In the class list that is not open, a line has 13 bytes of
// lead, 14 of label and 80 of columns (18 + 20 + 20 + 22), 107 in all: the one space and 106 rule
// characters under the heads.
Layout layout_of(Level level, bool open) {
    Layout l;
    switch (level) {
        case Level::Class:
            l.label = QStringLiteral("Kiv-5200-1");
            l.lead = 13;
            if (!open) {
                l.head1 = QStringLiteral(
                    "                                  轉帳                 臨櫃                 現金               總計");
                l.head2 = QStringLiteral(
                    "年   班     繳款項目          筆數     金額        筆數     金額        筆數     金額      筆數     金額 ");
                // The subtotal rule is made of ─, two bytes each in Big5: 13 of lead and 47 * 2
                // make 107, so it ends where the full rule does.
                l.rule = 106, l.sub_rule = 47;
                l.range_end = QStringLiteral("日  "), l.from_end = QStringLiteral("日之後  "),
                l.to_end = QStringLiteral("日之前  ");
                l.none_spaces = 14;
            } else {
                l.head1 = QStringLiteral("                                  轉帳                 臨櫃                  總計");
                l.head2 =
                    QStringLiteral("年  班      繳款項目          筆數     金額        筆數     金額       筆數       金額   ");
                l.rule = 92, l.sub_rule = 40;
                l.range_end = QStringLiteral("日 "), l.from_end = QStringLiteral("日之後  "),
                l.to_end = QStringLiteral("日之前  ");
                l.none_spaces = 17;
            }
            break;
        case Level::Grade:
            l.label = QStringLiteral("Kiv-5200-2");
            l.lead = 9;
            if (!open) {
                l.head1 = QStringLiteral(
                    "                               轉帳                臨櫃               現金                 總計");
                l.head2 = QStringLiteral(
                    "年      繳款項目          筆數     金額        筆數     金額      筆數     金額       筆數      金額 ");
                l.rule = 102, l.sub_rule = 47;
                l.range_end = QStringLiteral("日 "), l.from_end = QStringLiteral("日之後 "), l.to_end = QStringLiteral("日之前 ");
                l.none_spaces = 16;
            } else {
                l.head1 = QStringLiteral("                               轉帳                臨櫃                  總計");
                l.head2 = QStringLiteral("年      繳款項目          筆數     金額        筆數     金額       筆數       金額   ");
                l.rule = 92, l.sub_rule = 42;
                l.range_end = QStringLiteral("日  "), l.from_end = QStringLiteral("日之後  "),
                l.to_end = QStringLiteral("日之前 ");
                l.none_spaces = 14;
            }
            break;
        case Level::School:
            l.label = QStringLiteral("Kiv-5200-3");
            l.lead = 1;
            // With no grade or class in front there is room for a wider label and for amounts of
            // 11 characters. sub_rule stays 0, as no subtotal is written at this level.
            l.label_width = 16;
            l.amount_width = 11;
            l.range_end = QStringLiteral("日 "), l.from_end = QStringLiteral("日之後 "), l.to_end = QStringLiteral("日之前 ");
            if (!open) {
                l.head1 = QStringLiteral(
                    "                          轉帳                 臨櫃               現金                  總計");
                l.head2 = QStringLiteral(
                    "繳款項目             筆數      金額      筆數        金額    筆數      金額       筆數       金額 ");
                l.rule = 101;
                l.none_spaces = 14;
            } else {
                l.head1 = QStringLiteral("                          轉帳                 臨櫃                   總計");
                l.head2 = QStringLiteral("繳款項目             筆數      金額      筆數        金額       筆數       金額   ");
                l.rule = 83;
                l.none_spaces = 16;
            }
            break;
    }
    l.title = open ? spaces(26) + kTitleOpen : spaces(27) + kTitle;
    return l;
}

// Serves one report: the page and line counters start with the object. The writer, heading and
// names are held by reference and must outlive it.
class StatsWriter {
public:
    StatsWriter(print::ReportWriter& w, Level level, bool open, const Heading& h, const ItemNames& names)
        : w_(w), level_(level), open_(open), h_(h), names_(names), l_(layout_of(level, open)) {}

    int run(const QList<StatRow>& rows, const std::function<void(qint64)>& progress);

private:
    WayColumn column_of(const StatRow& r) const {
        // An open payment has no PayWay, so PreWay picks its column. In the other list PreWay
        // steps in when PayWay is empty, as it is for rows that the clause for all ways lets
        // through.
        QString code = open_ ? r.preway : r.payway;
        if (code.isEmpty() && !open_) code = r.preway;
        return collection::way_column(code);
    }
    QString amount(qint64 v) const {
        // Right-aligned so that the digits line up; a number wider than the field is kept whole
        // and pushes the rest of the line along.
        const QString pattern = l_.amount_width == 11 ? QStringLiteral("###,###,##0") : QStringLiteral("##,###,##0");
        return text::format_number(v, pattern).rightJustified(l_.amount_width);
    }
    static QString count(qint64 v) { return QString::number(v).rightJustified(5); }
    // The way columns and their total.
    QString columns(const Sums& s) const {
        // With amounts of 10 the first way takes 2 + 5 + 1 + 10 = 18 characters, each further way
        // 20 and the total 22.
        QString out = QStringLiteral("  ") + count(s.cnt[0]) + QLatin1Char(' ') + amount(s.amt[0]);
        out += QStringLiteral("    ") + count(s.cnt[1]) + QLatin1Char(' ') + amount(s.amt[1]);
        qint64 c = s.cnt[0] + s.cnt[1], a = s.amt[0] + s.amt[1];
        // The open list shows no cash column and leaves cash out of its total as well, so the
        // total agrees with the columns printed.
        if (!open_) {
            out += QStringLiteral("    ") + count(s.cnt[2]) + QLatin1Char(' ') + amount(s.amt[2]);
            c += s.cnt[2], a += s.amt[2];
        }
        return out + QStringLiteral("    ") + count(c) + QStringLiteral("   ") + amount(a);
    }
    QString sum_line(const QString& label, const Sums& s) const {
        // Lead and label width are those of the item lines, so the sums stand under the item
        // figures. 總計 is 4 bytes in Big5 and gets 10 spaces in a field of 14.
        return spaces(l_.lead) + fill(label, l_.label_width) + columns(s);
    }

    QString date_text() const {
        // A side counts when all three of its pieces are filled. Both sides, the first, the second
        // or neither give four wordings, closed by the layout's own endings.
        const bool from = !h_.from_y.isEmpty() && !h_.from_m.isEmpty() && !h_.from_d.isEmpty();
        const bool to = !h_.to_y.isEmpty() && !h_.to_m.isEmpty() && !h_.to_d.isEmpty();
        const QString k = QStringLiteral("收款日期：");
        if (from && to)
            return k + h_.from_y + QStringLiteral("年") + h_.from_m + QStringLiteral("月") + h_.from_d + QStringLiteral("日至") +
                   h_.to_y + QStringLiteral("年") + h_.to_m + QStringLiteral("月") + h_.to_d + l_.range_end;
        if (from) return k + h_.from_y + QStringLiteral("年") + h_.from_m + QStringLiteral("月") + h_.from_d + l_.from_end;
        if (to) return k + h_.to_y + QStringLiteral("年") + h_.to_m + QStringLiteral("月") + h_.to_d + l_.to_end;
        return k + spaces(l_.none_spaces);
    }
    QString payday_text() const {
        // Compared with the blank mask, as in the query. With no bound the result is empty and the
        // line carries the collection dates alone.
        const bool p1 = h_.payday_from != u"___/__/__", p2 = h_.payday_to != u"___/__/__";
        const QString k = QStringLiteral("實(扣)繳日期 :");
        if (p1 && p2) return k + h_.payday_from + QStringLiteral(" 至 ") + h_.payday_to;
        if (p1) return k + h_.payday_from + QStringLiteral(" 之後 ");
        if (p2) return k + h_.payday_to + QStringLiteral(" 之前 ");
        return {};
    }
    QString heading(const StatRow& r) const {
        // The class list names the grade of the row passed in, so a caller must hand over a row of
        // the grade the page belongs to.
        QString t;
        if (level_ == Level::Class) {
            t = text::grade_text(int(r.grade));
            if (!r.grade_name.isEmpty()) t += QStringLiteral("(") + r.grade_name + QStringLiteral(")");
            t += QStringLiteral("年級");
        } else {
            t = level_ == Level::Grade ? QStringLiteral("年級") : QStringLiteral("全校");
        }
        if (!h_.paystaus.trimmed().isEmpty()) t += QStringLiteral(",") + h_.paystaus;
        if (!h_.preway.trimmed().isEmpty()) t += QStringLiteral(",") + h_.preway;
        return t;
    }
    void page_head(const StatRow& r) {
        // The lines of the head are not added to lines_, so the limit in check applies to body
        // lines alone.
        w_.pull_back(100);
        w_.font_size(15);
        w_.bold(true);
        w_.line(l_.title);
        w_.line(spaces(33) + heading(r));
        w_.bold(false);
        w_.font_size(15);
        w_.line(date_text() + payday_text());
        w_.font_size(10);
        w_.line(QStringLiteral(" ") + l_.label + spaces(65) + QStringLiteral("列印日期") + text::roc_head_date(h_.today) +
                QStringLiteral("  ") + QStringLiteral("頁次 : ") + QString::number(page_));
        w_.line();
        w_.line(QStringLiteral(" ") + l_.head1);
        w_.line(QStringLiteral(" ") + l_.head2);
        w_.line(QStringLiteral(" ") + QString(l_.rule, QLatin1Char('=')));
    }
    void page_break(const StatRow& head_row) {
        // page_ is raised before the head is written, because the head prints it, and page_end
        // closes the old page first. new_page_ makes the next item line repeat its grade and
        // class.
        lines_ = 0;
        ++page_;
        w_.page_end();
        new_page_ = true;
        page_head(head_row);
    }
    void check(const StatRow& head_row) {
        // Asked between blocks and not per line. A subtotal begun after 39 lines is written whole,
        // which makes 42, and the next check breaks the page.
        if (lines_ >= 40) page_break(head_row);
    }

    print::ReportWriter& w_;
    Level level_;
    bool open_;
    const Heading& h_;
    const ItemNames& names_;
    Layout l_;
    qint64 page_ = 1, lines_ = 0;
    bool new_page_ = false;
};

// Walks the rows one step behind: an item line is written when a row of another item, class or
// grade arrives, or at the end. Ten transfers of 1000 in all and five counter payments of 500 in
// all for one item come as two rows and leave as one line with the total 15 and 1500. The rows
// must not be empty.
int StatsWriter::run(const QList<StatRow>& rows, const std::function<void(qint64)>& progress) {
    const qint64 total = rows.size();
    const StatRow& first = rows.front();
    // Starting from the first row itself, the first pass finds no change of item, class or grade
    // and closes nothing.
    StatRow pending = first;  // the row whose item line is not written yet
    QString pending_name;
    QString last_grade, last_class;
    // Each row goes into all four sums. The first three are emptied when their own group closes;
    // report runs through to the end.
    Sums item, cls, grade, report;
    page_head(first);

    const auto grade_of = [](const StatRow& r) { return text::grade_text(int(r.grade)); };
    const auto item_line = [&] {
        // Prints pending and item as they stand, so it must run before either is replaced.
        const QString g = grade_of(pending), c = QString::number(pending.clsid);
        QString prefix;
        if (level_ == Level::Class) {
            // Grade and class are printed when one of them changes or at the top of a page; the
            // lines between get blanks of the same width.
            const bool full = g != last_grade || c != last_class || new_page_;
            // Below grade 13 the parts make 1 + 4 + 1 + 4 + 3 = 13, the lead of the class list.
            // leftJustified counts characters and not bytes; from grade 13 on two spaces fewer
            // follow.
            prefix = full ? QStringLiteral(" ") + g.leftJustified(4) + QStringLiteral(" ") + c.leftJustified(4) +
                                spaces(pending.grade < 13 ? 3 : 1)
                          : spaces(13);
            last_grade = g, last_class = c;
        } else if (level_ == Level::Grade) {
            const bool full = g != last_grade || new_page_;
            prefix = full ? fill(QStringLiteral(" ") + g, 9) : spaces(9);
            last_grade = g;
        } else {
            prefix = QStringLiteral(" ");
        }
        w_.line(prefix + fill(pending_name, l_.label_width) + columns(item));
        ++lines_;
        new_page_ = false;
    };
    const auto subtotal = [&](const Sums& s) {
        // Rule, sum and blank line are the three lines counted at the end.
        w_.line(spaces(l_.lead) + QString(l_.sub_rule, QChar(0x2500)));
        w_.line(sum_line(QStringLiteral("繳費總金額"), s));
        w_.line();
        lines_ += 3;
    };
    const auto grade_total = [&] {
        // Reads grade through the reference at the moment of the call, so it must come before
        // grade is emptied.
        w_.line(QStringLiteral(" ") + QString(l_.rule, QLatin1Char('=')));
        w_.line(sum_line(QStringLiteral("總計"), grade));
    };

    qint64 number = 0;
    for (const StatRow& r : rows) {
        ++number;
        // An empty function is allowed and means no progress is shown.
        if (progress) progress(number);
        const QString g = grade_of(r);
        if (level_ == Level::School) {
            if (r.itemid != pending.itemid) {
                item_line();
                // The head of the school list does not depend on the row, and its item lines have
                // no grade to repeat, so new_page_ is left alone here.
                if (lines_ >= 40) {
                    lines_ = 0;
                    ++page_;
                    w_.page_end();
                    page_head(r);
                }
                item = {};
            }
        } else if (g != grade_of(pending)) {
            // The closing lines of a grade: a page they fill is headed by that grade.
            item_line();
            check(pending);
            if (level_ == Level::Class) {
                subtotal(cls);
                check(pending);
                // Closes the grade with its total, then starts the next one on a new page. That
                // page is headed by the coming row r, while the checks before it use pending.
                grade_total();
                page_break(r);
                item = {}, cls = {}, grade = {};
            } else {
                // The grade list goes on down the same page; the subtotal of the grade is its
                // closing block.
                subtotal(grade);
                check(pending);
                item = {}, grade = {};
            }
        } else if (level_ == Level::Class && r.clsid != pending.clsid) {
            // Class is compared before item: the next class may begin with the same item number,
            // and the two must not run together in one line.
            item_line();
            check(pending);
            subtotal(cls);
            check(pending);
            item = {}, cls = {};
        } else if (r.itemid != pending.itemid) {
            item_line();
            check(pending);
            item = {};
        }
        // Added after the closing steps, so a row does not land in the sums of the group before
        // it.
        const WayColumn col = column_of(r);
        item.add(col, r.cnt, r.amt);
        cls.add(col, r.cnt, r.amt);
        grade.add(col, r.cnt, r.amt);
        report.add(col, r.cnt, r.amt);
        pending = r;
        pending_name = item_name(names_, r.itemid);
        // No row follows the last one to close it, so its item line and subtotal are written here.
        if (number == total) {
            item_line();
            if (level_ != Level::School) {
                check(pending);
                subtotal(level_ == Level::Class ? cls : grade);
            }
        }
    }
    // The class list ends with the total of its last grade, earlier grades having had theirs in
    // the loop; the other two end with the total of the whole report.
    if (level_ == Level::Class) {
        grade_total();
    } else {
        w_.line(QStringLiteral(" ") + QString(l_.rule, QLatin1Char('=')));
        w_.line(sum_line(QStringLiteral("總計"), report));
    }
    return int(page_);
}

}  // namespace

int write_statistics(print::ReportWriter& w, Level level, bool not_written_off, const QList<StatRow>& rows, const Heading& h,
                     const ItemNames& names, const std::function<void(qint64)>& progress) {
    // run takes the first row without asking, so an empty list stops here with 0 pages and nothing
    // written.
    if (rows.isEmpty()) return 0;
    StatsWriter writer(w, level, not_written_off, h, names);
    return writer.run(rows, progress);
}

// ---------------------------------------------------------------- lists

db::Read<QStringList> collection_dates(db::Connection& c) {
    const auto rows = db::read_rows(c, collection::kAllCollectionDatesSql);
    if (!rows) return db::Read<QStringList>::failed(rows);
    QStringList dates;
    for (const QVariantList& row : *rows) {
        // Ten characters drop a time part; a value that still is no ISO date is skipped.
        const QDate d = QDate::fromString(row[0].toString().left(10), Qt::ISODate);
        if (d.isValid()) dates << text::roc_format(d, u"eee/mm/dd");
    }
    return dates;
}

db::Read<QStringList> grade_texts(db::Connection& c) {
    // Ordered by the stored grade before it is turned into text, so the list follows the numbers
    // and not the wording.
    const auto rows = db::read_rows(c, QStringLiteral("select distinct Grade from KIV11_Class order by Grade"));
    if (!rows) return db::Read<QStringList>::failed(rows);
    QStringList grades;
    for (const QVariantList& row : *rows) grades << text::grade_text(int(db::number(row[0])));
    return grades;
}

// A failure does not stop the later reads: each list keeps its own outcome, and the window tells
// the first that failed.
FirstLists read_first_lists(db::Connection& c) {
    FirstLists l;
    const db::Read<QStringList> grades = grade_texts(c);
    l.grades = grades.shown_or({});
    l.grades_read = grades.outcome();
    const db::Read<QStringList> dates = collection_dates(c);
    l.dates = dates.shown_or({});
    l.dates_read = dates.outcome();
    const db::Read<collection::IdNames> items = collection::fee_items(c);
    l.items = items.shown_or({});
    l.items_read = items.outcome();
    const db::Read<collection::IdNames> identities = collection::identities(c);
    l.identities = identities.shown_or({});
    l.identities_read = identities.outcome();
    return l;
}

db::Read<QStringList> class_texts(db::Connection& c, const QString& grade_from, const QString& grade_to) {
    // Classes come from the students and not from the class table, so one without students is not
    // offered.
    QString sql = QStringLiteral("select distinct ClsID from KIV7_Student");
    QVariantList params;
    const QString g1 = grade_from.trimmed(), g2 = grade_to.trimmed();
    // Both grades make a range, the first alone means just that grade, the second alone every
    // grade up to it, and neither sets no limit.
    if (!g1.isEmpty() && !g2.isEmpty()) {
        sql += QStringLiteral(" where Grade between ? and ?");
        params << int(text::grade_num(g1)) << int(text::grade_num(g2));
    } else if (!g1.isEmpty()) {
        sql += QStringLiteral(" where Grade = ?");
        params << int(text::grade_num(g1));
    } else if (!g2.isEmpty()) {
        sql += QStringLiteral(" where Grade <= ?");
        params << int(text::grade_num(g2));
    }
    sql += QStringLiteral(" order by ClsID");
    const auto rows = db::read_rows(c, sql, params);
    if (!rows) return db::Read<QStringList>::failed(rows);
    QStringList classes;
    for (const QVariantList& row : *rows) classes << QString::number(db::number(row[0]));
    return classes;
}

namespace {

// The dates of two collection-date texts; false when a filled one names no day.
bool tranday_range(const QString& from, const QString& to, std::optional<QDate>* d1, std::optional<QDate>* d2) {
    // An empty side leaves its date unset, which stands for an open end. The assignment inside the
    // test stores the date and fails when the text gave none.
    const QString f = from.trimmed(), t = to.trimmed();
    if (!f.isEmpty() && !(*d1 = text::read_roc_slashed(f))) return false;
    if (!t.isEmpty() && !(*d2 = text::read_roc_slashed(t))) return false;
    return true;
}

}  // namespace

db::Read<std::optional<QList<QPair<QString, QString>>>> groups_in_range(const QString& from, const QString& to) {
    using Groups = std::optional<QList<QPair<QString, QString>>>;
    std::optional<QDate> d1, d2;
    // A text that names no day is not a fault: the read counts as good but holds no list, so the
    // window can empty its own list without a message.
    if (!tranday_range(from, to, &d1, &d2)) return Groups();
    auto groups = collection::groups_in_range(d1, d2);
    if (!groups) return db::Read<Groups>::failed(groups);
    return Groups(std::move(groups).value());
}

db::Read<PaydayBounds> payday_bounds(const QString& from, const QString& to) {
    PaydayBounds b;
    std::optional<QDate> d1, d2;
    // Empty bounds with a good outcome stand both for a date that names no day and, below, for no
    // debit date found; the boxes then go blank.
    if (!tranday_range(from, to, &d1, &d2)) return b;
    const auto days = collection::payday_bounds(d1, d2);
    if (!days) return db::Read<PaydayBounds>::failed(days);
    if (!days->earliest.isValid()) return b;
    b.min = text::roc_format(days->earliest, u"eee/mm/dd");
    b.max = text::roc_format(days->latest, u"eee/mm/dd");
    return b;
}

}  // namespace kiv::p5200
