#pragma once
// Dates in the Republic of China calendar (year - 1911), in the forms the
// suite shows and prints, and typed ROC dates read back.

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace kiv::text {

// Year of the date minus 1911.
int roc_year(const QDate& date);

// "115/12/16", "94/03/15": ROC year as a plain number, month and day in two
// digits. The form of date lists.
QString roc_list_date(const QDate& date);

// "113年05月07日": the print date of report heads.
QString roc_head_date(const QDate& date);

// "1130305": ROC year in at least three digits, then "mmdd".
QString roc_date7(const QDate& date);

// "0305" and "2024/03/05": a date as QDate::toString gives it in "MMdd" and
// "yyyy/MM/dd", made without the formatter's pattern parse (a run makes one a slip).
QString month_day(const QDate& date);
QString slashed_day(const QDate& date);

// The date display formats of fixed-layout forms, e.g. "ee 年 m 月 d 日"
// ("113 年 5 月 7 日") and "ee-mm-dd" ("113-05-07"). Tokens: "eee" ROC year in
// at least three digits ("099/01/05" with "eee/mm/dd"), "ee" in at least two, "e" ROC year, "yyyy" year, "mm"/"m" and "dd"/"d"
// month and day with or without a leading zero; anything else is copied. A null date gives an empty text.
QString roc_format(const QDate& date, QStringView format);

// Day of the year of "mmdd" as three digits, counted in a leap year ("0301"
// gives "061"); "000" for a month outside 01-12, empty for an empty text.
QString mmdd_julian(QStringView mmdd);
// Its inverse: a day of the year, counted in a leap year, back to "mmdd" ("061"
// gives "0301"); "0000" for 0, a day past 366 or a text that is no number, empty for an empty text.
QString julian_mmdd(QStringView day);

// A typed ROC date back to a date: "113/5/7", "113-05-07", "94.3.15", or the
// digits alone as yyymmdd (7) or yymmdd (6). nullopt when the text is not such
// a date or names a day that does not exist; ROC years start at 1.
std::optional<QDate> parse_roc_date(QStringView text);

// A date list's "yyy/mm/dd" text read as the statistics windows read it: the
// year is the number the first three characters begin with (0 when none),
// month and day come from "m/d" in characters 5 to 9. "92/05/01" reads as
// year 92 too. nullopt when month and day are not digits or the day does not
// exist.
std::optional<QDate> read_roc_slashed(QStringView text);

// The date of ROC year y, month m, day d; nullopt when it does not exist.
std::optional<QDate> roc_to_date(int roc_year, int month, int day);

}  // namespace kiv::text
