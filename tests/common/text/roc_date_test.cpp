/*
 * Checks dates of the ROC calendar, whose year is the Gregorian year less 1911, in both
 * directions. Printed forms are compared with written-out texts, and typed dates must read back to
 * the same day or be refused. Day-of-year codes are converted both ways on a leap-year count. Null
 * dates print as empty text.
 */
#include "text/roc_date.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace kiv::text;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(RocDate, PrintedForms) {
    // The forms differ in how the year is filled: list and head leave it as it is, seven fills it
    // to three digits, and the two roc_format patterns with ee fill it to two. The 1912 row shows
    // all three: 1, 001 and 01.
    struct Case {
        QDate date;
        const char* list;
        const char* head;
        const char* seven;
        const char* receipt;
        const char* dashed;
    };
    const Case cases[] = {
        {QDate(2026, 12, 16), "115/12/16", "115年12月16日", "1151216", "115 年 12 月 16 日", "115-12-16"},
        {QDate(2005, 3, 15), "94/03/15", "94年03月15日", "0940315", "94 年 3 月 15 日", "94-03-15"},
        {QDate(2011, 9, 1), "100/09/01", "100年09月01日", "1000901", "100 年 9 月 1 日", "100-09-01"},
        {QDate(2024, 5, 7), "113/05/07", "113年05月07日", "1130507", "113 年 5 月 7 日", "113-05-07"},
        {QDate(1912, 1, 1), "1/01/01", "1年01月01日", "0010101", "01 年 1 月 1 日", "01-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(roc_list_date(c.date), u(c.list));
        EXPECT_EQ(roc_head_date(c.date), u(c.head));
        EXPECT_EQ(roc_date7(c.date), u(c.seven));
        EXPECT_EQ(roc_format(c.date, u("ee 年 m 月 d 日")), u(c.receipt));
        EXPECT_EQ(roc_format(c.date, u("ee-mm-dd")), u(c.dashed));
    }
}

// Made by hand for speed, they must stay what the formatter gives, outside the usual years too.
TEST(RocDate, MonthDayAndSlashedDayAreTheFormattersTexts) {
    // Five-digit, three-digit and negative years and the null date are where filling a year to
    // four places by hand could part from QDate's own formatting.
    for (const QDate& d : {QDate(2024, 3, 5), QDate(2024, 2, 29), QDate(1999, 12, 31), QDate(10000, 1, 2), QDate(999, 7, 8),
                           QDate(-5, 1, 1), QDate()}) {
        EXPECT_EQ(month_day(d), d.toString(QStringLiteral("MMdd"))) << qPrintable(d.toString(Qt::ISODate));
        EXPECT_EQ(slashed_day(d), d.toString(QStringLiteral("yyyy/MM/dd"))) << qPrintable(d.toString(Qt::ISODate));
    }
}

// 2911 is year 1000, which needs four digits and makes the text eight long. Callers cannot rely on
// seven characters for every date.
TEST(RocDate, SevenDigitsOutsideTheUsualYears) {
    EXPECT_EQ(roc_date7(QDate(2010, 12, 31)), u("0991231"));
    EXPECT_EQ(roc_date7(QDate(2012, 1, 1)), u("1010101"));
    EXPECT_EQ(roc_date7(QDate(2911, 1, 1)), u("10000101"));  // eight characters, no check
    EXPECT_EQ(roc_date7(QDate(1910, 1, 1)), u("-0010101"));  // before the calendar: a minus sign
    EXPECT_EQ(roc_date7(QDate()), u(""));
    EXPECT_EQ(roc_list_date(QDate()), u(""));
    EXPECT_EQ(roc_format(QDate(), u("ee-mm-dd")), u(""));
}

// A single m or d prints without a leading zero, a doubled one with it; yyyy gives the Gregorian
// year, not the ROC one.
TEST(RocDate, FormatCopiesWhatIsNoToken) {
    EXPECT_EQ(roc_format(QDate(2024, 5, 7), u("收款日期：e年m月d日")), u("收款日期：113年5月7日"));
    EXPECT_EQ(roc_format(QDate(2024, 5, 7), u("mmdd")), u("0507"));
    EXPECT_EQ(roc_format(QDate(2024, 5, 7), u("yyyy/mm/dd")), u("2024/05/07"));
}

// The number of e's is the least width of the year: 99 is 099 under eee and stays 99 under ee.
TEST(RocDate, ThreeDigitYearOfTheReceiptDateList) {
    EXPECT_EQ(roc_format(QDate(2010, 1, 5), u("eee/mm/dd")), u("099/01/05"));
    EXPECT_EQ(roc_format(QDate(2013, 6, 26), u("eee/mm/dd")), u("102/06/26"));
    EXPECT_EQ(roc_format(QDate(2010, 1, 5), u("ee/mm/dd")), u("99/01/05"));
}

