#pragma once
// The reprinted receipts of program 3900 and their set-up: Kiv3900R1 (one
// receipt a page with every item, marked "(補印)") and Kiv3900R3 (four
// receipts a page, the items in two groups).

#include "report/forms/slip_setup.h"

#include <QString>

namespace kiv::p3900 {

// The set-up steps of one of the layouts above; empty for any other name.
report::forms::SlipSetup receipt_setup(const QString& report_name);

// Opens the layout and runs its set-up, or fails with why it cannot.
db::Read<report::Report> open_receipt(const QString& report_name, const report::forms::SlipSetupContext& context);

}  // namespace kiv::p3900
