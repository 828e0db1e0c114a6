#pragma once
// The cash receipt layouts Kiv4200R1 to Kiv4200R9, printed by programs 4100
// and 4200: one, two or three parts, each on plain paper, as the blank form
// that makes the pre-printed stock, and as the data alone printed onto it.
// Their set-up fills the school texts, the signatory titles and the
// signatories (names, red seal impressions or pictures) from the host's
// school row; it runs on a freshly opened layout for every preview and print.

#include "report/forms/receipt_setup.h"
#include "report/report.h"

#include <QString>
#include <QVariantMap>

namespace kiv::report::forms {

// The one-part signatory title of a school-row title column: the trimmed title
// followed by ": ", or the default when it is blank.
QString receipt_title(const QString& column_value, const QString& fallback);

// The set-up of each layout. The one- and three-part ones stop silently at
// their first failure (a picture that cannot be loaded), the two-part ones
// hand its text to the host to show; what was set before stays.
SetupResult setup_kiv4200r1(Report& report, const QVariantMap& school);
SetupResult setup_kiv4200r2(Report& report, const QVariantMap& school);
SetupResult setup_kiv4200r3(Report& report, const QVariantMap& school);
SetupResult setup_kiv4200r4(Report& report, const QVariantMap& school);
SetupResult setup_kiv4200r5(Report& report, const QVariantMap& school);
SetupResult setup_kiv4200r6(Report& report, const QVariantMap& school);
SetupResult setup_kiv4200r7(Report& report, const QVariantMap& school);
SetupResult setup_kiv4200r8(Report& report, const QVariantMap& school);
SetupResult setup_kiv4200r9(Report& report, const QVariantMap& school);

// Who prints: the cash receipt window, or the cash payment window, whose
// copies of the two-part layouts stand a few controls a little differently.
enum class CashHost { Receipts, Payments };

// Opens a cash receipt layout by name and runs its set-up; the report fails
// when the layout is not carried or names a control it lacks. A set-up failure
// the host is to show before printing comes back as the inform note.
OpenedReceipt open_cash_receipt(const QString& name, const QVariantMap& school, CashHost host = CashHost::Receipts);

}  // namespace kiv::report::forms
