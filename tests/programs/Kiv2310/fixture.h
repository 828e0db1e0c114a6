/*
 * Seeds the database for the tests of program 2310, from single rows up to a whole office. The
 * helpers build on one another: school() lays down the school row, items and groups, student() and
 * identity() add people, and transfer() only builds a payment, which collection() then stores.
 * office() calls them in that order and is the usual starting point; tests needing other amounts
 * call school() and add their own students and collections.
 */
#pragma once
// An open transfer collection for program 2310's tests: 1 September 2024,
// groups 3 and 4; passbook and giro payers with identities, a deleted
// student, a counter payer and a paid one.

#include "support/seed.h"

#include <QDate>
#include <QString>

namespace kiv::p2310::testing {

inline const QDate kDay(2024, 9, 1);
inline constexpr int kGroup = 3;
inline constexpr int kOtherGroup = 4;

// The literals hold Chinese text, so they are decoded as UTF-8 explicitly.
inline QString u(const char* s) { return QString::fromUtf8(s); }

// Values passed in win over the defaults, which fill just the keys left out. The default note has
// a space at both ends, so tests can tell the stored text from the trimmed one on the notice.
// Items 4 and 6 are not seeded; a test that wants them named adds them itself.
inline void school(QVariantMap values = {}) {
    if (!values.contains(QStringLiteral("InfoNote"))) values.insert(QStringLiteral("InfoNote"), u(" 請於轉帳日前存入足額 "));
    if (!values.contains(QStringLiteral("Annual"))) values.insert(QStringLiteral("Annual"), QStringLiteral("113"));
    if (!values.contains(QStringLiteral("Term"))) values.insert(QStringLiteral("Term"), u("一"));
    test::seed_school(values);
    test::seed_item(1, u("學費"));
    test::seed_item(2, u("雜費"));
    test::seed_item(3, u("午餐費"));
    test::seed_item(5, u("書籍費"));
    test::seed_item(7, u("保險費"));
    test::seed_group(kGroup, u("註冊費"));
    test::seed_group(kOtherGroup, u("代辦費"));
}

// A passbook payer (office 0040562, account 7654321) unless a giro number is given.
inline void student(const QString& id, int grade, int cls, int seat, const QString& girono = QString(), bool deleted = false) {
    test::StudentSeed s;
    s.id = id;
    s.grade = grade;
    s.cls = cls;
    s.seat = seat;
    s.name = QStringLiteral("學生") + id;
    s.deleted = deleted;
    if (girono.isEmpty())
        s.more = {{"Deposit", QStringLiteral("P")},
                  {"OffNo", QStringLiteral("0040562")},
                  {"AcctNo", QStringLiteral("7654321")},
                  {"AcctID", QStringLiteral("F228193746")}};
    else
        s.more = {{"Deposit", QStringLiteral("G")}, {"GiroNo", girono}, {"AcctID", QStringLiteral("A123456789")}};
    test::seed_student(s);
}

// The pre_way "1" marks the payment as one to be collected by transfer; office() sets "2" for the
// payer at the counter.
inline test::PaymentSeed transfer(const QString& id, const QList<QPair<int, qint64>>& items, qint64 fee = 15) {
    test::PaymentSeed p;
    p.id = id;
    p.items = items;
    p.pre_way = QStringLiteral("1");
    p.fee = fee;
    return p;
}

inline void collection(int group, const QList<test::PaymentSeed>& payments) {
    test::CollectionSeed c;
    c.day = kDay;
    c.group = group;
    c.payments = payments;
    test::seed_collection(c);
}

inline void identity(const QString& id, int sts) {
    test::seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", id}, {"StsID", sts}});
}

// The usual office: 20518 (passbook, 清寒 and 身心障礙, both groups), 20519
// (giro), 20520 deleted, 20521 paying at the counter, 20522 already paid.
inline void office() {
    school();
    student(QStringLiteral("20518"), 3, 2, 15);
    student(QStringLiteral("20519"), 3, 2, 16, QStringLiteral("30752846"));
    student(QStringLiteral("20520"), 3, 2, 17, QString(), true);
    student(QStringLiteral("20521"), 3, 3, 1);
    student(QStringLiteral("20522"), 4, 1, 5);
    test::seed_status(1, u("清寒"));
    test::seed_status(2, u("身心障礙"));
    identity(QStringLiteral("20518"), 1);
    identity(QStringLiteral("20518"), 2);
    test::PaymentSeed counter = transfer(QStringLiteral("20521"), {{1, 900}});
    counter.pre_way = QStringLiteral("2");
    test::PaymentSeed paid = transfer(QStringLiteral("20522"), {{1, 900}});
    paid.paid = true;
    // Combines three edge cases in one payment: it is locked, its fee is 0, and its second item
    // has an amount of 0.
    test::PaymentSeed locked = transfer(QStringLiteral("20519"), {{1, 900}, {3, 0}}, 0);
    locked.lock = QStringLiteral("1");
    collection(kGroup, {transfer(QStringLiteral("20518"), {{1, 900}, {2, 600}}), locked,
                        transfer(QStringLiteral("20520"), {{1, 900}}), counter, paid});
    // The second group has a fee of its own, 7 instead of 15, so a notice that took the other
    // group's fee would show it.
    collection(kOtherGroup, {transfer(QStringLiteral("20518"), {{3, 300}}, 7)});
}

}  // namespace kiv::p2310::testing
