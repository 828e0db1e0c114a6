#pragma once
// The form in which the child reader (KivOldRead) hands an old file's tables to
// its parent over a pipe. Plain C++: the child links no Qt.
//
//   stream  := text(kMagic) (Unopened | table* End)
//   table   := Table text(name) [Unreadable | Columns number(n) text*n (Row value*n)* [Damaged]]
//   value   := number(1) | number(0) text        NULL, or a value as text
//   text    := number(byte count) UTF-8 bytes
//   number  := four bytes, least significant first
//
// A table named but neither read nor refused was not asked for. Anything after
// End, or a stream without End or Unopened, means the child did not finish.

#include <cstdint>

namespace kiv::office::old_stream {

inline constexpr const char* kMagic = "KIVOLD1";

enum class Tag : char {
    Table = 'T',
    Columns = 'C',
    Row = 'R',
    Unreadable = 'U',  // the table's definition cannot be read
    Damaged = 'X',     // a row cannot lie where the page says it does: the table is refused
    Unopened = 'F',    // no catalog: not a readable file of the format
    End = 'E',
};

}  // namespace kiv::office::old_stream
