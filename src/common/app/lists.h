#pragma once
// The rules of the windows' selection lists that cores also follow: how many
// entries a list holds, the one-value lookup behind a list's checks, and the
// reads behind the lists every window shares (the windows only place the rows).

#include "db/read.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace kiv::db {
class Connection;
}

namespace kiv::app {

// A list indexes at most kListCapacity entries (positions 0 to 500).
inline constexpr int kListCapacity = 501;

// The one-value lookup (select_CBO): the first column of the first row of `sql`
// as a decimal number; nothing when there is no row or the value is no number (a
// text, an empty value). A failed read is the read's failure, never "nothing".
db::Read<std::optional<QString>> select_CBO(db::Connection& c, const QString& sql, const QVariantList& params = {});

// All groups of KIV6_Group by ascending GrpID, as program 1600 lists them.
inline const QString kAllGroupsSql = QStringLiteral("select distinct GrpID,GrpName from KIV6_Group order by 1");

// Collection dates of open collections, newest first: the date list's usual source.
inline const QString kOpenCollectionDatesSql =
    QStringLiteral("select distinct TranDay from KIV10_Agency where PayStas = 0 order by TranDay desc");

// Where a class list takes its classes from.
enum class ClassSource {
    Defined,       // KIV11_Class: the classes defined for the grade, with or without students
    LiveStudents,  // KIV7_Student rows of the grade not marked deleted
    AllStudents,   // KIV7_Student rows of the grade, deleted ones included
};

// The distinct class numbers of `grade`, ascending: one row each.
db::Read<QList<QVariantList>> read_classes(db::Connection& c, int grade, ClassSource source);

// The students a seat or name list shows.
enum class ListOrder {
    BySeat,    // the standard members: ordered by grade, class and seat
    AsStored,  // program 1200's members: no order requested
};
struct ClassStudents {
    int grade = 0;
    qint64 cls = 0;
    std::optional<qint64> seat_from, seat_to;  // the seat range, where given
    QString name_start;                        // names beginning with it, where given
    ListOrder order = ListOrder::BySeat;
};
// Every distinct (grade, class, seat, name) of the live students of a class.
db::Read<QList<QVariantList>> read_class_students(db::Connection& c, const ClassStudents& of);

}  // namespace kiv::app
