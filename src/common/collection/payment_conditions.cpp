#include "collection/payment_conditions.h"

#include "collection/pay_ways.h"
#include "text/grades.h"
#include "text/number.h"

namespace kiv::collection {

QString in_marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return QStringLiteral("(") + m.join(QStringLiteral(", ")) + QStringLiteral(")");
}

void add_payment_conditions(const PaymentConditions& c, QString* sql, QVariantList* params) {
    if (c.tranday_to) {
        *sql += QStringLiteral(" and p.TranDay between ? and ?");
        *params << c.tranday_from << *c.tranday_to;
    } else {
        *sql += QStringLiteral(" and p.TranDay = ?");
        *params << c.tranday_from;
    }
    if (c.payday_from) {
        *sql += QStringLiteral(" and substr(p.PayDay, 1, 10) >= ?");
        *params << *c.payday_from;
    }
    if (c.payday_to) {
        *sql += QStringLiteral(" and substr(p.PayDay, 1, 10) <= ?");
        *params << *c.payday_to;
    }
    const auto leading = [](const QString& t) { return text::leading_whole(t).value_or(0); };
    const auto bound = [&](const QString& text, const char* condition, const QVariant& value) {
        if (text.isEmpty()) return;
        *sql += QLatin1String(condition);
        *params << value;
    };
    bound(c.grade, " and s.Grade = ?", int(text::grade_num(c.grade)));
    bound(c.cls_from, " and s.ClsID >= ?", leading(c.cls_from));
    bound(c.cls_to, " and s.ClsID <= ?", leading(c.cls_to));
    bound(c.seat_from, " and s.SeatNo >= ?", leading(c.seat_from));
    bound(c.seat_to, " and s.SeatNo <= ?", leading(c.seat_to));
    bound(c.std_from, " and s.StdNo >= ?", c.std_from);
    bound(c.std_to, " and s.StdNo <= ?", c.std_to);
    if (c.preway == u"轉帳") *sql += QStringLiteral(" and p.PreWay = '1'");
    if (c.preway == u"臨櫃") *sql += QStringLiteral(" and p.PreWay = '2'");
    if (!c.every) {
        QStringList ways;
        if (c.transfer) ways += kTransferWays;
        if (c.counter) ways += kCounterWays;
        if (c.cash) ways << kCashWay;
        if (!ways.isEmpty()) {
            *sql += QStringLiteral(" and p.PayWay in ") + in_marks(ways.size());
            for (const QString& w : ways) *params << w;
        }
    }
    if (c.paystas == u"未繳") *sql += QStringLiteral(" and coalesce(p.PayStas, 0) = 0");
    if (c.paystas == u"已繳") *sql += QStringLiteral(" and coalesce(p.PayStas, 0) <> 0");
    if (c.statuses && !c.statuses->isEmpty()) {
        *sql += QStringLiteral(" and s.StdID in (select StdID from KIV14_StuStas where StsID in ") +
                in_marks(c.statuses->size()) + QStringLiteral(")");
        for (const QString& id : *c.statuses) *params << id;
    }
}

}  // namespace kiv::collection
