#include "text/big5.h"

#include <QThread>
#include "qstring_print.h"

#include <gtest/gtest.h>
#include <vector>

using namespace kiv::text;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(Big5Codec, EncodesAndDecodesCp950Bytes) {
    const QString text = u("中文 A1€");
    const auto bytes = big5_encode(text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, QByteArray("\xA4\xA4\xA4\xE5 A1\xA3\xE1"));
    const auto back = big5_decode(*bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text);
}

TEST(Big5Codec, BoxDrawingAndFullWidthFormsRoundTrip) {
    const QString text = u("┌─┬─┐│　：（）");
    const auto bytes = big5_encode(text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 2 * text.size());
    EXPECT_EQ(big5_decode(*bytes), text);
}

TEST(Big5Codec, CharacterOutsideCp950IsReportedNotSubstituted) {
    struct Case {
        const char* text;
        qsizetype pos;
        char32_t ch;
    };
    const Case cases[] = {
        {"王小한明", 2, U'한'},
        {"ab😀c", 2, U'😀'},  // outside the BMP, two UTF-16 units
        {"堃", 0, U'堃'},   // a Chinese character Big5 never had
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Big5Error error;
        EXPECT_FALSE(big5_encode(u(c.text), &error).has_value());
        EXPECT_EQ(error.pos, c.pos);
        EXPECT_EQ(error.ch, c.ch);
        EXPECT_EQ(big5_unencodable(u(c.text)), c.pos);
    }
    EXPECT_EQ(big5_unencodable(u("全部可以 OK")), -1);
    EXPECT_EQ(describe_char(U'한'), u("U+D55C 한"));
}

TEST(Big5Codec, FailedAppendLeavesTheBufferAsItWas) {
    QByteArray out("head");
    EXPECT_FALSE(big5_append(out, u("中한")));
    EXPECT_EQ(out, QByteArray("head"));
    EXPECT_TRUE(big5_append(out, u("中")));
    EXPECT_EQ(out, QByteArray("head\xA4\xA4"));
}

TEST(Big5Codec, InvalidBytesAreReportedWithTheirOffset) {
    struct Case {
        QByteArray bytes;
        qsizetype pos;
    };
    const Case cases[] = {
        {QByteArray("ab\xA4"), 2},        // lead byte cut off at the end
        {QByteArray("\xA4\xA4\xFF"), 2},  // not a CP950 byte
        {QByteArray("x\xA4\x20y"), 1},    // lead byte with a trail that cannot follow it
    };
    for (const auto& c : cases) {
        Big5Error error;
        EXPECT_FALSE(big5_decode(c.bytes, &error).has_value()) << c.bytes.toHex().constData();
        EXPECT_EQ(error.pos, c.pos) << c.bytes.toHex().constData();
    }
}

TEST(Big5Codec, DuplicateCodesDecodeToDistinctCharacters) {
    // Big5 holds 兀 twice; the second code decodes to the compatibility
    // character, so both survive a round trip byte for byte.
    const QByteArray both("\xA4\x61\xC9\x4A");
    const auto text = big5_decode(both);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(big5_encode(*text), both);
}

TEST(Big5Codec, ConcurrentFirstUseGivesTheSameBytes) {
    std::vector<QByteArray> results(8);
    std::vector<QThread*> threads;
    for (int i = 0; i < 8; ++i)
        threads.push_back(QThread::create([&results, i] { results[i] = big5_encode(u("學生繳費")).value_or(""); }));
    for (auto* t : threads) t->start();
    for (auto* t : threads) {
        t->wait();
        delete t;
    }
    for (const auto& r : results) EXPECT_EQ(r, QByteArray("\xBE\xC7\xA5\xCD\xC3\xBA\xB6\x4F"));
}

TEST(Big5Width, CountsBytesPerCharacter) {
    EXPECT_EQ(big5_len(u("王大明12")), 8);
    EXPECT_EQ(big5_len(u("")), 0);
    EXPECT_EQ(big5_len(u("AB 12")), 5);
    EXPECT_EQ(big5_len(u("　─")), 4);
    EXPECT_EQ(big5_len(u("한")), 2);  // no CP950 code: counted as a wide character
    EXPECT_EQ(big5_len(u("😀")), 2);   // one character, though two UTF-16 units
}

TEST(Big5Width, LeftCutsAtWholeCharacters) {
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"王大明12", 5, "王大"},      {"王大明12", 6, "王大明"}, {"王大明12", 8, "王大明12"},
        {"王大明12", 99, "王大明12"}, {"王大明12", 1, ""},                         // narrower than the first character
        {"王大明12", 0, ""},          {"A王", 2, "A"},           {"a😀b", 2, "a"},  // a surrogate pair is never split
    };
    for (const auto& c : cases) EXPECT_EQ(big5_left(u(c.text), c.n), u(c.expected)) << c.text << " " << c.n;
}

