#include "text/big5.h"

#include <iconv.h>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

namespace kiv::text {

namespace {

// iconv is the authority on CP950; asking it once per code point and keeping
// the answers makes every later conversion a table lookup, with no handle to
// share between threads.
struct Tables {
    std::array<quint16, 0x10000> enc{};    // UTF-16 unit -> CP950 code; 0 = none (except U+0000)
    std::array<char16_t, 0x10000> dec2{};  // two-byte code -> UTF-16 unit; 0 = not a character
    std::array<qint32, 0x100> dec1{};      // byte -> UTF-16 unit, kLead, or kBad

    static constexpr qint32 kLead = -1;
    static constexpr qint32 kBad = -2;

    Tables() {
        build_encode();
        build_decode();
    }

    void build_encode() {
        iconv_t cd = iconv_open("CP950", "UTF-16LE");
        if (cd == reinterpret_cast<iconv_t>(-1)) qFatal("iconv has no CP950");
        for (quint32 c = 1; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000) continue;  // surrogates are never characters alone
            char in[2] = {char(c & 0xFF), char(c >> 8)};
            char out[8];
            char* ip = in;
            char* op = out;
            size_t il = 2, ol = sizeof out;
            if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) {
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            const auto n = op - out;
            if (n == 1)
                enc[c] = quint8(out[0]);
            else if (n == 2)
                enc[c] = quint16(quint8(out[0]) << 8 | quint8(out[1]));
        }
        iconv_close(cd);
    }

    // Decodes `len` bytes; the single UTF-16 unit they stand for, or -errno.
    static qint32 decode_one(iconv_t cd, const char* bytes, size_t len) {
        char in[2] = {bytes[0], len > 1 ? bytes[1] : '\0'};
        char out[16];
        char* ip = in;
        char* op = out;
        size_t il = len, ol = sizeof out;
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) {
            const int e = errno;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            return -e;
        }
        if (op - out != 2 || il != 0) return -EILSEQ;
        return qFromLittleEndian<quint16>(out);
    }

    void build_decode() {
        iconv_t cd = iconv_open("UTF-16LE", "CP950");
        if (cd == reinterpret_cast<iconv_t>(-1)) qFatal("iconv has no CP950");
        for (int b = 0; b < 0x100; ++b) {
            const char byte = char(b);
            const qint32 r = decode_one(cd, &byte, 1);
            dec1[b] = r >= 0 ? r : (r == -EINVAL ? kLead : kBad);
            if (dec1[b] != kLead) continue;
            for (int t = 0; t < 0x100; ++t) {
                const char pair[2] = {byte, char(t)};
                const qint32 u = decode_one(cd, pair, 2);
                if (u > 0) dec2[b << 8 | t] = char16_t(u);
            }
        }
        iconv_close(cd);
    }
};

const Tables& tables() {
    static const std::unique_ptr<Tables> t = std::make_unique<Tables>();
    return *t;
}

// Code point at i, with the number of UTF-16 units it takes.
char32_t code_point_at(QStringView s, qsizetype i, int* units) {
    const char16_t u = s[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
        *units = 2;
        return QChar::surrogateToUcs4(u, s[i + 1].unicode());
    }
    *units = 1;
    return u;
}

}  // namespace

namespace {

// Encodes s onto the end of out. A character the tables lack takes the code
// `missing(i, c)` gives; 0 stops the run with out as it was, and gives false.
template <class Missing>
bool encode_onto(QByteArray& out, QStringView s, Missing missing) {
    const Tables& t = tables();
    const qsizetype start = out.size();
    // Room for two bytes a unit, written in place: a file's buffer that lines are
    // appended to keeps growing by doubling, and no byte goes through append().
    const qsizetype room = start + s.size() * 2;
    if (out.capacity() < room) out.reserve(std::max(room, 2 * out.capacity()));
    out.resize(room);
    char* const begin = out.data();
    char* p = begin + start;
    const char16_t* const units16 = s.utf16();
    for (qsizetype i = 0; i < s.size();) {
        int units = 1;
        // Records and codes are mostly ASCII, which is never half of a surrogate pair.
        const char16_t u = units16[i];
        const char32_t c = u < 0x80 ? char32_t(u) : code_point_at(s, i, &units);
        quint16 code = c < 0x10000 ? t.enc[c] : 0;
        if (code == 0 && c != 0 && (code = missing(i, c)) == 0) {
            out.truncate(start);
            return false;
        }
        if (code > 0xFF) *p++ = char(code >> 8);
        *p++ = char(code & 0xFF);
        i += units;
    }
    out.truncate(p - begin);
    return true;
}

}  // namespace

bool big5_append(QByteArray& out, QStringView s, Big5Error* error) {
    const bool whole = encode_onto(out, s, [error](qsizetype i, char32_t c) {
        if (error) *error = {i, c};
        return quint16(0);
    });
    if (whole && error) *error = {};
    return whole;
}

