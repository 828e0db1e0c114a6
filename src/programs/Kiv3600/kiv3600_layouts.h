#pragma once
// The counter deposit slips of program 3600 and their set-up: Kiv3600R1 (all
// items), Kiv3600R3 (all items with the store section), Kiv3600R4 and
// Kiv3600R5 (item split, plain and with the store section) and Kiv3600R2 (an
// item-split slip with three receipts that no print path opens).

#include "report/forms/slip_setup.h"

#include <QString>

namespace kiv::p3600 {

// The set-up steps of one of the layouts above; empty for any other name.
report::forms::SlipSetup slip_setup(const QString& report_name);

// Opens the layout and runs its set-up, or fails with why it cannot.
db::Read<report::Report> open_slip(const QString& report_name, const report::forms::SlipSetupContext& context);

}  // namespace kiv::p3600
