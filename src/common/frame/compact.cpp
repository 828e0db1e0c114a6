#include "frame/compact.h"

#include "dialogs/message_box.h"

namespace kiv::app {

bool compress_mdb(const QString& temp_file_name, db::CompactReport style, QWidget* parent) {
    const db::Compaction done = db::compact_database(temp_file_name, style);
    if (done.ok || done.stopped) return done.ok;
    dialogs::Message m;
    m.icon = dialogs::Icon::Critical;
    if (style == db::CompactReport::Batch) {
        m.text = QStringLiteral("錯 誤:%1(%2)(%3)").arg(done.description).arg(done.number).arg(done.step);
        m.title = QString();
    } else {
        m.text = QStringLiteral("錯誤:%1(%2)").arg(done.description).arg(done.number);
        m.title = QStringLiteral("Morvane");
    }
    dialogs::show(m, parent);
    return false;
}

}  // namespace kiv::app
