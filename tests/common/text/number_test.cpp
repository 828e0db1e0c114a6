/*
 * Reads the number at the start of a text and ignores what follows it. leading_number gives a
 * double, 0 where no number starts; leading_whole rounds to a whole number and gives nothing
 * beyond the limit.
 */
#include "text/number.h"

#include <gtest/gtest.h>
#include <QString>

using kiv::text::leading_number;
using kiv::text::leading_whole;

// Blanks, tabs and line breaks between digits are skipped, so "2 5" is 25. An exponent is not
// read: "1e3" is 1.
TEST(LeadingNumber, ReadsTheNumberATextStartsWith) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},    {"abc", 0}, {"15", 15},     {" 15", 15},      {"015", 15}, {"2 5", 25},    {" 1 2 3 x9", 123},
        {"-7", -7}, {"+7", 7},  {"- 7", -7},    {"12.5kg", 12.5}, {".5", 0.5}, {"1.2.3", 1.2}, {"5A", 5},
        {"1e3", 1}, {"--1", 0}, {"\t4\n2", 42}, {"-", 0},         {"3-4", 3},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(leading_number(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The limit applies after rounding: 99.6 becomes 100 and exceeds 99. The 18-digit row has more
// digits than a double holds exactly.
TEST(LeadingNumber, WholeNumbersRoundHalvesToEvenAndStopAtTheLimit) {
    const struct {
        const char* text;
        qint64 limit;
        std::optional<qint64> value;
    } cases[] = {
        {"12", 100, 12},
        {"12.4", 100, 12},
        {"12.5", 100, 12},
        {"13.5", 100, 14},
        {"12.51", 100, 13},
        {"-2.5", 100, -2},
        {"-2.6", 100, -3},
        {"abc", 100, 0},
        {"100", 100, 100},
        {"101", 100, std::nullopt},
        {"99.6", 99, std::nullopt},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 2147483647, std::nullopt},
        {"123456789012345678", 999999999999999999LL, 123456789012345678LL},
        {"99999999999999999999", 999999999999999999LL, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(leading_whole(QString::fromUtf8(c.text), c.limit), c.value) << c.text;
}
