/*
 * Finds the characters in student texts that Big5 cannot hold and turns them into message lines.
 * The database overload reads the live students into StudentTexts and hands them to the list
 * overload, which skips students with nothing to report. The refusal and the note then put a
 * heading over such lines.
 */
#include "app/non_big5.h"

#include "app/sql_messages.h"
#include "text/big5.h"
#include "text/grades.h"

namespace kiv::app {
namespace {

// The characters of `texts` with no Big5 form, each once, in the order they come.
QString missing_chars(const QStringList& texts) {
    QString found;
    for (const QString& t : texts) {
        QStringView rest(t);
        while (!rest.isEmpty()) {
            const qsizetype at = text::big5_unencodable(rest);
            if (at < 0) break;
            // A character beyond the 16-bit range takes two units, and both must be taken together
            // or the pair would be split. A high surrogate that ends the text counts as one unit.
            const qsizetype units = rest.at(at).isHighSurrogate() && at + 1 < rest.size() ? 2 : 1;
            const QStringView ch = rest.mid(at, units);
            if (!found.contains(ch)) found += ch;
            rest = rest.mid(at + units);
        }
    }
    return found;
}

// "3 年 2 班 5 號 ", "幼小 2 班 5 號 ".
QString place_text(const StudentTexts& s) {
    // A grade that is blank or not a number becomes 0 and so takes the form with 年.
    const int grade = s.grade.trimmed().toInt();
    return text::grade_text(grade) + (grade >= 13 ? QStringLiteral(" ") : QStringLiteral(" 年 ")) + s.cls.trimmed() +
           QStringLiteral(" 班 ") + s.seat.trimmed() + QStringLiteral(" 號 ");
}

}  // namespace

QStringList non_big5_students(const QList<StudentTexts>& students) {
    QStringList lines;
    for (const StudentTexts& s : students) {
        const QString chars = missing_chars(QStringList{s.name} + s.texts);
        if (chars.isEmpty()) continue;
        QStringList named;
        // Steps by whole characters, so that the join puts its blanks between characters and not
        // inside a surrogate pair.
        for (qsizetype i = 0; i < chars.size(); i += chars.at(i).isHighSurrogate() ? 2 : 1)
            named << chars.mid(i, chars.at(i).isHighSurrogate() ? 2 : 1);
        lines << place_text(s) + s.name.trimmed() + QStringLiteral(" ( ") + named.join(u' ') + QStringLiteral(" )");
    }
    return lines;
}

db::Read<QStringList> non_big5_students(db::Connection& c) {
    db::Outcome o;
    const QList<QVariantList> rows = db::select_rows(
        c,
        QStringLiteral("SELECT Grade, ClsID, SeatNo, StdName, StdSex, StdNo, AcctName, AcctID, Deposit, OffNo, AcctNo, "
                       "GiroNo, StdTel, StdAddr FROM KIV7_Student WHERE DelMark = 0 ORDER BY Grade, ClsID, SeatNo"),
        {}, o);
    // A failed read is passed on as a failure, since an empty list would mean that no student is
    // affected.
    if (!o) return db::Read<QStringList>::failed(o);
    QList<StudentTexts> students;
    for (const QVariantList& row : rows) {
        // Goes by the column order of the SELECT: the first four fill the named fields, and the
        // rest, from index 4, are texts to check.
        StudentTexts s{db::text(row[0]), db::text(row[1]), db::text(row[2]), db::text(row[3]), {}};
        for (qsizetype i = 4; i < row.size(); ++i) s.texts << db::text(row[i]);
        students << s;
    }
    return non_big5_students(students);
}

// An empty list still gives the heading here, unlike in the note.
QString non_big5_refusal(const QStringList& lines) {
    return QStringLiteral("下 列 學 生 資 料 有 Big5 無 法 表 示 的 文 字 , 檔 案 無 法 寫 入\r\n\r\n") +
           lines.join(QStringLiteral("\r\n"));
}

QString non_big5_note(const QStringList& lines) {
    if (lines.isEmpty()) return {};
    return QStringLiteral("下 列 學 生 資 料 有 Big5 無 法 表 示 的 文 字 , 請 至 1.2 學 生 基 本 資 料 設 定 修 改\r\n\r\n") +
           lines.join(QStringLiteral("\r\n"));
}

}  // namespace kiv::app
