#pragma once
// The students a roster or survey selection names, as typed: grade, classes,
// seats, name and student numbers. An empty text narrows nothing.

#include <QString>
#include <QVariantList>

namespace kiv::collection {

struct StudentCriteria {
    QString grade, cls_from, cls_to, seat_from, seat_to, name, no_from, no_to;
};

// The number a typed class or seat starts with: its leading digits, blanks around it aside.
qint64 typed_number(const QString& text);

// " and A.Grade = ? ..." on the live or deleted students A, each value bound into
// `params`; student numbers compare as text. `one_class`: cls_from names the one class.
QString student_text_conditions(const StudentCriteria& t, QVariantList& params, bool one_class = false);

// The heading of a class block: "一(name) 年 3(name) 班".
QString class_heading(int grade, const QString& grade_name, qint64 cls, const QString& cls_name);

}  // namespace kiv::collection
