/*
 * Runs the compaction and turns a failure into one warning box. A stopped run also returns false
 * but shows no box, so false alone does not mean the user was told.
 */
#include "frame/compact.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"

namespace kiv::frame {

bool compress_mdb(const QString& temp_file_name, db::CompactReport style, QWidget* parent) {
    const db::Compaction done = db::compact_database(temp_file_name, style);
    if (done.ok || done.stopped) return done.ok;
    dialogs::Message m;
    m.icon = dialogs::Icon::Warning;
    m.text = app::compaction_not_done_text(done, style);
    m.title = style == db::CompactReport::Batch ? QString() : QStringLiteral("Morvane");
    dialogs::show(m, parent);
    return false;
}

}  // namespace kiv::frame
