/*
 * Repairs the class table, selects the roster rows and lays them out as boxed text tables.
 * select_roster delivers the rows sorted by grade, class, seat and name, and write_roster relies
 * on that order: it starts a new table whenever grade or class differs from the row before. The
 * pay kind travels as a code in RosterCriteria and becomes a condition only for 0 and -1.
 */
#include "kiv1700_core.h"

#include "text/big5.h"
#include "text/grades.h"
#include "text/roc_date.h"

namespace kiv::p1700 {

namespace {

using text::Align;
using text::big5_pad;

// "123456-7" of a seven-character number; empty unless exactly that long.
QString dashed(const QString& number) {
    // "1234567" gives "123456-7". A short number such as "123456" gives "123456-", seven long, so
    // the size test turns it into an empty text.
    const QString t = number.left(6) + QLatin1Char('-') + number.mid(6, 1);
    return t.size() == 8 ? t : QString();
}

// A box character takes two Big5 bytes, so two dashes make a cell of 4 and six a cell of 12. The
// big5_pad widths in write_roster must match these, or the bars no longer line up.
const QString kTop = QStringLiteral("┌──┬─┬──┬──────┬────┬────────┬─────────┬──────┬──────────┐");
const QString kHeader =
    QStringLiteral("│年  │班│座號│ 姓  名     │繳費方式│轉帳戶身分證編號│轉帳帳號          │轉帳戶名    │電 話 號 碼         │");
const QString kRule = QStringLiteral("├──┼─┼──┼──────┼────┼────────┼─────────┼──────┼──────────┤");
const QString kBottom = QStringLiteral("└──┴─┴──┴──────┴────┴────────┴─────────┴──────┴──────────┘");

}  // namespace

db::Outcome add_missing_classes(db::Connection& c) {
    return db::in_transaction(c, [&c] {
        // Many students share a class, so distinct keeps the insert to one row for each missing
        // grade and class.
        return db::exec(c, QStringLiteral("insert into KIV11_Class (Grade, ClsID, ClsID_name)"
                                          " select distinct S.Grade, S.ClsID, '' from KIV7_Student S"
                                          " where S.DelMark = 0 and not exists (select 1 from KIV11_Class K"
                                          " where K.Grade = S.Grade and K.ClsID = S.ClsID)"));
    });
}

int giro_filter(const QString& pay_kind) {
    if (pay_kind == QStringLiteral("轉帳")) return 0;
    if (pay_kind == QStringLiteral("臨櫃")) return -1;
    return 1;
}

Roster select_roster(db::Connection& c, const RosterCriteria& cr) {
    QString sql = QStringLiteral(
        "select A.Grade, A.ClsID, A.SeatNo, A.StdName, A.Giro, A.AcctID, A.Deposit, A.GiroNo, A.OffNo, A.AcctNo,"
        " A.AcctName, A.StdTel, E.Grade_name, D.ClsID_name"
        " from KIV7_Student A inner join KIV11_Class D on D.Grade = A.Grade and D.ClsID = A.ClsID"
        " inner join KIV15_Grade E on E.Grade = D.Grade where A.DelMark = 0");
    QVariantList params;
    sql += collection::student_text_conditions(cr, params);
    // The placeholders are positional: this condition must be added to the text and its value to
    // params in the same order, after the student conditions. The code -1 is stored as 1 in Giro.
    if (cr.giro == 0 || cr.giro == -1) {
        sql += QStringLiteral(" and A.Giro = ?");
        params << (cr.giro == -1 ? 1 : 0);
    }
    sql += QStringLiteral(" order by A.Grade, A.ClsID, A.SeatNo, A.StdName");
    db::Outcome read;
    const QList<QVariantList> found = db::select_rows(c, sql, params, read);
    if (!read) return Roster::failed(read);
    QList<RosterRow> r;
    // RosterRow is filled by position, so the select list, these indexes and the order of the
    // struct's fields have to change together.
    for (const QVariantList& v : found)
        r.append({int(db::number(v[0])), db::number(v[1]), db::number(v[2]), db::text(v[3]), db::number(v[4]) != 0,
                  db::text(v[5]), db::text(v[6]), db::text(v[7]), db::text(v[8]), db::text(v[9]), db::text(v[10]),
                  db::text(v[11]), db::text(v[12]), db::text(v[13])});
    return r;
}

QString account_text(const QString& deposit, const QString& giro_no, const QString& off_no, const QString& acct_no) {
    if (deposit == QStringLiteral("G")) {
        // "12345678" becomes "1234567-8", nine long; anything shorter than eight characters fails
        // the size test and prints as blank.
        const QString t = giro_no.left(7) + QLatin1Char('-') + giro_no.mid(7, 1);
        return t.size() == 9 ? t : QString();
    }
    const QString office = dashed(off_no);
    const QString account = dashed(acct_no);
    if (!office.isEmpty() && !account.isEmpty()) return office + QLatin1Char('/') + account;
    if (!office.isEmpty()) return office;
    // Eight blanks and a dash take the place of "123456-7/", so a lone account starts in the same
    // column as one behind an office number.
    if (!account.isEmpty()) return QStringLiteral("        -") + account;
    return {};
}

int write_roster(print::ReportWriter& w, const QList<RosterRow>& rows, const RosterColumns& columns, const QDate& today) {
    const QString date = text::roc_head_date(today);
    // The -1 values match no ordinary grade or class, so the first row opens a page. With no rows
    // page_no stays 0 and nothing is written.
    int page_no = 0, page_rows = 0, class_count = 0, prev_grade = -1;
    qint64 prev_class = -1;
    const auto total = [&] { w.line(QStringLiteral("   共計  ") + QString::number(class_count) + QStringLiteral(" 人")); };
    for (const RosterRow& r : rows) {
        const bool changed = r.grade != prev_grade || r.cls != prev_class;
        // A class of 45 fills one page with 40 rows and the next with 5. The break at 40 closes
        // the table without a total and keeps class_count, so the class ends with 45; a change of
        // class prints the total first and then resets the count.
        if (changed || page_rows == kPageRows) {
            ++page_no;
            if (page_no > 1) {
                w.line(kBottom);
                w.line();
                if (changed) {
                    total();
                    class_count = 0;
                }
                w.page_end();
            }
            prev_grade = r.grade;
            prev_class = r.cls;
            w.pull_back(100);
            w.font_size(15);
            w.bold(true);
            w.line();
            w.line(QString(33, QLatin1Char(' ')) + QStringLiteral("學生名冊"));
            w.bold(false);
            w.line(QStringLiteral("   ") + collection::class_heading(r.grade, r.grade_name, r.cls, r.cls_name));
            w.font_size(9);
            w.line(QStringLiteral(" Kiv-1700") + QString(65, QLatin1Char(' ')) + QStringLiteral("列印日期") + date +
                   QStringLiteral("  頁次 : ") + QString::number(page_no));
            w.pull_back(200);
            w.line(kTop);
            w.line(kHeader);
            page_rows = 0;
        }
        ++class_count;
        const QString account = account_text(r.deposit, r.giro_no, r.off_no, r.acct_no);
        const QStringList cells{
            big5_pad(text::grade_text(r.grade), 4),
            big5_pad(QString::number(r.cls), 2, Align::Right),
            big5_pad(QString::number(r.seat), 4, Align::Right),
            big5_pad(r.name, 12),
            big5_pad(r.giro ? QStringLiteral("臨櫃") : QStringLiteral("轉帳"), 8),
            big5_pad(columns.id ? r.acct_id : QString(), 16),
            big5_pad(columns.account ? account : QString(), 18),
            big5_pad(r.acct_name, 12),
            big5_pad(columns.tel ? r.tel : QString(), 20),
        };
        w.line(kRule);
        w.line(QStringLiteral("│") + cells.join(QStringLiteral("│")) + QStringLiteral("│"));
        ++page_rows;
    }
    // The loop closes a table only when another page follows, so the last one gets its bottom line
    // and total here.
    if (page_no > 0) {
        w.line(kBottom);
        w.line();
        total();
    }
    return page_no;
}

}  // namespace kiv::p1700
