#pragma once
// The outcome a benchmark's read writes into: a read that fails ends the run,
// rather than timing an empty answer. `select_students({}, bench::read_ok())`.

#include "db/database.h"

#include <cstdio>
#include <cstdlib>

namespace kiv::bench {

class ReadOk {
public:
    ReadOk() = default;
    ReadOk(const ReadOk&) = delete;
    ReadOk& operator=(const ReadOk&) = delete;
    ~ReadOk() {
        if (o_.ok) return;
        std::fprintf(stderr, "a read failed: %s\n", qPrintable(o_.description));
        std::abort();
    }
    operator db::Outcome*() { return &o_; }
    operator db::Outcome&() { return o_; }

private:
    db::Outcome o_;
};
inline ReadOk read_ok() { return {}; }

}  // namespace kiv::bench
