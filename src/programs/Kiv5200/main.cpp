#include "KIV5200F1.h"

#include "frame/frame.h"

#include <optional>

int main(int argc, char** argv) {
    // The first lists are read on the start check's connection while the fonts are read.
    std::optional<kiv::p5200::FirstLists> first;
    return kiv::frame::run_program(
        argc, argv, [&] { return first ? new kiv::p5200::KIV5200F1(std::move(*first)) : new kiv::p5200::KIV5200F1; },
        {.meanwhile = [&](kiv::db::Connection& c) { first = kiv::p5200::read_first_lists(c); }});
}
