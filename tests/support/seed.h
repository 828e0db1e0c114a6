#pragma once
// Small seeding helpers for tests: a school row, students, fee groups and
// items with their amounts, written to the session's KIV.mdb. Each throws
// when the row is refused, so a broken fixture fails loudly.

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace kiv::test {

// The school row with usable defaults; `values` sets or overrides columns by name.
void seed_school(const QVariantMap& values = {});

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

// Inserts one row into any table: columns by name, values bound.
void seed_row(const QString& table, const QVariantMap& values);

}  // namespace kiv::test
