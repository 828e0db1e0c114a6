#pragma once
// A school whose students pay one collection date in two fee groups, in cash
// or at the counter: the school of the cash programs' tests.

#include "support/seed.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace kiv::test::cash_school {

inline const QDate kDay(2024, 3, 1);
inline constexpr int kGroup = 3;
inline constexpr int kGroup2 = 4;

// Student `id` of grade `grade`, class `cls`, seat `seat`.
inline void student(const QString& id, int grade, int cls, int seat, QVariantMap more = {}) {
    test::StudentSeed s;
    s.id = id;
    s.grade = grade;
    s.cls = cls;
    s.seat = seat;
    s.name = QStringLiteral("學生") + id;
    s.more = std::move(more);
    test::seed_student(s);
}

// A counter payment of `amount` (one item, id 1) that is unpaid.
inline test::PaymentSeed due(const QString& id, qint64 amount, QVariantMap more = {}) {
    test::PaymentSeed p;
    p.id = id;
    p.items = {{1, amount}};
    p.pre_way = QStringLiteral("2");
    p.lock = QStringLiteral("0");
    p.more = std::move(more);
    return p;
}

// The same payment, paid in cash.
inline test::PaymentSeed cash(const QString& id, QList<QPair<int, qint64>> items, QVariantMap more = {}) {
    test::PaymentSeed p;
    p.id = id;
    p.items = std::move(items);
    p.pre_way = QStringLiteral("2");
    p.paid = true;
    more.insert(QStringLiteral("PayWay"), QStringLiteral("3"));
    more.insert(QStringLiteral("Pay_record"), QStringLiteral("1"));
    more.insert(QStringLiteral("PayDay"), more.value(QStringLiteral("PayDay"), QDate(2024, 3, 5)));
    p.more = std::move(more);
    return p;
}

inline void cash_collection(int group, const QList<test::PaymentSeed>& payments, QVariantMap agency = {}, bool paid = false,
                            const QDate& day = kDay) {
    test::CollectionSeed c;
    c.day = day;
    c.group = group;
    c.agency = std::move(agency);
    c.written_off = paid;
    c.payments = payments;
    test::seed_collection(c);
}

}  // namespace kiv::test::cash_school
