#pragma once
// The transfer receipt layouts of program 2800 and their set-ups: each an
// ordered list of the shared receipt rules over the layout's own controls,
// run afresh on a freshly opened layout for every preview and print.

#include "report/forms/receipt_setup.h"
#include "report/report.h"

#include <QString>

namespace kiv::p2800 {

// The report, or why nothing prints; and a set-up message shown before printing.
using report::forms::OpenedReceipt;

// Opens a receipt layout by name and runs its set-up against the context;
// the layout's error policy decides whether a failing step stops the print
// (the report fails), is told first (inform) or passes silently. A layout
// that is not built yet fails like a set-up error for the host.
OpenedReceipt open_receipt(const QString& name, const report::forms::ReceiptContext& context);

}  // namespace kiv::p2800