// February always counts 29 days, so 0301 is 31 + 29 + 1 = 061 in any year. The day is not held
// against the length of its month: 0231 gives 31 + 31 = 062, the code 0302 has too.
TEST(RocDate, DayOfYearCode) {
    const std::pair<const char*, const char*> cases[] = {
        {"0101", "001"}, {"0301", "061"}, {"0228", "059"}, {"0229", "060"}, {"1231", "366"},
        {"1301", "000"}, {"0001", "000"}, {"ab01", "000"}, {"", ""},        {"0231", "062"},
    };
    for (const auto& [mmdd, code] : cases) EXPECT_EQ(mmdd_julian(u(mmdd)), u(code)) << mmdd;
}

// Code 060 is always 29 February, on the same leap-year count. Numbers outside 1 to 366 and texts
// that are no number give 0000, while an empty code stays empty.
TEST(RocDate, DayOfYearCodeBackToMonthAndDay) {
    const std::pair<const char*, const char*> cases[] = {
        {"001", "0101"}, {"031", "0131"}, {"032", "0201"}, {"060", "0229"}, {"061", "0301"}, {"366", "1231"},
        {" 59", "0228"}, {"000", "0000"}, {"367", "0000"}, {"-01", "0000"}, {"1x", "0000"},  {"", ""},
    };
    for (const auto& [code, mmdd] : cases) EXPECT_EQ(julian_mmdd(u(code)), u(mmdd)) << code;
}

TEST(RocDate, TypedDatesReadBack) {
    struct Case {
        const char* text;
        QDate date;
    };
    // Without separators the last four digits are month and day and the rest is the year: 940315
    // is year 94, 0940315 the same day.
    const Case cases[] = {
        {"113/05/07", QDate(2024, 5, 7)},  {"113/5/7", QDate(2024, 5, 7)},     {" 94/03/15 ", QDate(2005, 3, 15)},
        {"99/12/31", QDate(2010, 12, 31)}, {"115-12-16", QDate(2026, 12, 16)}, {"100.09.01", QDate(2011, 9, 1)},
        {"1130507", QDate(2024, 5, 7)},    {"940315", QDate(2005, 3, 15)},     {"0940315", QDate(2005, 3, 15)},
        {"113/02/29", QDate(2024, 2, 29)},  // 2024 is a leap year
    };
    for (const auto& c : cases) {
        const auto d = parse_roc_date(u(c.text));
        // Ends the test on a refusal, since the next line dereferences the result.
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(*d, c.date) << c.text;
        // The printed list form must itself be readable as typed input.
        EXPECT_EQ(parse_roc_date(roc_list_date(c.date)), c.date) << c.text;
    }
}

// Covers days the calendar lacks, missing or extra parts, digits too few or too many, and two
// different separators in one date. Year 103 is 2014, no leap year, so 30 and 29 February are both
// out and the 28th is its last day.
TEST(RocDate, InvalidTypedDatesAreRefusedNotGuessed) {
    for (const char* text : {"",        "   ",        "103/02/30",   "112/02/29",  "113/13/01", "113/00/10", "113/05/00",
                             "0/01/01", "113/05",     "113/05/07/1", "113/5/7x",   "11305",     "11305071",  "1130230",
                             "abc",     "113 /05/07", "1130/05/07",  "113/005/07", "-1/01/01",  "113/05-07"})
        EXPECT_FALSE(parse_roc_date(u(text)).has_value()) << text;
    EXPECT_FALSE(roc_to_date(103, 2, 30).has_value());
    EXPECT_EQ(roc_to_date(103, 2, 28), QDate(2014, 2, 28));
}

// Unlike typed dates, these need the slashes: 1130229 gives no day here. Places still holding the
// underscores of an entry mask give none either.
TEST(RocDate, ListTextsAreReadByTheirPlaces) {
    struct Case {
        const char* text;
        QDate date;  // null: no day
    };
    const Case cases[] = {
        {"113/02/29", QDate(2024, 2, 29)},
        {"92/05/01", QDate(2003, 5, 1)},  // the year is what the first three begin with
        {"113/2/29", QDate(2024, 2, 29)},
        {"095/09/01", QDate(2006, 9, 1)},
        {"100/02/29", QDate()},
        {"113/0_/__", QDate()},
        {"___/__/__", QDate()},
        {"1130229", QDate()},
        {"", QDate()},
        {"113/12/3x", QDate()},
    };
    for (const auto& c : cases) {
        const auto d = read_roc_slashed(u(c.text));
        // value_or lets a null date in the table stand for a text without a day.
        EXPECT_EQ(d.value_or(QDate()), c.date) << c.text;
    }
}
