#include "kiv5100_core.h"

#include "db/text_cache.h"

#include "text/big5.h"
#include "text/grades.h"
#include "text/number.h"
#include "text/number_format.h"
#include "text/roc_date.h"

namespace kiv::p5100 {

std::optional<QDate> read_date(const QString& text) {
    const QString t = text.trimmed();
    const bool short_year = t.size() == 8;
    const QString year = t.left(short_year ? 2 : 3);
    const QStringList md = t.mid(short_year ? 3 : 4, 5).split(QLatin1Char('/'));
    if (md.size() != 2) return std::nullopt;
    bool ok_m = false, ok_d = false;
    const int m = md[0].toInt(&ok_m), d = md[1].toInt(&ok_d);
    if (!ok_m || !ok_d || md[0].isEmpty() || md[1].isEmpty()) return std::nullopt;
    const QDate day(int(text::leading_whole(year).value_or(0)) + 1911, m, d);
    if (!day.isValid()) return std::nullopt;
    return day;
}

namespace {

// A stored day as its first ten characters read as an ISO date; read again only when the text changes.
class Days {
public:
    QDate of(const QVariant& v) {
        QString t = v.toString();
        if (!read_ || t != text_) {
            day_ = QDate::fromString(t.left(10), Qt::ISODate);
            text_ = std::move(t);
            read_ = true;
        }
        return day_;
    }

private:
    QString text_;
    QDate day_;
    bool read_ = false;
};

}  // namespace

Payments select_payments(db::Connection& c, const Selection& s) {
    QList<PaymentRow> rows;
    QString sql = QStringLiteral(
        "select s.Grade, s.ClsID, s.SeatNo, s.StdName, p.TranDay, p.GrpID, p.PayAmt, p.PayStas, p.PayWay, p.PreWay, p.PayDay, "
        "p.Fee, p.FailFac, p.Unequal, p.Unusual, p.RealAmt, g.GrpName, gr.Grade_name, c.ClsID_name, s.DelMark, "
        "p.Acctid as acctid2 "
        "from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID "
        "join KIV10_Agency a on a.TranDay = p.TranDay and a.GrpID = p.GrpID "
        "left join KIV6_Group g on g.GrpID = p.GrpID left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID "
        "left join KIV15_Grade gr on gr.Grade = c.Grade "
        "where p.PayAmt > 0 and coalesce(a.PayStas, 0) <> 0");
    QVariantList params;
    collection::add_payment_conditions(s, &sql, &params);
    if (s.group) {
        sql += QStringLiteral(" and p.GrpID = ?");
        params << *s.group;
    }
    sql += QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, p.TranDay, p.GrpID");

    db::Rows q(c, sql, params);
    // Codes and names repeat from row to row, and so do the days: each read once while it repeats.
    db::TextCache names, payways, preways, failfacs, unusuals, groups, grades, classes, acctids;
    Days trandays, paydays;
    while (q.next()) {
        const db::RowView& v = q.view();
        PaymentRow r;
        r.grade = v.number(0);
        r.clsid = v.number(1);
        r.seat = v.number(2);
        r.name = names.text(v, 3);
        r.tranday = trandays.of(v.value(4));
        r.grpid = v.number(5);
        r.payamt = v.number(6);
        r.paid = v.number(7) != 0;
        r.payway = payways.text(v, 8);
        r.preway = preways.text(v, 9);
        r.payday = paydays.of(v.value(10));
        r.fee = v.number(11);
        r.failfac = failfacs.text(v, 12);
        r.unusual = unusuals.text(v, 14);
        r.realamt = db::amount_cents(v.value(15));
        r.grpname = groups.text(v, 16);
        r.grade_name = grades.text(v, 17);
        r.cls_name = classes.text(v, 18);
        r.deleted = v.number(19) != 0;
        r.acctid2 = acctids.text(v, 20);
        rows.push_back(std::move(r));
    }
    if (!q.outcome()) return Payments::failed(q.outcome());
    return rows;
}

// ---------------------------------------------------------------- the list

namespace {

const QString kMargin = QStringLiteral("       ");

QString spaces(qint64 n) { return QString(qMax<qint64>(0, n), QLatin1Char(' ')); }
QString left_in(const QString& s, int n) { return s + spaces(n - text::big5_len(s)); }
QString right_in(const QString& s, int n) { return spaces(n - text::big5_len(s)) + s; }

// Texts placed at byte positions of a line, spaces between them.
QString at(const QList<QPair<int, QString>>& entries, int width = 0) {
    QString out;
    for (const auto& [pos, t] : entries) out += spaces(pos - text::big5_len(out)) + t;
    return out + spaces(width - text::big5_len(out));
}

QString way_label(const QString& way, const QString& acctid2) {
    if (way == u"1") return acctid2.isEmpty() ? QStringLiteral(" 轉帳") : QStringLiteral("#轉帳");
    if (way == u"2") return QStringLiteral(" 臨櫃");
    if (way == u"3") return QStringLiteral(" 現金");
    if (way == u"4") return QStringLiteral(" ATM");
    if (way == u"5") return QStringLiteral(" 網路ATM");
    if (way == u"6") return QStringLiteral(" 超商");
    return {};
}

struct Totals {
    qint64 due_count = 0, paid_count = 0, open_count = 0;
    qint64 due = 0, paid = 0, open = 0;  // paid in hundredths: a received amount may carry them
};

class PaymentList {
public:
    PaymentList(print::ReportWriter& w, bool merged, const Heading& h) : w_(w), merged_(merged), h_(h) {}

