#pragma once
// The school's texts a notes tab stores back on the school row: those the
// tab's differ from the stored ones, each over the value the tab loaded, so a
// year, note or title that another window set meanwhile is neither put back
// nor silently overwritten.

#include "db/guarded.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <utility>

namespace kiv::slips {

// The fields of the school row `row` (as stored, any case of names) that a window
// shows, named as the window calls them, in its order, as one loaded record; `shown`
// holds what it showed of each, in the form it writes them (a term as its word, a
// note in CR LF lines), so the form of showing is no change of the clerk's.
db::LoadedRecord school_record(const QVariantMap& row, const QList<std::pair<QString, QString>>& fields,
                               const QVariantMap& shown = {});

// Writes the fields of `now` that differ from those stored (db::write_changed),
// on a connection of its own. A field the clerk changed that another program
// changed since refuses the whole write and is named; nothing differing writes
// nothing.
db::Guarded store_school_notes(const db::LoadedRecord& loaded, const QVariantMap& now);

}  // namespace kiv::slips
