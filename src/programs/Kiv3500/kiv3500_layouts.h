#pragma once
// The overlay slips of program 3500 on pre-printed stock and their set-up:
// Kiv3500R1 (all items), Kiv3500R3 (all items with the store box), Kiv3500R4
// and Kiv3500R5 (item split, plain and with the store box). They print data
// only; the stock carries the captions, boxes and titles.

#include "report/forms/slip_setup.h"

#include <QString>

namespace kiv::p3500 {

// The set-up steps of one of the layouts above; empty for any other name.
report::forms::SlipSetup slip_setup(const QString& report_name);

// Opens the layout and runs its set-up, or fails with why it cannot.
db::Read<report::Report> open_slip(const QString& report_name, const report::forms::SlipSetupContext& context);

}  // namespace kiv::p3500
