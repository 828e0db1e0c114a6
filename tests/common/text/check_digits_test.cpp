#include "text/check_digits.h"
#include "text/barcodes.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace kiv::text;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(CheckDigits, ChkDigit) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "1"},                    // s = 0, c = 11
        {"12345", "7"},                // 2+6+12+20+30 = 70, 70 mod 11 = 4
        {" 12345 ", "7"}, {"5", "1"},  // s = 10, c = 1
        {"1", "9"},                    // s = 2, c = 9
        {"12A45", ""},    {"", ""},   {"1.5", ""},
    };
    for (const auto& [digits, check] : cases) EXPECT_EQ(chk_digit(u(digits)), u(check)) << digits;
}

TEST(CheckDigits, ChkDigitOfRemainderOneIsZero) {
    // 6 x 2 = 12, remainder 1, c = 10.
    EXPECT_EQ(chk_digit(u("6")), u("0"));
    EXPECT_EQ(chk_digit2(u("6")), u("0"));
}

TEST(CheckDigits, ChkDigit2AgreesUpToSevenDigitsThenRestartsItsWeights) {
    for (const char* d : {"1", "98", "123", "5555", "70528", "909090", "1234567"})
        EXPECT_EQ(chk_digit2(u(d)), chk_digit(u(d))) << d;
    // 12345678: weights 2..8 then 2 on the eighth: 2+6+12+20+30+42+56+16 = 184, mod 11 = 8.
    EXPECT_EQ(chk_digit2(u("12345678")), u("3"));
    // chk_digit weighs the eighth with 9: 168 + 72 = 240, mod 11 = 9.
    EXPECT_EQ(chk_digit(u("12345678")), u("2"));
    EXPECT_EQ(chk_digit2(u("1234567X")), u(""));
}

TEST(CheckDigits, ChkCode) {
    struct Case {
        const char* digits;
        qint32 amount;
        const char* expected;
    };
    const Case cases[] = {
        // 243 over the fifteen number weights + 31 over the eight amount digits = 274 -> 2+7+4 = 13 -> 4.
        {"1234567890123456", 1500, "4"},
        {"1234567890123459", 1500, "4"},  // the sixteenth digit is ignored
        {"1234567890123456", 1510, "7"},  // amount digit 7 counts: 243 + 34 = 277 -> 16 -> 7
        {"1234567890123456", 1501, "5"},  // amount digit 8 counts: 243 + 32 = 275 -> 14 -> 5
        // Six digits: 58 + the first six amount digits (31) = 89 -> 17 -> 8.
        {"123456", 1500, "8"},
        {"123456", 1599, "8"},  // amount digits 7 and 8 not counted
        {"0", 0, "0"},
        {"12a", 100, ""},
        {"", 100, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(chk_code(u(c.digits), c.amount), u(c.expected)) << c.digits << " " << c.amount;
}

TEST(CheckDigits, ChkAcctno) {
    struct Case {
        const char* account;
        int length;
        bool ok;
    };
    const Case cases[] = {
        {"7052807", 7, true},                                                                         // sum 92, remainder 4
        {" 7052807 ", 7, true}, {"7052806", 7, false}, {"7052807", 8, false}, {"30169529", 8, true},  // sum 145, remainder 2
        {"7052811", 7, true},   // sum 99, remainder 0: check digit 1
        {"20950710", 8, true},  // sum 122, remainder 1: check digit 0
        {"1", 1, true},         {"0", 1, false},       {"", 7, false},        {"       ", 7, false},
        {"705280-7", 8, false},  // the dash of the entry mask is not part of the number
        {"+052807", 7, false},   // signs, points and separators are no account digits
        {"7.52807", 7, false},  {"7,52807", 7, false},
    };
    for (const auto& c : cases) EXPECT_EQ(chk_acctno(u(c.account), c.length), c.ok) << c.account << " " << c.length;
}

TEST(Barcodes, BarcodeValue) {
    const std::pair<char16_t, int> cases[] = {
        {u'A', 1}, {u'I', 9}, {u'J', 1}, {u'R', 9}, {u'S', 2}, {u'Z', 9}, {u'7', 7}, {u'0', 0}, {u'-', 45 - 81}, {u'a', 97 - 81},
    };
    for (const auto& [c, v] : cases) EXPECT_EQ(barcode_value(QChar(c)), v) << char(c);
}

TEST(Barcodes, FirstSegment) {
    EXPECT_EQ(make_barcode1(QDate(2013, 10, 24), u("6PA")), u("021024") + u("6PA"));
    EXPECT_EQ(make_barcode1(QDate(2024, 3, 5), u("ABC")), u("130305ABC"));
    EXPECT_EQ(make_barcode1(QDate(2010, 12, 31), u("X")), u("991231X"));
}

TEST(Barcodes, ThirdSegment) {
    struct Case {
        const char* b1;
        const char* b2;
        qint32 amount;
        const char* expected;
    };
    const Case cases[] = {
        // odd: A(1) + B(2) + the 5 of 1500 = 8; even: the 1 of 1500.
        {"A", "B", 1500, "000081000001500"},   {"a", "b", 1500, "000081000001500"},  // capitals first
        {"0", "0", 0, "0000AX000000000"},                                            // remainders 0 give A and X
        {"A", "I", 0, "0000BX000000000"},                                            // odd 10 gives B
        {"0I", "0A", 0, "0000AY000000000"},                                          // even 10 gives Y
        {"021024", "6PA", 123456789, nullptr},
    };
    for (const auto& c : cases) {
        const QString b3 = make_barcode3(u(c.b1), u(c.b2), c.amount);
        EXPECT_EQ(b3.size(), 15) << c.b1;
        EXPECT_TRUE(b3.startsWith(u("0000"))) << c.b1;
        EXPECT_TRUE(b3.endsWith(QString::number(c.amount).rightJustified(9, u'0'))) << c.b1;
        if (c.expected) {
            EXPECT_EQ(b3, u(c.expected)) << c.b1;
        }
    }
}