std::optional<QByteArray> big5_encode(QStringView s, Big5Error* error) {
    QByteArray out;
    if (!big5_append(out, s, error)) return std::nullopt;
    return out;
}

qsizetype big5_unencodable(QStringView s) {
    const Tables& t = tables();
    for (qsizetype i = 0; i < s.size();) {
        int units;
        const char32_t c = code_point_at(s, i, &units);
        if (c != 0 && (c >= 0x10000 || t.enc[c] == 0)) return i;
        i += units;
    }
    return -1;
}

std::optional<QString> big5_decode(QByteArrayView bytes, Big5Error* error) {
    const Tables& t = tables();
    // Never more characters than bytes: written in place, then cut to length,
    // rather than appended one character at a time.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* d = begin;
    for (qsizetype i = 0; i < bytes.size();) {
        const quint8 b = quint8(bytes[i]);
        const qint32 single = t.dec1[b];
        if (single >= 0) {
            *d++ = char16_t(single);
            ++i;
            continue;
        }
        const char16_t u =
            (single == Tables::kLead && i + 1 < bytes.size()) ? t.dec2[b << 8 | quint8(bytes[i + 1])] : char16_t(0);
        if (u == 0) {
            if (error) *error = {i, 0};
            return std::nullopt;
        }
        *d++ = u;
        i += 2;
    }
    out.truncate(d - begin);
    if (error) *error = {};
    return out;
}

QString describe_char(char32_t ch) {
    const QString hex = QString::number(uint(ch), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("U+") + hex + u' ' + QString::fromUcs4(&ch, 1);
}

int big5_width(char32_t ch) {
    if (ch < 0x10000) {
        const quint16 code = tables().enc[ch];
        if (code != 0) return code > 0xFF ? 2 : 1;
    }
    return ch < 0x80 ? 1 : 2;
}

namespace {

// big5_width with the tables at hand; every ASCII character is one byte wide.
int width_in(const Tables& t, char32_t ch) {
    if (ch < 0x80) return 1;
    if (ch < 0x10000 && t.enc[ch] != 0) return t.enc[ch] > 0xFF ? 2 : 1;
    return 2;
}

// The number of UTF-16 units of s's longest beginning at most n bytes wide, and its width.
qsizetype left_units(QStringView s, int n, int* width = nullptr) {
    const Tables& t = tables();
    int sum = 0;
    for (qsizetype i = 0; i < s.size();) {
        int units = 1;
        const char16_t u = s[i].unicode();
        const int w = u < 0x80 ? 1 : width_in(t, code_point_at(s, i, &units));
        if (sum + w > n) {
            if (width) *width = sum;
            return i;
        }
        sum += w;
        i += units;
    }
    if (width) *width = sum;
    return s.size();
}

}  // namespace

int big5_len(QStringView s) {
    const Tables& t = tables();
    int n = 0;
    for (qsizetype i = 0; i < s.size();) {
        int units = 1;
        const char16_t u = s[i].unicode();
        n += u < 0x80 ? 1 : width_in(t, code_point_at(s, i, &units));
        i += units;
    }
    return n;
}

QString big5_left(QStringView s, int n) { return s.first(left_units(s, n)).toString(); }

void big5_append_report(QByteArray& out, QStringView s) {
    const Tables& t = tables();
    encode_onto(out, s, [&t](qsizetype, char32_t c) { return width_in(t, c) == 2 ? t.enc[0xFF1F] : quint16('?'); });
}

void big5_append_padded(QByteArray& out, QStringView s, int width, Align align, char fill) {
    int used = 0;
    const QStringView cut = s.first(left_units(s, width, &used));
    const int missing = width - used;
    if (missing > 0 && align == Align::Right) out.append(missing, fill);
    big5_append_report(out, cut);
    if (missing > 0 && align == Align::Left) out.append(missing, fill);
}

QString big5_pad(QStringView s, int width, Align align, QChar fill) {
    const QString cut = big5_left(s, width);
    const int missing = width - big5_len(cut);
    if (missing <= 0) return cut;
    const QString filler(missing, fill);
    return align == Align::Left ? cut + filler : filler + cut;
}

QString cut_bytes(QStringView t, int w, QString& rest) {
    // t may view `rest` itself: build both parts before assigning.
    auto split = [&](qsizetype line_end, qsizetype rest_start) {
        QString line = t.left(line_end).toString();
        QString tail = t.mid(rest_start).toString();
        rest = std::move(tail);
        return line;
    };
    int sum = 0;
    for (qsizetype i = 0; i < t.size();) {
        int units;
        const char32_t c = code_point_at(t, i, &units);
        sum += big5_width(c);
        if (sum > w) return split(i, i);
        if (c == u'\r' || c == u'\n') {
            const bool crlf = c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n';
            return split(i, i + (crlf ? 2 : 1));
        }
        i += units;
    }
    return split(t.size(), t.size());
}

}  // namespace kiv::text
