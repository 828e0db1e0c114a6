#pragma once
// A school with written-off transfers of one collection, for program 2800's tests.

#include "support/seed.h"

#include <QDate>
#include <QString>

namespace kiv::p2800::testing {

inline const QDate kDay(2013, 6, 20);
inline const QDate kDebit(2013, 6, 26);
inline constexpr int kGroup = 3;

// Student `id` in `grade`, class `cls`, seat `seat`, whose transfer of the
// items (id, amount) was written off on the debit date.
inline test::PaymentSeed transfer(const QString& id, int cls, int seat, const QList<QPair<int, qint64>>& items,
                                  QVariantMap more = {}, int grade = 3) {
    test::StudentSeed s;
    s.id = id;
    s.grade = grade;
    s.cls = cls;
    s.seat = seat;
    s.name = QStringLiteral("學生") + id;
    test::seed_student(s);
    test::PaymentSeed p;
    p.id = id;
    p.items = items;
    p.fee = 20;
    p.paid = true;
    p.lock = QStringLiteral("1");
    if (!more.contains(QStringLiteral("PayDay"))) more.insert(QStringLiteral("PayDay"), kDebit);
    if (!more.contains(QStringLiteral("PayWay"))) more.insert(QStringLiteral("PayWay"), QStringLiteral("1"));
    p.more = more;
    return p;
}

// The written-off collection of those transfers.
inline void written_off(const QList<test::PaymentSeed>& payments, const QDate& day = kDay) {
    test::CollectionSeed c;
    c.day = day;
    c.group = kGroup;
    c.written_off = true;
    c.payments = payments;
    test::seed_collection(c);
}

// Items 1 to 9 named "費1" ... and the group.
inline void fee_tables() {
    for (int i = 1; i <= 20; ++i) test::seed_item(i, QStringLiteral("費%1").arg(i));
    test::seed_group(kGroup, QStringLiteral("註冊費"));
}

}  // namespace kiv::p2800::testing
