#pragma once
// One UTF-8 sequence read by the rules both the database engine and the workbook
// files hold to; what a reader refuses beyond that (surrogates, non-characters,
// controls) is its own.

#include <QtGlobal>

namespace kiv::text {

struct Utf8Sequence {
    char32_t code = 0;
    int length = 0;  // 0: the bytes are no whole sequence of their shortest form
};

// The sequence that begins at `p` with a byte of 0x80 or more, `left` bytes remaining:
// a lead byte that may begin one, its continuation bytes all there, no overlong form
// and nothing past U+10FFFF.
inline Utf8Sequence utf8_sequence(const unsigned char* p, qsizetype left) {
    const unsigned c = p[0];
    int length = 0;
    char32_t u = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        u = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        u = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        u = c & 0x07;
    } else {
        return {};
    }
    if (left < length) return {};
    for (int j = 1; j < length; ++j) {
        const unsigned t = p[j];
        if ((t & 0xC0) != 0x80) return {};
        u = (u << 6) | (t & 0x3F);
    }
    if ((length == 3 && u < 0x800) || (length == 4 && (u < 0x10000 || u > 0x10FFFF))) return {};
    return {u, length};
}

}  // namespace kiv::text
