#pragma once
// Big5 (code page 950) text: the codec every file and report goes through,
// and byte widths, which is how the office's fixed-width columns and fields
// are measured.
//
// A character CP950 cannot hold is never replaced silently: encoding stops
// and says where it is, so the caller can name it to the user.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace kiv::text {

// Where encoding or decoding stopped. `pos` is an index into the input
// (UTF-16 units for encoding, bytes for decoding); -1 when nothing failed.
struct Big5Error {
    qsizetype pos = -1;
    char32_t ch = 0;  // encoding: the character without a CP950 code
};

// QString -> CP950 bytes; nullopt when some character has no CP950 code
// (the first such one is described in *error).
std::optional<QByteArray> big5_encode(QStringView s, Big5Error* error = nullptr);

// Appends the CP950 bytes of s to out. On failure out is left as it was.
bool big5_append(QByteArray& out, QStringView s, Big5Error* error = nullptr);

// Index of the first character CP950 cannot hold, or -1.
qsizetype big5_unencodable(QStringView s);

// CP950 bytes -> QString; nullopt on a byte sequence that is not CP950
// (a bad pair or a lead byte cut off at the end), its offset in *error.
std::optional<QString> big5_decode(QByteArrayView bytes, Big5Error* error = nullptr);

// "U+4E00 一": how a message names a character that cannot be written.
QString describe_char(char32_t ch);

// Byte width of one character: 1 or 2. A character outside CP950 counts as
// its substitute would on a full-width screen: 1 below U+0080, else 2.
int big5_width(char32_t ch);

// Byte width of a text.
int big5_len(QStringView s);

// Longest beginning of s whose byte width is at most n.
QString big5_left(QStringView s, int n);

enum class Align { Left, Right };

// s cut to at most `width` bytes (with big5_left) and filled with `fill` to
// exactly `width` bytes: after the text for Align::Left, before it for
// Align::Right. A double-byte character that does not fit whole is dropped
// and its place filled. `fill` is a single-byte character.
QString big5_pad(QStringView s, int width, Align align = Align::Left, QChar fill = u' ');

// Appends s as report text, which is for reading only: a character CP950 cannot
// hold is written as a question mark of its own width ("?" or "？"), so the
// columns of a report still line up.
void big5_append_report(QByteArray& out, QStringView s);

// Appends big5_pad(s, width, align, fill) as report text, without the padded
// text made first: a listing's line built straight into its bytes.
void big5_append_padded(QByteArray& out, QStringView s, int width, Align align = Align::Left, char fill = ' ');

// The first line of t at most w bytes wide; the rest of t goes to `rest`.
// A line ends at the first character that would overflow w, or at a line
// break that still fits (CR LF, lone CR or lone LF, dropped from both parts).
// When not even the first character fits, the result is empty and rest is t.
QString cut_bytes(QStringView t, int w, QString& rest);

}  // namespace kiv::text
