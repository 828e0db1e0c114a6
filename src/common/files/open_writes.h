#pragma once
// The write transactions open in this process, on any of its connections. The
// database layer keeps the count and the dialog seam reads it: while one is
// open every other program's save fails, so nothing may wait for a person then.

namespace kiv::files {

// Outer write transactions open now (savepoints count with their outer one).
int open_writes();
void write_begun();
void write_ended();

// Counts one write transaction for its life, for a lock taken by hand.
class CountedWrite {
public:
    CountedWrite() { write_begun(); }
    ~CountedWrite() { write_ended(); }
    CountedWrite(const CountedWrite&) = delete;
    CountedWrite& operator=(const CountedWrite&) = delete;
};

}  // namespace kiv::files
