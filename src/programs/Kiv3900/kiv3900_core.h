#pragma once
// Program 3900's work: the receipts of paid counter payments printed again.
// The run selects the paid payments of the counter class, builds one receipt
// row per student, locks every payment and gives new computer serials; rows,
// locks and serials are one transaction, kept only when the receipts reached
// the printer (or the preview is about to show them).

#include "db/database.h"
#include "report/forms/slip_print.h"
#include "slips/print_run.h"

#include <QList>
#include <QString>

namespace kiv::p3900 {

inline const QString kTitle = QStringLiteral("臨櫃存款單(收據補印)");
inline const QString kSecondBandFull = QStringLiteral("%1 分項列印第二聯選印項目超過14項,無法列印");
using slips::kDbError;
using slips::load_school_texts;
using slips::SchoolTexts;

// The dates and groups the selection offers: collections with paid payments.
inline const QString kPaidDatesSql =
    QStringLiteral("select distinct TranDay from KIV8_Payment where coalesce(PayStas, 0) <> 0 order by TranDay desc");
inline const QString kPaidGroupsSql = QStringLiteral(
    "select distinct p.GrpID, coalesce(g.GrpName, '') from KIV8_Payment p left join KIV6_Group g on g.GrpID = p.GrpID"
    " where coalesce(p.PayStas, 0) <> 0 and p.TranDay = ? order by p.GrpID");

struct RunInput : slips::RunInput {
    QString band_title1, band_title2;  // Txt_userin_1, Txt_userin_2
    bool preview = false;
    RunInput();
};

// Kiv3900R3 when some but not all listed items are ticked, else Kiv3900R1.
QString layout_for(int ticked, int listed);

struct [[nodiscard]] RunResult : slips::RunResult {
    QString layout;
};

using report::forms::Output;

RunResult run(const RunInput& in, const Output& output);

}  // namespace kiv::p3900
