#pragma once
// Students whose texts hold characters with no Big5 form. The imports take such
// texts (the predecessor's database and workbooks hold them) and list these
// students when they finish, so the office can replace the characters in 1200;
// a file written for another system names them all and is not written.

#include "db/database.h"
#include "db/read.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kiv::app {

// A student and the texts of it that are to be checked (its name is checked too).
struct StudentTexts {
    QString grade;  // as stored: a number, 13 to 15 for the kindergarten years
    QString cls;
    QString seat;
    QString name;
    QStringList texts;
};

// One line for each student holding such characters, in the given order:
// "3 年 2 班 5 號 林志堃 ( 堃 )", each character named once.
QStringList non_big5_students(const QList<StudentTexts>& students);
// The same for the live students of the database, by grade, class and seat, over every
// text column of the student table.
db::Read<QStringList> non_big5_students(db::Connection& c);

// The refusal of a file for another system: a heading and a line per student.
QString non_big5_refusal(const QStringList& lines);
// The note after an import; "" when there is nobody to name.
QString non_big5_note(const QStringList& lines);

}  // namespace kiv::app