    int run(const QList<PaymentRow>& rows) {
        qint64 grade = rows.front().grade, cls = rows.front().clsid;
        for (const PaymentRow& r : rows) {
            if (merged_) {
                if (r.grade != grade || r.clsid != cls) {
                    w_.line();
                    ++lines_;
                }
                grade = r.grade, cls = r.clsid;
            }
            const bool changed = r.grade != grade || r.clsid != cls;
            if (changed || lines_ >= 40 || lines_ == 0) {
                ++pages_;
                if (changed || lines_ >= 40) close_page(changed, 40);
                page_head(r);
                lines_ = 0;
            }
            if (!merged_ && changed) {
                grade = r.grade, cls = r.clsid;
                t_ = {};
            }
            body(r);
            ++lines_;
        }
        close_page(true, 41);
        return int(pages_);
    }

private:
    void page_head(const PaymentRow& r) {
        w_.pull_back(100);
        w_.font_size(14);
        w_.bold(true);
        w_.line(spaces(33) + QStringLiteral("學生繳費清單"));
        w_.font_size(12);
        w_.bold(false);
        w_.pull_back(120);
        QString heading;
        if (!merged_) {
            heading = text::grade_chinese(QString::number(r.grade));
            if (heading == u"_") heading = spaces(2);
            if (!r.grade_name.isEmpty()) heading += QStringLiteral("(") + r.grade_name + QStringLiteral(")");
            heading += QStringLiteral(" 年 ") + text::format_number(r.clsid, u"0#");
            if (!r.cls_name.isEmpty()) heading += QStringLiteral("(") + r.cls_name + QStringLiteral(")");
            heading += QStringLiteral("班");
        }
        QString dates = QStringLiteral("收款日期： ") + h_.from_text;
        if (!h_.to_text.isEmpty()) dates += QStringLiteral(" 至 ") + h_.to_text;
        w_.line(kMargin + left_in(heading, 35) + dates);
        w_.font_size(10);
        w_.line(kMargin + QStringLiteral("Kiv5100-1") + spaces(65) + QStringLiteral("日期:") + text::roc_head_date(h_.today));
        w_.line(kMargin + at({{2, QStringLiteral("年")},
                              {6, QStringLiteral("班")},
                              {10, QStringLiteral("座號")},
                              {16, QStringLiteral("學生姓名")},
                              {29, QStringLiteral("繳款金額")},
                              {39, QStringLiteral("繳費群組")},
                              {54, QStringLiteral("實扣繳金額")},
                              {66, QStringLiteral("繳費方式")},
                              {76, QStringLiteral("實扣繳日期")},
                              {88, QStringLiteral("繳費")},
                              {94, QStringLiteral("失敗")}},
                             98));
        w_.line(kMargin + at({{88, QStringLiteral("狀況")}, {94, QStringLiteral("代碼")}}, 98));
        rule();
    }
    void rule() { w_.line(kMargin + QString(48, QChar(0x2500))); }

