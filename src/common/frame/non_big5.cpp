/*
 * Reads the affected students over a connection of its own and shows them in one note; a failed
 * read shows its ending instead, and an empty list shows nothing.
 */
#include "frame/non_big5.h"

#include "dialogs/message_box.h"
#include "frame/show_ending.h"

namespace kiv::frame {

void list_non_big5_students(QWidget* parent) {
    db::Connection c;
    const db::Read<QStringList> lines = app::non_big5_students(c);
    if (!lines) return show_ending(app::Ending::plain_failure(lines.outcome()), parent);
    if (!lines->isEmpty()) dialogs::notify(app::non_big5_note(*lines), parent);
}

}  // namespace kiv::frame
