/*
 * Reads payment records that are still open after a write-off and writes them as two fixed-column
 * text listings. Both selects add their own conditions to one shared query, and its order by
 * group, grade, class and seat lets the writers notice a new class by comparing neighbouring rows.
 * Each writer walks its rows once and counts the body lines since the last page head, which
 * decides when a page is closed with its legend and a new one begun. Column widths count Big5
 * bytes, so a Chinese character takes two columns. The writers touch no database and need nothing
 * but the rows, the selection's date texts and today's date.
 */
#include "kiv2710_core.h"

#include "collection/codes.h"
#include "db/text_cache.h"
#include "text/big5.h"
#include "text/grades.h"
#include "text/number.h"
#include "text/number_format.h"
#include "text/roc_date.h"

namespace kiv::p2710 {

using text::Align;
using text::big5_pad;

namespace {

// These words serve twice: they are printed in the way column and compared with Selection::giro,
// so a new wording here also has to reach whatever fills that field.
const QString kTransfer = QStringLiteral("轉帳");
const QString kCounter = QStringLiteral("臨櫃");
const QString kUnpaid = QStringLiteral("未繳");

// A negative count gives an empty string.
QString spaces(int n) { return QString(qMax(0, n), u' '); }
QString right(const QString& t, int w) { return big5_pad(t, w, Align::Right); }

// Text and bound values grow side by side, so each placeholder must add its value at the point
// where it joins the text. own_conditions is appended as it stands and has no values of its own;
// it must hold no placeholder.
Rows select_rows(db::Connection& c, const Selection& s, const QString& own_conditions) {
    QList<Row> rows;
    QVariantList params;
    QString where;
    // A range includes both of its end dates.
    if (s.date_to) {
        where = QStringLiteral(" where p.TranDay >= ? and p.TranDay <= ?");
        params << s.date_from << *s.date_to;
    } else {
        where = QStringLiteral(" where p.TranDay = ?");
        params << s.date_from;
    }
    if (s.grpid) {
        where += QStringLiteral(" and p.GrpID = ?");
        params << *s.grpid;
    }
    where += QStringLiteral(" and coalesce(p.PayStas, 0) = 0");
    if (!s.grade.isEmpty()) {
        where += QStringLiteral(" and s.Grade = ?");
        params << int(text::grade_num(s.grade));
    }
    // An empty box adds neither the condition nor a value, which keeps the two in step. cond must
    // hold exactly one placeholder.
    const auto number = [&](const QString& t, const char* cond) {
        if (t.isEmpty()) return;
        where += QLatin1String(cond);
        params << text::leading_number(t);
    };
    number(s.cls_from, " and s.ClsID >= ?");
    number(s.cls_to, " and s.ClsID <= ?");
    number(s.seat_from, " and s.SeatNo >= ?");
    number(s.seat_to, " and s.SeatNo <= ?");
    // Student numbers are bound as typed, unlike class and seat, which pass through leading_number
    // first.
    if (!s.std_from.isEmpty()) {
        where += QStringLiteral(" and s.StdNo >= ?");
        params << s.std_from;
    }
    if (!s.std_to.isEmpty()) {
        where += QStringLiteral(" and s.StdNo <= ?");
        params << s.std_to;
    }
    where += own_conditions;
    // The loop below reads the columns by position, so a change to this list has to be made there
    // as well. A payment without a student row drops out through the inner join; one whose group
    // is gone stays, with a null group name.
    const QString sql =
        QStringLiteral(
            "select s.Grade, s.ClsID, s.SeatNo, s.StdName, s.DelMark, s.Giro, s.Deposit, s.AcctID, s.OffNo, s.AcctNo,"
            " s.GiroNo, p.TranDay, p.GrpID, p.PayAmt, p.Fee, p.PreWay, p.PayWay, p.PayDay, p.RealAmt, p.Unusual,"
            " p.FailFac, p.Acctid, g.GrpName"
            " from KIV8_Payment p join KIV7_Student s on s.StdID = p.StdID left join KIV6_Group g on g.GrpID = p.GrpID") +
        where + QStringLiteral(" order by p.GrpID, s.Grade, s.ClsID, s.SeatNo, p.TranDay");
    // Codes, accounts' offices and group names repeat from row to row: each decoded once while it repeats.
    db::TextCache deposits, offices, preways, payways, unusuals, failures, acctids, groups;
    db::DateCache days;
    db::Rows q(c, sql, params);
    while (q.next()) {
        const db::RowView& r = q.view();
        Row x;
        x.grade = r.number(0);
        x.cls = r.number(1);
        x.seat = r.number(2);
        x.name = r.text(3);
        x.deleted = r.number(4) != 0;
        x.giro = r.number(5) != 0;
        x.deposit = deposits.text(r, 6);
        x.acct_id = r.text(7);
        x.off_no = offices.text(r, 8);
        x.acct_no = r.text(9);
        x.giro_no = r.text(10);
        x.tranday = days.date(r, 11);
        x.grpid = r.number(12);
        x.payamt = r.number(13);
        x.fee = r.number(14);
        x.preway = preways.text(r, 15);
        x.payway = payways.text(r, 16);
        x.payday = r.value(17).toDate();
        // Kept in hundredths, while the amount due and the fee are whole numbers. That is why
        // write_anomalies formats it with format_cents and the others with grouped_blank.
        x.realamt = db::amount_cents(r.value(18));
        x.unusual = unusuals.text(r, 19);
        x.fail_fac = failures.text(r, 20);
        x.acctid2 = acctids.text(r, 21);
        x.grpname = groups.text(r, 22);
        rows.push_back(std::move(x));
    }
    // The loop can also end because a read failed, so the outcome is asked afterwards, and rows
    // gathered up to then are dropped instead of being listed as if complete.
    if (!q.outcome()) return Rows::failed(q.outcome());
    return rows;
}

// Grade, class and seat: the first 13 bytes of a row (14 for a kindergarten grade).
QString grade_class_seat(const Row& r) {
    QString g = text::grade_text(int(r.grade));
    // The indent shrinks as the grade number grows: grade 7 gets two spaces, grade 11 one and
    // grade 13 none.
    if (r.grade < 10)
        g = spaces(2) + g;
    else if (r.grade <= 12)
        g = u' ' + g;
    // The mark for a deleted student takes one column whether it is set or not, so the names stay
    // aligned.
    return g + right(text::zero_padded(r.cls, 2), 4) + right(text::zero_padded(r.seat, 2), 6) + u' ' + (r.deleted ? u'*' : u' ') +
           big5_pad(r.name, 12);
}

// grade_class_seat(r) as report bytes.
void append_grade_class_seat(QByteArray& out, const Row& r) {
    // The unpaid listing builds its rows here and the anomaly listing in grade_class_seat; a
    // changed width or indent has to be made in both.
    if (r.grade < 10)
        out += "  ";
    else if (r.grade <= 12)
        out += ' ';
    text::big5_append_report(out, text::grade_text(int(r.grade)));
    text::big5_append_padded(out, text::zero_padded(r.cls, 2), 4, Align::Right);
    text::big5_append_padded(out, text::zero_padded(r.seat, 2), 6, Align::Right);
    out += ' ';
    out += r.deleted ? '*' : ' ';
    text::big5_append_padded(out, r.name, 12);
}

// An unknown code gives an empty text, which the caller pads to a blank column, so the row keeps
// its shape.
QString paid_way(const QString& payway) {
    if (payway == collection::pay_way::kTransfer) return kTransfer;
    if (payway == collection::pay_way::kCounter) return kCounter;
    if (payway == collection::pay_way::kAtm) return QStringLiteral("ATM");
    if (payway == collection::pay_way::kNetAtm) return QStringLiteral("網路ATM");
    if (payway == collection::pay_way::kStore) return QStringLiteral("超商");
    return QString();
}

// The grade is compared too, because class 1 of one grade and class 1 of the next differ only
// there.
bool changes_class(const Row& r, qint64 grade, qint64 cls) { return r.grade != grade || r.cls != cls; }

}  // namespace

// A null Unequal counts as 0, so such a record is left to select_unpaid; the two selects divide
// the open records on this flag.
Rows select_anomalies(db::Connection& c, const Selection& s) {
    // The rows an import adds for a record without a payment (b, d) have no amount
    // due, and they are what this listing is for.
    QString own = QStringLiteral(" and (p.PayAmt > 0 or p.Unusual in ('b', 'd')) and coalesce(p.Unequal, 0) <> 0");
    // The way is tested on PayWay, the column this listing prints, and the counter choice takes in
    // five codes. select_unpaid tests PreWay, which is what its own listing prints.
    if (s.giro == kTransfer)
        own += QStringLiteral(" and p.PayWay = '1'");
    else if (s.giro == kCounter)
        own += QStringLiteral(" and p.PayWay in ('2', '4', '5', '6', '7')");
    return select_rows(c, s, own);
}

// A null amount due fails the comparison just as 0 does, so neither is listed as unpaid.
Rows select_unpaid(db::Connection& c, const Selection& s) {
    QString own = QStringLiteral(" and p.PayAmt > 0 and coalesce(p.Unequal, 0) = 0");
    if (s.giro == kTransfer)
        own += QStringLiteral(" and p.PreWay = '1'");
    else if (s.giro == kCounter)
        own += QStringLiteral(" and p.PreWay = '2'");
    return select_rows(c, s, own);
}

// ---------------------------------------------------------------- anomaly listing

int write_anomalies(print::ReportWriter& w, const QList<Row>& rows, const Selection& s, const QDate& today) {
    const QString margin = spaces(9);
    const QStringList legend = {
        QStringLiteral("繳費異常代碼說明：") + spaces(4) + QStringLiteral("姓名前有'*' 為刪除學生") + spaces(7) +
            QStringLiteral("繳費方式前有'#'為合併轉帳之學生"),
        // The anomaly listing keeps its own wording of the codes ("紀錄" in d).
        big5_pad(QStringLiteral("a.與資料庫中繳款金額不符"), 51) + QStringLiteral("b.資料庫中無此繳費記錄"),
        big5_pad(QStringLiteral("c.與資料中的繳款金額不符且學生資料已刪除"), 51) +
            QStringLiteral("d.資料庫中無此繳費紀錄且學生資料已刪除"),
    };
    // pages counts the heads written, so an empty list returns 0. body counts lines since the last
    // head, including the blank ones between classes; 0 means that no head has been written yet.
    int pages = 0;
    int body = 0;
    const auto head = [&] {
        w.pull_back(100);
        w.font_size(14);
        w.line(spaces(47) + QStringLiteral("繳費異常清單"));
        w.font_size(10);
        w.pull_back(100);
        w.line(margin + QStringLiteral("收款日期： ") + s.from_text + QStringLiteral(" 至 ") + s.to_text);
        w.line(margin + QStringLiteral("Kiv2710-1") + spaces(95) + QStringLiteral("日期:") + text::roc_head_date(today));
        w.line(margin +
               QStringLiteral("  年  班  座號  學生姓名   手續費  繳款金額  繳款總額  繳費群組       繳費方式  實扣繳日期  "
                              "實扣(繳)金額  繳費異常代碼"));
        w.line(margin + QString(58, u'─'));
    };
    // The length of the rule is the caller's: 62 characters when a full page is closed, 49 after
    // the last rows.
    const auto foot = [&](int rule) {
        w.line(margin + QString(rule, u'─'));
        for (const QString& l : legend) w.line(margin + l);
        w.page_end();
    };
    // Starting from the first row's own class keeps that row from counting as a change.
    qint64 grade = rows.isEmpty() ? 0 : rows.first().grade;
    qint64 cls = rows.isEmpty() ? 0 : rows.first().cls;
    for (const Row& r : rows) {
        // The blank line counts towards the page. With 24 lines written, a new class brings body
        // to 25, and the test below turns the page before its first row.
        if (changes_class(r, grade, cls) && body > 0) {
            w.line();
            ++body;
        }
        if (body >= 25 || body == 0) {
            ++pages;
            if (body != 0) {
                w.line();
                foot(62);
            }
            head();
            body = 0;
        }
        // Only a payment made by transfer can carry the '#', and only when the payment record
        // itself has an Acctid; the student's own account is a different column.
        const bool merged = r.payway == collection::pay_way::kTransfer && !r.acctid2.isEmpty();
        w.line(margin + grade_class_seat(r) + right(text::grouped_blank(r.fee), 5) + right(text::grouped_blank(r.payamt), 10) +
               right(text::grouped_blank(r.payamt + r.fee), 10) + spaces(2) + big5_pad(r.grpname, 14) + (merged ? u'#' : u' ') +
               big5_pad(paid_way(r.payway), 10) + big5_pad(text::roc_list_date(r.payday), 12) +
               right(text::format_cents(r.realamt.value_or(0), u"#,###,##0"), 12) + spaces(6) + r.unusual);
        ++body;
        grade = r.grade;
        cls = r.cls;
    }
    // Blank lines bring the last page's foot down to its usual place. A page of 25 rows gets one
    // blank line before its foot, 26 in all; a last page of 10 rows gets 16.
    for (int i = body; i < 26; ++i) w.line();
    foot(49);
    return pages;
}

// ---------------------------------------------------------------- unpaid listing

QStringList unpaid_legend() {
    const auto entry = [](const char* code) {
        const QString c = QLatin1String(code);
        return c + u'.' + collection::fail_fac_text(c);
    };
    const auto line = [&](const char* a, const char* b, const char* c, const char* d) {
        // The first three entries are padded so that the codes stand in columns; the fourth ends
        // the line and needs no width.
        return big5_pad(entry(a), 22) + big5_pad(entry(b), 31) + big5_pad(entry(c), 19) + entry(d);
    };
    return {QStringLiteral("扣繳失敗代碼說明：") + spaces(4) + big5_pad(QStringLiteral("姓名前有'*' 為刪除學生"), 50) +
                QStringLiteral("繳費方式前有'#'為合併轉帳之學生"),
            line("01", "02", "03", "04"), line("05", "07", "08", "09"), line("10", "12", "15", "18")};
}

int write_unpaid(print::ReportWriter& w, const QList<Row>& rows, const Selection& s, const QDate& today) {
    const QString margin = spaces(1);
    const QStringList legend = unpaid_legend();
    // Counted as in write_anomalies, but a page takes 40 body lines here.
    int pages = 0;
    int body = 0;
    const auto head = [&] {
        w.pull_back(100);
        w.font_size(14);
        w.line(spaces(33) + QStringLiteral("未繳費清單"));
        w.font_size(10);
        w.pull_back(100);
        w.line(margin + QStringLiteral("收款日期： ") + s.from_text + QStringLiteral(" 至 ") + s.to_text);
        w.line(margin + QStringLiteral("Kiv2710-2") + spaces(65) + QStringLiteral("日期:") + text::roc_head_date(today));
        w.line(margin + QStringLiteral(
                            "  年  班  座號  學生姓名   手續費    繳款金額    繳款總額  繳費群組       繳費  扣繳失  身分證編號 "
                            "轉帳帳號"));
        w.line(margin + spaces(74) + QStringLiteral("方式") + spaces(2) + QStringLiteral("敗代碼") + spaces(12));
        w.line(margin + QString(56, u'─'));
    };
    // Unlike foot in the anomaly listing, this does not end the page; the page turn below calls
    // page_end itself.
    const auto legend_lines = [&] {
        w.line(margin + QString(50, u'─'));
        for (const QString& l : legend) w.line(l);
    };
    qint64 grade = rows.isEmpty() ? 0 : rows.first().grade;
    qint64 cls = rows.isEmpty() ? 0 : rows.first().cls;
    QByteArray line;
    for (const Row& r : rows) {
        // Two blank lines part the classes, and both count: at 38 lines a new class makes 40, so
        // its first row goes onto a new page.
        if (changes_class(r, grade, cls) && body > 0) {
            w.line();
            w.line();
            body += 2;
        }
        if (body >= 40 || body == 0) {
            ++pages;
            if (body != 0) {
                w.line();
                legend_lines();
                w.page_end();
            }
            head();
            body = 0;
        }
        grade = r.grade;
        cls = r.cls;
        const bool transfer = r.preway == collection::pre_way::kTransfer;
        const bool counter = r.preway == collection::pre_way::kCounter;
        // The line goes straight into its Big5 bytes, column by column.
        line.clear();
        // This space is the margin that the heads get from `margin`; encoded_line is handed
        // finished bytes, so it has to be part of them.
        line += ' ';
        append_grade_class_seat(line, r);
        text::big5_append_padded(line, text::grouped_blank(r.fee), 5, Align::Right);
        text::big5_append_padded(line, text::grouped_blank(r.payamt), 12, Align::Right);
        text::big5_append_padded(line, text::grouped_blank(r.payamt + r.fee), 12, Align::Right);
        line += "  ";
        text::big5_append_padded(line, r.grpname, 14);
        line += transfer && !r.acctid2.isEmpty() ? '#' : ' ';
        // The reason follows the way: a transfer shows its failure code, a counter payment the
        // word for unpaid, and any other way leaves both blank.
        text::big5_append_padded(line, transfer ? kTransfer : counter ? kCounter : QString(), 6);
        text::big5_append_report(line, transfer ? r.fail_fac : counter ? kUnpaid : QString());
        // Account details appear only when the failure code is neither of these two and the
        // student's giro flag is off. Otherwise blanks of the same width, 8 + 10 + 15 = 33, take
        // their place.
        if (r.fail_fac != QLatin1String("01") && r.fail_fac != QLatin1String("a") && !r.giro) {
            line.append(8, ' ');
            text::big5_append_padded(line, r.acct_id, 10);
            // Deposit "P" prints office and account number joined; every other kind prints the
            // giro number.
            text::big5_append_padded(line, r.deposit == QLatin1String("P") ? r.off_no + r.acct_no : r.giro_no, 15, Align::Right);
        } else {
            line.append(18 + 15, ' ');
        }
        w.encoded_line(line);
        ++body;
    }
    // As in the anomaly listing: 40 rows and one blank line make 41, and a shorter last page is
    // filled up to that.
    for (int i = body; i < 41; ++i) w.line();
    legend_lines();
    return pages;
}

}  // namespace kiv::p2710
