#pragma once
// A school whose counter payers of one collection have paid, for program 3900's tests.

#include "support/seed.h"

#include <QDate>
#include <QString>

namespace kiv::p3900::testing {

inline const QDate kDay(2024, 3, 1);
inline constexpr int kGroup = 3;

struct Payer {
    QString id;
    int cls = 1, seat = 1;
    QList<QPair<int, qint64>> items;
    QString way = QStringLiteral("2");  // PayWay
    bool paid = true;
    qint64 fee = 20;
    QVariantMap more;  // other payment columns (NetFee, NetATMfee, flow_number ...)
};

// Students in grade 3 with their payments of the one collection.
inline void paid_collection(const QList<Payer>& payers) {
    test::CollectionSeed c;
    c.day = kDay;
    c.group = kGroup;
    for (const Payer& p : payers) {
        test::StudentSeed s;
        s.id = p.id;
        s.grade = 3;
        s.cls = p.cls;
        s.seat = p.seat;
        s.name = QStringLiteral("學生") + p.id;
        s.giro = true;
        test::seed_student(s);
        test::PaymentSeed pay;
        pay.id = p.id;
        pay.items = p.items;
        pay.pre_way = QStringLiteral("2");
        pay.fee = p.fee;
        pay.paid = p.paid;
        pay.lock = QString();
        QVariantMap more = p.more;
        more.insert(QStringLiteral("PayWay"), p.way);
        pay.more = more;
        c.payments << pay;
    }
    test::seed_collection(c);
}

}  // namespace kiv::p3900::testing
