/*
 * Runs the text conversions for grades, amounts and masked data over tables of input and expected
 * output. Each table is walked by one loop, which turns the UTF-8 literals into QString through a
 * shared helper and streams the input into the failure message. The tables also pin what bad input
 * gives: 0 for a grade number, "_" for a grade numeral, empty text for an amount.
 */
#include "text/amounts.h"
#include "text/grades.h"
#include "text/mask.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace kiv::text;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(Grades, NumberOfAGradeText) {
    const std::pair<const char*, int> cases[] = {
        {"幼小", 13}, {"幼中", 14}, {"幼大", 15}, {"7", 7},   {"", 0},    {"  12", 12}, {"3班", 3},
        {"班", 0},    {"7.6", 8},   {"2.5", 2},   {"3.5", 4}, {"-1", -1}, {"99999", 0}, {"幼", 0},
    };
    for (const auto& [text, grade] : cases) EXPECT_EQ(grade_num(u(text)), grade) << text;
}

// The text has to match exactly: "01" and " 1" give "_", although both read as 1.
TEST(Grades, ChineseNumeralsOfAGrade) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "一"},    {"9", "九"}, {"10", "十"}, {"11", "十一"}, {"12", "十二"}, {"13", "幼小"}, {"14", "幼中"},
        {"15", "幼大"}, {"0", "_"},  {"16", "_"},  {"01", "_"},    {" 1", "_"},    {"", "_"},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(grade_chinese(u(text)), u(name)) << text;
}

TEST(Grades, TextOfAGradeAndBack) {
    const std::pair<int, const char*> cases[] = {
        {1, "1"}, {12, "12"}, {13, "幼小"}, {14, "幼中"}, {15, "幼大"}, {16, "16"}, {0, "0"}, {-3, "-3"},
    };
    for (const auto& [grade, text] : cases) EXPECT_EQ(grade_text(grade), u(text)) << grade;
    // For 1 to 15 the two functions must undo each other: 13 becomes 幼小 and comes back as 13.
    for (int g = 1; g <= 15; ++g) EXPECT_EQ(grade_num(grade_text(g)), g);
}

// A run of zeros inside the number gives a single 零: 20000001 is 貳仟萬零壹. 105000 takes none, because
// 伍仟 follows 萬 directly. Blanks around the number are ignored, but a sign, a point or a letter
// empties the result.
TEST(Amounts, CapitalNumerals) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", ""},
        {"10", "壹拾"},
        {"205", "貳佰零伍"},
        {"2001", "貳仟零壹"},
        {"10500", "壹萬零伍佰"},
        {"100000", "壹拾萬"},
        {"105000", "壹拾萬伍仟"},
        {"1050000", "壹佰零伍萬"},
        {"20000001", "貳仟萬零壹"},
        {"99999999", "玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖"},
        {"7", "柒"},
        {" 1500 ", "壹仟伍佰"},
        {"12A", ""},
        {"abc", ""},
        {"", ""},
        {"-5", ""},
        {"1.5", ""},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(amount_chinese(u(amount)), u(text)) << amount;
}

// Kinds 1 and 5 hide characters 4, 6, 8 and 10; kinds 2, 3 and 4 also hide the second. Hiding ends
// at the tenth character, so the X and Y of the twelve-character text stay readable.
TEST(Masks, HidesEvenPositionsFromTheFourth) {
    struct Case {
        const char* text;
        const char* kind;
        const char* expected;
    };
    const Case cases[] = {
        {"0123456789", "1", "012*4*6*8*"},
        {"0123456789", "2", "0*2*4*6*8*"},
        {"0123456789", "3", "0*2*4*6*8*"},
        {"0123456789", "4", "0*2*4*6*8*"},
        {"0123456789", "5", "012*4*6*8*"},
        {"A123456789XY", "1", "A12*4*6*8*XY"},
        {"ABC", "1", "ABC"},
        {"ABC", "2", "A*C"},
        {"", "2", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(mask_text(u(c.text), u(c.kind)), u(c.expected)) << c.text << c.kind;
}
