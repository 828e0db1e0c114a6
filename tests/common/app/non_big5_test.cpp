// Which students hold text with no Big5 form, as the imports list them and the
// files for other systems name them.
#include "frame/non_big5.h"

#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;

// Characters are listed in order of first appearance: 喆 stands in the third student's name and in
// both further texts, yet appears once. 陳美玲 has only Big5 text and is left out. Grade 13 is
// written 幼小 instead of a number. 😀 and 𠀀 each take two UTF-16 units, so the scan must go by whole
// characters and not split them.
TEST(NonBig5, NamesEveryStudentAndEachCharacterOnce) {
    const QList<app::StudentTexts> students = {
        {"1", "2", "5", QStringLiteral("林志堃"), {}},
        {"1", "2", "6", QStringLiteral("陳美玲"), {QStringLiteral("台北市"), QStringLiteral("02-1234")}},
        {"13", "1", "1", QStringLiteral("王喆堃"), {QStringLiteral("喆路"), QStringLiteral("喆")}},
        {"3", "4", "7", QStringLiteral("張一"), {QStringLiteral("a😀b"), QStringLiteral("𠀀")}},
    };
    EXPECT_EQ(app::non_big5_students(students),
              (QStringList{QStringLiteral("1 年 2 班 5 號 林志堃 ( 堃 )"), QStringLiteral("幼小 1 班 1 號 王喆堃 ( 喆 堃 )"),
                           QStringLiteral("3 年 4 班 7 號 張一 ( 😀 𠀀 )")}));
    // No students means no note at all, so an empty text can stand for nothing to report.
    EXPECT_EQ(app::non_big5_note({}), QString());
    EXPECT_TRUE(app::non_big5_note({QStringLiteral("x")}).endsWith(QStringLiteral("修 改\r\n\r\nx")));
}

// The grade 2 student is seeded first but listed last, so the order comes from the grade and not
// from insertion. 陳美玲 is caught by her address alone, and the deleted student is skipped despite
// the 喆 in his name.
TEST(NonBig5, LiveStudentsOfTheDatabaseInTheirOrder) {
    test::TempRoot root;
    test::Scripted script;
    test::seed_student({.id = QStringLiteral("20001"), .grade = 2, .seat = 1, .name = QStringLiteral("林志堃")});
    test::seed_student({.id = QStringLiteral("20002"),
                        .grade = 1,
                        .seat = 3,
                        .name = QStringLiteral("陳美玲"),
                        .more = {{"StdAddr", QStringLiteral("台北市喆路")}}});
    test::seed_student({.id = QStringLiteral("20003"), .grade = 1, .seat = 4, .name = QStringLiteral("王小明")});
    test::seed_student({.id = QStringLiteral("20004"), .grade = 1, .seat = 5, .name = QStringLiteral("張喆"), .deleted = true});
    db::Connection c;
    EXPECT_EQ(app::non_big5_students(c).value(),
              (QStringList{QStringLiteral("1 年 1 班 3 號 陳美玲 ( 喆 )"), QStringLiteral("2 年 1 班 1 號 林志堃 ( 堃 )")}));

    frame::list_non_big5_students(nullptr);
    // All students share one message, one per line, and the assert guards the index below.
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(
        dialogs::script::texts()[0].endsWith(QStringLiteral("1 年 1 班 3 號 陳美玲 ( 喆 )\r\n2 年 1 班 1 號 林志堃 ( 堃 )")));
}
