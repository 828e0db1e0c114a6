/*
 * Gives a test one list of the suite's windows to loop over without naming a window type. The
 * program template hides each type behind a function that returns a plain QWidget pointer, and
 * every_program collects the results with a short label for failure messages. Building the list
 * constructs no window; that happens when a test calls make on an entry. A further window needs
 * its header here and a row in the list.
 */
#pragma once
// Every program window of the suite, for the scenarios that hold one rule over all of them.

#include "KIV1100F1.h"
#include "KIV1200F1.h"
#include "KIV1300F1.h"
#include "KIV1400F1.h"
#include "KIV1500F1.h"
#include "KIV1600F1.h"
#include "KIV1700F1.h"
#include "KIV1800F1.h"
#include "KIV1900F1.h"
#include "KIV1A00F1.h"
#include "KIV2100F1.h"
#include "KIV2200F1.h"
#include "KIV2210F1.h"
#include "KIV2300F1.h"
#include "KIV2310F1.h"
#include "KIV2320F1.h"
#include "KIV2400F1.h"
#include "KIV2500F1.h"
#include "KIV2600F1.h"
#include "KIV2700F1.h"
#include "KIV2710F1.h"
#include "KIV2800F1.h"
#include "KIV2900F1.h"
#include "KIV3100F1.h"
#include "KIV3500F1.h"
#include "KIV3600F1.h"
#include "KIV3700F1.h"
#include "KIV3800F1.h"
#include "KIV3900F1.h"
#include "KIV4100F1.h"
#include "KIV4200F1.h"
#include "KIV5100F1.h"
#include "KIV5200F1.h"
#include "KIV5300F1.h"
#include "KIV6100F1.h"
#include "KIV6110F1.h"
#include "KIV6200F1.h"
#include "KIV6300F1.h"
#include "KIV6400F1.h"
#include "KIV6500F1.h"
#include "KIV6600F1.h"
#include "KIV6700F1.h"
#include "KIV6800F1.h"
#include "KIV6900F1.h"
#include "KIV_AddColF1.h"
#include "KIV_StatalF1.h"
#include "KIV_chgaccF1.h"
#include "Kiv1410F1.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace kiv::test {

// The label is a bare pointer and is not owned. The list passes string literals, which live for
// the whole run, so copies of an entry stay valid.
struct Program {
    const char* name;
    // Each call builds a new window on the heap. Nothing here keeps or deletes it, so the caller
    // has to.
    std::function<QWidget*()> make;
};

// W must be named at the call because it cannot be deduced from the label. It needs a default
// constructor and QWidget as a base.
template <typename W>
Program program(const char* name) {
    // The lambda returns W*, which std::function converts to QWidget*.
    return {name, [] { return new W; }};
}

// Inline because the header may be included by several test sources. The list is built anew on
// each call.
inline QList<Program> every_program() {
    return {
        program<p1100::KIV1100F1>("1100"),        program<p1200::KIV1200F1>("1200"),
        program<p1300::KIV1300F1>("1300"),        program<p1400::KIV1400F1>("1400"),
        program<p1410::Kiv1410F1>("1410"),        program<p1500::KIV1500F1>("1500"),
        program<p1600::KIV1600F1>("1600"),        program<p1700::KIV1700F1>("1700"),
        program<p1800::KIV1800F1>("1800"),        program<p1900::KIV1900F1>("1900"),
        program<p1a00::KIV1A00F1>("1A00"),        program<p2100::KIV2100F1>("2100"),
        program<p2200::KIV2200F1>("2200"),        program<p2210::KIV2210F1>("2210"),
        program<p2300::KIV2300F1>("2300"),        program<p2310::KIV2310F1>("2310"),
        program<p2320::KIV2320F1>("2320"),        program<p2400::KIV2400F1>("2400"),
        program<p2500::KIV2500F1>("2500"),        program<p2600::KIV2600F1>("2600"),
        program<p2700::KIV2700F1>("2700"),        program<p2710::KIV2710F1>("2710"),
        program<p2800::KIV2800F1>("2800"),        program<p2900::KIV2900F1>("2900"),
        program<p3100::KIV3100F1>("3100"),        program<p3500::KIV3500F1>("3500"),
        program<p3600::KIV3600F1>("3600"),        program<p3700::KIV3700F1>("3700"),
        program<p3800::KIV3800F1>("3800"),        program<p3900::KIV3900F1>("3900"),
        program<p4100::KIV4100F1>("4100"),        program<p4200::KIV4200F1>("4200"),
        program<p5100::KIV5100F1>("5100"),        program<p5200::KIV5200F1>("5200"),
        program<p5300::KIV5300F1>("5300"),        program<p6100::KIV6100F1>("6100"),
        program<p6110::KIV6110F1>("6110"),        program<p6200::KIV6200F1>("6200"),
        program<p6300::KIV6300F1>("6300"),        program<p6400::KIV6400F1>("6400"),
        program<p6500::KIV6500F1>("6500"),        program<p6600::KIV6600F1>("6600"),
        program<p6700::KIV6700F1>("6700"),        program<p6800::KIV6800F1>("6800"),
        program<p6900::KIV6900F1>("6900"),        program<paddcol::KIV_AddColF1>("AddCol"),
        program<pstatal::KIV_StatalF1>("Statal"), program<pchgacc::KIV_chgaccF1>("chgacc"),
    };
}

}  // namespace kiv::test
