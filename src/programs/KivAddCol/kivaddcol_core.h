#pragma once
// The column upgrade of an older database: three steps, each decided by one
// probe column and run only when that column is missing. A failing statement
// ends the run; what ran before it stays.

#include "app/ending.h"
#include "db/database.h"

#include <QString>

namespace kiv::paddcol {

inline const QString kDone = QStringLiteral("更新完成");

struct [[nodiscard]] AddColRun {
    // kDone, or the failing statement's description; written when a step ran.
    app::Ending ending = app::Ending::message(kDone);
    QList<int> steps_run;
};

// Runs the column upgrade on the session's KIV.mdb.
AddColRun kiv_addcol_exe1();

}  // namespace kiv::paddcol
