#include "KIV1300F1.h"

#include "frame/frame.h"

#include <optional>

int main(int argc, char** argv) {
    // The tables are read on the start check's connection while the fonts are read.
    std::optional<kiv::p1300::Tables> first;
    return kiv::frame::run_program(
        argc, argv, [&] { return first ? new kiv::p1300::KIV1300F1(std::move(*first)) : new kiv::p1300::KIV1300F1; },
        {.meanwhile = [&](kiv::db::Connection& c) { first = kiv::p1300::read_tables(c); }});
}
