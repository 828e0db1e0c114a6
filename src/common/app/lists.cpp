/*
 * Runs the reads behind the selection lists on the caller's open connection. Values are bound as
 * parameters, and a failed read comes back as a failure, apart from an empty result.
 */
#include "app/lists.h"

#include "db/database.h"

namespace kiv::app {

db::Read<std::optional<QString>> select_CBO(db::Connection& c, const QString& sql, const QVariantList& params) {
    db::Outcome out;
    const QList<QVariantList> rows = db::select_rows(c, sql, params, out);
    if (!out) return db::Read<std::optional<QString>>::failed(out);
    if (rows.isEmpty() || rows.first().isEmpty()) return std::optional<QString>();
    const QVariant v = rows.first().first();
    const int type = v.typeId();
    // The stored type decides, not the look of the value: the text "12" gives nothing, the integer
    // 12 gives "12".
    if (v.isNull() || !(type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double))
        return std::optional<QString>();
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is told as 0.3.
    return std::optional<QString>(type == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                            : QString::number(v.toLongLong()));
}

db::Read<QList<QVariantList>> read_classes(db::Connection& c, int grade, ClassSource source) {
    QString sql;
    switch (source) {
        case ClassSource::Defined:
            sql = QStringLiteral("select distinct ClsID from KIV11_Class where Grade = ? order by ClsID");
            break;
        case ClassSource::LiveStudents:
            sql = QStringLiteral("select distinct ClsID from KIV7_Student where Grade = ? and DelMark = 0 order by ClsID");
            break;
        case ClassSource::AllStudents:
            sql = QStringLiteral("select distinct ClsID from KIV7_Student where Grade = ? order by ClsID");
            break;
    }
    return db::read_rows(c, sql, {grade});
}

// The placeholders are positional, so each condition and its parameter must be added in the same
// order. Both ends of the seat range are included, and either may be left out.
db::Read<QList<QVariantList>> read_class_students(db::Connection& c, const ClassStudents& of) {
    QString sql = QStringLiteral(
        "select distinct Grade, ClsID, SeatNo, StdName from KIV7_Student where DelMark = 0 and Grade = ? and ClsID = ?");
    QVariantList params{of.grade, of.cls};
    if (of.seat_from) {
        sql += QStringLiteral(" and SeatNo >= ?");
        params << *of.seat_from;
    }
    if (of.seat_to) {
        sql += QStringLiteral(" and SeatNo <= ?");
        params << *of.seat_to;
    }
    if (!of.name_start.isEmpty()) {
        sql += QStringLiteral(" and StdName like ? escape '\\'");
        // The percent sign is added after escaping, so it stays a wildcard while those in the
        // typed name are matched literally; the backslash must agree with the escape clause.
        params << db::like_escape(of.name_start) + QLatin1Char('%');
    }
    if (of.order == ListOrder::BySeat) sql += QStringLiteral(" order by Grade, ClsID, SeatNo");
    return db::read_rows(c, sql, params);
}

}  // namespace kiv::app
