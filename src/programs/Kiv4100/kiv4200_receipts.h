#pragma once
// The one-part cash receipts, two to a sheet: Kiv4200R1 on plain paper,
// Kiv4200R2 the blank form that makes the pre-printed stock, Kiv4200R3 the
// data alone, printed onto that stock. Their set-up fills the school texts,
// the signatory titles and the signatories (names, red seal impressions or
// pictures) from the host's school row.

#include "report/forms/receipt_setup.h"
#include "report/report.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace kiv::p4100 {

// The signatory title of a school-row title column: the trimmed title followed
// by ": ", or the default when it is blank.
QString receipt_title(const QString& column_value, const QString& fallback);

// The set-up of each layout. It stops silently at its first failure (a
// picture that cannot be loaded); what it set before stays.
report::forms::SetupResult setup_kiv4200r1(report::Report& report, const QVariantMap& school);
report::forms::SetupResult setup_kiv4200r2(report::Report& report, const QVariantMap& school);
report::forms::SetupResult setup_kiv4200r3(report::Report& report, const QVariantMap& school);

// Opens a cash receipt layout by name and runs its set-up; nullopt with *error
// when the layout is not carried or names a control it lacks.
std::optional<report::Report> open_cash_receipt(const QString& name, const QVariantMap& school, QString* error = nullptr);

}  // namespace kiv::p4100
