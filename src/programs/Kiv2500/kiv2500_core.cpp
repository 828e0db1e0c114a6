/*
 * Reads what the cover sheet needs from three places, the school row, the stored media figures and
 * the post office settings, and lays it out as report lines. The loaders keep a failed query apart
 * from a missing row, which comes back as a successful read with empty fields. write_sheet does no
 * reading itself, so its caller must have loaded everything first.
 */
#include "kiv2500_core.h"

#include "app/settings.h"
#include "text/big5.h"
#include "text/number.h"
#include "text/number_format.h"
#include "text/roc_date.h"

#include <QSettings>
#include <QStringList>

namespace kiv::p2500 {

using text::Align;
using text::big5_pad;

namespace {
QString spaces(int n) { return QString(qMax(0, n), u' '); }
}  // namespace

QString formatted_acctno(const QString& acctno) {
    const QString t = acctno.trimmed();
    // "1234567" becomes "123456-7"; a text of any other length after trimming gives an empty
    // string.
    return t.size() == 7 ? t.left(6) + u'-' + t.right(1) : QString();
}

db::Read<School> load_school(db::Connection& c) {
    School s;
    db::Outcome o;
    const auto rows = db::select(c,
                                 QStringLiteral("select Acctoff, Acctno, Schid, SchName, Cashier, SchAdd, SchTel, SchFax, mast3, "
                                                "Stopid from KIV2_School limit 1"),
                                 {}, o);
    if (!o) return db::Read<School>::failed(o);
    // No row is still a successful read: found stays false, and the caller has to test it before
    // using the fields.
    if (rows.isEmpty()) return s;
    const QVariantMap& r = rows.first();
    s.found = true;
    s.acctoff = db::text(r.value("Acctoff"));
    s.acctno = formatted_acctno(db::text(r.value("Acctno")));
    s.schid = db::text(r.value("Schid"));
    s.schname = db::text(r.value("SchName"));
    s.cashier = db::text(r.value("Cashier"));
    s.schadd = db::text(r.value("SchAdd"));
    s.schtel = db::text(r.value("SchTel"));
    s.schfax = db::text(r.value("SchFax"));
    s.mast3 = db::text(r.value("mast3"));
    s.stopid = db::text(r.value("Stopid"));
    return s;
}

db::Read<MediaFigures> load_figures(db::Connection& c, const QDate& day, std::optional<qint64> group) {
    MediaFigures f;
    db::Outcome o;
    const auto rows = db::select_rows(
        c, QStringLiteral("select check_value, count_point, total_amt from KIV20_Chkvalue where Tranday = ? and grpid = ?"),
        {day, group.value_or(-1)}, o);
    if (!o) return db::Read<MediaFigures>::failed(o);
    if (rows.isEmpty()) return f;
    f.check_value = db::text(rows.first()[0]);
    f.count = db::text(rows.first()[1]);
    f.total = db::text(rows.first()[2]);
    return f;
}

PostContact post_contact() {
    QSettings ini(app::settings_file(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("post"));
    // A missing key gives an empty string, and trimming makes a value of blanks count as not set
    // when write_sheet tests it.
    const auto v = [&](const char* key) { return ini.value(QLatin1String(key)).toString().trimmed(); };
    // The values are matched to the fields of PostContact by position, so this order must follow
    // the struct.
    return {v("department"), v("address"), v("phone"), v("phone2"), v("extension1"), v("extension2"), v("fax"), v("fax2")};
}

QString roc_digits(const QDate& day) {
    // 13 May 2024 gives "1130513". The year is not padded, so 31 December 2010 gives the shorter
    // "991231".
    return QString::number(text::roc_year(day)) + text::zero_padded(day.month(), 2) + text::zero_padded(day.day(), 2);
}

void write_sheet(print::ReportWriter& w, const School& s, const MediaFigures& f, const QDate& day, const PostContact& p) {
    const QString m = spaces(9);
    w.font_size(14);
    w.bold(true);
    for (int i = 0; i < 3; ++i) w.line();
    w.line(spaces(26) + QStringLiteral("委託郵局媒體轉帳代收總數表"));
    w.font_size(10);
    w.bold(false);
    w.pull_back(200);
    w.line(spaces(68) + QStringLiteral("押碼值: ") + f.check_value);
    w.line();
    w.line(m + QStringLiteral(" 受託局名：　") + big5_pad(s.acctoff, 39) + QStringLiteral("單位代號：　") + s.schid);
    w.line();
    w.line(m + QStringLiteral(" 受託局號：　") + big5_pad(s.acctno, 39) + QStringLiteral("區處代號：　") + s.stopid);
    w.line();
    w.line();
    // Each of the 14 line characters is two columns wide in Big5, which makes 28 columns; the
    // cells below are padded to 28 so that the borders meet.
    const QString bar = QString(14, u'─');
    w.line(m + u'┌' + bar + u'┬' + bar + u'┬' + bar + u'┐');
    w.line(m + QStringLiteral("│      轉帳代收日期          │           總件數           │           總金額           │"));
    w.line(m + u'├' + bar + u'┼' + bar + u'┼' + bar + u'┤');
    // The total is kept as text and must become a number before its digits can be grouped; the
    // count is printed as it was stored.
    const qint64 total = qint64(text::leading_number(f.total));
    w.line(m + u'│' + big5_pad(roc_digits(day), 28, Align::Right) + u'│' + big5_pad(f.count, 28, Align::Right) + u'│' +
           big5_pad(text::grouped_blank(total), 28, Align::Right) + u'│');
    w.line(m + u'└' + bar + u'┴' + bar + u'┴' + bar + u'┘');
    w.pull_back(50);
    w.line();
    w.line(m + QStringLiteral(" 學校名稱：") + s.schname);
    w.line(m + QStringLiteral(" 學校地址：") + s.schadd);
    // A caption stored in mast3 replaces the fixed one. Its ten spaces equal the nine of the
    // margin plus the blank that starts the other captions.
    if (s.mast3.isEmpty())
        w.line(m + QStringLiteral(" 出納組長： ") + s.cashier);
    else
        w.line(spaces(10) + s.mast3 + QStringLiteral(": ") + s.cashier);
    w.line(m + QStringLiteral(" 電話：") + s.schtel);
    w.line(m + QStringLiteral(" 傳真機號碼：") + s.schfax);
    w.line();
    w.line(m + QStringLiteral(" 學校蓋章處："));
    // Blank lines leave room for the school's stamp under the caption above.
    for (int i = 0; i < 14; ++i) w.line();
    // The post office's contact block comes from the settings: a line whose text is
    // not set stays blank, so no caption or separator stands alone.
    const auto contact = [&](const QString& head, const QString& value, const QString& tail = QString()) {
        w.line(value.isEmpty() ? QString() : m + head + value + tail);
    };
    contact(QStringLiteral(" "), p.department, QStringLiteral("："));
    contact(QStringLiteral(" 地址："), p.address);
    contact(QStringLiteral(" 電話號碼："), p.phone);
    QStringList extensions;
    // Empty extensions are dropped before joining, so 12 and 34 give "12、34" while a single one
    // gets no separator.
    for (const QString& e : {p.extension1, p.extension2})
        if (!e.isEmpty()) extensions << e;
    // Eleven spaces match the width of the phone caption above, one blank and five double-width
    // characters, so the second number stands under the first. The 13 spaces before fax2 do the
    // same for the fax caption with its six.
    contact(spaces(11),
            extensions.isEmpty() ? p.phone2 : p.phone2 + QStringLiteral(" 分機 ") + extensions.join(QStringLiteral("、")));
    contact(QStringLiteral(" 傳真機號碼："), p.fax);
    contact(spaces(13), p.fax2);
}

}  // namespace kiv::p2500
