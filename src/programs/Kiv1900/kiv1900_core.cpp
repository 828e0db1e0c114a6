/*
 * Reads the chosen students and draws them as a ruled text table, or draws the same kind of table
 * empty. select_survey returns rows sorted by grade and class, and write_survey depends on that
 * order, because it finds a class's end by comparing each row with the one before. The box-drawing
 * strings fix the column widths, which the padded cells must match for the vertical lines to meet.
 * Both writers return the page count that the caller passes on to printing.
 */
#include "kiv1900_core.h"

#include "text/big5.h"
#include "text/grades.h"
#include "text/roc_date.h"

namespace kiv::p1900 {

namespace {

using text::Align;
using text::big5_pad;

// Gives a cell four columns wide: grade 3 becomes a space, the digit and two spaces, while grades
// outside 1 to 9 use their text padded to 4.
QString grade_cell(int grade) {
    if (grade >= 1 && grade <= 9) return QStringLiteral(" %1  ").arg(grade);
    return big5_pad(text::grade_text(grade), 4);
}

// Box-drawing and Chinese characters take two columns each in Big5. The first four cells of the
// filled table are thus 4, 2, 4 and 12 columns wide, the widths write_survey pads to; a change
// here needs the same change there.
const QString kMargin = QStringLiteral("  ");
const QString kHead[] = {
    QStringLiteral("┌──────────────┬───────────────────────────┬────────┐"),
    QStringLiteral("│         學生               │                        存款存簿帳號                  │     異動       │"),
    QStringLiteral("├──┬─┬──┬──────┼───────┬─────┬─────┬───────┼──┬──┬──┤"),
    QStringLiteral("│  年│班│座號│ 姓  名     │存簿戶名      │局號(7位) │帳號(7位) │存簿身分證編號│轉進│轉出│更改│"),
    QStringLiteral("│    │  │    │            │              │          │          │              │新增│刪除│帳號│"),
};
const QString kRule = QStringLiteral("├──┼─┼──┼──────┼───────┼─────┼─────┼───────┼──┼──┼──┤");
const QString kBottom = QStringLiteral("└──┴─┴──┴──────┴───────┴─────┴─────┴───────┴──┴──┴──┘");
// The cells left for the family to write in, appended after the padded name; its leading bar
// closes the name cell.
const QString kTail = QStringLiteral("│              │          │          │              │    │    │    │");

const QString kBlankHead[] = {
    QStringLiteral("┌─────────────┬───────────────────────────┬────────┐"),
    QStringLiteral("│       學生               │                        存款存簿帳號                  │     異動       │"),
    QStringLiteral("├─┬─┬──┬──────┼───────┬─────┬─────┬───────┼──┬──┬──┤"),
    QStringLiteral("│年│班│座號│ 姓  名     │存簿戶名      │局號(7位) │帳號(7位) │存簿身分證字號│轉進│轉出│更改│"),
    QStringLiteral("│級│別│    │            │              │          │          │              │新增│刪除│帳號│"),
};
// The blank table's grade cell is 2 columns wide, not 4, so its rules can't be swapped with those
// of the filled one.
const QString kBlankRule = QStringLiteral("├─┼─┼──┼──────┼───────┼─────┼─────┼───────┼──┼──┼──┤");
const QString kBlankRow =
    QStringLiteral("│  │  │    │            │              │          │          │              │    │    │    │");
const QString kBlankBottom = QStringLiteral("└─┴─┴──┴──────┴───────┴─────┴─────┴───────┴──┴──┴──┘");

}  // namespace

// The inner joins drop a student whose class or grade has no matching row. The column order in the
// select must stay in step with v[0] to v[5] below.
db::Read<QList<SurveyRow>> select_survey(db::Connection& c, const SurveyCriteria& cr) {
    QString sql = QStringLiteral(
        "select A.Grade, A.ClsID, A.SeatNo, A.StdName, E.Grade_name, D.ClsID_name"
        " from KIV7_Student A inner join KIV11_Class D on D.Grade = A.Grade and D.ClsID = A.ClsID"
        " inner join KIV15_Grade E on E.Grade = D.Grade where A.DelMark = 0");
    QVariantList params;
    sql += collection::student_text_conditions(cr, params, true);
    sql += QStringLiteral(" order by A.Grade, A.ClsID, A.SeatNo, A.StdName");
    if (!c.is_open()) return db::Read<QList<SurveyRow>>::failed(db::open_failure(c));
    db::Outcome out;
    QList<SurveyRow> rows;
    for (const QVariantList& v : db::select_rows(c, sql, params, out))
        rows.append({int(db::number(v[0])), db::number(v[1]), db::number(v[2]), db::text(v[3]), db::text(v[4]), db::text(v[5])});
    // The outcome is known only after the loop, so rows gathered before a failure are discarded.
    if (!out) return db::Read<QList<SurveyRow>>::failed(out);
    return rows;
}

// Starts a page for each new class and after every 40 students. A class of 45 fills one page, puts
// 5 on a second and shows the total 45 there; the next class opens a third. With no rows it writes
// nothing and returns 0.
int write_survey(print::ReportWriter& w, const QList<SurveyRow>& rows, const QDate& today) {
    const QString date = text::roc_head_date(today);
    int page_no = 0, page_rows = 0, class_count = 0, prev_grade = -1;
    qint64 prev_class = 0;
    const auto total = [&] {
        w.line();
        w.line(QStringLiteral("   共計  ") + QString::number(class_count) + QStringLiteral(" 人"));
    };
    for (const SurveyRow& r : rows) {
        const bool changed = r.grade != prev_grade || r.cls != prev_class;
        if (changed || page_rows == kPageRows) {
            ++page_no;
            if (page_no > 1) {
                w.line(kMargin + kBottom);
                // The total closes a class, not a page: when the class merely runs on, class_count
                // keeps counting. It is written before page_end so that it stays on the class's
                // last page.
                if (changed) {
                    total();
                    class_count = 0;
                }
                w.page_end();
            }
            prev_grade = r.grade;
            prev_class = r.cls;
            // A heading wider than its place is cut, so the date keeps its column.
            const QString heading = text::big5_left(collection::class_heading(r.grade, r.grade_name, r.cls, r.cls_name), 63);
            w.pull_back(300);
            w.font_size(14);
            w.bold(true);
            w.line(QString(27, QLatin1Char(' ')) + QStringLiteral("學生轉帳資料異動調查表  "));
            w.bold(false);
            w.font_size(10);
            w.pull_back(230);
            w.line(QStringLiteral("    Kiv-1900  ") + big5_pad(heading, 63) + QStringLiteral("列印日期") + date +
                   QStringLiteral("  頁次 : ") + QString::number(page_no));
            for (const QString& l : kHead) w.line(kMargin + l);
            page_rows = 0;
        }
        ++class_count;
        // The rule goes above each student, so the first one also closes the heading, which has no
        // lower border of its own.
        w.line(kMargin + kRule);
        w.line(kMargin + QStringLiteral("│") + grade_cell(r.grade) + QStringLiteral("│") +
               big5_pad(QString::number(r.cls), 2, Align::Right) + QStringLiteral("│") +
               big5_pad(QString::number(r.seat), 4, Align::Right) + QStringLiteral("│") + big5_pad(r.name, 12) + kTail);
        ++page_rows;
    }
    // No later row follows the last class to trigger its closing, so its border and total are
    // written here.
    if (page_no > 0) {
        w.line(kMargin + kBottom);
        total();
    }
    return page_no;
}

int write_blank(print::ReportWriter& w, const QDate& today) {
    const QString margin = QStringLiteral(" ");
    w.pull_back(100);
    w.font_size(15);
    w.bold(true);
    w.line(QString(27, QLatin1Char(' ')) + QStringLiteral("學生轉帳資料異動調查表"));
    w.bold(false);
    w.font_size(10);
    w.line(QString(87, QLatin1Char(' ')) + QStringLiteral("列印日期: ") + text::roc_head_date(today));
    w.pull_back(220);
    for (const QString& l : kBlankHead) w.line(margin + l);
    w.pull_back(230);
    // Each row brings its own rule, as in the filled table: 40 rows make 80 lines between heading
    // and bottom border.
    for (int i = 0; i < kPageRows; ++i) {
        w.line(margin + kBlankRule);
        w.line(margin + kBlankRow);
    }
    w.line(margin + kBlankBottom);
    return 1;
}

}  // namespace kiv::p1900
