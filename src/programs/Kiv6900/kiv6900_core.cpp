#include "kiv6900_core.h"

#include "app/sql_messages.h"
#include "text/roc_date.h"

namespace kiv::p6900 {

QString list_text(const QDate& day) {
    return QStringLiteral("%1/%2").arg(text::roc_year(day), 3, 10, QLatin1Char('0')).arg(day.toString(QStringLiteral("MM/dd")));
}

QDate read_list_text(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 9 || t.at(3) != u'/' || t.at(6) != u'/') return {};
    bool year_ok = false, month_ok = false, day_ok = false;
    const int year = t.left(3).toInt(&year_ok);
    const int month = t.mid(4, 2).toInt(&month_ok);
    const int day = t.mid(7, 2).toInt(&day_ok);
    if (!year_ok || !month_ok || !day_ok) return {};
    return text::roc_to_date(year, month, day).value_or(QDate());
}

app::Ending delete_range(const QDate& from, const QDate& to) {
    static const char* const tables[] = {"KIV8_Payment", "KIV9_PayItem", "KIV10_Agency", "KIV17_PayMent_log",
                                         "KIV18_Payitem_log"};
    db::Connection c;
    const db::Outcome out = db::in_transaction(c, [&] {
        db::Outcome o;
        for (const char* table : tables) {
            o = db::exec(c, QStringLiteral("delete from %1 where TranDay between ? and ?").arg(QLatin1String(table)), {from, to});
            if (!o) break;
        }
        return o;
    });
    if (out.ok) return app::Ending::done(kDeleted);
    return app::Ending::told(out, QString(), app::Ending::Box::Critical);
}

}  // namespace kiv::p6900
