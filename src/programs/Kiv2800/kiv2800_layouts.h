#pragma once
// The transfer receipt layouts of program 2800 and their set-ups: each an
// ordered list of the shared receipt rules over the layout's own controls,
// run afresh on a freshly opened layout for every preview and print.

#include "report/forms/receipt_setup.h"
#include "report/report.h"

#include <QString>
#include <optional>

namespace kiv::p2800 {

struct OpenedReceipt {
    std::optional<report::Report> report;  // nullopt: the host prints nothing
    QString inform;                        // a set-up message shown before printing
    QString error;                         // why nothing prints
};

// Opens a receipt layout by name and runs its set-up against the context;
// the layout's error policy decides whether a failing step stops the print
// (error), is told first (inform) or passes silently. A layout that is not
// built yet fails like a set-up error for the host.
OpenedReceipt open_receipt(const QString& name, const report::forms::ReceiptContext& context);

}  // namespace kiv::p2800
