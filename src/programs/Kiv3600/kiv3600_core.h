#pragma once
// Program 3600's work: the input checks of a request, the unpaid counter
// payments of one collection, and the print run that builds one slip per
// student, locks the payments and issues serials. A run's rows, locks and
// serials are one transaction, kept only when the slips reached the printer
// (or the preview is about to show them).

#include "db/database.h"
#include "report/forms/slip_print.h"
#include "slips/print_run.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace kiv::p3600 {

inline const QString kTitle = QStringLiteral("臨櫃存款單列印");
using slips::check_deadline;
using slips::DeadlineBoxes;
using slips::DeadlineCheck;
using slips::kDateNotAfterToday;
using slips::kDateWrong;
using slips::kDbError;
using slips::kNoPrinter;
using slips::kNoSchool;
using slips::kNoSmallSeal;
using slips::kNothingFound;
using slips::load_school_texts;
using slips::SchoolTexts;
using slips::Selection;
using slips::store_deadline;

struct RunInput : slips::RunInput {
    QString band_title1, band_title2;  // Txt_userin_1, Txt_userin_2
    bool preview = false;
};

// Layout of a run: split when some but not all listed items are ticked.
QString layout_for(int ticked, int listed, bool use_cvs);

struct [[nodiscard]] RunResult : slips::RunResult {
    QString layout;
};

using report::forms::Output;

RunResult run(const RunInput& in, const Output& output);

}  // namespace kiv::p3600
