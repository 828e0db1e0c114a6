/*
 * Checks how whole numbers and amounts in cents are turned into text by a pattern of # and 0.
 * format_number is held against written-out results, and then serves as the measure for the two
 * faster-looking grouped functions, which must give the same text. format_cents is checked on its
 * own, with the hundredths added only where there are some.
 */
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <QString>
#include <limits>

using kiv::text::format_number;
using kiv::text::grouped_blank;
using kiv::text::grouped_blank_bytes;

// Every pattern of the listings with zero, a negative and a seven-digit amount.
TEST(NumberFormat, EveryPatternOfTheListings) {
    // A 0 in the pattern demands a digit, a # does not, so zero vanishes under "#,###,###" and
    // prints under "#,##0". The pattern sets no upper width: "##,###" still groups 1234567 in
    // full. The minus sign is not counted as a digit, hence -3 under "00" is -03. INT64_MIN is
    // listed because its magnitude does not fit a qint64, so plain negation would overflow.
    const struct {
        const char* pattern;
        qint64 value;
        const char* shown;
    } cases[] = {
        {"#,###,###", 0, ""},
        {"#,###,###", -45, "-45"},
        {"#,###,###", 2468013, "2,468,013"},
        {"#,###,###", 999, "999"},
        {"#,###,###", -1234, "-1,234"},
        {"#,###,###", 123456789, "123,456,789"},
        {"##,###", 0, ""},
        {"##,###", -800, "-800"},
        {"##,###", 1234567, "1,234,567"},
        {"#,###,##0", 0, "0"},
        {"#,###,##0", -7, "-7"},
        {"#,###,##0", 1234567, "1,234,567"},
        {"#,##0", 0, "0"},
        {"#,##0", -1000, "-1,000"},
        {"#,##0", 1234567, "1,234,567"},
        {"00", 0, "00"},
        {"00", 7, "07"},
        {"00", -3, "-03"},
        {"00", 123, "123"},
        {"00", 1234567, "1234567"},
        {"0#", 0, "00"},
        {"0#", 7, "07"},
        {"0#", -3, "-03"},
        {"0#", 1234567, "1234567"},
        {"000", 0, "000"},
        {"000", 12, "012"},
        {"000", -12, "-012"},
        {"000", 1234567, "1234567"},
        {"00000", 0, "00000"},
        {"00000", -42, "-00042"},
        {"00000", 1234567, "1234567"},
        {"#", 0, ""},
        {"#,###,###", INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_number(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.shown))
            << c.pattern << " " << c.value;
}

// The listings' amounts made as bytes must be what both grouped patterns print.
TEST(NumberFormat, GroupedBytesAreTheGroupedPatternsText) {
    // 999 and 1000 stand on either side of the first comma; the two limits give the longest texts.
    for (qint64 v : {qint64(0), qint64(7), qint64(-7), qint64(999), qint64(1000), qint64(-123456), qint64(1234567),
                     qint64(2147483647), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}) {
        // The longest text is that of the lowest value: 19 digits, 6 commas and a minus sign, 26
        // characters in all.
        std::array<char, 32> room;
        const QString bytes = QString::fromLatin1(grouped_blank_bytes(v, room));
        EXPECT_EQ(bytes, grouped_blank(v)) << v;
        EXPECT_EQ(bytes, format_number(v, u"##,###")) << v;
    }
}

// 5 cents under "#,###,###" give 0.05, although a whole 0 prints as nothing there. For -5 the
// whole part is 0 and has no sign, so the minus must come from the full amount.
TEST(FormatCents, WholeAmountsAsBeforeHundredthsAfterAPoint) {
    const struct {
        const char* pattern;
        qint64 cents;
        const char* shown;
    } cases[] = {
        {"#,###,##0", 123400, "1,234"}, {"#,###,###", 0, ""},
        {"#,###,##0", 0, "0"},          {"#,###,##0", 123450, "1,234.50"},
        {"#,###,###", 5, "0.05"},       {"#,###,##0", -320, "-3.20"},
        {"#,###,###", -5, "-0.05"},     {"##,###,###,##0", 100000000099, "1,000,000,000.99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kiv::text::format_cents(c.cents, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.shown))
            << c.pattern << " " << c.cents;
}
