#include "collection/student_texts.h"

#include "text/grades.h"

namespace kiv::collection {

qint64 typed_number(const QString& text) {
    const QString t = text.trimmed();
    qsizetype j = 0;
    while (j < t.size() && t.at(j).unicode() >= '0' && t.at(j).unicode() <= '9') ++j;
    return t.left(j).toLongLong();
}

QString student_text_conditions(const StudentCriteria& t, QVariantList& params, bool one_class) {
    QString sql;
    const auto add = [&](const char* condition, const QVariant& value) {
        sql += QStringLiteral(" and ") + QLatin1String(condition);
        params << value;
    };
    if (!t.grade.isEmpty()) add("A.Grade = ?", int(text::grade_num(t.grade)));
    if (one_class) {
        if (!t.cls_from.isEmpty()) add("A.ClsID = ?", typed_number(t.cls_from));
    } else {
        if (!t.cls_from.isEmpty()) add("A.ClsID >= ?", typed_number(t.cls_from));
        if (!t.cls_to.isEmpty()) add("A.ClsID <= ?", typed_number(t.cls_to));
    }
    if (!t.seat_from.isEmpty()) add("A.SeatNo >= ?", typed_number(t.seat_from));
    if (!t.seat_to.isEmpty()) add("A.SeatNo <= ?", typed_number(t.seat_to));
    if (!t.name.isEmpty()) add("A.StdName = ?", t.name);
    if (!t.no_from.isEmpty()) add("A.StdNo >= ?", t.no_from);
    if (!t.no_to.isEmpty()) add("A.StdNo <= ?", t.no_to);
    return sql;
}

QString class_heading(int grade, const QString& grade_name, qint64 cls, const QString& cls_name) {
    QString h = text::grade_chinese(QString::number(grade));
    if (!grade_name.isEmpty()) h += QLatin1Char('(') + grade_name + QLatin1Char(')');
    h += QStringLiteral(" 年 ") + QString::number(cls);
    if (!cls_name.isEmpty()) h += QLatin1Char('(') + cls_name + QLatin1Char(')');
    return h + QStringLiteral(" 班");
}

}  // namespace kiv::collection
