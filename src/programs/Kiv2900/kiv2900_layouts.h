#pragma once
// The counter deposit slips of program 2900 and their set-up: on plain paper
// Kiv2900R1 (all items), Kiv2900R3 (with the store section), Kiv2900R4 (item
// split) and Kiv2900R2 (item split with the store section); on pre-printed
// stock Kiv2900R6, R7, R8 and R9 in the same order, printing only the data.

#include "report/forms/slip_setup.h"

#include <QString>
#include <QStringList>

namespace kiv::p2900 {

// The eight slip layouts.
const QStringList& slip_layouts();

// The set-up steps of one of the layouts above; empty for any other name.
report::forms::SlipSetup slip_setup(const QString& report_name);

// Opens the layout and runs its set-up, or fails with why it cannot.
db::Read<report::Report> open_slip(const QString& report_name, const report::forms::SlipSetupContext& context);

}  // namespace kiv::p2900
