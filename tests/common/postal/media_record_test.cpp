/*
 * Checks the fixed-width text records of 90 characters, one kind for a single payment and one for
 * the closing totals, along with the running CRC-32 over them. Most tests start from sample(),
 * change a few fields, compose a line and then look at it by position, read it back into fields or
 * feed it to the check value. Composing does not report values that are too wide; detail_fault and
 * trailer_fault do that, and the last test ties the two together by showing that values without a
 * fault give a line of the full width.
 */
#include "postal/media_record.h"
#include "postal/check_value.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kiv::postal;

namespace {

// The values are short on purpose, so that padding and conversion show: class 5 becomes "05", seat
// 7 "007" and grade 10 "A". Each call gives a fresh copy that a test may change.
Detail sample() {
    return {.deposit = QStringLiteral("P"),
            .schid = QStringLiteral("7"),
            .stopid = QStringLiteral("12"),
            .tranday = QDate(2005, 9, 1),
            .account = account_text(u"P", u"0003162", u"4470958", u""),
            .acct_id = QStringLiteral("A123456789"),
            .amount = 1530,
            .grade = QStringLiteral("10"),
            .cls = 5,
            .seat = 7,
            .merged = false,
            .std_id = QStringLiteral("10001"),
            .grp_id = QStringLiteral("3")};
}

// 1-based, inclusive, as the layout counts.
QString at(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

}  // namespace

TEST(MediaRecord, GradeLettersAndTheTextsLeftAsTheyAre) {
    // Only the plain numbers 10 to 15 turn into A to F, after outer spaces are cut. "010" and
    // "+12" have values in that range and still stay as they are, so the text has to be compared,
    // not its numeric value.
    const std::pair<const char*, const char*> cases[] = {{"7", "7"},    {"10", "A"},    {"12", "C"},    {"13", "D"},
                                                         {"15", "F"},   {" 9 ", "9"},   {"16", "16"},   {"", ""},
                                                         {" 11 ", "B"}, {"010", "010"}, {"+12", "+12"}, {"1 2", "1 2"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(grade_letter(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(MediaRecord, AccountTextOfPassbookAndGiroAccounts) {
    // The result has 14 characters either way. A passbook account is two parts of seven and
    // ignores the last argument; a giro account is six zeros followed by eight characters of that
    // argument.
    EXPECT_EQ(account_text(u"P", u"0003162", u"4470958", u"99999999"), QStringLiteral("00031624470958"));
    EXPECT_EQ(account_text(u"G", u"", u"", u"31508826"), QStringLiteral("00000031508826"));
    // Only an upper-case G is a giro account; short values are padded, never shifted.
    EXPECT_EQ(account_text(u"g", u"123", u"45", u"31508826"), QStringLiteral("123    45     "));
    EXPECT_EQ(account_text(u"G", u"", u"", u"315"), QStringLiteral("000000315     "));
}

TEST(MediaRecord, DetailLineFieldsByPosition) {
    const QString line = compose_detail(sample());
    ASSERT_EQ(line.size(), 90);
    EXPECT_EQ(at(line, 1, 2), QStringLiteral("1P"));
    EXPECT_EQ(at(line, 3, 5), QStringLiteral("7  "));
    EXPECT_EQ(at(line, 6, 9), QStringLiteral("  12"));
    // The date counts years from 1911 and uses three digits for them: 2005 gives 094, followed by
    // month and day.
    EXPECT_EQ(at(line, 10, 16), QStringLiteral("0940901"));
    EXPECT_EQ(at(line, 17, 19), QStringLiteral("   "));
    EXPECT_EQ(at(line, 20, 33), QStringLiteral("00031624470958"));
    EXPECT_EQ(at(line, 34, 43), QStringLiteral("A123456789"));
    // The amount has two more digits for the decimals, so 1530 becomes 153000 and is filled with
    // zeros to eleven.
    EXPECT_EQ(at(line, 44, 54), QStringLiteral("00000153000"));
    EXPECT_EQ(at(line, 55, 60), QStringLiteral("A05007"));
    EXPECT_EQ(at(line, 61, 64), QStringLiteral("    "));
    // Student and group id stand next to each other without a separator, so only their positions
    // tell them apart.
    EXPECT_EQ(at(line, 65, 71), QStringLiteral("100013 "));
    EXPECT_EQ(at(line, 72, 80), QStringLiteral("   1     "));
    EXPECT_EQ(at(line, 81, 90), QStringLiteral("09409     "));

    Detail d = sample();
    d.merged = true;
    d.seat = 255;
    d.acct_id.clear();
    d.tranday = QDate(2024, 5, 13);
    const QString merged = compose_detail(d);
    ASSERT_EQ(merged.size(), 90);
    EXPECT_EQ(at(merged, 61, 61), QStringLiteral("1"));
    EXPECT_EQ(at(merged, 58, 60), QStringLiteral("255"));
    // An empty id is written as ten spaces, so the fields after it keep their places.
    EXPECT_EQ(at(merged, 34, 43), QString(10, u' '));
    EXPECT_EQ(at(merged, 10, 16), QStringLiteral("1130513"));
    EXPECT_EQ(at(merged, 81, 85), QStringLiteral("11305"));
}

TEST(MediaRecord, TrailerLineFieldsByPosition) {
    const QString line = compose_trailer({.schid = QStringLiteral("7"),
                                          .stopid = QStringLiteral("12"),
                                          .tranday = QDate(2024, 5, 13),
                                          .count = 3,
                                          .total = 4590,
                                          .girono = QStringLiteral("12345678"),
                                          .fee_girono = QStringLiteral("87654321")});
    ASSERT_EQ(line.size(), 90);
    // Type, ids and date stand where a detail line has them, but position 2 is blank and 17 to 19
    // hold zeros, not spaces.
    EXPECT_EQ(at(line, 1, 19), QStringLiteral("2 7    121130513000"));
    EXPECT_EQ(at(line, 20, 26), QStringLiteral("0000003"));
    // The total also ends in two decimal digits: 4590 becomes 459000, in a field of thirteen.
    EXPECT_EQ(at(line, 27, 39), QStringLiteral("0000000459000"));
    EXPECT_EQ(at(line, 40, 55), QStringLiteral("1234567887654321"));
    EXPECT_EQ(at(line, 56, 75), QString(20, u'0'));
    EXPECT_EQ(at(line, 76, 90), QString(15, u' '));
}

TEST(MediaRecord, ReadingGivesBackWhatWasComposed) {
    Detail d = sample();
    d.merged = true;
    QString line = compose_detail(d);
    // replace counts from 0, so this sets positions 79 and 80.
    line.replace(78, 2, QStringLiteral("03"));  // a failure code in a returned file
    ASSERT_EQ(record_type(line), u'1');
    const ReadDetail r = read_detail(line);
    EXPECT_EQ(r.deposit, QStringLiteral("P"));
    EXPECT_EQ(r.schid, QStringLiteral("7"));
    EXPECT_EQ(r.stopid, QStringLiteral("12"));
    EXPECT_EQ(r.date, QStringLiteral("0940901"));
    EXPECT_EQ(r.account, QStringLiteral("00031624470958"));
    EXPECT_EQ(r.acct_id, QStringLiteral("A123456789"));
    EXPECT_EQ(r.amount, 1530);
    // Reading does not undo every conversion. The grade stays a letter, class and seat keep their
    // zeros and the date stays text; the amount, though, is a plain number again, without the two
    // decimals.
    EXPECT_EQ(r.grade, QStringLiteral("A"));
    EXPECT_EQ(r.cls, QStringLiteral("05"));
    EXPECT_EQ(r.seat, QStringLiteral("007"));
    EXPECT_TRUE(r.merged);
    EXPECT_EQ(r.std_id, QStringLiteral("10001"));
    EXPECT_EQ(r.grp_id, QStringLiteral("3"));
    EXPECT_EQ(r.result, QStringLiteral("03"));
    EXPECT_EQ(r.year_month, QStringLiteral("09409"));

    const ReadTrailer t = read_trailer(compose_trailer({.schid = QStringLiteral("7"),
                                                        .stopid = QStringLiteral("12"),
                                                        .tranday = QDate(2024, 5, 13),
                                                        .count = 12956,
                                                        .total = 2345678,
                                                        .girono = QStringLiteral("12345678"),
                                                        .fee_girono = QStringLiteral("87654321")}));
    EXPECT_EQ(t.count, 12956);
    EXPECT_EQ(t.total, 2345678);
    EXPECT_EQ(t.girono, QStringLiteral("12345678"));
    EXPECT_EQ(t.fee_girono, QStringLiteral("87654321"));
    EXPECT_EQ(record_type(u"x"), QChar());
}

TEST(CheckValue, IsTheStandardCrc32) {
    // 0xCBF43926 is the published check result of CRC-32 for these nine digits. The first argument
    // is the value so far, so the next line has to reach the same result in two pieces.
    EXPECT_EQ(crc32(0, "123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(crc32(0, "1234"), "56789"), 0xCBF43926u);
    EXPECT_EQ(CheckValue().text(), QStringLiteral("00000000"));
}

TEST(CheckValue, CoversAccountHolderAndAmountOfEveryLineInOrder) {
    Detail a = sample();
    Detail b = sample();
    b.amount = 2000;
    const QString la = compose_detail(a), lb = compose_detail(b);

    CheckValue ab;
    ab.add_line(la);
    ab.add_line(lb);
    // The same bytes 20-52 of both lines, taken as one run.
    const QByteArray bytes = (la.mid(19, 33) + lb.mid(19, 33)).toLatin1();
    // Padded to eight digits, so a value with leading zeros keeps its width.
    EXPECT_EQ(ab.text(), QStringLiteral("%1").arg(crc32(0, bytes), 8, 16, QLatin1Char('0')).toUpper());
    EXPECT_EQ(ab.text().size(), 8);

    CheckValue ba;
    ba.add_line(lb);
    ba.add_line(la);
    // The two lines differ in the amount alone, so equal texts here would mean that the order of
    // the lines did not count.
    EXPECT_NE(ab.text(), ba.text());

    // Fields outside 20-52 (grade, student id) do not change it.
    Detail c = b;
    c.grade = QStringLiteral("3");
    c.std_id = QStringLiteral("99999");
    CheckValue ac;
    ac.add_line(la);
    ac.add_line(compose_detail(c));
    EXPECT_EQ(ab.text(), ac.text());
}

TEST(MediaRecord, AFieldThatWouldBreakTheWidthIsNamedFirstInRecordOrder) {
    const struct {
        const char* name;
        // Applied to a fresh sample, so each case states only what differs from a record that
        // fits.
        std::function<void(Detail&)> change;
        QString fault;  // empty: the line fits
    } cases[] = {
        {"fits", [](Detail&) {}, QString()},
        {"widest amount", [](Detail& d) { d.amount = 999'999'999; }, QString()},
        {"amount of ten digits", [](Detail& d) { d.amount = 1'000'000'005; },
         QStringLiteral("之扣款金額「1000000005」超過 9 位")},
        {"negative amount", [](Detail& d) { d.amount = -5; }, QStringLiteral("之扣款金額「-5」超過 9 位")},
        {"full-width letter", [](Detail& d) { d.acct_id = QStringLiteral("Ａ12345678"); },
         QStringLiteral("之身分證字號「Ａ12345678」含非半形英數字元")},
        {"Chinese in the student id", [](Detail& d) { d.std_id = QStringLiteral("王0001"); },
         QStringLiteral("之學生代號「王0001」含非半形英數字元")},
        {"tab in the account", [](Detail& d) { d.account = QStringLiteral("0003162\t470958"); },
         QStringLiteral("之帳號「0003162\t470958」含非半形英數字元")},
        {"class 100", [](Detail& d) { d.cls = 100; }, QStringLiteral("之班級「100」超過 2 位")},
        {"grade 16", [](Detail& d) { d.grade = QStringLiteral("16"); }, QStringLiteral("之年級「16」超過 1 位")},
        {"the first of two",
         [](Detail& d) {
             // Both fields are wrong here. The id stands before the amount in the record, so the
             // id is the one named.
             d.acct_id = QStringLiteral("Ａ");
             d.amount = 1'000'000'000;
         },
         QStringLiteral("之身分證字號「Ａ」含非半形英數字元")},
    };
    for (const auto& c : cases) {
        Detail d = sample();
        c.change(d);
        const auto fault = detail_fault(d);
        // The texts are compared whole, since they quote the value that was given: -5 appears with
        // its sign, and grade 16 as it was typed, because it has no letter and needs two places.
        EXPECT_EQ(fault ? fault->text() : QString(), c.fault) << c.name;
        if (!fault) {
            EXPECT_EQ(compose_detail(d).size(), kRecordWidth) << c.name;
        }
    }
    // Both numbers are the largest that fit, seven digits for the count and eleven for the total.
    // The total is beyond 32 bits even before its two decimals are added.
    Trailer t{.schid = QStringLiteral("7"),
              .stopid = QStringLiteral("12"),
              .tranday = QDate(2024, 5, 13),
              .count = 9'999'999,
              .total = 99'999'999'999,
              .girono = QStringLiteral("12345678"),
              .fee_girono = QStringLiteral("87654321")};
    EXPECT_FALSE(trailer_fault(t));
    EXPECT_EQ(compose_trailer(t).size(), kRecordWidth);
    t.total = 100'000'000'000;
    EXPECT_EQ(trailer_fault(t)->text(), QStringLiteral("之總金額「100000000000」超過 11 位"));
    // The total is still too large at this point, but the count comes first in the record and
    // takes over the message.
    t.count = 10'000'000;
    EXPECT_EQ(trailer_fault(t)->text(), QStringLiteral("之總筆數「10000000」超過 7 位"));
}
