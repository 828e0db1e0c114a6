#pragma once
// A school with counter payers of one collection: the school of the counter
// notices' and slips' tests.

#include "support/seed.h"

#include <QDate>
#include <QString>

namespace kiv::test::counter_school {

inline const QDate kDay(2024, 3, 1);
inline constexpr int kGroup = 3;

// Student `id` in grade 3, class `cls`, seat `seat`, paying at the counter
// items (id, amount) with a fee of 20 and an ATM fee of 10.
inline test::PaymentSeed payer(const QString& id, int cls, int seat, const QList<QPair<int, qint64>>& items,
                               QVariantMap more = {}) {
    test::StudentSeed s;
    s.id = id;
    s.grade = 3;
    s.cls = cls;
    s.seat = seat;
    s.name = QStringLiteral("學生") + id;
    s.giro = true;
    test::seed_student(s);
    test::PaymentSeed p;
    p.id = id;
    p.items = items;
    p.pre_way = QStringLiteral("2");
    p.fee = 20;
    p.lock = QString();
    more.insert(QStringLiteral("NetATMFee"), more.value(QStringLiteral("NetATMFee"), 10));
    p.more = more;
    return p;
}

// The collection of those payments.
inline void counter_collection(const QList<test::PaymentSeed>& payments) {
    test::CollectionSeed c;
    c.day = kDay;
    c.group = kGroup;
    c.payments = payments;
    test::seed_collection(c);
}

inline void counter_payer(const QString& id, int cls, int seat, const QList<QPair<int, qint64>>& items, QVariantMap more = {}) {
    counter_collection({payer(id, cls, seat, items, std::move(more))});
}

}  // namespace kiv::test::counter_school
