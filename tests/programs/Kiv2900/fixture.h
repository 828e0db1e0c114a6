/*
 * Builds the database state that program 2900's tests start from. The tests seed the school with
 * its items and groups first, then students, then collections that refer to both. failed() and
 * snapshot() only build values; nothing of them is stored until collection() writes them as one
 * written-off collection on kDay, so a test can change a copy of the snapshot and give each group
 * its own fees.
 */
#pragma once
// A written-off collection with failed transfers, for program 2900's tests:
// 1 September 2024, groups 7 and 8, school unit "5310".

#include "support/seed.h"

#include <QDate>
#include <QString>

namespace kiv::p2900::testing {

inline const QDate kDay(2024, 9, 1);
inline constexpr int kGroup = 7;
inline constexpr int kOtherGroup = 8;

inline QString u(const char* s) { return QString::fromUtf8(s); }

inline void school(QVariantMap values = {}) {
    // The caller's own value is read first and put back, so the default fills in only a column the
    // caller left out.
    values.insert(QStringLiteral("unitno"), values.value(QStringLiteral("unitno"), QStringLiteral("5310")));
    // The spaces around the note are deliberate: the notices test expects it without them.
    values.insert(QStringLiteral("FailNote"), values.value(QStringLiteral("FailNote"), u(" 請於五日內至郵局繳款 ")));
    test::seed_school(values);
    test::seed_item(1, u("學費"));
    test::seed_item(2, u("雜費"));
    test::seed_item(3, u("午餐費"));
    test::seed_group(kGroup, u("註冊費"));
    test::seed_group(kOtherGroup, u("代辦費"));
}

// Student `id` in grade 6, class `cls`, seat `seat`, transfer payer with a passbook account.
inline void student(const QString& id, int cls, int seat, bool counter_only = false) {
    test::StudentSeed s;
    s.id = id;
    s.grade = 6;
    s.cls = cls;
    s.seat = seat;
    s.name = QStringLiteral("學生") + id;
    s.giro = counter_only;
    s.more = {{"Deposit", QStringLiteral("P")},
              {"OffNo", QStringLiteral("0040562")},
              {"AcctNo", QStringLiteral("7654321")},
              {"AcctID", QStringLiteral("F228193746")}};
    test::seed_student(s);
}

inline test::PaymentSeed failed(const QString& id, const QList<QPair<int, qint64>>& items,
                                const QString& fail = QStringLiteral("03")) {
    test::PaymentSeed p;
    p.id = id;
    p.items = items;
    p.pre_way = QStringLiteral("1");
    // No fee in snapshot() is 5, so a payment that still shows 5 has not been given a new fee.
    p.fee = 5;
    p.fail_fac = fail;
    p.lock = QStringLiteral("1");
    p.more = {{"flow_number", QStringLiteral("A 00007")}};
    return p;
}

// Snapshot bounds 1000/20000 with counter fees 10/15/20 and a transfer fee of 12.
inline QVariantMap snapshot() {
    // A total of 12500 lies between the bounds and costs 15 at the counter. The Net fees have
    // other amounts, so a mix-up of the two sets shows.
    return {{"TranFee", 12},     {"SndAmt", 1000},     {"TrdAmt", 20000},  {"SmallFee", 10},  {"BtwnFee", 15},   {"ExcdFee", 20},
            {"NetSndAmt", 1000}, {"NetTrdAmt", 20000}, {"NetSmallFee", 1}, {"NetBtwnFee", 2}, {"NetExcdFee", 3}, {"IsUseCVS", 0}};
}

inline void collection(int group, const QList<test::PaymentSeed>& payments, QVariantMap agency = snapshot()) {
    test::CollectionSeed c;
    c.day = kDay;
    c.group = group;
    c.written_off = true;
    c.agency = agency;
    c.payments = payments;
    test::seed_collection(c);
}

}  // namespace kiv::p2900::testing