    void body(const PaymentRow& r) {
        const qint64 due = r.payamt + r.fee;
        ++t_.due_count;
        t_.due += due;
        std::optional<qint64> received = r.realamt;
        if (!received && r.paid) {
            if (r.payway == u"1") received = due * 100;
            if (r.payway == u"3") received = r.payamt * 100;
        }
        if (received) t_.paid += *received;
        if (!r.paid) {
            ++t_.open_count;
            t_.open += due;
        } else {
            ++t_.paid_count;
        }
        QString line = kMargin + right_in(text::grade_text(int(r.grade)), 3);
        line += right_in(text::format_number(r.clsid, u"0#"), 4);
        line += right_in(text::format_number(r.seat, u"0#"), 6) + QStringLiteral(" ");
        line += r.deleted ? QStringLiteral("*") : QStringLiteral(" ");
        line += left_in(r.name, 12);
        line += right_in(text::format_number(due, u"#,###,###"), 9) + spaces(2);
        line += left_in(r.grpname, 15);
        QString got;
        if (received) got = text::format_cents(*received, *received == 0 ? u"#,###,##0" : u"#,###,###");
        line += right_in(got, 10) + QStringLiteral(" ");
        // An open row shows its way only when it carries an anomaly.
        line += left_in(r.paid || !r.unusual.isEmpty() ? way_label(r.payway, r.acctid2) : QString(), 11);
        line += left_in(r.payday.isValid() ? text::roc_format(r.payday, u"eee/mm/dd") : QString(), 12);
        line += left_in(r.paid ? QString() : QStringLiteral("未繳"), 6);
        line += !r.failfac.isEmpty() ? (r.paid ? QString() : r.failfac) : r.unusual;
        w_.line(line);
    }

    void close_page(bool totals, int fill_to) {
        for (qint64 n = lines_; n < fill_to; ++n) w_.line();
        rule();
        if (totals) {
            const auto count = [](const QString& label, qint64 n) {
                return label + QString::number(n) + QStringLiteral(" 人") + spaces(20 - QString::number(n).size());
            };
            w_.line(kMargin + count(QStringLiteral("應繳:"), t_.due_count) + count(QStringLiteral("已繳:"), t_.paid_count) +
                    count(QStringLiteral("未繳:"), t_.open_count));
            const auto sum = [](const QString& label, qint64 cents, QStringView pattern) {
                const QString n = text::format_cents(cents, pattern);
                return label + n + QStringLiteral(" 元") + spaces(14 - n.size());
            };
            w_.line(kMargin + sum(QStringLiteral("應繳總金額:"), t_.due * 100, u"##,###,###,###") +
                    sum(QStringLiteral("已繳總金額:"), t_.paid, u"##,###,###,##0") +
                    sum(QStringLiteral("未繳總金額:"), t_.open * 100, u"##,###,###,##0"));
        } else {
            w_.line();
            w_.line();
        }
        legend();
        w_.page_end();
    }

    void legend() {
        const QList<QList<QPair<int, QString>>> lines = {
            {{0, QStringLiteral("扣繳失敗代碼說明：")},
             {22, QStringLiteral("姓名前有'*' 為刪除學生")},
             {51, QStringLiteral("繳費方式前有'#'為合併轉帳之學生")}},
            {{0, QStringLiteral("01.結存不足")},
             {22, QStringLiteral("02.未申請代繳或用戶號碼錯誤")},
             {53, QStringLiteral("03.已終止代繳")},
             {72, QStringLiteral("04.用戶號碼錯誤")}},
            {{0, QStringLiteral("05.存簿帳號非活動戶")},
             {22, QStringLiteral("07.存簿帳號非有效戶")},
             {53, QStringLiteral("08.存簿帳號錯誤")},
             {72, QStringLiteral("09.存簿帳號已終止")}},
            {{0, QStringLiteral("10.身分證字號不符")},
             {22, QStringLiteral("12.轉入帳號錯誤")},
             {53, QStringLiteral("15.超過金額上限")},
             {72, QStringLiteral("18.檢號錯誤")}},
            {{0, QStringLiteral("a.與資料庫中繳款金額不符")}, {51, QStringLiteral("b.資料庫中無此繳費記錄")}},
            {{0, QStringLiteral("c.與資料中的繳款金額不符且學生資料已刪除")},
             {51, QStringLiteral("d.資料庫中無此繳費記錄且學生資料已刪除")}},
        };
        for (const auto& entries : lines) w_.line(kMargin + at(entries));
    }

    print::ReportWriter& w_;
    bool merged_;
    const Heading& h_;
    qint64 lines_ = 0, pages_ = 0;
    Totals t_;
};

}  // namespace

int write_list(print::ReportWriter& w, const QList<PaymentRow>& rows, bool merged, const Heading& h) {
    if (rows.isEmpty()) return 0;
    PaymentList list(w, merged, h);
    return list.run(rows);
}

}  // namespace kiv::p5100
