#pragma once
// Program 3500's work: the counter deposit slips of one collection printed as
// overlays on pre-printed stock. The run is the shared slip print run (rows,
// locks and serials in one transaction, kept only when the slips went out);
// this program chooses its overlays, blanks the school name and the account
// the user does not want printed, and names errors in its own words.

#include "db/database.h"
#include "report/forms/slip_print.h"
#include "slips/print_run.h"

#include <QString>
#include <QVariantMap>

namespace kiv::p3500 {

inline const QString kTitle = QStringLiteral("臨櫃存款單列印(套印)");
// The store deadline's own words for a date not after today.
inline const QString kStoreDateNotAfterToday = QStringLiteral("截 止 日 期 必 須 大 於 系 統 日");

struct RunInput : slips::RunInput {
    bool print_school = false;         // Chk_school
    bool print_giro = false;           // Chk_giro
    QString band_title1, band_title2;  // Txt_userin_1, Txt_userin_2
    bool preview = false;
};

// Overlay of a run: split when some but not all listed items are ticked.
QString layout_for(int ticked, int listed, bool use_cvs);

// The school row as the overlays print it: the school name, and the account
// name and number, only when the user asked for them.
QVariantMap print_row(const QVariantMap& school, bool print_school, bool print_giro);

struct [[nodiscard]] RunResult : slips::RunResult {
    QString layout;
};

using report::forms::Output;

RunResult run(const RunInput& in, const Output& output);

}  // namespace kiv::p3500
