#pragma once
// The blank deposit-slip templates of program 3100, printed as pre-printed
// stock: Kiv3100R1 (three parts), Kiv3100R3 (three parts with the store box),
// Kiv3100R4 and Kiv3100R5 (itemized, without and with the store box). Their
// set-up fills the account, names, titles and signatory titles from the
// school row as the window's query returned it.

#include "report/forms/slip_setup.h"

#include <QString>

namespace kiv::p3100 {

// The set-up steps of one of the templates above; empty for any other name.
report::forms::SlipSetup template_setup(const QString& report_name);

// Opens the template and runs its set-up over the school row, or fails with why it cannot.
db::Read<report::Report> open_template(const QString& report_name, const QVariantMap& school);

}  // namespace kiv::p3100
