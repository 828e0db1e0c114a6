#pragma once
// The boxes of a run's copies of the database (db/backup_copy.h): a claim refused, and a
// copy left behind that could not be removed, each told once in the suite's words.

#include "app/ending.h"
#include "db/backup_copy.h"

namespace kiv::app {

// A claim not taken: the run that holds its own (information box), or the folder in which
// the claim file could not be made, with the system's reason.
Ending claim_refusal(const db::CopyClaim& claim);

// A removal of copies: silent when every file went, else "錯誤:無法刪除 " + the file + why.
Ending removal_ending(const db::Outcome& removed);

}  // namespace kiv::app