TEST(Big5Width, PadFillsToTheExactByteWidth) {
    struct Case {
        const char* text;
        int width;
        Align align;
        char16_t fill;
        const char* expected;
    };
    const Case cases[] = {
        {"王大明", 10, Align::Left, u' ', "王大明    "}, {"王大明", 10, Align::Right, u' ', "    王大明"},
        {"王大明12", 5, Align::Left, u' ', "王大 "},  // the third character does not fit whole
        {"王大明12", 5, Align::Right, u' ', " 王大"},    {"1500", 9, Align::Right, u'0', "000001500"},
        {"ABCDEF", 4, Align::Left, u' ', "ABCD"},        {"", 3, Align::Left, u' ', "   "},
    };
    for (const auto& c : cases) {
        const QString padded = big5_pad(u(c.text), c.width, c.align, QChar(c.fill));
        EXPECT_EQ(padded, u(c.expected)) << c.text;
        EXPECT_EQ(big5_len(padded), c.width) << c.text;
        // Padded straight into a buffer that already holds bytes: the same bytes after them.
        QByteArray appended("x");
        big5_append_padded(appended, u(c.text), c.width, c.align, char(c.fill));
        EXPECT_EQ(appended, "x" + *big5_encode(padded)) << c.text;
    }
}

TEST(Big5Report, AMissingCharacterPrintsAsAQuestionMarkOfItsWidth) {
    const QString lone_surrogate = QString(QChar(0xD800)) + u("王");
    struct Case {
        QString text;
        int width;  // 0: appended whole, unpadded
        Align align;
        const char* shown;  // the report text, every character in CP950
    };
    const Case cases[] = {
        {u("王한1"), 0, Align::Left, "王？1"}, {u("a😀b"), 0, Align::Left, "a？b"},  {lone_surrogate, 0, Align::Left, "？王"},
        {u("한a"), 3, Align::Left, "？a"},     {u("😀王"), 3, Align::Right, " ？"},  // the second character does not fit whole
        {u("王대明"), 4, Align::Left, "王？"}, {u("한"), 5, Align::Right, "   ？"},
    };
    for (const auto& c : cases) {
        QByteArray out("x");
        if (c.width == 0)
            big5_append_report(out, c.text);
        else
            big5_append_padded(out, c.text, c.width, c.align);
        EXPECT_EQ(out, "x" + *big5_encode(u(c.shown))) << c.text.toStdString();
    }
}

TEST(CutBytes, CutsANoteIntoLinesOfAByteWidth) {
    const QString twenty = u("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸");
    QString rest;
    EXPECT_EQ(cut_bytes(twenty, 30, rest), twenty.left(15));
    EXPECT_EQ(rest, twenty.mid(15));

    EXPECT_EQ(cut_bytes(twenty.left(10), 30, rest), twenty.left(10));
    EXPECT_EQ(rest, u(""));

    // A character that would overflow starts the rest, even in mixed text.
    EXPECT_EQ(cut_bytes(u("ABC中文"), 4, rest), u("ABC"));
    EXPECT_EQ(rest, u("中文"));
}

TEST(CutBytes, EndsALineAtALineBreak) {
    struct Case {
        const char* text;
        const char* line;
        const char* rest;
    };
    const Case cases[] = {
        {"三個字\r\n後面的", "三個字", "後面的"},
        {"三個字\n後面的", "三個字", "後面的"},
        {"三個字\r後面的", "三個字", "後面的"},  // no character after a lone CR is lost
        {"\r\n下一行", "", "下一行"},
        {"三個字\r\n", "三個字", ""},
    };
    for (const auto& c : cases) {
        QString rest = QStringLiteral("stale");
        EXPECT_EQ(cut_bytes(u(c.text), 30, rest), u(c.line)) << c.text;
        EXPECT_EQ(rest, u(c.rest)) << c.text;
    }
}

TEST(CutBytes, WidthIsTestedBeforeTheLineBreak) {
    // Six bytes fill the width; the line break that follows no longer fits
    // and is left at the head of the rest, where the next call ends an empty line.
    QString rest;
    EXPECT_EQ(cut_bytes(u("一二三\r\n四"), 6, rest), u("一二三"));
    EXPECT_EQ(rest, u("\r\n四"));
    EXPECT_EQ(cut_bytes(rest, 6, rest), u(""));
    EXPECT_EQ(rest, u("四"));
}

TEST(CutBytes, RepeatedCallsGiveEveryCharacterOnce) {
    const QString note = u("本學期學費因故未能扣款成功\r\n請於期限內至郵局臨櫃繳納, 謝謝合作。Thank you.");
    QString rest = note, joined;
    int lines = 0;
    while (!rest.isEmpty() && lines < 20) {
        const QString line = cut_bytes(QString(rest), 30, rest);
        EXPECT_LE(big5_len(line), 30);
        joined += line;
        ++lines;
    }
    EXPECT_EQ(joined, QString(note).remove(QStringLiteral("\r\n")));
}
