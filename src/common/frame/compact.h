#pragma once
// Compaction of KIV.mdb as the programs start it: the database layer compacts,
// this shows the error box when it fails.

#include "db/compact.h"

class QWidget;

namespace kiv::frame {

// Compacts the session's mdb/KIV.mdb through mdb/<temp_file_name>. On failure shows one
// box (app::compaction_not_done_text): the data kept, the database not compacted, then
// "錯誤:" description "(" number ")" titled "Morvane", or for the Batch style
// "錯 誤:" description "(" number ")(" step code ")" with an empty title, and the folder.
// A window calls it after its run's own box, and only after a run that did not fail.
// Every connection of the caller to KIV.mdb must be closed.
bool compress_mdb(const QString& temp_file_name = QString::fromLatin1(db::compact_temp_6200),
                  db::CompactReport report = db::CompactReport::Standard, QWidget* parent = nullptr);

}  // namespace kiv::frame
