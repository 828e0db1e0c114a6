#pragma once
// Small seeding helpers for tests: a school row, students, fee groups and
// items with their amounts, written to the session's KIV.mdb. Each throws
// when the row is refused, so a broken fixture fails loudly.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace kiv::test {

// The school row with usable defaults; `values` sets or overrides columns by name.
void seed_school(const QVariantMap& values = {});
// The school's notes tab texts as an office has them (term, basis, the five notes,
// the receipt titles), for the tests of the notes tabs; `annual` is the year.
QVariantMap school_notes(const QString& annual);

struct StudentSeed {
    QString id;  // StdID, 5 characters
    int grade = 1;
    int cls = 1;
    int seat = 1;
    QString name = QStringLiteral("王小明");
    bool giro = false;  // true: counter payment only
    bool deleted = false;
    QVariantMap more;  // any other column by name
};
void seed_student(const StudentSeed& s);

void seed_group(int grp_id, const QString& name);
void seed_item(int item_id, const QString& name);
// Offers the item in the group and sets its whole-grade amount (class 0) or a class amount.
void seed_amount(int grp_id, int item_id, int grade, int amount, int cls = 0);
void seed_status(int sts_id, const QString& name);

// One payment row of a seeded collection with its item rows; PayAmt is the sum of the items.
struct PaymentSeed {
    QString id;                             // StdID
    QList<QPair<int, qint64>> items;        // (ItemID, ItemAmt)
    QString pre_way = QStringLiteral("1");  // "3": nothing due (no items, PayAmt and Fee 0, no lock)
    qint64 fee = 10;
    bool paid = false;                   // PayStas
    QString lock = QStringLiteral("0");  // lock_data
    QString fail_fac;                    // FailFac; empty: none
    QVariantMap more;                    // any other column by name (PayAmt too)
};

// A collection as program 2200 leaves it: the agency row, whose fee snapshot is the
// school row's (when there is one) with `agency` over it, and the payment and item rows.
struct CollectionSeed {
    QDate day;
    int group = 1;
    bool written_off = false;  // the agency row's PayStas
    QVariantMap agency;        // agency columns by name
    QList<PaymentSeed> payments;
};
void seed_collection(const CollectionSeed& c);

// Inserts one row into any table: columns by name, values bound.
void seed_row(const QString& table, const QVariantMap& values);

}  // namespace kiv::test
